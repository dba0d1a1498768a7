#include "engine/sources/SignalSourceDemo.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "core/files/Paths.h"
#include "core/log/Logger.h"
#include "processing/tools/DemoProfile.h"
#include "settings/instrument/SourceSlot.h"
#include "settings/paths/AppPaths.h"

namespace {
constexpr double kTwoPi = 6.283185307179586;
constexpr double kAmplitudeScale = 1414.213562373095;
} // namespace

SignalSourceDemo::SignalSourceDemo() = default;

SignalSourceDemo::~SignalSourceDemo() { StopReading(); }

bool SignalSourceDemo::LoadProfile(const std::string& path, std::unique_ptr<SignalAnalysis::DemoProfile>& out,
                                   std::string& error, bool& hasMessage) const {
    hasMessage = false;
    std::ifstream file(path);
    if (!file)
        return false;
    try {
        out = std::make_unique<SignalAnalysis::DemoProfile>(settings.settings.fs, file);
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        hasMessage = true;
    } catch (...) {
    }
    return false;
}

bool SignalSourceDemo::Connect() {
    Close();
    const std::string demo = slot ? slot->name : std::string();
    if (demo.empty()) {
        k2200::app_log().Log(0, "demo file not entered");
        return false;
    }
    std::string error;
    bool hasMessage = false;
    // The demo name is one entry of the demo folder; any other fails like a
    // file that cannot be read.
    std::unique_ptr<SignalAnalysis::DemoProfile> main;
    if (!k2200::is_safe_name(demo) ||
        !LoadProfile(k2200::path_join(AppPaths::DemoDir(), demo), main, error, hasMessage)) {
        if (hasMessage)
            k2200::app_log().Logf(0, "demo file error %s", error.c_str());
        else
            k2200::app_log().Log(0, "demo file error");
        return false;
    }
    profiles_[0] = std::move(main);
    const char* extras[2] = {"demo1.txt", "demo2.txt"};
    for (unsigned i = 0; i < 2; ++i) {
        std::unique_ptr<SignalAnalysis::DemoProfile> extra;
        if (LoadProfile(k2200::path_join(AppPaths::DataDir(), extras[i]), extra, error, hasMessage))
            profiles_[i + 1] = std::move(extra);
    }
    return true;
}

bool SignalSourceDemo::Setup() {
    SyntheticSource::Setup();
    settings.tachoDelay = 0;
    return true;
}

void SignalSourceDemo::ResetTransfer() {
    head_.Reset();
    previousCode_ = -1.0;
    phases_.fill(0.0);
    fs_ = static_cast<double>(settings.settings.fs);
}

bool SignalSourceDemo::StartTransfer(uint32_t) {
    StopReading();
    ResetTransfer();
    return StartFrames();
}

bool SignalSourceDemo::OnReadingStart() {
    blockCounter_ = 0;
    return true;
}

bool SignalSourceDemo::ReadBlock(uint8_t* block, uint32_t length) {
    if (!IsWholeFrame(length))
        return false;
    const std::array<bool, 4> enabled = settings.settings.acEnabled;
    const unsigned silentChannels = enabled[1] + enabled[2] + enabled[3];
    // Channels 2 to 4 stay silent; channel 1's code also gives the tacho bits.
    uint8_t silent[3];
    synthetic::PutCode(silent, synthetic::AcCode(0.0));
    // The signal is summed a stretch of groups at a time, each profile over
    // the stretch piece by piece, so that a piece whose frequency and
    // amplitude stay put costs one sine a sample and nothing more. Every
    // sample sums the same terms in the same order as one by one would.
    constexpr int32_t kStretchGroups = 32;
    double values[kStretchGroups * synthetic::kSubSamples];
    uint8_t* p = block;
    for (int32_t g0 = 0; g0 < settings.blockLength; g0 += kStretchGroups) {
        const int32_t groups = std::min(kStretchGroups, settings.blockLength - g0);
        const int32_t samples = groups * static_cast<int32_t>(synthetic::kSubSamples);
        std::fill(values, values + samples, 0.0);
        for (unsigned i = 0; i < 3; ++i)
            if (profiles_[i])
                AddProfile(*profiles_[i], phases_[i], values, samples);
        const double* v = values;
        for (int32_t g = 0; g < groups; ++g) {
            uint8_t bits = 0;
            for (uint32_t j = 0; j < synthetic::kSubSamples; ++j) {
                const int32_t code = synthetic::AcCode(*v++);
                if (enabled[0]) {
                    synthetic::PutCode(p, code);
                    p += 3;
                    if (previousCode_ < 0.0 && code >= 0)
                        bits |= static_cast<uint8_t>(1u << j);
                    previousCode_ = code;
                }
                for (unsigned n = 0; n < silentChannels; ++n, p += 3)
                    std::memcpy(p, silent, 3);
            }
            *p++ = bits;
        }
    }
    CloseFrame(p, synthetic::kFixedDcCodes);
    ++blockCounter_;
    return true;
}

void SignalSourceDemo::AddProfile(SignalAnalysis::DemoProfile& profile, double& phase, double* values,
                                  int32_t count) const {
    for (int32_t s = 0; s < count;) {
        const SignalAnalysis::DemoProfile::Piece piece = profile.NextPiece(count - s);
        double* v = values + s;
        const int32_t n = piece.count;
        if (piece.flat) {
            const double frequency = piece.firstStart + piece.position * piece.firstSlope;
            const double amplitude = piece.secondStart + piece.position * piece.secondSlope;
            const double step = frequency * kTwoPi / fs_;
            for (int32_t k = 0; k < n; ++k) {
                v[k] += std::sin(phase) * amplitude * kAmplitudeScale;
                phase += step;
                if (phase > kTwoPi)
                    phase -= kTwoPi;
            }
        } else {
            for (int32_t k = 0; k < n; ++k) {
                const int32_t at = piece.position + k;
                const double frequency = piece.firstStart + at * piece.firstSlope;
                const double amplitude = piece.secondStart + at * piece.secondSlope;
                v[k] += std::sin(phase) * amplitude * kAmplitudeScale;
                phase += frequency * kTwoPi / fs_;
                if (phase > kTwoPi)
                    phase -= kTwoPi;
            }
        }
        s += n;
    }
}
