#pragma once
// A status block sink that keeps every block written to it.
#include <mutex>
#include <vector>

#include "settings/instrument/InstrumentStatus.h"

namespace settingstest {

class RecordingStatusSink : public StatusBlockSink {
public:
    bool Write(const Block& block) override {
        std::lock_guard<std::mutex> guard(lock_);
        blocks_.push_back(block);
        return true;
    }
    std::vector<Block> Blocks() const {
        std::lock_guard<std::mutex> guard(lock_);
        return blocks_;
    }

private:
    mutable std::mutex lock_;
    std::vector<Block> blocks_;
};

} // namespace settingstest
