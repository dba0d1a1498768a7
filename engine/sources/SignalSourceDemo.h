#pragma once
// The source of kind 2: a signal on AC channel 1 whose frequency and amplitude
// follow up to three demo profiles (the slot's file in the demo folder, and
// "demo1.txt" and "demo2.txt" in the data folder), a tacho bit at every rising
// zero crossing of that signal and four constant DC values, in board frames.
#include <array>
#include <memory>
#include <string>

#include "engine/sources/SyntheticSource.h"

namespace SignalAnalysis {
class DemoProfile;
}

class SignalSourceDemo : public SyntheticSource {
public:
    SignalSourceDemo();
    ~SignalSourceDemo() override;

    std::string GetKind() const override { return "DEMO"; }
    // Loads the profiles.
    bool Connect() override;
    // The framing with no tacho delay.
    bool Setup() override;
    bool StartTransfer(uint32_t skipBlocks) override;

    bool ReadBlock(uint8_t* block, uint32_t length) override;
    // Frame head, previous code, phases and rate, as StartTransfer sets them.
    void ResetTransfer();
    bool HasProfile(unsigned index) const { return index < 3 && profiles_[index] != nullptr; }
    uint32_t BlocksSinceStart() const { return blockCounter_; }

protected:
    bool OnReadingStart() override;

private:
    // Builds a profile from a file at the settings' rate; the error's text
    // when it cannot (empty for a failure without one).
    bool LoadProfile(const std::string& path, std::unique_ptr<SignalAnalysis::DemoProfile>& out,
                     std::string& error, bool& hasMessage) const;
    // Adds the profile's next count samples of its sine to values, the phase
    // carried on.
    void AddProfile(SignalAnalysis::DemoProfile& profile, double& phase, double* values, int32_t count) const;

    std::array<std::unique_ptr<SignalAnalysis::DemoProfile>, 3> profiles_;
    std::array<double, 3> phases_{};
    double previousCode_ = -1.0;
    double fs_ = 0.0;
    uint32_t blockCounter_ = 0;
};
