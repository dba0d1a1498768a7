/*
 * Stores the waveforms of two channels and their orbit for a frame that covers whole revolutions.
 * The base class gathers the frame, and StoreFrame receives the number of samples in it. The
 * converter is bound to the frame's arrays when measuring begins and is run once for each stored
 * frame.
 */
#include "processing/processors/DataProcessorOrbitSpeedControled.h"

#include <algorithm>
#include <cmath>

#include "core/buffers/SignalBuffers.h"

namespace SignalAnalysis {

bool DataProcessorOrbitSpeedControled::Prepare(k2200::DataBuffer* buf, int*, Errors& errors, Errors*) {
    orbitBuffer = BufferAs<k2200::DataBufferOrbit>(buf, errors);
    return orbitBuffer != nullptr;
}

void DataProcessorOrbitSpeedControled::FreeBuffers() {
    RevolutionFrameProcessor::FreeBuffers();
    converter.Free();
    converterReady = false;
}

bool DataProcessorOrbitSpeedControled::BeginMeasuring(int) {
    if (!BeginRevolutions()) return false;
    // BeginRevolutions comes first because the converter is handed the frame's arrays and their
    // length.
    converterReady = converter.Init(frame.samples.data(), frame.samples2.data(), dataLength,
                                    buffer->GetSensor(0).angle, buffer->GetSensor(1).angle);
    return true;
}

void DataProcessorOrbitSpeedControled::StoreValues() {
    if (values.empty() || !orbitBuffer) return;
    // The RMS is taken from the stored copy, and the count is held to what the buffer has
    // allocated, so a stale value count cannot read past its end.
    const uint32_t n = std::min(header.valueCount, orbitBuffer->Allocated());
    double s1 = 0.0, s2 = 0.0;
    for (uint32_t i = 0; i < n; ++i) {
        s1 += orbitBuffer->X()[i] * orbitBuffer->X()[i];
        s2 += orbitBuffer->Y()[i] * orbitBuffer->Y()[i];
    }
    values[0] = n ? std::make_pair(std::sqrt(s1 / n), std::sqrt(s2 / n)) : std::make_pair(0.0, 0.0);
}

void DataProcessorOrbitSpeedControled::StoreFrame(uint32_t count) {
    std::lock_guard<std::recursive_mutex> guard(buffer->Mutex());
    // Room is made for the longest frame, but just count samples are filled, since the number of
    // samples in a revolution varies with the speed.
    orbitBuffer->Allocate(dataLength);
    std::copy_n(frame.samples.begin(), count, orbitBuffer->X());
    std::copy_n(frame.samples2.begin(), count, orbitBuffer->Y());
    std::copy_n(frame.marks.begin(), count, orbitBuffer->Flags());
    if (converterReady) {
        converter.Convert(orbitBuffer->OrbitX(), orbitBuffer->OrbitY(), count);
    } else {
        // Probes on one line (equal, or 180 degrees apart): no orbit to show.
        std::fill_n(orbitBuffer->OrbitX(), count, k2200::invalid_value());
        std::fill_n(orbitBuffer->OrbitY(), count, k2200::invalid_value());
    }
    StoreReading(true, true);
    orbitBuffer->UpdateStatistics();
}

} // namespace SignalAnalysis
