#include "engine/sources/BoardDataDecoder.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/log/Logger.h"
#include "settings/store/InstrumentGlobals.h"

namespace {

constexpr const char* kLogName = "decoder";

uint16_t word_be(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

int32_t code24(const uint8_t* p) {
    const uint32_t raw = uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16);
    return static_cast<int32_t>(raw << 8) >> 8;
}

// The top byte of the code, read as a signed byte, is within about 1.6 % of
// either end of the range.
bool near_full_scale(uint8_t top) {
    const int8_t s = static_cast<int8_t>(top);
    return s >= 126 || s <= -126;
}

uint32_t settling_frames(int32_t fs) {
    switch (fs) {
    case 32768: return 2;
    case 65536: return 3;
    case 196608: return 9;
    default: return 1;
    }
}

void fill_temperature(BoardDataDecoder::Temperature& t, uint16_t word) {
    t.word = word;
    t.topBit = (word & 0x8000u) != 0;
    t.failedSensor = word == BoardDataDecoder::kTemperatureI2cError;
    t.celsius = word * 0.02 - 273.15;
    t.fault = t.topBit && !t.failedSensor;
}

} // namespace

// ---- the settings copy the listeners read ----

double BoardDataDecoder::SettingsCopy::GetFs() const { return setup.GetFs(); }

const k2200::Sensor& BoardDataDecoder::SettingsCopy::GetSensor(int channel) const {
    return setup.sensors[channel >= 0 && channel < 4 ? channel : 0];
}

const k2200::ChannelSettings& BoardDataDecoder::SettingsCopy::GetDcChannel(int channel) const {
    return setup.dcChannels[channel >= 0 && channel < 4 ? channel : 0];
}

const k2200::TachoSettings& BoardDataDecoder::SettingsCopy::GetTacho() const { return setup.tacho; }

void BoardDataDecoder::Held::Update(bool now, int32_t hold) {
    if (now) {
        counter = hold;
        flag = true;
    } else if (counter > 0) {
        --counter;
        flag = counter > 0;
    } else {
        flag = false;
    }
}

// ---- set-up ----

BoardDataDecoder::BoardDataDecoder() = default;

BoardDataDecoder::~BoardDataDecoder() { Free(); }

void BoardDataDecoder::Free() {
    ready = false;
    for (auto& s : samples) std::vector<double>().swap(s);
    std::vector<uint8_t>().swap(tachoBits);
    std::vector<uint8_t>().swap(tachoOutput);
    std::vector<double>().swap(speeds);
    std::vector<uint8_t>().swap(delayLine);
    delayPos = 0;
    blockSamples = 0;
    samplesSoFar = 0;
}

