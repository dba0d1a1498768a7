#pragma once
// A board data view over plain arrays, as the board data path presents a
// decoded block: the test (or benchmark) writes the channels, flags, speeds
// and DC values of each block into the arrays, which keep their addresses.
#include <array>
#include <cstdint>
#include <vector>

#include "processing/chain/BoardDataView.h"

namespace testsupport {

class ArrayBoard : public SignalAnalysis::BoardDataView {
public:
    ArrayBoard(int32_t fs, int32_t samplesPerBlock) : fs_(fs), n_(samplesPerBlock) {
        const auto n = static_cast<size_t>(samplesPerBlock);
        for (auto& c : channels) c.assign(n, 0.0);
        trigger.assign(n, 0);
        rawTacho.assign(n, 0);
        pulses.assign(n, 0);
        speed.assign(n, 0.0);
    }

    int32_t SamplesPerBlock() const override { return n_; }
    int32_t SamplingFrequency() const override { return fs_; }
    float RateScale() const override { return rateScale; }
    float SecondRateFactor() const override { return secondFactor; }
    const uint8_t* TriggerBytes() const override { return trigger.data(); }
    const uint8_t* RawTachoBits() const override { return rawTacho.data(); }
    const uint8_t* TachoPulses() const override { return pulses.data(); }
    const double* SpeedTrace() const override { return speed.data(); }
    const double* ChannelSamples(int channel) const override {
        return channel >= 0 && channel < 4 ? channels[static_cast<size_t>(channel)].data() : nullptr;
    }
    const double* DcValues() const override { return dc.data(); }

    std::array<std::vector<double>, 4> channels;
    std::vector<uint8_t> trigger;
    std::vector<uint8_t> rawTacho;
    std::vector<uint8_t> pulses;
    std::vector<double> speed;
    std::array<double, 4> dc = {};
    float rateScale = 1.0f;
    float secondFactor = 1.0f;

private:
    int32_t fs_;
    int32_t n_;
};

} // namespace testsupport
