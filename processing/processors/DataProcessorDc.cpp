/*
 * Takes one DC value from the module per block, scales it, feeds it to the averager and stores a
 * record each time. BeginMeasuring creates the averager and leaves finished set, so ProcessBlock
 * does nothing until a reading has been started. When the averager has its full count, the record
 * is final and the averager starts over.
 */
#include "processing/processors/DataProcessorDc.h"

#include "core/buffers/TrendBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "settings/store/InstrumentGlobals.h"

namespace SignalAnalysis {

bool DataProcessorDc::Prepare(k2200::DataBuffer* buf, int*, Errors& errors, Errors*) {
    staticBuffer = BufferAs<k2200::DataBufferStatic>(buf, errors);
    return staticBuffer != nullptr;
}

bool DataProcessorDc::BeginMeasuring(int) {
    FreeBuffers();
    newReading = false;
    finished = true;
    const k2200::DataCellTypeParam* cell = buffer ? &buffer->CellParams() : nullptr;
    const uint32_t* count = cell ? cell->GetAvgNum() : nullptr;
    const int32_t type = cell ? cell->GetAvgType() : 0;
    averager = CreateAvgStat(count, &type, nullptr, ::InstrumentGlobals::Global().floatingAvg);
    // Without a trigger kind of the slot the readings run free.
    trigger.Init(header.settingsWord == 0, 0, 0);
    // The value comes from the module's DC block of the first DC channel.
    return modul != nullptr && !dcChannels.empty();
}

void DataProcessorDc::ResetReading() {
    trigger.Reset();
    if (averager) averager->Restart();
}

void DataProcessorDc::StoreValues() {
    if (!values.empty()) values[0] = {lastValue, 0.0};
}

void DataProcessorDc::ProcessBlock() {
    if (errorReading || finished || newReading || !modul || !averager || dcChannels.empty()) return;
    if (modul->GetDcTrigger()) trigger.Latch(true);
    if (!trigger.IsOpen()) return;
    newReading = true;
    ApplyChannelFlags();
    // The raw value is kept apart from the one given to the averager, because the buffer's range
    // statistics below are fed with the unaveraged number.
    const double raw = modul->GetDcValue(dcChannels[0]) * dcGains[0] + dcOffsets[0];
    double value = raw;
    AvgStat<double>& a = *averager;
    a.AddToReading(value);
    header.avgCount = a.done;
    // With a count of 4, a done of 3 stores an interim record and a done of 4 the final one.
    finished = a.done >= a.count;
    const bool done = finished;
    {
        std::lock_guard<std::recursive_mutex> guard(buffer->Mutex());
        lastValue = value;
        lastRaw = raw;
        staticBuffer->value = value;
        StoreReading(done, true);
        staticBuffer->UpdateAverageRange(raw);
        if (IsResultDumpOpen() && done) WriteResultDump();
    }
    // An unfinished average closes the trigger again only if the format retriggers; otherwise it
    // stays open and the next block adds its value without waiting.
    const bool retrig = blockFormat && blockFormat->Retriggers();
    if (onlineCell && done) onlineCell->SaveReading();
    if (done)
        ResetReading();
    else if (retrig)
        trigger.Reset();
}

} // namespace SignalAnalysis