bool BoardDataDecoder::Init(const k2200::SignalSourceSetup& setup, bool headFirst, bool withTachoSpeed,
                            bool decimating) {
    Free();
    view.setup = setup;
    auto& log = k2200::app_log();

    // Layouts the frame walk cannot follow are refused before anything is
    // sized from them.
    if (setup.blockLength <= 0 || setup.blockLength > kMaxGroups) {
        log.Logf(0, "%s: block length %d refused", kLogName, static_cast<int>(setup.blockLength));
        return false;
    }
    if (setup.headLength != static_cast<int32_t>(kHeadLength)) {
        log.Logf(0, "%s: head length %d refused", kLogName, static_cast<int>(setup.headLength));
        return false;
    }
    std::array<bool, 4> seen{};
    for (int32_t code : setup.acCodes) {
        if (code < 0 || code > 3 || seen[code]) {
            log.Logf(0, "%s: channel map %d,%d,%d,%d refused", kLogName, static_cast<int>(setup.acCodes[0]),
                     static_cast<int>(setup.acCodes[1]), static_cast<int>(setup.acCodes[2]),
                     static_cast<int>(setup.acCodes[3]));
            return false;
        }
        seen[code] = true;
    }
    if (setup.tachoDelay < 0 || setup.tachoDelay > kMaxTachoDelay) {
        log.Logf(0, "%s: tacho delay %d refused", kLogName, static_cast<int>(setup.tachoDelay));
        return false;
    }
    const int32_t fs = setup.GetFs();
    if (fs <= 0) {
        log.Logf(0, "%s: sampling frequency %d refused", kLogName, static_cast<int>(fs));
        return false;
    }

    tachoSpeed = withTachoSpeed && !recorder;
    temperatureFrames = InstrumentGlobals::Global().temperatureFrames;
    groups = static_cast<uint32_t>(setup.blockLength);
    const uint32_t frameSamples = kSubSamples * groups;
    blockMultiple = (decimating && fs == 196608 && frameSamples % 3 != 0) ? 3 : 1;
    blockSamples = frameSamples * blockMultiple;
    samplesSoFar = 0;
    icpSettling = settling_frames(fs);
    icpSettling = (icpSettling + blockMultiple - 1) / blockMultiple * blockMultiple;

    for (SignalAnalysis::SignalListener* listener : allListeners) listener->Init(view);

    tachoBits.assign(blockSamples, 0);
    tachoOutput.assign(blockSamples, 0);
    speeds.assign(blockSamples, 0.0);

    for (uint32_t i = 0; i < 4; ++i) {
        heldIcp[i] = Held{};
        heldAc[i] = Held{};
        heldDc[i] = Held{};
        acOverload[i] = false;
        icpFault[i] = false;
        dcValue[i] = 0.0;
        dcOverload[i] = false;
        const double sensitivity = setup.sensors[i].GetSensitivity();
        const double s = static_cast<double>(setup.acGains[i]) * k2200::SignalSourceSetup::kCodeScale / sensitivity;
        // A sensitivity of 0 or a gain that is not finite would fill the
        // buffers with infinities; such a channel reads 0 instead.
        if (sensitivity == 0.0 || !std::isfinite(s)) {
            scale[i] = 0.0;
            log.Logf(0, "%s: channel %u has no usable scale (gain %g, sensitivity %g): samples read 0", kLogName,
                     i + 1, static_cast<double>(setup.acGains[i]), sensitivity);
        } else {
            scale[i] = s;
        }
        samples[i].assign(blockSamples, 0.0);
    }

    placeCount = 0;
    for (int32_t code : setup.acCodes)
        if (setup.IsAcEnabled(static_cast<uint32_t>(code))) places[placeCount++] = static_cast<uint32_t>(code);
    groupBytes = size_t{placeCount} * 3 * kSubSamples + 1;
    dataBytes = groupBytes * groups;
    headOffset = headFirst ? 0 : dataBytes;
    dataOffset = headFirst ? kHeadLength : 0;

    delayLine.assign(static_cast<size_t>(setup.tachoDelay) + 1, 0);
    delayPos = 0;
    tacho.Init(fs, setup.tacho.pulsesPerRevolution, 1.0, setup.tacho.lowestSpeed, 8, 10);

    runningTime = 0.0;
    frameDuration = static_cast<double>(frameSamples) / fs;
    tachoState = 0;
    ready = true;
    return true;
}

void BoardDataDecoder::AddAcListener(std::shared_ptr<SignalAnalysis::AcSignalListener> listener) {
    if (!listener) return;
    allListeners.push_back(listener.get());
    acListeners.push_back(std::move(listener));
}

void BoardDataDecoder::AddDcListener(std::shared_ptr<SignalAnalysis::DcSignalListener> listener) {
    if (!listener) return;
    allListeners.push_back(listener.get());
    dcListeners.push_back(std::move(listener));
}

void BoardDataDecoder::AddTachoListener(std::shared_ptr<SignalAnalysis::TachoSignalListener> listener) {
    if (!listener) return;
    allListeners.push_back(listener.get());
    tachoListeners.push_back(std::move(listener));
}

