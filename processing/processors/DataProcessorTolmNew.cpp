/*
 * Builds a trace with two entries per detector point and rescales it, once full, to the level of
 * the full-rate signal. ProcessBlock sends points to the history ring between readings and while
 * waiting for the trigger, then moves the history and the following points through AddToMain. That
 * method also accumulates the energy and the peak from which Complete derives the scale factor.
 * Complete stores the trace under the buffer's mutex and resets for the next one.
 */
#include "processing/processors/DataProcessorTolmNew.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/buffers/SignalBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/log/Logger.h"
#include "processing/chain/SignalStream.h"

namespace SignalAnalysis {

bool DataProcessorTolmNew::Prepare(k2200::DataBuffer* buf, int*, Errors& errors, Errors*) {
    timeBuffer = BufferAs<k2200::DataBufferTime>(buf, errors);
    return timeBuffer != nullptr;
}

void DataProcessorTolmNew::FreeBuffers() {
    mainValues.clear();
    mainFlags.clear();
    history.clear();
    mainPos = historyPos = 0;
    // An empty history counts as full, since ProcessBlock consults the trigger only when
    // historyFull is set.
    historyFull = true;
}

bool DataProcessorTolmNew::BeginMeasuring(int) {
    FreeBuffers();
    if (!buffer || !blockFormat || acChannels.empty()) return false;
    const k2200::DataCellTypeParam& cell = buffer->CellParams();
    float tolmFs = 0.0f;
    cell.GetTolmFs(tolmFs);
    // Points per second halved in whole numbers divides the rate: a TOLM
    // rate below 2 leaves nothing to divide by.
    const int32_t halfRate = tolmFs >= 2.0f && tolmFs < 2.0e9f ? int32_t(tolmFs) / 2 : 0;
    // The halving is done in integers: a rate of 5 gives 2, while 1.9 gives 0 and is refused
    // before it can become a divisor below.
    if (halfRate <= 0) {
        k2200::app_log().Logf(0, "TOLM sampling frequency %g refused for item %u", double(tolmFs), buffer->ItemId());
        if (log) log->Write("TOLM sampling frequency below 2 refused");
        return false;
    }
    const double rate = blockFormat->SamplingRate();
    cursor = blockFormat->RequestStream(RateStreamRequest(rate), nullptr);
    if (!cursor) return false;
    header.waveFinished = 1;
    // At a rate of 65536 and a TOLM rate of 100, halfRate is 50, so a point covers floor(1310.72)
    // = 1310 samples and an entry 655. The limits below keep the count between 1 and the largest
    // uint32_t.
    const double c = std::floor(rate / halfRate);
    const uint32_t perPoint = c >= 1.0 ? uint32_t(std::min(c, 4294967295.0)) : 1u;
    samplesPerEntry = perPoint / 2.0;
    detector.Init(perPoint, 0);
    gain = acGains.empty() ? 1.0 : acGains[0];
    mainValues.assign(dataLength, 0.0);
    mainFlags.assign(dataLength, 0);
    const int32_t percent = sourceSlot ? sourceSlot->TriggerPercent() : 0;
    trigger.Init(blockFormat->FreeRun(), percent, dataLength);
    // The history holds points; each point is two entries of the trace.
    history.assign(PretrigSamples(percent, dataLength) / 2, TolmPoint{});
    historyPos = 0;
    historyFull = history.empty();
    header.triggerOffset = PretrigOffset(percent, dataLength);
    total = peak = 0.0;
    finished = true;
    return true;
}

void DataProcessorTolmNew::ResetReading() {
    mainPos = 0;
    historyPos = 0;
    historyFull = history.empty();
    trigger.Reset();
    detector.Clear();
}

void DataProcessorTolmNew::StoreValues() {
    if (values.empty() || !timeBuffer) return;
    const uint32_t n = std::min(header.valueCount, timeBuffer->Allocated());
    double sum = 0.0;
    for (uint32_t i = 0; i < n; ++i) sum += timeBuffer->Samples()[i] * timeBuffer->Samples()[i];
    values[0] = {n ? std::sqrt(sum / n) : 0.0, 0.0};
}

// A point's flags go to its first entry and the second gets 0, so that a mark appears once. With
// an odd trace length the last point loses its second entry, but its sums and extremes still
// count.
void DataProcessorTolmNew::AddToMain(const TolmPoint& p) {
    if (mainPos < mainValues.size()) {
        mainValues[mainPos] = p.first;
        mainFlags[mainPos++] = p.flags;
    }
    if (mainPos < mainValues.size()) {
        mainValues[mainPos] = p.second;
        mainFlags[mainPos++] = 0;
    }
    total += p.sumPositive + p.sumOther;
    peak = std::max({peak, std::fabs(p.minimum), std::fabs(p.maximum)});
}

void DataProcessorTolmNew::ProcessBlock() {
    if (errorReading || !cursor || !cursor->HasSample()) return;
    if (!detector.Feed(gain * cursor->Sample(), cursor->Mark(), 0)) return;
    // This is a reference to the detector's own point, so it has to be copied into the history or
    // the trace before the detector is fed again.
    const TolmPoint& p = detector.Point();
    auto toHistory = [&] {
        if (history.empty()) return;
        history[historyPos] = p;
        if (++historyPos >= history.size()) {
            historyPos = 0;
            historyFull = true;
        }
    };
    if (finished) {
        toHistory();
        return;
    }
    if (trigger.IsOpen()) {
        AddToMain(p);
    } else if (historyFull && trigger.Update(p.flags)) {
        if (!history.empty()) {
            const size_t n = history.size();
            // In a full ring historyPos is the oldest point, so starting there adds the points in
            // time order: size 4 and position 1 give 1, 2, 3, 0.
            for (size_t i = 0; i < n; ++i) AddToMain(history[(historyPos + i) % n]);
        }
        historyPos = 0;
        historyFull = history.empty();
        AddToMain(p);
    } else {
        toHistory();
        return;
    }
    if (mainPos >= mainValues.size()) Complete();
}

void DataProcessorTolmNew::Complete() {
    const uint32_t n = uint32_t(mainValues.size());
    // The factor stays 1 for a trace of zeros, which avoids a division by zero.
    double divisor, b = 1.0;
    // Mode 1 matches the peaks: a largest entry of 2 and a signal peak of 2.5 give a factor of
    // 1.25.
    if (scalingMode == 1) {
        double largest = 0.0;
        for (double v : mainValues) largest = std::max(largest, std::fabs(v));
        divisor = largest;
        if (divisor > DBL_MIN) b = peak / divisor;
    } else {
        double sum = 0.0;
        for (double v : mainValues) sum += v * v;
        divisor = n ? std::sqrt(sum / n) : 0.0;
        // The product n * samplesPerEntry is the number of samples behind the trace, so the root
        // is the RMS of the full-rate signal. If that is 1.5 and the entries have an RMS of 2, the
        // factor is 0.75.
        if (divisor > DBL_MIN && samplesPerEntry > 0) b = std::sqrt(total / (n * samplesPerEntry)) / divisor;
    }
    for (double& v : mainValues) v *= b;
    ApplyChannelFlags();
    header.valueCount = dataLength;
    finished = true;
    {
        std::lock_guard<std::recursive_mutex> guard(buffer->Mutex());
        timeBuffer->Allocate(dataLength);
        std::copy(mainValues.begin(), mainValues.end(), timeBuffer->Samples());
        std::copy(mainFlags.begin(), mainFlags.end(), timeBuffer->Flags());
        StoreReading(true, true);
        timeBuffer->UpdateStatistics();
    }
    // These sums belong to the trace just stored; left in place they would raise the scale factor
    // of the next one.
    total = peak = 0.0;
    if (onlineCell) onlineCell->SaveReading();
    ResetReading();
}

} // namespace SignalAnalysis
