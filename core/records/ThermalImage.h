#pragma once
// A thermal picture saved to a file of its own: a frame of temperature values
// from the thermal camera view with its display settings.
//
// File (little-endian, 4 x count + 113 bytes):
//   0   tag 0xa100 (outside any block)
//   4   outer block length 4 x count + 109
//   8   settings block length 81: 12 factor (float32), 16 setting_a,
//       20 the unit record as 36 raw bytes (size word 36, id, prefix, 20 text
//       bytes, code page), 56 flag, 57 limit_low, 65 limit_high,
//       73 four uint32 words
//   89  image block length 4 x count + 24
//   93  time block length 20: 97 time (FILETIME), 105 frame_word, 109 count
//   113 count float32 values
#include <cstdint>
#include <string>
#include <vector>

#include "core/time/FileTime.h"
#include "core/units/Unit.h"
#include "platform/ResultCodes.h"

namespace k2200 {

class BlockReader;
class Stream;

struct ThermalImageSettings {
    static constexpr uint32_t kSerializedSize = 81;
    static constexpr uint32_t GetSerializedSize() { return kSerializedSize; }

    // All fields; the limits equal also when both are NaN.
    bool operator==(const ThermalImageSettings& other) const;
    bool operator!=(const ThermalImageSettings& other) const { return !(*this == other); }

    float factor = 0.95f;
    uint32_t setting_a = 0;
    Unit unit = kDegC;
    uint8_t flag = 0;
    double limit_low = 273.15;   // 0 degrees C in kelvin
    double limit_high = 373.15;  // 100 degrees C in kelvin
    uint32_t words[4] = {};
};

struct ThermalFrame {
    static constexpr uint32_t kTimeBlockSize = 20;
    // The image block: 4 x count + 24.
    uint32_t GetSerializedSize() const { return 4 * count + 24; }

    bool operator==(const ThermalFrame& other) const;
    bool operator!=(const ThermalFrame& other) const { return !(*this == other); }

    FileTime time = 0;
    uint32_t frame_word = 0;
    uint32_t count = 0;
    std::vector<float> values;
};

class ThermalImage {
public:
    static constexpr uint32_t kTag = 0xa100;
    static constexpr uint32_t kFactorOffset = 12;

    // The outer block: 4 x count + 109.
    uint32_t GetSerializedSize() const { return 4 * frame.count + 109; }

    // Creates or truncates the file and writes the image: 0, or the stream's code.
    ResultCode SaveToFile(const std::string& path);
    // 0, 3 for another tag, or the stream's code (20 for a block cut short or a
    // value count beyond the bytes of its block). The image changes only on
    // success.
    ResultCode LoadFromFile(const std::string& path);
    // Writes the tag and the outer block; values are first resized to count.
    bool Write(Stream& stream);
    // Reads the tag (3 for another one) and the outer block. False with the
    // stream's code; the image changes only on success.
    bool Read(Stream& stream);
    // Overwrites the factor of a saved image in place: only an existing file
    // with the tag (26 or 3 otherwise), never a new one; 20 for a file too
    // short to hold the factor.
    ResultCode UpdateFactor(const std::string& path) const;

    bool operator==(const ThermalImage& other) const;
    bool operator!=(const ThermalImage& other) const { return !(*this == other); }

    uint32_t tag = kTag;
    ThermalImageSettings settings;
    ThermalFrame frame;

private:
    bool ReadBlocks(BlockReader& outer);
};

} // namespace k2200
