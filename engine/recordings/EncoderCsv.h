#pragma once
// Encoders turn the decoded blocks of a recording into another file kind; the
// CSV encoder writes a semicolon-separated text file (CR LF, no byte-order
// mark): "fs:<rate>;", a column line (AC<i>[unit]; DC<i>[unit]; TRIG;), then
// one line per sample: each enabled AC channel's value ("%g"), each enabled DC
// channel's block value in its sensor's unit, 1 or 0 for a tacho mark, every
// field followed by ";".
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/streams/StreamFile.h"
#include "platform/ResultCodes.h"

class BoardDataDecoder;

namespace k2200 {
struct SignalSourceSetup;
}

namespace Tools {

class Encoder {
public:
    virtual ~Encoder() = default;
    virtual std::string GetFileName(const std::string& base) = 0;
    // Creates the file and writes its head.
    virtual k2200::ResultCode Open(const std::string& path, const k2200::SignalSourceSetup& settings) = 0;
    virtual k2200::ResultCode Encode(const BoardDataDecoder& block) = 0;
    // True when the file had failed.
    virtual bool Close() = 0;
};

class EncoderCreator {
public:
    virtual ~EncoderCreator() = default;
    virtual std::shared_ptr<Encoder> Create() = 0;
};

class EncoderCsv final : public Encoder {
public:
    // base + ".csv".
    std::string GetFileName(const std::string& base) override;
    // 26 the file cannot be created, 24 the head not written.
    k2200::ResultCode Open(const std::string& path, const k2200::SignalSourceSetup& settings) override;
    // 24 on a write error.
    k2200::ResultCode Encode(const BoardDataDecoder& block) override;
    bool Close() override;

private:
    struct Linear {
        double factor = 1.0;
        double offset = 0.0;
    };
    k2200::StreamFile stream_;
    bool failed_ = false;
    std::vector<uint32_t> ac_;
    std::vector<uint32_t> dc_;
    std::vector<Linear> dcTransforms_;
    bool trigger_ = false;
    std::string text_;
};

class EcoderCsvCreator final : public EncoderCreator {
public:
    std::shared_ptr<Encoder> Create() override { return std::make_shared<EncoderCsv>(); }
};

} // namespace Tools
