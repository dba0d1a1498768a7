/*
 * Stores a waveform whose frame is gathered over whole revolutions by the base class, which
 * BeginRevolutions sets up. StoreFrame publishes a frame under the buffer's mutex, and StoreValues
 * reduces the stored samples to their RMS.
 */
#include "processing/processors/DataProcessorTimeSpeedControled.h"

#include <algorithm>
#include <cmath>

#include "core/buffers/SignalBuffers.h"

namespace SignalAnalysis {

bool DataProcessorTimeSpeedControled::Prepare(k2200::DataBuffer* buf, int*, Errors& errors, Errors*) {
    timeBuffer = BufferAs<k2200::DataBufferTime>(buf, errors);
    return timeBuffer != nullptr;
}

void DataProcessorTimeSpeedControled::StoreValues() {
    if (values.empty() || !timeBuffer) return;
    const uint32_t n = std::min(header.valueCount, timeBuffer->Allocated());
    double sum = 0.0;
    for (uint32_t i = 0; i < n; ++i) sum += timeBuffer->Samples()[i] * timeBuffer->Samples()[i];
    values[0] = {n ? std::sqrt(sum / n) : 0.0, 0.0};
}

void DataProcessorTimeSpeedControled::StoreFrame(uint32_t count) {
    std::lock_guard<std::recursive_mutex> guard(buffer->Mutex());
    timeBuffer->Allocate(dataLength);
    // The count may be smaller than dataLength, but must not exceed it or the sizes of
    // frame.samples and frame.marks, because copy_n checks no bounds.
    std::copy_n(frame.samples.begin(), count, timeBuffer->Samples());
    std::copy_n(frame.marks.begin(), count, timeBuffer->Flags());
    StoreReading(true, true);
    timeBuffer->UpdateStatistics();
}

} // namespace SignalAnalysis
