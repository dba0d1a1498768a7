// The board's flash calibration record as the calibration screens take it:
// any 528 bytes are accepted, the constants read, the screens' own constants
// put back to their defaults with their lines, and the record sealed; every
// other byte stays as read.
#include <cmath>
#include <cstring>

#include "fuzz/FuzzSupport.h"
#include "modules/calibration/CalibScreens.h"
#include "modules/calibration/FlashCalibRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    using calibration::FlashCalibRecord;
    FlashCalibRecord record;
    const bool taken = record.Assign(std::span<const uint8_t>(data, size));
    if (taken != (size == FlashCalibRecord::kSize)) fuzz::fail("only a whole record is taken");
    // Shorter or longer inputs: the bytes there are, the rest zero.
    if (!taken) std::memcpy(record.bytes.data(), data, size < record.bytes.size() ? size : record.bytes.size());
    const FlashCalibRecord read = record;

    for (int ch = 0; ch < 4; ++ch) {
        (void)record.AcGain(ch);
        (void)record.DcGain(ch);
        (void)record.DcOffsetMv(ch);
    }
    (void)record.BatteryGain();
    (void)record.ChecksumMatches();

    std::string text;
    calibration::ResetAcGains(record, text);
    calibration::ResetDcConstants(record, text);
    calibration::ResetBatteryGain(record, text);
    for (int ch = 0; ch < 4; ++ch)
        if (record.AcGain(ch) != 1.0f || record.DcGain(ch) != 1.0f || record.DcOffsetCount(ch) != 0)
            fuzz::fail("a constant was not reset");
    if (record.BatteryGain() != 1.0f) fuzz::fail("the battery gain was not reset");
    record.SealChecksum();
    if (!record.ChecksumMatches()) fuzz::fail("a sealed record does not check");
    for (size_t i = 0; i < FlashCalibRecord::kChecksumOffset; ++i) {
        const bool own = (i >= 10 && i < 26) || (i >= 50 && i < 74) || (i >= 75 && i < 79);
        if (!own && record.bytes[i] != read.bytes[i]) fuzz::fail("a byte of the board's other users changed");
    }
    return 0;
}
