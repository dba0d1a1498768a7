#include "engine/sources/SignalSourceMath.h"

#include <cmath>

#include "core/files/Paths.h"
#include "settings/paths/AppPaths.h"

namespace {
constexpr double kTwoPi = 6.283185307179586;
constexpr double kDegToRad = 0.017453292519943295;
// The noise engine starts from the same state at every start.
constexpr uint32_t kNoiseSeed = 5489u;

struct ModelRow {
    unsigned channel, component;
    double amplitude, phase, frequency;
    int32_t noise;
};
constexpr ModelRow kModel[] = {
    {0, 0, 141.4213562373095, 2, 30.0, 0},      {0, 1, 0.25144717138993633, 0, 29.8, 0},
    {0, 2, 0.07947880220536796, 0, 30.2, 0},    {0, 3, 2.8284271247461903, 0, 450.0, 0},
    {0, 4, 0.008, 0, 745.0, 10},                {1, 0, 145.6639969244288, -120, 30.0, 0},
    {1, 1, 0.25144717138993633, -120, 29.8, 0}, {1, 2, 0.07947880220536796, -120, 30.2, 0},
    {1, 4, 0.008, 0, 745.0, 10},                {2, 0, 141.4213562373095, -240, 30.0, 0},
    {2, 1, 0.25144717138993633, -240, 29.8, 0}, {2, 2, 0.07947880220536796, -240, 30.2, 0},
    {2, 4, 0.008, 0, 745.0, 10},                {3, 0, 141.4213562373095, 0, 14.9, 0},
};
} // namespace

SignalSourceMath::SignalSourceMath() : noise_(kNoiseSeed) {}

SignalSourceMath::~SignalSourceMath() {
    StopReading();
    CloseDump();
}

bool SignalSourceMath::Close() {
    SyntheticSource::Close();
    // What the dump holds so far reaches the file; it stays open for the
    // blocks of a later transfer until its 120 blocks are written.
    if (dump_)
        std::fflush(dump_.get());
    return true;
}

void SignalSourceMath::CloseDump() {
    // Closing flushes what the dump holds.
    dump_.reset();
}

void SignalSourceMath::ResetModel(const std::string& dumpPath) {
    blocksDone_ = 0;
    CloseDump();
    if (!dumpPath.empty())
        dump_.reset(std::fopen(dumpPath.c_str(), "wb"));  // best effort: a failure only skips the dump
    head_.Reset();
    fs_ = static_cast<double>(settings.settings.fs);
    for (auto& channel : model_)
        channel.fill(Component{});
    for (const ModelRow& row : kModel) {
        Component& c = model_[row.channel][row.component];
        c.amplitude = row.amplitude;
        c.phaseOffset = row.phase;
        c.frequency = row.frequency;
        c.noiseLevel = row.noise;
    }
    tachoPhase_ = 0.0;
    tachoFrequency_ = 14.9;
    noise_.seed(kNoiseSeed);
}

bool SignalSourceMath::StartTransfer(uint32_t) {
    StopReading();
    ResetModel(k2200::path_join(AppPaths::DataDir(), "signal.wav"));
    return StartFrames();
}

double SignalSourceMath::Step(Component& c) {
    // 0..32767, drawn for every step as the model does.
    const int32_t r = static_cast<int32_t>(noise_() >> 17);
    const double noise = r * (c.noiseLevel / 32767.0);
    const double y = c.amplitude * c.decay * std::cos(c.phaseOffset * kDegToRad + c.theta) + noise;
    c.decay *= c.decayFactor;
    c.theta += c.frequency * kTwoPi / fs_;
    c.frequency += c.sweep;
    if (c.frequency > c.upperBound)
        c.sweep = -std::fabs(c.sweep);
    if (c.lowerBound > c.frequency)
        c.sweep = std::fabs(c.sweep);
    if (c.theta >= kTwoPi) {
        c.theta -= kTwoPi;
        if (++c.cycles == c.restartCycles) {
            c.cycles = 0;
            c.decay = 1.0;
        }
    }
    return y;
}

bool SignalSourceMath::ReadBlock(uint8_t* block, uint32_t length) {
    if (!IsWholeFrame(length))
        return false;
    const std::array<bool, 4> enabled = settings.settings.acEnabled;
    const double tachoStep = 14.9 * kTwoPi / fs_;
    uint8_t* p = block;
    for (int32_t g = 0; g < settings.blockLength; ++g) {
        uint8_t bits = 0;
        for (uint32_t j = 0; j < synthetic::kSubSamples; ++j) {
            for (unsigned k = 0; k < 4; ++k) {
                double v = 0.0;
                for (Component& c : model_[k])
                    v += Step(c);
                if (!enabled[k])
                    continue;
                synthetic::PutAcCode(p, v);
                p += 3;
                if (dump_) {
                    const double scaled = std::trunc(v * 2427.185185185185);
                    // Only the low 16 bits are kept, so large values wrap.
                    const int64_t code = std::isfinite(scaled) && std::fabs(scaled) < 9.0e18
                                             ? static_cast<int64_t>(scaled)
                                             : 0;
                    const uint8_t two[2] = {static_cast<uint8_t>(code), static_cast<uint8_t>(code >> 8)};
                    std::fwrite(two, 1, 2, dump_.get());
                }
            }
            tachoPhase_ += tachoStep;
            if (tachoPhase_ >= kTwoPi) {
                bits |= static_cast<uint8_t>(1u << j);
                tachoPhase_ -= kTwoPi;
            }
        }
        *p++ = bits;
    }
    CloseFrame(p, synthetic::kFixedDcCodes);
    if (++blocksDone_ == kDumpBlocks)
        CloseDump();
    return true;
}
