#pragma once
// The header and tail records of a recording directory. The "header" file is
// uint32 5 followed by one RecordingHeader block; the optional "tail" file is
// one RecordingTail block.
#include <array>
#include <cstdint>

#include "core/recordings/RecordSettings.h"
#include "core/recordings/SignalSourceSetup.h"
#include "core/recordings/SignalSourceSettings.h"

namespace k2200 {

class Stream;

struct RecordingHeader {
    static constexpr uint32_t kVersion = 5;
    // Length, requested settings and the two record settings blocks.
    static constexpr uint32_t kFixedBlockSize =
        4 + SignalSourceSettings::kSerializedSize + 2 * RecordSettings::kSerializedSize;

    // Requested settings: the defaults with the tacho enabled; the setup: the
    // global default setup.
    RecordingHeader();

    // Block: length (the setup block's length + 96), the requested settings,
    // the setup, the configured and the recorded record settings. Reading starts
    // from the global default header; blocks behind the end keep it. Writing
    // refreshes the setup's sensors taken from the source.
    bool Read(Stream& stream);
    bool Write(Stream& stream);
    uint32_t GetBlockLength() const { return setup.GetBlockLength() + kFixedBlockSize; }

    bool operator==(const RecordingHeader& other) const;
    bool operator!=(const RecordingHeader& other) const { return !(*this == other); }

    SignalSourceSettings requested;   // what the recording asked of the source
    SignalSourceSetup setup;          // what the source delivered
    RecordSettings configured;        // length and trigger as configured
    RecordSettings recorded;          // copied from configured when recording begins
};

// The header built when the program starts.
const RecordingHeader& default_recording_header();

struct RecordingTail {
    static constexpr uint32_t kSerializedSize = 29;

    // Block: length 29, end flag, arrays A to F of four bytes. Reading starts
    // from the defaults (all zero); the end flag reads as 1 for any value above 1.
    bool Read(Stream& stream);
    bool Write(Stream& stream) const;

    // The end flag and arrays D, E and F; A to C are carried, not compared.
    bool operator==(const RecordingTail& other) const {
        return ended == other.ended && acFlags == other.acFlags && acFlags2 == other.acFlags2 &&
               dcFlags == other.dcFlags;
    }
    bool operator!=(const RecordingTail& other) const { return !(*this == other); }

    bool ended = false;
    std::array<uint8_t, 4> a = {};
    std::array<uint8_t, 4> b = {};
    std::array<uint8_t, 4> c = {};
    std::array<uint8_t, 4> acFlags = {};   // D: one flag per AC channel
    std::array<uint8_t, 4> acFlags2 = {};  // E: a second flag per AC channel
    std::array<uint8_t, 4> dcFlags = {};   // F: one flag per DC channel
};

} // namespace k2200
