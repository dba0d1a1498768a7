/*
 * Edits the board's flash record as a byte image and moves it between memory and the board. A
 * record is read whole, changed through its accessors, then sealed and written, so the bytes no
 * accessor touches survive. The read and write helpers each open their own board source on slot 0
 * and close it before reporting. The source comes from one shared replaceable maker, and messages
 * go to the prompts passed in.
 */
#include "modules/calibration/FlashCalibRecord.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "engine/sources/SignalSourceHw.h"
#include "modules/calibration/TestScreen.h"
#include "modules/calibration/TestScreenHost.h"
#include "settings/instrument/Instrument.h"
#include "system/utils/SystemHelpers.h"

namespace calibration {

namespace {

// Most significant byte first, whatever the host's byte order: 3F 80 00 00 loads as 0x3F800000,
// which FloatAt turns into 1.0f.
uint32_t load_be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

void store_be32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

// Returned by reference, so SetFlashSourceMaker replaces the very object new_source consults. An
// empty maker selects a plain SignalSourceHw.
FlashSourceMaker& source_maker() {
    static FlashSourceMaker maker;
    return maker;
}

std::unique_ptr<SignalSourceHw> new_source() {
    std::unique_ptr<SignalSourceHw> source = source_maker() ? source_maker()() : std::make_unique<SignalSourceHw>();
    // A maker may return null; that passes through without Init, and the callers treat it as a
    // failed transfer.
    if (source) source->Init(Instrument::Global().GetSlot(0));
    return source;
}

constexpr const char* kReadError = "Error while reading flash!";

} // namespace

bool FlashCalibRecord::Assign(std::span<const uint8_t> data) {
    if (data.size() != kSize) return false;
    std::memcpy(bytes.data(), data.data(), kSize);
    return true;
}

void FlashCalibRecord::SetDefaults() {
    bytes.fill(0);
    // Exactly nine characters, without the terminator; byte 9 keeps the zero from the fill.
    std::memcpy(bytes.data(), "000000   ", 9);
    for (int i = 0; i < 4; ++i) SetAcGain(i, 1.0f);
    // Six floats fill bytes 26 to 49, ending right where the DC gains begin.
    for (size_t i = 0; i < 6; ++i) SetFloatAt(kOtherGainOffset + 4 * i, 1.0f);
    for (int i = 0; i < 4; ++i) {
        SetDcGain(i, 1.0f);
        SetDcOffsetCount(i, 0);
    }
    bytes[74] = 39;
    SetBatteryGain(1.0f);
    bytes[79] = bytes[80] = 0;
    bytes[525] = 2; // little-endian 2
    bytes[526] = 0;
    // Must stay last: the checksum covers all the bytes set above.
    SealChecksum();
}

// The bytes are joined unsigned and only then read as signed, so FF FE gives -2.
int16_t FlashCalibRecord::DcOffsetCount(int channel) const {
    const size_t at = kDcOffsetOffset + 2 * size_t(channel);
    return static_cast<int16_t>(uint16_t((uint16_t(bytes[at]) << 8) | bytes[at + 1]));
}

void FlashCalibRecord::SetDcOffsetCount(int channel, int16_t count) {
    const size_t at = kDcOffsetOffset + 2 * size_t(channel);
    const auto u = static_cast<uint16_t>(count);
    bytes[at] = uint8_t(u >> 8);
    bytes[at + 1] = uint8_t(u);
}

float FlashCalibRecord::FloatAt(size_t offset) const { return std::bit_cast<float>(load_be32(&bytes[offset])); }

void FlashCalibRecord::SetFloatAt(size_t offset, float value) {
    store_be32(&bytes[offset], std::bit_cast<uint32_t>(value));
}

uint8_t FlashCalibRecord::ComputeChecksum() const {
    return utils::ComputeXorChecksum(std::span<const uint8_t>(bytes.data(), kChecksumOffset));
}

bool FlashCalibRecord::OffsetCountFromVolts(double volts, int16_t& count) {
    if (!std::isfinite(volts)) return false;
    // Truncates toward zero: 0.01 V is 10 mV, or 13.6 steps, and gives 13; -0.01 V gives -13. 30 V
    // would be about 40790 steps and is clamped to 32767.
    const double counts = std::trunc(volts * 1000.0 / kOffsetStepMv);
    constexpr double lo = std::numeric_limits<int16_t>::min(), hi = std::numeric_limits<int16_t>::max();
    count = static_cast<int16_t>(counts < lo ? lo : counts > hi ? hi : counts);
    return true;
}

bool FlashCalibRecord::GainFrom(double reference, double reading, float& k) {
    // A reading of 0 gives infinity or NaN, which the next line rejects. k is overwritten even
    // then, so callers must test the result before using it. Reference 5 with reading 4 gives
    // 1.25.
    k = static_cast<float>(reference) / static_cast<float>(reading);
    return std::isfinite(k) && k > 0.0f;
}

void SetFlashSourceMaker(FlashSourceMaker maker) { source_maker() = std::move(maker); }

bool ReadFlashRecord(FlashCalibRecord& out, TestPrompts& prompts) {
    // A separate buffer keeps out unchanged when the read fails.
    std::array<uint8_t, FlashCalibRecord::kSize> buffer{};
    std::unique_ptr<SignalSourceHw> source = new_source();
    const bool ok = source && source->ReadFlash(buffer.data());
    if (source) source->Close();
    if (!ok) {
        prompts.Message(kReadError);
        return false;
    }
    out.Assign(buffer);
    return true;
}

namespace {

bool write_sealed(const FlashCalibRecord& sealed, TestPrompts& prompts) {
    std::unique_ptr<SignalSourceHw> source = new_source();
    const bool ok = source && source->WriteFlash(sealed.bytes.data());
    if (source) source->Close();
    if (!ok) prompts.Message(kReadError);
    return ok;
}

} // namespace

// no program calls this: the screens write with read-back (WriteFlashRecordVerified)
bool WriteFlashRecord(const FlashCalibRecord& record, TestPrompts& prompts) {
    FlashCalibRecord sealed = record;
    sealed.SealChecksum();
    return write_sealed(sealed, prompts);
}

bool WriteFlashRecordVerified(const FlashCalibRecord& record, TestPrompts& prompts) {
    // The destructor ends the notice on every return path, after the outcome message.
    struct NoticeScope {
        explicit NoticeScope(TestPrompts& p) : prompts(p) { prompts.BeginNotice("Writing"); }
        ~NoticeScope() { prompts.EndNotice(); }
        TestPrompts& prompts;
    } notice(prompts);

    // Sealing a copy leaves the caller's record alone. The comparison below needs this copy, since
    // the caller's checksum byte may be stale.
    FlashCalibRecord sealed = record;
    sealed.SealChecksum();
    if (!write_sealed(sealed, prompts)) return false;
    // The read-back through a connection of its own.
    FlashCalibRecord back;
    // Both helpers have already shown a message when they fail, so nothing is added here.
    if (!ReadFlashRecord(back, prompts)) return false;
    if (!(back == sealed)) {
        prompts.Message("Error while verification!");
        return false;
    }
    prompts.Message("Writing successful");
    return true;
}

bool ConfirmReference(double& reference, const std::string& unitText, const char* key, TestPrompts& prompts) {
    // The caller's reference takes the setting even if the user then cancels. A value of 5 with
    // unit V asks "SET 5 V !!!".
    reference = ReadTestsReal(key, reference);
    char caption[128];
    snprintf(caption, sizeof caption, "SET %g %s !!!", reference, unitText.c_str());
    return prompts.OkCancel(caption);
}

bool ConfirmText(const std::string& text, TestPrompts& prompts) { return prompts.OkCancel(text); }

} // namespace calibration
