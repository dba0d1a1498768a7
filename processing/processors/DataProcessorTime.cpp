/*
 * Gathers one channel's samples into frames of dataLength, folds each full frame into a linear
 * average and stores it as a waveform with its marks. BeginMeasuring has to succeed first, since
 * it requests the stream and sizes the frame and the averager. ProcessBlock then feeds single
 * samples and TakeRun whole runs, and both ignore input while a finished reading is waiting. A
 * full frame goes to Complete, which publishes it and starts the next one.
 */
#include "processing/processors/DataProcessorTime.h"

#include <algorithm>
#include <cmath>

#include "core/buffers/SignalBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "processing/chain/SignalStream.h"

namespace SignalAnalysis {

bool DataProcessorTime::Prepare(k2200::DataBuffer* buf, int*, Errors& errors, Errors*) {
    timeBuffer = BufferAs<k2200::DataBufferTime>(buf, errors);
    return timeBuffer != nullptr;
}

void DataProcessorTime::FreeBuffers() {
    ring.Free();
    frame.Free();
    averager.Init(0, 1u, 0, false);
}

bool DataProcessorTime::BeginMeasuring(int) {
    FreeBuffers();
    if (!buffer || !blockFormat || acChannels.empty()) return false;
    const k2200::DataCellTypeParam& cell = buffer->CellParams();
    StreamRequest request = CellStreamRequest();
    // A TOLM cell's record of n points spans n / tolmFs seconds (the band's
    // high-pass is the cell request's).
    float tolmFs = 0.0f;
    // The limits keep the cast to int32_t further down in range: a rate of 0.5 would become 0, and
    // one above about 2.1e9 would not fit.
    const bool tolm = cell.GetTolmFs(tolmFs) && tolmFs >= 1.0f && tolmFs < 2.0e9f;
    if (tolm) SetTolmRate(request, tolmFs);
    // The record holds one run of values (readers of the TOLM layouts ask).
    if (tolm) header.waveFinished = 1;
    if (cell.IsDemod()) {
        request.envelope = true;
        request.envFs = tolm ? int32_t(tolmFs) : cell.GetFs();
        request.envF2 = float(request.envFs);
    }
    cursor = blockFormat->RequestStream(request, nullptr);
    if (!cursor) return false;
    InitFrames(request.OutputRate(), false);
    const uint32_t* avg = cell.GetAvgNum();
    averager.Init(int(dataLength), avg ? *avg : 1u, 0, false);
    finished = true;
    return true;
}

void DataProcessorTime::ResetReading() {
    RestartFrames();
    averager.Reset();
}

void DataProcessorTime::StoreValues() {
    if (values.empty() || !timeBuffer) return;
    // The RMS covers only samples that are both valid and allocated; samples 3 and 4 give sqrt(25
    // / 2) = 3.54, and an empty buffer gives 0.
    const uint32_t n = std::min(header.valueCount, timeBuffer->Allocated());
    double sum = 0.0;
    for (uint32_t i = 0; i < n; ++i) sum += timeBuffer->Samples()[i] * timeBuffer->Samples()[i];
    values[0] = {n ? std::sqrt(sum / n) : 0.0, 0.0};
}

void DataProcessorTime::ProcessBlock() {
    if (errorReading || newReading || !cursor || !cursor->HasSample()) return;
    const double x = cursor->Sample();
    if (Feed(x, cursor->Mark(), 0.0, averager.Count() >= 2)) Complete();
}

int32_t DataProcessorTime::TakeRun(const SampleRun& run) {
    if (!run.first) return 0;
    // The whole run counts as taken, so samples that arrive while a reading is pending are
    // dropped.
    if (errorReading || newReading) return run.count;
    return FeedRun(run, false, averager.Count() >= 2);
}

void DataProcessorTime::Complete() {
    ApplyChannelFlags();
    const double c = acGains.empty() ? 1.0 : acGains[0];
    // The gain goes in before the averaging, so the average is already in scaled values.
    for (double& v : frame.samples) v *= c;
    averager.AddLinear(frame.samples.data());
    header.avgCount = averager.Folded();
    const bool complete = averager.Folded() >= averager.Count();
    header.valueCount = dataLength;
    {
        // The samples, flags, header and statistics change under one lock, so whoever holds this
        // mutex sees them from the same frame.
        std::lock_guard<std::recursive_mutex> guard(buffer->Mutex());
        timeBuffer->Allocate(dataLength);
        std::copy(frame.samples.begin(), frame.samples.end(), timeBuffer->Samples());
        std::copy(frame.marks.begin(), frame.marks.end(), timeBuffer->Flags());
        StoreReading(complete, true);
        timeBuffer->UpdateStatistics();
    }
    NextFrame();
}

} // namespace SignalAnalysis
