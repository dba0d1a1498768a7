/*
 * Gathers samples into records of fixed length and turns each one into a cepstrum averaged over a
 * reading. BeginMeasuring sizes the rings and arrays from the calculator's length, and
 * ProcessBlock then takes one sample per call. Until a reading runs and its trigger opens, samples
 * go only to the pretrigger ring; after that they fill the input ring, and a full input ring leads
 * to Complete. Complete computes before it takes the buffer's lock and stores while holding it.
 */
#include "processing/processors/DataProcessorCeps.h"

#include <algorithm>
#include <cmath>

#include "core/buffers/SignalBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/numeric/FftWindowSettings.h"
#include "core/numeric/SamplingTables.h"
#include "processing/chain/SignalStream.h"

namespace SignalAnalysis {

DataProcessorCeps::DataProcessorCeps() = default;
DataProcessorCeps::~DataProcessorCeps() = default;

bool DataProcessorCeps::Prepare(k2200::DataBuffer* buf, int*, Errors& errors, Errors*) {
    cepsBuffer = BufferAs<k2200::DataBufferCeps>(buf, errors);
    return cepsBuffer != nullptr;
}

void DataProcessorCeps::FreeBuffers() {
    input.Init(0);
    pretrigger.Init(0);
    record.clear();
    result.clear();
    calculator.Reset();
}

bool DataProcessorCeps::BeginMeasuring(int) {
    FreeBuffers();
    if (!buffer || !blockFormat || acChannels.empty()) return false;
    const k2200::DataCellTypeParam& cell = buffer->CellParams();
    const int32_t percent = sourceSlot ? sourceSlot->TriggerPercent() : 0;
    int32_t lines = 0;
    uint32_t stepFmax = 0, stepCount = 0;
    const bool hasLines = cell.GetLines(lines) && lines > 0;
    if (hasLines && k2200::next_range_step(lines, stepFmax, stepCount))
        header.triggerOffset = PretrigOffset(percent, stepCount);

    cursor = RequestCellStreams(false);
    if (!cursor) return false;

    // Without a count, or with a count of 0, the target is 1, so every record completes an
    // average.
    const uint32_t* avg = cell.GetAvgNum();
    target = avg && *avg > 0 ? *avg : 1u;
    k2200::SpecWindowSettings window;
    const bool hasWindow = cell.GetWindow(window);
    calculator.Init(hasLines ? &lines : nullptr, hasWindow ? &window : nullptr, cell.GetSamplePeriod(),
                    header.triggerOffset, acGains.empty() ? 1.0 : acGains[0], target);
    // The calculator has to be set up first, because its size decides the length of everything
    // below. A negative size counts as 0 and refuses the measurement.
    length = uint32_t(std::max(calculator.Size(), 0));
    if (length == 0) return false;
    uint8_t overlap = 0;
    if (!(sourceSlot && sourceSlot->TriggerKind() >= 3)) cell.GetOverlap(overlap);
    input.Init(length, overlap);
    trigger.Init(blockFormat->FreeRun(), percent, length);
    pretrigger.Init(PretrigSamples(percent, length));
    record.assign(length, 0.0);
    result.assign(length, 0.0);
    count = 0;
    // Set at the start because no reading is in progress yet: ProcessBlock then only fills the
    // pretrigger ring.
    finished = true;
    return true;
}

void DataProcessorCeps::ResetReading() {
    input.Restart();
    pretrigger.Restart();
    trigger.Reset();
    count = 0;
    // A fresh averaging cycle: the calculator is set up again.
    if (buffer && length) {
        const k2200::DataCellTypeParam& cell = buffer->CellParams();
        int32_t lines = 0;
        cell.GetLines(lines);
        k2200::SpecWindowSettings window;
        const bool hasWindow = cell.GetWindow(window);
        calculator.Init(&lines, hasWindow ? &window : nullptr, cell.GetSamplePeriod(), header.triggerOffset,
                        acGains.empty() ? 1.0 : acGains[0], target);
    }
}

void DataProcessorCeps::ProcessBlock() {
    if (errorReading || !cursor || !cursor->HasSample()) return;
    const double x = cursor->Sample();
    if (finished || newReading) {
        pretrigger.Append(x);
        return;
    }
    // The trigger is asked only once the pretrigger ring is full, so a mark that comes earlier
    // opens nothing and its sample just joins the ring.
    if (trigger.IsOpen()) {
        input.Append(x);
    } else if (pretrigger.full && trigger.Update(cursor->Mark())) {
        if (pretrigger.enabled) {
            // Copies the ring oldest first: with capacity 3 and position 1 the order is 1, 2, 0.
            // The triggering sample follows, so time order is kept across the trigger.
            for (uint32_t i = 0; i < pretrigger.capacity; ++i)
                input.Append(pretrigger.samples[(pretrigger.position + i) % pretrigger.capacity]);
        }
        pretrigger.Restart();
        input.Append(x);
    } else {
        pretrigger.Append(x);
        return;
    }
    if (input.full) Complete();
}

void DataProcessorCeps::Complete() {
    ApplyChannelFlags();
    // The ring in time order: its write position holds the oldest sample.
    for (uint32_t i = 0; i < length; ++i) record[i] = input.samples[(input.position + i) % length];
    calculator.Compute(record.data());
    // The count wraps by itself: with a target of 4 it runs 1, 2, 3, 4 and then 1 again, and only
    // the 4 is stored as done.
    count = count >= target ? 1 : count + 1;
    const bool done = count >= target;
    {
        std::lock_guard<std::recursive_mutex> guard(buffer->Mutex());
        // A dataLength of 0 means the whole record; a larger one is cut to length, the size of
        // result.
        const uint32_t n = std::min(dataLength ? dataLength : length, length);
        calculator.Magnitude(result.data(), int(n));
        header.valueCount = n;
        cepsBuffer->Allocate(n);
        std::copy_n(result.data(), n, cepsBuffer->GetData());
        header.avgCount = count;
        cepsBuffer->UpdateStatistics();
        StoreReading(done, true);
    }
    if (RestartIfFinished()) return;
    if (blockFormat && blockFormat->FreeRun()) trigger.Reset();
    input.KeepOverlap(result.data());
}

} // namespace SignalAnalysis