// no program calls this: a query of the decoder's listeners that no set-up step asks
bool BoardDataDecoder::HasAcListenerFor(int32_t channel) const {
    return std::any_of(acListeners.begin(), acListeners.end(),
                       [channel](const auto& l) { return l->Channel() == channel; });
}

void BoardDataDecoder::ResetListeners() {
    for (SignalAnalysis::SignalListener* listener : allListeners) listener->Reset();
}

void BoardDataDecoder::Reset() {
    runningTime = 0.0;
    std::fill(delayLine.begin(), delayLine.end(), uint8_t{0});
    delayPos = 0;
    tacho.Reset();
}

void BoardDataDecoder::SetRecorder(std::shared_ptr<DecoderRecorder> hook) { recorder = std::move(hook); }

void BoardDataDecoder::SetDcSource(uint32_t input, DcValueSource* source) {
    if (input < 4) dcSources[input] = source;
}

void BoardDataDecoder::SetHolds(int32_t holdBlocks) {
    icpHold = InstrumentGlobals::Global().GetSaveIcpValues() ? 0 : holdBlocks;
    overloadHold = holdBlocks;
}

// ---- heads and codes ----

int BoardDataDecoder::CheckHead(const uint8_t* head) {
    if (head[0] != 'Q' || head[1] != 'R' || head[2] != '7') return kHeadWrongSign;
    uint8_t x = 0;
    for (size_t i = 0; i < kHeadLength - 1; ++i) x ^= head[i];
    return x == head[kHeadLength - 1] ? kHeadGood : kHeadWrongChecksum;
}

int BoardDataDecoder::CheckHeadAt(const uint8_t* frame) const { return CheckHead(frame + headOffset); }

bool BoardDataDecoder::IsHeadFirstBlock(const uint8_t* block, size_t length) {
    if (!block || length < kHeadLength) return false;
    if (CheckHead(block + length - kHeadLength) == kHeadGood) return false;
    return CheckHead(block) == kHeadGood;
}

std::array<uint8_t, 3> BoardDataDecoder::ValueToCode(uint32_t channel, double value) const {
    const double s = GetScale(channel);
    const double q = value / s;
    int32_t code;
    if (std::isnan(q)) code = 0;
    else if (q >= 0x7FFFFF) code = 0x7FFFFF;
    else if (q <= -0x7FFFFF) code = -0x7FFFFF;
    else code = static_cast<int32_t>(q);
    const auto raw = static_cast<uint32_t>(code);
    return {static_cast<uint8_t>(raw), static_cast<uint8_t>(raw >> 8), static_cast<uint8_t>(raw >> 16)};
}

const double* BoardDataDecoder::GetSamples(uint32_t channel) const {
    if (channel >= 4 || samples[channel].empty()) return nullptr;
    return samples[channel].data();
}

// ---- decoding ----

