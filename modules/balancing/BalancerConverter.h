#pragma once
// Converts the data file of a standard balancer project written by the older
// instrument generation (versions 0 to 2: a 155-byte header, then 128-byte run
// records) into the current project file (ProjectBalancer's layout:
// version, settings block, plane-map blocks, entry blocks).
//
// The old data is never overwritten before the new file is complete: the new
// file is written whole under a temporary name ending in ".err", the old file
// is renamed to a "_back" name and the new file takes the old name. When that
// last rename fails the old file takes its name back, so the project is always
// found under its name. A ".err" left behind is removed by the folder listers.
//
// Old layout (little-endian, packed):
//   u32 version (<= 2);
//   header (155): 0x32 u32 balancing kind (0..3), 0x36 u32 rotation direction,
//     0x3a u32 look direction, 0x3e vibration unit, 0x46 u32 detection code,
//     0x4a speed unit, 0x56 mass unit, 0x62 u32 measurement mode, 0x6e u8
//     averages, 0x77 f32 nominal speed, 0x7b u8 plane-1 positions;
//   run records (128): 0x00 u8 flags, 0x01 u8 warnings, 0x02 16-byte time
//     (Windows SYSTEMTIME), 0x12 u8 plane, 0x13 u8 channel, 0x14 vibration
//     unit, 0x1c u32 detection code, 0x20 speed unit, 0x2c mass unit, 0x38
//     five doubles: amplitude, phase, speed, mass amount, mass angle.
// An old unit is {u32 id, u32 prefix index}; an old detection code 2 is peak
// (1), 3 peak-to-peak (2), anything else RMS (3).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/balancer/BalancerRunEntry.h"
#include "core/balancer/BalancerSettings.h"
#include "core/files/LongProcess.h"

namespace k2200 {

class BalancerConverter : public LongProcess {
public:
    static constexpr uint32_t kHeaderSize = 155;
    static constexpr uint32_t kRecordSize = 128;
    static constexpr uint32_t kNewestOldVersion = 2;

    // defaults: the global default balancer settings the new settings start
    // from (the built-in defaults when null); copied.
    BalancerConverter(std::string directory, std::string fileName, ILongProcessListener* listener,
                      const BalancerSettings* defaults = nullptr);

    // 0 on success and when cancelled (the source untouched, nothing left);
    // 12 for a file name that is not one safe entry of the folder; 22 when the
    // source is missing, unreadable, not an old file or damaged, or when the
    // new file cannot be written or put in place.
    ResultCode Run() override;

    // The converted forms, for checks and for callers that convert in memory.
    // nullopt for a balancing kind outside 0..3.
    static std::optional<BalancerSettings> ConvertHeader(std::span<const uint8_t, kHeaderSize> header,
                                                         const BalancerSettings& defaults);
    static BalancerRunEntry ConvertRecord(std::span<const uint8_t, kRecordSize> record);
    static int32_t ConvertDetection(uint32_t oldCode);

    // The rename of the last steps (k2200::move_file unless replaced; tests
    // replace it to make a step fail).
    using Mover = std::function<bool(const std::string& from, const std::string& to)>;
    void SetMover(Mover mover) { mover_ = std::move(mover); }

    const std::string& Directory() const { return directory_; }
    const std::string& FileName() const { return fileName_; }

private:
    // The new file's bytes; false when the conversion fails. Cancelling ends it
    // early with true.
    bool Convert(class Stream& source, std::vector<uint8_t>& bytes);

    std::string directory_;
    std::string fileName_;
    BalancerSettings defaults_;
    Mover mover_;
};

} // namespace k2200
