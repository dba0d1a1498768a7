#pragma once
// The measurement board's calibration record in its flash memory: 528 bytes,
// read and written whole. Numbers are big-endian (the one 16-bit word at 525
// is little-endian), floats IEEE single precision; byte 527 is the XOR of
// bytes 0-526. The service screens change only their own constants and keep
// every other byte as read.
//
// Beside it the flash services of the calibration screens: reading the record
// through a temporary board connection, the verified write, and the
// reference and text confirmations.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

class SignalSourceHw;

namespace calibration {

class TestPrompts;

class FlashCalibRecord {
public:
    static constexpr size_t kSize = 528;
    static constexpr size_t kAcGainOffset = 10;
    static constexpr size_t kOtherGainOffset = 26;
    static constexpr size_t kDcGainOffset = 50;
    static constexpr size_t kDcOffsetOffset = 66;
    static constexpr size_t kBatteryGainOffset = 75;
    static constexpr size_t kChecksumOffset = 527;
    // One DC offset count in millivolts.
    static constexpr double kOffsetStepMv = 0.7354736328125;

    // All zero until read or given defaults.
    FlashCalibRecord() = default;
    // The record from exactly kSize bytes; false (unchanged) for another length.
    bool Assign(std::span<const uint8_t> data);
    // The factory image of a blank record (checksum set).
    void SetDefaults();

    float AcGain(int channel) const { return FloatAt(kAcGainOffset + 4 * size_t(channel)); }
    void SetAcGain(int channel, float k) { SetFloatAt(kAcGainOffset + 4 * size_t(channel), k); }
    float DcGain(int channel) const { return FloatAt(kDcGainOffset + 4 * size_t(channel)); }
    void SetDcGain(int channel, float k) { SetFloatAt(kDcGainOffset + 4 * size_t(channel), k); }
    int16_t DcOffsetCount(int channel) const;
    void SetDcOffsetCount(int channel, int16_t count);
    double DcOffsetMv(int channel) const { return DcOffsetCount(channel) * kOffsetStepMv; }
    float BatteryGain() const { return FloatAt(kBatteryGainOffset); }
    void SetBatteryGain(float k) { SetFloatAt(kBatteryGainOffset, k); }

    // The XOR of bytes 0-526.
    uint8_t ComputeChecksum() const;
    bool ChecksumMatches() const { return bytes[kChecksumOffset] == ComputeChecksum(); }
    void SealChecksum() { bytes[kChecksumOffset] = ComputeChecksum(); }

    // The offset count of a DC reading in volts taken with shorted inputs:
    // trunc(v x 1000 / step), clamped to the 16-bit range (a reading beyond
    // it would otherwise wrap into a wrong-signed offset). False for a
    // reading that is not finite.
    static bool OffsetCountFromVolts(double volts, int16_t& count);
    // A gain reference / reading in single precision; false when the result
    // is not finite or not above 0 (such a constant is never written).
    static bool GainFrom(double reference, double reading, float& k);

    std::array<uint8_t, kSize> bytes{};

    friend bool operator==(const FlashCalibRecord&, const FlashCalibRecord&) = default;

private:
    float FloatAt(size_t offset) const;
    void SetFloatAt(size_t offset, float value);
};

// The temporary board connections of the flash services (tests replace the
// maker; null restores the plain one).
using FlashSourceMaker = std::function<std::unique_ptr<SignalSourceHw>()>;
void SetFlashSourceMaker(FlashSourceMaker maker);

// Reads the record from the board; on failure shows "Error while reading
// flash!" and returns false.
bool ReadFlashRecord(FlashCalibRecord& out, TestPrompts& prompts);
// Writes the record (checksum set) without reading it back.
bool WriteFlashRecord(const FlashCalibRecord& record, TestPrompts& prompts);
// Writes the record with its checksum set, reads it back through a new
// connection and compares all 528 bytes, under a "Writing" notice; shows the
// outcome.
bool WriteFlashRecordVerified(const FlashCalibRecord& record, TestPrompts& prompts);
// The reference replaced by the TESTS setting of key (the current value as
// default), then "SET %g %s !!!" with OK and Cancel: true on OK.
bool ConfirmReference(double& reference, const std::string& unitText, const char* key, TestPrompts& prompts);
bool ConfirmText(const std::string& text, TestPrompts& prompts);

} // namespace calibration
