// Decodes the input as board frames. The first 14 bytes choose the layout
// (rate, block length, channels, head position, channel map, tacho delay,
// ICP bits, hold), unchecked, so that refused layouts are fuzzed too; the
// rest is cut into frames of the layout's size, the last one short.
#include <array>
#include <cstring>

#include "engine/sources/BoardDataDecoder.h"
#include "fuzz/FuzzSupport.h"
#include "settings/store/InstrumentGlobals.h"

namespace {

// Builds a decoder setup from the head bytes, attaches listeners that read whatever they are
// handed, and lets Init accept or refuse the layout. A refused layout must decode nothing. An
// accepted one must announce the expected frame size, take each whole frame and refuse the short
// remainder.
constexpr int32_t kRates[] = {32768, 65536, 196608, 8192, 1000, 0, -65536, 48000};

class CheckingAc : public SignalAnalysis::AcSignalListener {
public:
    using AcSignalListener::AcSignalListener;
    void Init(const SignalAnalysis::SourceSettingsView& view) override { view.GetSensor(channel_); }
    void Reset() override {}
    void OnSignal(const double* samples, unsigned count) override {
        // The volatile sink forces every sample up to count to be really read.
        volatile double sink = 0;
        for (unsigned i = 0; i < count; ++i) sink = sink + samples[i];
    }
};

class CheckingTacho : public SignalAnalysis::TachoSignalListener {
public:
    void Reset() override {}
    void OnSpeeds(const double* speeds, const uint8_t* flags, unsigned count) override {
        volatile double sink = 0;
        for (unsigned i = 0; i < count; ++i) sink = sink + speeds[i] + flags[i];
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    if (size < 14) return 0;
    k2200::SignalSourceSetup setup;
    setup.settings.fs = kRates[data[0] % std::size(kRates)];
    int16_t groups;
    std::memcpy(&groups, data + 1, 2);
    setup.blockLength = groups;
    const uint8_t flags = data[3];
    for (int i = 0; i < 4; ++i) setup.settings.acEnabled[i] = (flags >> i) & 1;
    // The cast keeps the sign: byte 0xFF gives code -1.
    for (int i = 0; i < 4; ++i) setup.acCodes[i] = static_cast<int8_t>(data[4 + i]);
    int32_t delay;
    std::memcpy(&delay, data + 8, 4);
    setup.tachoDelay = delay;
    for (int i = 0; i < 4; ++i) {
        // The low four bits set ICP, the high four a zero sensitivity: 0x21 gives sensor 0 ICP and
        // sensor 1 sensitivity 0.
        setup.sensors[i].icp = (data[12] >> i) & 1;
        setup.sensors[i].sensitivity = (data[12] >> (4 + i)) & 1 ? 0.0f : 100.0f;
    }
    // Global state, so it is set on each input; otherwise an earlier input's value would carry
    // over.
    InstrumentGlobals::Global().temperatureFrames = (flags & 0x80) != 0;

    BoardDataDecoder decoder;
    decoder.AddAcListener(std::make_shared<CheckingAc>(data[13] & 3));
    // Channel 7 lies beyond the four channels of the setup.
    decoder.AddAcListener(std::make_shared<CheckingAc>(7));
    decoder.AddTachoListener(std::make_shared<CheckingTacho>());
    decoder.SetHolds(data[13] >> 4);
    const bool ready = decoder.Init(setup, (flags & 0x10) != 0, (flags & 0x20) != 0, (flags & 0x40) != 0);
    const uint8_t* rest = data + 14;
    size_t left = size - 14;
    if (!ready) {
        if (decoder.DecodeFrame(rest, left)) fuzz::fail("an unprepared decoder decoded a frame");
        return 0;
    }
    const size_t frame = decoder.GetFrameSize();
    // With 4 channels and 10 groups: (4 * 24 + 1) * 10 + 16 = 986 bytes.
    if (frame != (size_t{setup.GetAcCount()} * 24 + 1) * static_cast<size_t>(groups) + 16)
        fuzz::fail("frame size differs from the layout");
    BoardDataDecoder::IsHeadFirstBlock(rest, left);
    while (left >= frame) {
        decoder.CheckHeadAt(rest);
        if (!decoder.DecodeFrame(rest, frame)) fuzz::fail("a whole frame was refused");
        rest += frame;
        left -= frame;
    }
    // Less than one frame is left here: of 2000 bytes with 986-byte frames, two are decoded and 28
    // must be refused.
    if (left > 0 && decoder.DecodeFrame(rest, left)) fuzz::fail("a short frame was decoded");
    // Runs even when no whole frame came in.
    for (uint32_t c = 0; c < 4; ++c) decoder.ValueToCode(c, decoder.GetDcValue(c));
    return 0;
}
