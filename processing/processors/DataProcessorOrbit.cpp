/*
 * Collects pairs of samples from two channels into frames, averages the frames and stores the two
 * waveforms with the orbit made of them. ProcessBlock takes one step and TakeRun a whole run of
 * steps; both feed the same frame. In ProcessBlock the pair that fills the frame calls Complete,
 * which scales, averages, stores and starts the next frame. BeginMeasuring has to come first,
 * since it requests the stream and sets up the frame, the averagers and the converter.
 */
#include "processing/processors/DataProcessorOrbit.h"

#include <algorithm>
#include <cmath>

#include "core/buffers/SignalBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "processing/chain/SignalStream.h"

namespace SignalAnalysis {

bool DataProcessorOrbit::Prepare(k2200::DataBuffer* buf, int*, Errors& errors, Errors*) {
    orbitBuffer = BufferAs<k2200::DataBufferOrbit>(buf, errors);
    return orbitBuffer != nullptr;
}

void DataProcessorOrbit::FreeBuffers() {
    ring.Free();
    frame.Free();
    averager1.Init(0, 1u, 0, false);
    averager2.Init(0, 1u, 0, false);
    converter.Free();
    converterReady = false;
}

bool DataProcessorOrbit::BeginMeasuring(int) {
    FreeBuffers();
    // Acquired at least two channels is a precondition here, because Complete reads the gains of
    // channel 0 and channel 1.
    if (!buffer || !blockFormat || acChannels.size() < 2) return false;
    const k2200::DataCellTypeParam& cell = buffer->CellParams();
    cursor = RequestCellStreams(true);
    if (!cursor) return false;
    InitFrames(cell.GetFs(), true);
    const uint32_t* avg = cell.GetAvgNum();
    averager1.Init(int(dataLength), avg ? *avg : 1u, 0, false);
    averager2.Init(int(dataLength), avg ? *avg : 1u, 0, false);
    // The converter takes the frame's arrays now and Convert later gets just the outputs, so this
    // has to follow InitFrames, and the arrays must keep their place until FreeBuffers.
    converterReady = converter.Init(frame.samples.data(), frame.samples2.data(), dataLength,
                                    buffer->GetSensor(0).angle, buffer->GetSensor(1).angle);
    finished = true;
    return true;
}

void DataProcessorOrbit::ResetReading() {
    RestartFrames();
    averager1.Reset();
    averager2.Reset();
}

void DataProcessorOrbit::StoreValues() {
    if (values.empty()) return;
    double s1 = 0.0, s2 = 0.0;
    const uint32_t n = frame.capacity;
    for (uint32_t i = 0; i < n; ++i) {
        s1 += frame.samples[i] * frame.samples[i];
        s2 += frame.samples2[i] * frame.samples2[i];
    }
    // Root mean square of each channel over the whole frame: samples 1 and 7 give sqrt(50 / 2) =
    // 5. An empty frame gives 0 and avoids the division.
    values[0] = n ? std::make_pair(std::sqrt(s1 / n), std::sqrt(s2 / n)) : std::make_pair(0.0, 0.0);
}

void DataProcessorOrbit::ProcessBlock() {
    if (errorReading || !cursor || !cursor->HasSample()) return;
    const double x = cursor->Sample();
    const double y = cursor->Sample2();
    if (Feed(x, cursor->Mark(), y, averager2.Count() >= 2)) Complete();
}

int32_t DataProcessorOrbit::TakeRun(const SampleRun& run) {
    if (!run.first) return 0;
    if (errorReading) return run.count;
    return FeedRun(run, true, averager2.Count() >= 2);
}

void DataProcessorOrbit::Complete() {
    ApplyChannelFlags();
    const double c1 = acGains[0], c2 = acGains[1];
    // The gains are applied in place before averaging, so the averagers, the stored waveforms and
    // the orbit all work in the scaled unit.
    for (double& v : frame.samples) v *= c1;
    for (double& v : frame.samples2) v *= c2;
    averager1.AddLinear(frame.samples.data());
    averager2.AddLinear(frame.samples2.data());
    header.avgCount = averager2.Folded();
    header.valueCount = dataLength;
    // Both averagers get the same frames, so the second one answers for both.
    const bool complete = averager2.Folded() >= averager2.Count();
    {
        std::lock_guard<std::recursive_mutex> guard(buffer->Mutex());
        orbitBuffer->Allocate(dataLength);
        std::copy(frame.samples.begin(), frame.samples.end(), orbitBuffer->X());
        std::copy(frame.samples2.begin(), frame.samples2.end(), orbitBuffer->Y());
        std::copy(frame.marks.begin(), frame.marks.end(), orbitBuffer->Flags());
        if (converterReady) {
            converter.Convert(orbitBuffer->OrbitX(), orbitBuffer->OrbitY(), dataLength);
        } else {
            // Probes on one line (equal, or 180 degrees apart): no orbit to show.
            std::fill_n(orbitBuffer->OrbitX(), dataLength, k2200::invalid_value());
            std::fill_n(orbitBuffer->OrbitY(), dataLength, k2200::invalid_value());
        }
        StoreReading(complete, true);
        orbitBuffer->UpdateStatistics();
    }
    NextFrame();
}

} // namespace SignalAnalysis
