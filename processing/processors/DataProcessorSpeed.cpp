#include "processing/processors/DataProcessorSpeed.h"

#include <cfloat>

#include "core/buffers/TrendBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "processing/speed/SpeedSource.h"
#include "settings/store/InstrumentGlobals.h"

namespace SignalAnalysis {

bool DataProcessorSpeed::Prepare(k2200::DataBuffer* buf, int*, Errors& errors, Errors*) {
    staticBuffer = BufferAs<k2200::DataBufferStatic>(buf, errors);
    return staticBuffer != nullptr;
}

bool DataProcessorSpeed::BeginMeasuring(int) {
    finished = true;
    newReading = false;
    if (!buffer) return false;
    const k2200::DataCellTypeParam& cell = buffer->CellParams();
    k2200::StatAveragingTypes statType{};
    const int32_t type = cell.GetStatAvgType(statType) ? int32_t(statType) : 0;
    const int32_t kind = 1;
    averager = CreateAvgStat(cell.GetAvgNum(), &type, &kind, ::InstrumentGlobals::Global().floatingAvg);
    trigger.Init(!blockFormat || blockFormat->FreeRun(), 0, 0);
    return true;
}

void DataProcessorSpeed::ResetReading() {
    trigger.Reset();
    if (averager) averager->Restart();
}

void DataProcessorSpeed::ProcessBlock() {
    if (errorReading || finished || newReading || !averager) return;
    if (!trigger.IsOpen()) {
        if (!trigger.Update(blockFormat ? blockFormat->CurrentMark() : uint8_t{0})) return;
    }
    const unsigned index = modul ? modul->GetSpeedIndex() : 0;
    double s = speedSource ? speedSource->GetSpeed(index) : (modul ? modul->GetSpeedAt(index) : 0.0);
    if (s < DBL_MIN) {
        s = defaultSpeed;
        if (!(s > 0)) {
            if (!(blockFormat && blockFormat->ZeroSpeedAllowed())) return;
            s = 0.0;
        }
    }
    newReading = true;
    ApplyChannelFlags();
    const double raw = s * (tachoGains.empty() ? 1.0 : tachoGains[0]) + (tachoOffsets.empty() ? 0.0 : tachoOffsets[0]);
    double value = raw;
    AvgStat<double>& a = *averager;
    a.AddToReading(value);
    header.avgCount = a.done;
    const bool complete = a.done >= a.count;
    {
        std::lock_guard<std::recursive_mutex> guard(buffer->Mutex());
        lastValue = value;
        staticBuffer->value = value;
        StoreReading(complete, true);
        staticBuffer->UpdateAverageRange(raw);
        if (IsResultDumpOpen() && finished) WriteResultDump();
    }
    if (!RestartIfFinished()) Retrigger();
}

} // namespace SignalAnalysis
