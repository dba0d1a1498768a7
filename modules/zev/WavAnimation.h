#pragma once
// The waveform animation source: every model direction is bound to one
// recorded time-waveform buffer, and its value at time t is the recorded sample
// at t, so the model moves as the machine did during the recording. The time
// wraps at the end of the recording (backwards too), playing it in a loop.
#include <cstdint>
#include <map>
#include <vector>

#include "modules/zev/Animation.h"

namespace k2200 {
class DataBuffer;
class DataBufferTime;
}

namespace zev {

class WavAnimation : public Animation {
public:
    WavAnimation() = default;
    ~WavAnimation() override;

    double Value(int dirId, double& time) override;
    double MaxValue(int dirId) const override;
    void OnModelChanging() override { bufferOfDir_.clear(); }
    void OnModelChanged() override {}

    // The sample shown at time over n samples dt apart (the nearest, halves
    // up); time is wrapped by whole recordings into the half-open span around
    // the samples, keeping its part between samples. A spacing not above 0 or
    // not finite, no samples or a time that gives no index: 0, and time stays
    // as it was.
    static double SampleAt(const double* samples, uint32_t n, double dt, double& time);

    void ReadSettings(const Json::Value& value, const std::vector<k2200::DataBuffer*>& buffers);
    Json::Value WriteSettings() const;

    // A null buffer leaves the direction unbound.
    void Bind(int dirId, k2200::DataBufferTime* buffer);
    // Binds every remembered buffer id again among the buffers; the others stay unbound.
    void Rebind(const std::vector<k2200::DataBuffer*>& buffers);
    // Exactly these directions bound, each to a buffer of that first channel.
    bool IsSameBinding(const std::map<int, int>& channelOfDir) const;

    const std::map<int, k2200::DataBufferTime*>& BufferOfDir() const { return bufferOfDir_; }
    const std::map<int, int>& BufferIdOfDir() const { return bufferIdOfDir_; }

private:
    std::map<int, k2200::DataBufferTime*> bufferOfDir_;
    std::map<int, int> bufferIdOfDir_;
};

} // namespace zev
