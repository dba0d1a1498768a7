/*
 * Condenses a channel's samples into points of minimum, maximum and flags, and gathers dataLength
 * points as one trace. Between readings the points circulate in the history ring. During a reading
 * the trigger is consulted once that ring is full; when it fires, the history becomes the start of
 * the trace and later points are appended. Complete stores the full trace and returns to the state
 * between readings.
 */
#include "processing/processors/DataProcessorTolm.h"

#include <algorithm>
#include <cmath>

#include "core/buffers/SignalBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "processing/chain/SignalStream.h"

namespace SignalAnalysis {

void TolmPointRing::Init(uint32_t capacity) {
    mins.assign(capacity, 0.0);
    maxs.assign(capacity, 0.0);
    flags.assign(capacity, 0);
    Reset();
}

// The write position wraps to 0 after the last place, and full then stays set until Reset. With
// capacity 3, the third push sets full and the fourth overwrites the oldest point.
void TolmPointRing::Push(double lo, double hi, uint8_t flag) {
    if (mins.empty()) return;
    mins[pos] = lo;
    maxs[pos] = hi;
    flags[pos] = flag;
    if (++pos >= mins.size()) {
        pos = 0;
        full = true;
    }
}

void TolmPointRing::CopyFrom(const TolmPointRing& other) {
    const uint32_t n = other.Capacity();
    // Oldest first: from the write position on when the ring has wrapped.
    const uint32_t count = other.full ? n : other.pos;
    const uint32_t start = other.full ? other.pos : 0;
    // When the source holds more points than fit here, the newest are kept. With a full source of
    // capacity 4 at position 1 and room for 3, the indices are (1 + 4 - 3 + i) % 4, that is 2, 3
    // and 0.
    const uint32_t take = std::min(count, Capacity());
    for (uint32_t i = 0; i < take; ++i) {
        const uint32_t k = (start + count - take + i) % std::max(n, 1u);
        mins[i] = other.mins[k];
        maxs[i] = other.maxs[k];
        flags[i] = other.flags[k];
    }
    // A copy that fills the ring wraps the position to 0, and a shorter one leaves it behind the
    // last point. The lower bound of 1 avoids a division by zero for an empty ring.
    pos = take % std::max(Capacity(), 1u);
    full = take >= Capacity();
}

bool DataProcessorTolm::Prepare(k2200::DataBuffer* buf, int*, Errors& errors, Errors*) {
    tolmBuffer = BufferAs<k2200::DataBufferTolm>(buf, errors);
    return tolmBuffer != nullptr;
}

void DataProcessorTolm::FreeBuffers() {
    history.Init(0);
    trace.Init(0);
}

bool DataProcessorTolm::BeginMeasuring(int) {
    FreeBuffers();
    if (!buffer || !blockFormat || acChannels.empty()) return false;
    const k2200::DataCellTypeParam& cell = buffer->CellParams();
    const double rate = blockFormat->SamplingRate();
    cursor = blockFormat->RequestStream(RateStreamRequest(rate), nullptr);
    if (!cursor) return false;
    float tolmFs = 0.0f;
    cell.GetTolmFs(tolmFs);
    // The channel gain is handed to the detector here; Complete stores the points without scaling
    // them again.
    detector.Init(rate, tolmFs, acGains.empty() ? 1.0 : acGains[0]);
    trace.Init(dataLength);
    const int32_t percent = sourceSlot ? sourceSlot->TriggerPercent() : 0;
    trigger.Init(blockFormat->FreeRun(), percent, dataLength);
    history.Init(PretrigSamples(percent, dataLength));
    header.triggerOffset = PretrigOffset(percent, dataLength);
    header.waveFinished = 0;  // the two-run record
    finished = true;
    return true;
}

void DataProcessorTolm::ResetReading() {
    trace.Reset();
    history.Reset();
    trigger.Reset();
    detector.Clear();
}

void DataProcessorTolm::StoreValues() {
    if (values.empty()) return;
    const uint32_t n = trace.Capacity();
    double sum = 0.0;
    // Each point contributes two values, hence the divisor 2n below: a single point of -3 and 4
    // gives sqrt(25 / 2) = 3.54.
    for (uint32_t i = 0; i < n; ++i) sum += trace.mins[i] * trace.mins[i] + trace.maxs[i] * trace.maxs[i];
    values[0] = {n ? std::sqrt(sum / (2.0 * n)) : 0.0, 0.0};
}

void DataProcessorTolm::ProcessBlock() {
    if (errorReading || !cursor || !cursor->HasSample()) return;
    // Nothing below runs until the detector reports a finished point, so the trigger is checked
    // per point and not per sample.
    if (!detector.Feed(cursor->Sample(), cursor->Mark(), 0)) return;
    const double lo = detector.Min(), hi = detector.Max();
    const uint8_t flag = detector.Flags();
    if (finished) {
        history.Push(lo, hi, flag);
        return;
    }
    if (trigger.IsOpen()) {
        trace.Push(lo, hi, flag);
    } else if (history.full && trigger.Update(flag)) {
        // The history goes in first and the triggering point after it, which keeps the trace in
        // time order. With no pre-trigger part the history has capacity 0, counts as full and adds
        // nothing.
        trace.CopyFrom(history);
        history.Reset();
        trace.Push(lo, hi, flag);
    } else {
        history.Push(lo, hi, flag);
        return;
    }
    if (trace.full) Complete();
}

void DataProcessorTolm::Complete() {
    ApplyChannelFlags();
    header.valueCount = dataLength;
    finished = true;
    {
        std::lock_guard<std::recursive_mutex> guard(buffer->Mutex());
        tolmBuffer->Allocate(dataLength);
        std::copy(trace.mins.begin(), trace.mins.end(), tolmBuffer->Minima());
        std::copy(trace.maxs.begin(), trace.maxs.end(), tolmBuffer->Maxima());
        std::copy(trace.flags.begin(), trace.flags.end(), tolmBuffer->Flags());
        tolmBuffer->UpdateStatistics();
        StoreReading(true, true);
    }
    if (onlineCell) onlineCell->SaveReading();
    // The reset comes after the save and also empties the history, so HasFinishedReading stays
    // false until the pre-trigger points have been gathered again.
    ResetReading();
}

} // namespace SignalAnalysis
