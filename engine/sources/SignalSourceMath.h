#pragma once
// The source of kind 6: a fixed built-in model of a three-phase machine (30 Hz
// with sidebands, 450 Hz and noisy 745 Hz components on channels 1-3, 14.9 Hz
// on channel 4, a 14.9 Hz tacho, four constant DC values) in board frames.
// The first 120 blocks of the enabled channels are also dumped, 16 bits per
// sample and without a header, to "signal.wav" in the data folder, rewritten
// at every start.
#include <array>
#include <cstdio>
#include <memory>
#include <random>
#include <string>

#include "engine/sources/SyntheticSource.h"

class SignalSourceMath : public SyntheticSource {
public:
    static constexpr unsigned kComponents = 11;
    static constexpr uint32_t kDumpBlocks = 120;

    struct Component {
        double amplitude = 0.0;
        double phaseOffset = 0.0;  // degrees
        double frequency = 0.0;    // Hz
        double theta = 0.0;        // radians
        double decay = 1.0;
        double decayFactor = 1.0;
        uint32_t cycles = 0;
        uint32_t restartCycles = 0;
        int32_t noiseLevel = 0;
        double sweep = 0.0;
        double lowerBound = 0.0;
        double upperBound = 10000000.0;
    };

    SignalSourceMath();
    ~SignalSourceMath() override;

    std::string GetKind() const override { return "MATH"; }
    bool Close() override;
    bool StartTransfer(uint32_t skipBlocks) override;

    bool ReadBlock(uint8_t* block, uint32_t length) override;
    // The model, the tacho, the frame head, the noise engine and the dump
    // (opened when dumpPath is not empty), as StartTransfer sets them.
    void ResetModel(const std::string& dumpPath);
    // One component step (public for tests).
    double Step(Component& c);
    Component& ComponentAt(unsigned channel, unsigned index) { return model_[channel][index]; }

private:
    struct FileCloser {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    void CloseDump();

    std::array<std::array<Component, kComponents>, 4> model_{};
    double fs_ = 0.0;
    double tachoPhase_ = 0.0;
    double tachoFrequency_ = 14.9;
    uint32_t blocksDone_ = 0;
    std::mt19937 noise_;
    std::unique_ptr<std::FILE, FileCloser> dump_;
};
