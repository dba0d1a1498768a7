/*
 * Fills in the settings of synthesised board frames and builds their 16-byte heads. A head is used
 * in a cycle: Reset once, then for each frame SetDc, Seal, copy out and Advance.
 */
#include "engine/sources/SyntheticFrame.h"

#include <cmath>

#include "core/recordings/SignalSourceSetup.h"
#include "core/time/FileTime.h"
#include "settings/instrument/SourceSlot.h"

namespace synthetic {

void SetupSettings(k2200::SignalSourceSetup& s, SourceSlot& slot) {
    s.formatCode = k2200::SignalSourceSetup::kFormatCode;
    s.blockLength = kGroups;
    s.headLength = static_cast<int32_t>(kHeadBytes);
    // Relies on the rates being in ascending order: 44100 stops at 65536, while 200000 matches
    // none and stays.
    for (int32_t rate : {32768, 65536, 196608})
        if (rate >= s.settings.fs) {
            s.settings.fs = rate;
            break;
        }
    bool any = false;
    for (unsigned i = 0; i < 4; ++i) {
        if (const k2200::Sensor* sensor = slot.GetAcChannel(i))
            s.sensors[i] = *sensor;
        any = any || s.settings.acEnabled[i];
    }
    if (!any)
        s.settings.acEnabled[0] = true;
    for (unsigned i = 0; i < 4; ++i)
        if (const k2200::ChannelSettings* dc = slot.GetDcChannel(i))
            s.dcChannels[i] = *dc;
    if (const k2200::TachoSettings* tacho = slot.GetTacho(0))
        s.tacho = *tacho;
    s.acGains = {1.0f, 1.0f, 1.0f, 1.0f};
    s.boardFactor1 = 1.0f;
    s.boardFactor2 = 1.0f;
    s.acCodes = {0, 1, 2, 3};
    k2200::get_local_filetime(s.startTime);
}

uint16_t DcCode(double v) {
    // 1000 gives 1359.67, cut to 1359; -1000 gives -1359, whose low 16 bits are 0xFAB1.
    const float f = std::trunc(static_cast<float>(v) * 32768.0f / 24100.0f);
    int32_t code;
    // The range is tested before the cast, since converting NaN or an out-of-range float to an
    // integer is undefined.
    if (std::isnan(f))
        code = 0;
    else if (f >= 2147483647.0f)
        code = 2147483647;
    else if (f <= -2147483648.0f)
        code = -2147483647 - 1;
    else
        code = static_cast<int32_t>(f);
    return static_cast<uint16_t>(static_cast<uint32_t>(code) & 0xFFFFu);
}

void FrameHead::Reset() {
    bytes_.fill(0);
    bytes_[0] = 'Q';
    bytes_[1] = 'R';
    bytes_[2] = '7';
}

void FrameHead::SetDc(unsigned n, uint16_t code) {
    bytes_[7 + 2 * n] = static_cast<uint8_t>(code >> 8);
    bytes_[8 + 2 * n] = static_cast<uint8_t>(code);
}

// Any later change to bytes 0-14, Advance included, makes the checksum stale until the next Seal.
void FrameHead::Seal() {
    uint8_t x = 0;
    for (size_t i = 0; i < 15; ++i)
        x ^= bytes_[i];
    bytes_[15] = x;
}

} // namespace synthetic
