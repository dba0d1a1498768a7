#include "processing/processors/DataProcessorWideband.h"

#include <array>
#include <cstring>

#include "core/buffers/DataBuffer.h"
#include "core/buffers/TrendBuffers.h"
#include "core/units/Unit.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/log/Logger.h"
#include "processing/chain/SignalStream.h"
#include "settings/store/InstrumentGlobals.h"

namespace SignalAnalysis {

namespace {

bool is_tolm_overall(k2200::DataType t) {
    return t == k2200::DataType::TolmOverall || t == k2200::DataType::TolmDemodOverall;
}

} // namespace

void DataProcessorWideband::FreeBuffers() {
    ring.Init(0);
    ringScratch.clear();
    ringScratch.shrink_to_fit();
}

bool DataProcessorWideband::BeginMeasuring(int) {
    FreeBuffers();
    if (!buffer || !blockFormat || acChannels.empty()) return false;
    const k2200::DataCellTypeParam& cell = buffer->CellParams();
    StreamRequest request;
    request.channel = acChannels[0];
    request.integration = integrations.empty() ? 0 : integrations[0];
    float fmin = 0.0f;
    cell.GetFmin(fmin);
    request.f1 = fmin;
    float tolmFs = 0.0f;
    const bool tolm = is_tolm_overall(cell.GetEffectiveType()) && cell.GetTolmFs(tolmFs);
    double inputRate;
    if (tolm) {
        // The decimation divides by the TOLM rate: a rate below 2 has no stream.
        if (!(tolmFs >= 2.0f)) {
            k2200::app_log().Logf(0, "TOLM sampling frequency %g refused for item %u", double(tolmFs),
                                  buffer->ItemId());
            if (log) log->Write("TOLM sampling frequency below 2 refused");
            return false;
        }
        inputRate = blockFormat->SourceRate();
        request.fs = int32_t(inputRate);
        request.f2 = float(inputRate);
        request.reduction = int32_t(inputRate / tolmFs);
    } else {
        inputRate = cell.GetFs();
        request.fs = int32_t(inputRate);
        float fmax = 0.0f;
        request.f2 = cell.GetFmax(fmax) && fmax > 0 ? fmax : float(inputRate);
    }
    if (cell.IsDemod()) {
        request.envelope = true;
        request.envFs = tolm ? int32_t(tolmFs) : cell.GetFs();
        request.envF2 = float(request.envFs);
    }
    cursor = blockFormat->RequestStream(request, nullptr);
    if (!cursor) return false;

    k2200::DetectTypes detect = k2200::DetectTypes::Rms;
    const bool hasDetect = cell.GetDetectType(detect);
    detectType = hasDetect ? int(detect) : 0;
    int32_t samples = 0;
    const bool hasSamples = cell.GetNumSamples(samples) && samples > 0;
    const uint32_t n = hasSamples ? uint32_t(samples) : 0;
    stats.Init(inputRate, cell.GetFs(), hasSamples ? &n : nullptr);
    const uint32_t* avg = cell.GetAvgNum();
    k2200::StatAveragingTypes statType{};
    const int32_t type = cell.GetStatAvgType(statType) ? int32_t(statType) : 0;
    const int32_t kind = hasDetect ? detectType : 1;
    averager = CreateAvgStat(avg, &type, &kind, ::InstrumentGlobals::Global().floatingAvg);
    const int32_t percent = sourceSlot ? sourceSlot->TriggerPercent() : 0;
    trigger.Init(blockFormat->FreeRun(), percent, stats.capacity);
    ring.Init(PretrigSamples(percent, stats.capacity));
    ringScratch.assign(ring.capacity, 0.0);
    dcMode = 0;
    k2200::Component component{};
    if (cell.GetEffectiveType() == k2200::DataType::DemodWideband && detectType == 0 && cell.GetComponent(component))
        dcMode = (component == k2200::Component::Ac || component == k2200::Component::Dc) ? int(component) : 0;
    // Header byte 40 and the severity levels from the channel's placement.
    severity.Disable();
    if (sourceSlot) {
        header.faultByte40 = sourceSlot->PlacementByte(acChannels[0]);
        std::array<double, 3> limits{};
        k2200::Unit limitUnit;
        const k2200::Unit* cellUnit = cell.GetUnit();
        if (cellUnit && sourceSlot->SeverityLimits(acChannels[0], limits, limitUnit))
            severity.Init(&limits, limitUnit, *cellUnit);
    }
    finished = true;
    return true;
}

void DataProcessorWideband::ResetReading() {
    trigger.Reset();
    ring.Restart();
    stats.Reset();
    if (averager && averager->count > 1) {
        averager->done = 0;
        averager->Reset();
    }
}

void DataProcessorWideband::StoreValues() {
    if (!values.empty()) values[0] = {lastValue, 0.0};
}

void DataProcessorWideband::ProcessBlock() {
    if (errorReading || newReading || !cursor || !cursor->HasSample()) return;
    const double x = cursor->Sample();
    if (finished) {
        ring.Append(x);
        return;
    }
    if (trigger.IsOpen()) {
        stats.Add(x);
    } else if (ring.full && trigger.Update(cursor->Mark())) {
        if (ring.CopyOrdered(ringScratch.data()))
            stats.AddAll(ringScratch.data(), ring.capacity);
        else
            stats.Reset();
        ring.Restart();
        stats.Add(x);
    } else {
        ring.Append(x);
        return;
    }
    if (stats.IsFull()) Evaluate();
}

void DataProcessorWideband::Evaluate() {
    ApplyChannelFlags();
    const double c = acGains.empty() ? 1.0 : acGains[0];
    double v = stats.Detection(detectType, c);
    v = stats.ApplyDcMode(dcMode, v, c);
    double a = v;
    AvgStat<double>& avg = *averager;
    if (avg.count > 1 && !k2200::is_invalid_value(v)) {
        if (avg.done >= avg.count) {
            avg.done = 0;
            avg.Reset();
        }
        avg.done += 1;
        avg.Add(a);
    }
    double level = 0.0;
    header.faultWord32 = uint32_t(severity.Classify(a, level));
    const float levelFloat = float(level);
    std::memcpy(&header.faultWord36, &levelFloat, sizeof levelFloat);
    header.avgCount = avg.done;
    const bool complete = avg.done >= avg.count;
    {
        std::lock_guard<std::recursive_mutex> guard(buffer->Mutex());
        lastValue = a;
        if (double* data = buffer->GetData())
            data[0] = a;
        else if (auto* single = dynamic_cast<k2200::DataBufferStatic*>(buffer))
            single->value = a;  // the single-value buffer keeps it as a member
        StoreReading(complete, true);
        if (IsResultDumpOpen() && finished) WriteResultDump();
    }
    if (finished) {
        if (onlineCell) onlineCell->SaveReading();
        ResetReading();
    } else {
        if (blockFormat && blockFormat->Retriggers()) trigger.Reset();
        stats.Reset();
    }
}

} // namespace SignalAnalysis
