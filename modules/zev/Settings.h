#pragma once
// The module settings of a deflection-shape project and its settings file
// "zev" (little-endian):
//   u32 version 1;
//   settings block: 0 length 34 + 4n, 4 referenceDirection, 8
//     animationFrequency (f64), 16 firstSelectedDirection, 20 hideMeasured
//     (u8), 21 blinkUnmeasured (u8), 22 vibrationScale (f64), 30 n, 34 n u32
//     selected direction ids;
//   two sensor slots: u8 present (above 1 counts as 1), then the sensor block
//     when present. The file may end after fewer slots.
// An older block without the list reads with the list {firstSelectedDirection}.
#include <cstdint>
#include <string>
#include <vector>

#include "core/sensors/Sensor.h"
#include "platform/ResultCodes.h"

namespace k2200 {
class Stream;
}

namespace zev {

struct Settings {
    uint32_t referenceDirection = 1;    // the reference measurement of frequency-response surveys
    double animationFrequency = 50.0;   // Hz: frequency-response records are read out there
    uint32_t firstSelectedDirection = 1;  // the list's first entry, for files without a list
    bool hideMeasured = false;
    bool blinkUnmeasured = false;
    double vibrationScale = 0.5;        // 0..1 in the settings dialog
    std::vector<uint32_t> selectedDirections{1};  // the next measurement is stored for these

    // Every field; doubles equal or both NaN.
    bool operator==(const Settings& other) const;
    bool operator!=(const Settings& other) const { return !(*this == other); }

    // Starts from the defaults. A list the block does not hold whole keeps the
    // entries present (one at a time, never sized by the stored count). False
    // with the stream's code (20 for a field cut short).
    bool Read(k2200::Stream& stream);
    // firstSelectedDirection becomes the list's first entry first.
    bool Write(k2200::Stream& stream);
};

struct SettingsFile {
    static constexpr uint32_t kVersion = 1;
    static constexpr size_t kSensorSlots = 2;
    static constexpr const char* kFileName = "zev";

    // 3 for another version; the stream's code otherwise.
    k2200::ResultCode Read(k2200::Stream& stream);
    // Both sensor slots always; sensors beyond two are not stored.
    k2200::ResultCode Write(k2200::Stream& stream);
    // Repairs what an interrupted save left, then reads.
    k2200::ResultCode Load(const std::string& path);
    // The file built in memory and put in place through write_file_safe, so a
    // failed save leaves the old file whole.
    k2200::ResultCode Save(const std::string& path);

    Settings settings;
    std::vector<k2200::Sensor> sensors;  // at most two
};

} // namespace zev