bool BoardDataDecoder::DecodeFrame(const uint8_t* frame, size_t length) {
    if (!ready || !frame || length < GetFrameSize()) return false;
    const k2200::SignalSourceSetup& setup = view.setup;
    const uint8_t* head = frame + headOffset;
    runningTime += frameDuration;

    const bool newBlock = samplesSoFar >= blockSamples;
    if (newBlock) {
        samplesSoFar = 0;
        acOverload.fill(false);
    }
    if (icpSettling == 0) {
        for (uint32_t i = 0; i < 4; ++i) {
            const bool fault = setup.sensors[i].icp && (head[6] & (0x80u >> i)) != 0;
            icpFault[i] = newBlock ? fault : (icpFault[i] || fault);
        }
    }

    if (temperatureFrames && (head[3] & 1u) != 0) {
        batteryWord = word_be(head + 7);
        batteryVoltage = batteryWord / 65536.0 * 8.55;
        fill_temperature(temperatures[0], word_be(head + 9));
        fill_temperature(temperatures[1], word_be(head + 11));
    } else {
        for (uint32_t i = 0; i < 4; ++i) {
            if (DcValueSource* source = dcSources[i]) {
                float v;
                {
                    std::lock_guard guard(source->lock);
                    v = source->value;
                }
                dcValue[i] = v;
                dcOverload[i] = v >= FLT_MAX;
            } else {
                const uint16_t w = word_be(head + 7 + 2 * i);
                dcValue[i] = static_cast<int16_t>(w) * kDcScale;
                dcOverload[i] = w == 0x7FFF;
            }
        }
        for (const auto& listener : dcListeners) {
            const int32_t c = listener->Channel();
            if (c >= 0 && c < 4) listener->OnValue(dcValue[c]);
        }
    }

    // Channel by channel, then the tacho input: each loop keeps its own
    // running values in registers instead of re-reading them per sample.
    const uint32_t at = samplesSoFar;
    const uint8_t* data = frame + dataOffset;
    const size_t codeStride = size_t{placeCount} * 3;
    for (uint32_t n = 0; n < placeCount; ++n) {
        const uint32_t c = places[n];
        const double s = scale[c];
        double* out = samples[c].data() + at;
        bool over = false;
        const uint8_t* group = data + size_t{n} * 3;
        for (uint32_t g = 0; g < groups; ++g, group += groupBytes) {
            const uint8_t* p = group;
            for (uint32_t j = 0; j < kSubSamples; ++j, p += codeStride) {
                *out++ = code24(p) * s;
                over |= near_full_scale(p[2]);
            }
        }
        if (over) acOverload[c] = true;
    }

    uint8_t* line = delayLine.data();
    const size_t delaySize = delayLine.size();
    size_t pos = delayPos;
    uint8_t* bits = tachoBits.data() + at;
    uint8_t* output = tachoOutput.data() + at;
    double* speed = speeds.data() + at;
    const uint8_t* tachoByte = data + groupBytes - 1;
    for (uint32_t g = 0; g < groups; ++g, tachoByte += groupBytes) {
        const uint8_t byte = *tachoByte;
        for (uint32_t j = 0; j < kSubSamples; ++j) {
            line[pos] = static_cast<uint8_t>((byte >> j) & 1u);
            if (++pos >= delaySize) pos = 0;
            *bits++ = line[pos];
        }
    }
    delayPos = pos;
    const uint32_t frameSamples = groups * kSubSamples;
    bits = tachoBits.data() + at;
    if (tachoSpeed) {
        for (uint32_t i = 0; i < frameSamples; ++i) {
            bool counted = false;
            tacho.ProcessSample(bits[i] != 0, counted);
            output[i] = counted ? 1 : 0;
            speed[i] = tacho.GetSpeed();
        }
    } else {
        std::copy(bits, bits + frameSamples, output);
    }
    samplesSoFar += frameSamples;

    if (samplesSoFar >= blockSamples) CompleteBlock();
    if (icpSettling > 0) --icpSettling;
    return true;
}

void BoardDataDecoder::CompleteBlock() {
    for (const auto& listener : acListeners) {
        const int32_t c = listener->Channel();
        if (c >= 0 && c < 4) listener->OnSignal(samples[c].data(), blockSamples);
    }
    for (const auto& listener : tachoListeners) listener->OnSpeeds(speeds.data(), tachoOutput.data(), blockSamples);
    if (recorder)
        tachoState = recorder->OnTachoBlock(1, speeds.data(), tachoOutput.data(), blockSamples);
    else
        tachoState = tacho.IsUpdated() ? 1 : 0;
    for (uint32_t i = 0; i < 4; ++i) {
        if (icpSettling == 0) heldIcp[i].Update(icpFault[i], icpHold);
        heldAc[i].Update(acOverload[i], overloadHold);
        heldDc[i].Update(dcOverload[i], overloadHold);
    }
}
