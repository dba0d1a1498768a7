#pragma once
// What the limits setup reads of the instrument's record of a measurement's
// first input channel: the flag byte that follows the record's first 32-bit
// word. A set flag means the channel's ISO machine group is defined.
#include <cstdint>
#include <span>
#include <vector>

namespace k2200::Ex {

class ChannelRecordFlags {
public:
    virtual ~ChannelRecordFlags() = default;
    virtual uint8_t FlagByte() const = 0;
    bool MachineGroupDefined() const { return FlagByte() != 0; }
};

// The flag byte of a channel record held as its stored bytes (a copy). A record
// too short to hold the byte reads as clear.
class ChannelRecordBytes : public ChannelRecordFlags {
public:
    static constexpr size_t kFlagOffset = 4;

    explicit ChannelRecordBytes(std::span<const uint8_t> record) : bytes_(record.begin(), record.end()) {}
    uint8_t FlagByte() const override { return bytes_.size() > kFlagOffset ? bytes_[kFlagOffset] : 0; }

private:
    std::vector<uint8_t> bytes_;
};

} // namespace k2200::Ex
