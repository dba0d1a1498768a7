#include "engine/sources/SignalSourceDemo.h"

#include <cmath>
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
    // Channels 2 to 4 stay silent; channel 1's code also gives the tacho bits.
    const int32_t silent = synthetic::AcCode(0.0);
    uint8_t* p = block;
    for (int32_t g = 0; g < settings.blockLength; ++g) {
        uint8_t bits = 0;
        for (uint32_t j = 0; j < synthetic::kSubSamples; ++j) {
            double v = 0.0;
            for (unsigned i = 0; i < 3; ++i) {
                if (!profiles_[i])
                    continue;
                const SignalAnalysis::DemoProfile::Values* fa = profiles_[i]->Next();
                v += std::sin(phases_[i]) * fa->second * kAmplitudeScale;
                phases_[i] += fa->first * kTwoPi / fs_;
                if (phases_[i] > kTwoPi)
                    phases_[i] -= kTwoPi;
            }
            const int32_t code = synthetic::AcCode(v);
            for (unsigned n = 0; n < 4; ++n)
                if (enabled[n]) {
                    synthetic::PutCode(p, n == 0 ? code : silent);
                    p += 3;
                }
            if (enabled[0]) {
                if (previousCode_ < 0.0 && code >= 0)
                    bits |= static_cast<uint8_t>(1u << j);
                previousCode_ = code;
            }
        }
        *p++ = bits;
    }
    CloseFrame(p, synthetic::kFixedDcCodes);
    ++blockCounter_;
    return true;
}
