#pragma once
// The most recent written log lines, each marked with the tag of its log, kept in
// memory so that a bounded history can be handed over as one block of bytes.
// Installed as the log line sink (set_log_line_sink) where lines are forwarded.
// Past 1499 lines the oldest are forgotten, leaving a notice of how many were
// lost since when.
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "core/log/LogLineSink.h"

namespace k2200 {

class LogLineBuffer final : public LogLineSink {
public:
    static constexpr size_t kTrimAbove = 1499;  // trims when this many lines are exceeded
    static constexpr size_t kKeep = 1000;       // old lines kept by a trimming

    // Appends tag;line and, when extra is not empty, tag;extra as a second line.
    void Add(const std::string& tag, const std::string& line, const std::string& extra) override;
    // Appends the bytes of every line, oldest first, to out and empties the buffer.
    void Drain(std::vector<uint8_t>& out);
    size_t Size() const;

private:
    void Trim();

    std::deque<std::string> lines_;
    mutable std::mutex lock_;
    std::string work_;
    int32_t removed_ = 0;
    std::string since_;
};

} // namespace k2200
