#include "processing/processors/DataProcessorSmax.h"

#include <algorithm>
#include <cmath>

#include "core/buffers/TrendBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/records/MeasHeader.h"
#include "processing/chain/SignalStream.h"
#include "settings/store/InstrumentGlobals.h"

namespace SignalAnalysis {

// ---- common ----------------------------------------------------------------------------

void DataProcessorSmaxCommon::FreeBuffers() {
    ring.Free();
    frame.Free();
    x.clear();
    y.clear();
    power.clear();
    converter.Free();
    converterReady = false;
}

bool DataProcessorSmaxCommon::BeginMeasuring(int) {
    FreeBuffers();
    if (!buffer || !blockFormat || acChannels.size() < 2) return false;
    const k2200::DataCellTypeParam& cell = buffer->CellParams();
    const int32_t fs = cell.GetFs();
    cursor = RequestCellStreams(true);
    if (!cursor) return false;

    int32_t samples = 0;
    cell.GetNumSamples(samples);
    byRevolutions = cell.IsTrigControl();
    if (byRevolutions) {
        revolutions = uint32_t(std::clamp<int64_t>(samples, kMinRevolutions, kMaxRevolutions));
        triggerWaitLimit = PerMinimumSpeed(fs);
        recordLength = uint32_t(std::min<uint64_t>(uint64_t(revolutions) * 2u * uint64_t(std::max(fs, 0)),
                                                   kMaxRecord));
    } else {
        recordLength = uint32_t(std::clamp<int64_t>(samples, 0, kMaxRecord));
    }
    if (recordLength == 0) return false;
    x.assign(recordLength, 0.0);
    y.assign(recordLength, 0.0);
    power.assign(recordLength, 0.0);
    frame.Init(recordLength, true);
    converterReady = converter.Init(frame.samples.data(), frame.samples2.data(), recordLength,
                                    buffer->GetSensor(0).angle, buffer->GetSensor(1).angle);
    const int32_t percent = sourceSlot ? sourceSlot->TriggerPercent() : 0;
    trigger.Init(blockFormat->FreeRun(), percent, recordLength);
    if (byRevolutions)
        ring.Init(0, true);
    else
        ring.Init(PretrigSamples(percent, recordLength), true);
    header.valueCount = 1;
    revolutionsCounted = 0;
    triggerWait = 0;
    CreateAverager();
    finished = true;
    return true;
}

void DataProcessorSmaxCommon::ResetReading() {
    trigger.Reset();
    ring.Restart();
    frame.Restart();
    revolutionsCounted = 0;
    triggerWait = 0;
    ResetAverager();
}

void DataProcessorSmaxCommon::ProcessBlock() {
    if (errorReading || newReading || !cursor || !cursor->HasSample()) return;
    const double a = cursor->Sample();
    const double b = cursor->Sample2();
    const uint8_t mark = cursor->Mark();
    if (finished) {
        ring.Append(a, mark, b);
        return;
    }
    if (trigger.IsOpen()) {
        if (!byRevolutions) {
            frame.Append(a, mark, b);
            if (frame.full) Complete(recordLength);
            return;
        }
        if (frame.position > 0) {
            frame.Append(a, mark, b);
            if (mark == 1 && ++revolutionsCounted >= revolutions) {
                Complete(frame.full ? recordLength : frame.position);
                return;
            }
        } else if (!frame.full) {
            if (mark == 1) {
                triggerWait = 0;
                revolutionsCounted = 0;
                frame.Append(a, mark, b);
            } else if (++triggerWait > triggerWaitLimit) {
                triggerWait = 0;
                StoreStatusReadingWithSpeed(k2200::MS_LOW_SPEED);
            }
            return;
        }
    } else if (ring.full && trigger.Update(mark)) {
        revolutionsCounted = 0;
        triggerWait = 0;
        ring.CopyRingTo(frame);
        ring.Restart();
        if (!byRevolutions) {
            frame.Append(a, mark, b);
            if (frame.full) Complete(recordLength);
            return;
        }
        if (mark == 1) frame.Append(a, mark, b);
        return;
    } else {
        ring.Append(a, mark, b);
        return;
    }
    // A frame filled before its revolutions were counted.
    if (frame.full) {
        frame.Restart();
        revolutionsCounted = 0;
        StoreStatusReadingWithSpeed(trigger.IsFreeRunning() ? k2200::MS_LOW_SPEED : k2200::MS_NO_TRIGGER);
        ResetAverager();
    }
}

void DataProcessorSmaxCommon::Complete(uint32_t length) {
    ApplyChannelFlags();
    length = std::min(length, recordLength);
    const double c1 = acGains.empty() ? 1.0 : acGains[0];
    const double c2 = acGains.size() > 1 ? acGains[1] : 1.0;
    for (uint32_t i = 0; i < length; ++i) {
        frame.samples[i] *= c1;
        frame.samples2[i] *= c2;
    }
    int index = -1;
    if (converterReady && length > 0) {
        converter.Convert(x.data(), y.data(), length);
        for (uint32_t i = 0; i < length; ++i) power[i] = x[i] * x[i] + y[i] * y[i];
        // The first of equal maxima.
        index = int(std::max_element(power.begin(), power.begin() + length) - power.begin());
    }
    StoreResult(index);
    if (finished) {
        ResetReading();
        return;
    }
    Retrigger();
    frame.Restart();
    revolutionsCounted = 0;
}

// ---- magnitude -------------------------------------------------------------------------

DataProcessorRealSmax::DataProcessorRealSmax() = default;
DataProcessorRealSmax::~DataProcessorRealSmax() = default;

bool DataProcessorRealSmax::Prepare(k2200::DataBuffer* buf, int*, Errors& errors, Errors*) {
    staticBuffer = BufferAs<k2200::DataBufferStatic>(buf, errors);
    return staticBuffer != nullptr;
}

void DataProcessorRealSmax::CreateAverager() {
    const k2200::DataCellTypeParam& cell = buffer->CellParams();
    const uint32_t* avg = cell.GetAvgNum();
    const uint32_t count = avg && *avg > 0 ? *avg : 1u;
    k2200::StatAveragingTypes statType{};
    const int32_t type = cell.GetStatAvgType(statType) ? int32_t(statType) : 0;
    averager = CreateAvgStat(count, type, 1, ::InstrumentGlobals::Global().floatingAvg);
}

void DataProcessorRealSmax::ResetAverager() {
    if (averager) averager->Restart();
}

void DataProcessorRealSmax::StoreValues() {
    if (!values.empty() && staticBuffer) values[0] = {staticBuffer->value, 0.0};
}

void DataProcessorRealSmax::StoreResult(int index) {
    AvgStat<double>& a = *averager;
    bool complete = true;
    double value = k2200::invalid_value();
    double raw = value;
    if (index >= 0) {
        double s = power[size_t(index)];
        raw = std::sqrt(s);
        if (a.count > 1)
            a.AddToReading(s);
        else
            a.done = 1;
        value = std::sqrt(s);
        header.avgCount = a.done;
        complete = a.done >= a.count;
    } else {
        header.avgCount = 1;
    }
    {
        std::lock_guard<std::recursive_mutex> guard(buffer->Mutex());
        staticBuffer->value = value;
        StoreReading(complete, true);
        if (index >= 0) staticBuffer->UpdateAverageRange(raw);
    }
    if (complete && onlineCell) onlineCell->SaveReading();
}

// ---- magnitude and direction -------------------------------------------------------------

DataProcessorComplexSmax::DataProcessorComplexSmax() {
    // atan2 in degrees in (-180, 180]; the sentinel passes.
    averager.SetPhaseFunction(PhaseDegrees);
}
DataProcessorComplexSmax::~DataProcessorComplexSmax() = default;

bool DataProcessorComplexSmax::Prepare(k2200::DataBuffer* buf, int*, Errors& errors, Errors*) {
    smaxBuffer = BufferAs<k2200::DataBufferSmax>(buf, errors);
    return smaxBuffer != nullptr;
}

void DataProcessorComplexSmax::CreateAverager() {
    const k2200::DataCellTypeParam& cell = buffer->CellParams();
    const uint32_t* avg = cell.GetAvgNum();
    averages = avg && *avg > 0 ? *avg : 1u;
    const int kind = k2200::to_basic_avg_type(cell.GetAvgType());
    averager.Init(1, averages, ::InstrumentGlobals::Global().phaseStabilityCoef, &kind, false);
}

void DataProcessorComplexSmax::ResetAverager() { averager.Restart(); }

void DataProcessorComplexSmax::StoreValues() {
    if (values.empty() || !smaxBuffer) return;
    const double a = smaxBuffer->amplitude, p = smaxBuffer->phase;
    if (k2200::is_invalid_value(a) || k2200::is_invalid_value(p)) {
        values[0] = {0.0, 0.0};
        return;
    }
    values[0] = {a * std::cos(p * M_PI / 180.0), a * std::sin(p * M_PI / 180.0)};
}

void DataProcessorComplexSmax::StoreResult(int index) {
    bool complete = true;
    {
        std::lock_guard<std::recursive_mutex> guard(buffer->Mutex());
        double a = k2200::invalid_value(), p = k2200::invalid_value();
        if (index >= 0) {
            averager.Add(0, x[size_t(index)], y[size_t(index)], &a, &p);
            if (::InstrumentGlobals::Global().IsDeviceModelKnown() && !k2200::is_invalid_value(p) && p != 180.0)
                p = -p;
            header.avgCount = averager.Reading();
            complete = averager.Reading() >= averages;
        } else {
            header.avgCount = 1;
        }
        smaxBuffer->amplitude = a;
        smaxBuffer->phase = p;
        StoreReading(complete, true);
        if (index >= 0) smaxBuffer->UpdateAverageRange(std::hypot(x[size_t(index)], y[size_t(index)]));
    }
    if (complete && onlineCell) onlineCell->SaveReading();
    if (index >= 0) averager.NextReading();
}

} // namespace SignalAnalysis
