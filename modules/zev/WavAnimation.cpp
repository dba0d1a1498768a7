/*
 * Plays recorded time waveforms as the movement of a model's directions. One map holds the buffer
 * bound to each direction, a second the buffer ids; the ids outlive OnModelChanging, so Rebind can
 * look the buffers up again. Value finds the buffer and leaves picking the sample and wrapping the
 * clock to SampleAt. The buffers are borrowed, never deleted here, so a binding must not outlast
 * its buffer.
 */
#include "modules/zev/WavAnimation.h"

#include <json/json.h>

#include <algorithm>
#include <cmath>

#include "core/buffers/SignalBuffers.h"

namespace zev {

namespace {

// Samples a buffer can show: none without a reading.
uint32_t sample_count(const k2200::DataBufferTime& b) {
    if (!b.hasData || !b.Samples()) return 0;
    return std::min(b.ValueCount(), b.Allocated());
}

} // namespace

WavAnimation::~WavAnimation() = default;

double WavAnimation::SampleAt(const double* samples, uint32_t n, double dt, double& time) {
    if (!samples || n == 0 || !(dt > 0.0) || !std::isfinite(dt)) return 0.0;
    // The nearest sample, halves up: the same sample after a wrap by whole
    // recordings. The remainder in doubles, so far times cannot overflow.
    const double q = std::floor(time / dt + 0.5);
    if (!std::isfinite(q)) return 0.0;
    double r = std::fmod(q, static_cast<double>(n));
    // With n = 4 and dt = 0.5, time -0.6 gives q = -1 and r = -1, raised here to 3: sample 3 is
    // returned and the time becomes 1.4.
    if (r < 0.0) r += n;
    const uint32_t i = std::min(static_cast<uint32_t>(r), n - 1);
    // The time wraps by whole recordings only: what lies between two samples
    // stays, or the clock would lose up to half a sample at every frame.
    const double wrapped = time - (q - i) * dt;
    // Rounding in the subtraction can push the wrapped time across the edge to a neighbouring
    // sample. The time is then set to dt * i, so the next call starts from the sample returned
    // now.
    const double index = wrapped / dt + 0.5;
    time = index >= 0.0 && index < n && static_cast<uint32_t>(index) == i ? wrapped : dt * i;
    return samples[i];
}

double WavAnimation::Value(int dirId, double& time) {
    const auto it = bufferOfDir_.find(dirId);
    if (it == bufferOfDir_.end() || !it->second) return 0.0;
    const k2200::DataBufferTime& b = *it->second;
    return SampleAt(b.Samples(), sample_count(b), b.CurrentParams().GetAbscissaStep(), time);
}

double WavAnimation::MaxValue(int dirId) const {
    const auto it = bufferOfDir_.find(dirId);
    if (it == bufferOfDir_.end() || !it->second || sample_count(*it->second) == 0) return 0.0;
    return it->second->GetMax();
}

void WavAnimation::ReadSettings(const Json::Value& value, const std::vector<k2200::DataBuffer*>& buffers) {
    const AnimationSettings s = AnimationSettings::Read(value);
    Apply(s);
    bufferOfDir_.clear();
    bufferIdOfDir_.clear();
    for (const auto& [dir, buffer] : s.Resolve(buffers)) Bind(dir, dynamic_cast<k2200::DataBufferTime*>(buffer));
}

Json::Value WavAnimation::WriteSettings() const {
    AnimationSettings s = settings_;
    // The ids come from the live bindings, not from the remembered ones: after OnModelChanging and
    // before Rebind none are written.
    s.bufferIds.clear();
    for (const auto& [dir, buffer] : bufferOfDir_)
        if (buffer) s.bufferIds[dir] = static_cast<int32_t>(buffer->ItemId());
    return AnimationSettings::Write(s);
}

void WavAnimation::Bind(int dirId, k2200::DataBufferTime* buffer) {
    if (!buffer) return;
    bufferOfDir_[dirId] = buffer;
    bufferIdOfDir_[dirId] = static_cast<int>(buffer->ItemId());
}

void WavAnimation::Rebind(const std::vector<k2200::DataBuffer*>& buffers) {
    // bufferIdOfDir_ is left alone, so an id without a buffer now can still be matched by a later
    // call.
    bufferOfDir_.clear();
    AnimationSettings ids;
    for (const auto& [dir, id] : bufferIdOfDir_) ids.bufferIds[dir] = id;
    for (const auto& [dir, buffer] : ids.Resolve(buffers))
        bufferOfDir_[dir] = dynamic_cast<k2200::DataBufferTime*>(buffer);
}

bool WavAnimation::IsSameBinding(const std::map<int, int>& channelOfDir) const {
    // Equal sizes and every direction found mean the same set of directions. An entry that Rebind
    // left null counts in the size but fails the test below.
    if (channelOfDir.size() != bufferOfDir_.size()) return false;
    for (const auto& [dir, channel] : channelOfDir) {
        const auto it = bufferOfDir_.find(dir);
        if (it == bufferOfDir_.end() || !it->second) return false;
        const uint8_t* ch = it->second->CellParams().GetChannel1();
        if (!ch || *ch != channel) return false;
    }
    return true;
}

} // namespace zev
