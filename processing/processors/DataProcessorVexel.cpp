/*
 * Derives a machine point's speed, velocity, acceleration and bearing values and its condition
 * levels from several other measurements. AttachToModul adds those measurements as sources,
 * OnSourceStored copies each new result into deps, and ProcessSources evaluates the copies. Each
 * condition value passes through a long-term averager set up in OnInit, and the averaged records,
 * the four entries and the severities form the node record in the buffer. Two groups shared by
 * machine id supply the running state and, for points without their own speed spectrum, the speed.
 */
#include "processing/processors/DataProcessorVexel.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "core/buffers/LineBuffers.h"
#include "core/buffers/ResultBuffers.h"
#include "core/buffers/TrendBuffers.h"
#include "core/cells/CellMembers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/log/Logger.h"
#include "core/numeric/SamplingTables.h"
#include "processing/averaging/LongTermAverager.h"
#include "processing/processors/DataBufferView.h"
#include "processing/lines/LineSignal.h"
#include "processing/speed/SpeedDetectionGroup.h"
#include "processing/speed/TresholdGroup.h"
#include "settings/store/InstrumentGlobals.h"
#include "settings/store/ModuleSettings.h"

namespace SignalAnalysis {

namespace {

// The result is null without a buffer or when its cell holds another kind of parameters. The
// accessors below then answer 0, which is also a valid channel, machine type and point kind.
const k2200::VexelPointParams* point_params(const k2200::DataBuffer* b) {
    return b ? std::get_if<k2200::VexelPointParams>(&b->CellParams().params) : nullptr;
}

double no_value() { return DBL_MAX; }

} // namespace

// These groups are placeholders for machine id 0; AttachToModul replaces them with groups for the
// point's own machine.
DataProcessorVexel::DataProcessorVexel()
    : tresholdGroup(std::make_shared<TresholdGroup>(0, true)),
      speedGroup(std::make_shared<SpeedDetectionGroup>(0, true)) {}

DataProcessorVexel::~DataProcessorVexel() = default;

uint8_t DataProcessorVexel::Channel() const {
    const auto* p = point_params(vexelBuffer);
    return p ? p->channel : 0;
}
uint32_t DataProcessorVexel::MachineId() const {
    const auto* p = point_params(vexelBuffer);
    return p ? p->machine_id : 0;
}
// 1: an acceleration point.
uint32_t DataProcessorVexel::PointKind() const {
    const auto* p = point_params(vexelBuffer);
    return p ? p->diagnostic_type : 0;
}
uint32_t DataProcessorVexel::MachineKind() const {
    const auto* p = point_params(vexelBuffer);
    return p ? p->machine_type : 0;
}

// The weight falls linearly from 1 at R = 0.2 to 0.2 at R = 0.4, without a jump at either end; R =
// 0.3 gives 1.8 - 1.2 = 0.6.
double DataProcessorVexel::UnbalanceWeight(double R) { return R < 0.2 ? 1.0 : (R < 0.4 ? 1.8 - 4.0 * R : 0.2); }
// This weight rises linearly from 0 at R = 0.1 to 1 at R = 0.2; R = 0.15 gives 0.5.
double DataProcessorVexel::LoosenessWeight(double R) { return R < 0.1 ? 0.0 : (R < 0.2 ? 10.0 * R - 1.0 : 1.0); }

// ---- groups ---------------------------------------------------------------------------------

void DataProcessorVexel::SetTresholdGroup(std::shared_ptr<TresholdGroup> group) { tresholdGroup = std::move(group); }
void DataProcessorVexel::SetSpeedDetectionGroup(std::shared_ptr<SpeedDetectionGroup> group) {
    speedGroup = std::move(group);
}

void DataProcessorVexel::AddToTresholdGroup(TresholdGroup* group) {
    // A group for another machine is left untouched. An acceleration point contributes its
    // acceleration spectrum, any other point its overall velocity value. The group receives a
    // plain pointer, while this processor keeps ownership of the view, so a view must not be
    // replaced while a group still uses it.
    if (!group || uint32_t(group->GetMachineId()) != MachineId()) return;
    const int ch = Channel() + 1;
    const int id = int(MachineId());
    if (PointKind() == 1) {
        if (accView) {
            group->Add(accView.get());
            k2200::app_log().Logf(0,
                "DataProcessorVexel::AddToTresholdGroup: vexel point acc spec on channel %d added into treshold group machine id %d",
                ch, id);
        } else {
            k2200::app_log().Logf(0,
                "DataProcessorVexel::AddToTresholdGroup error: vexel point acc spec on channel %d not available for treshold group machine id %d",
                ch, id);
        }
        return;
    }
    if (velocityView) {
        group->Add(velocityView.get());
        k2200::app_log().Logf(0,
            "DataProcessorVexel::AddToTresholdGroup: vexel point vel rms on channel %d added into treshold group machine id %d",
            ch, id);
    } else {
        k2200::app_log().Logf(0,
            "DataProcessorVexel::AddToTresholdGroup error: vexel point vel spec on channel %d not available for treshold group machine id %d",
            ch, id);
    }
}

void DataProcessorVexel::AddToSpeedDetectionGroup(SpeedDetectionGroup* group) {
    if (!group || group->GetMachineId() != MachineId()) return;
    const int ch = Channel() + 1;
    const int id = int(MachineId());
    // The missing view is logged as an error only when the point has no speed spectrum either,
    // since with one it does not depend on the group for its speed.
    if (velocitySpecView) {
        group->Add(velocitySpecView.get());
        k2200::app_log().Logf(0,
            "DataProcessorVexel::AddToSpeedDetectionGroup: vexel point vel spec on channel %d added into speedDetectionGroup machine id %d",
            ch, id);
    } else if (!deps[SpeedSpectrum].buffer) {
        k2200::app_log().Logf(0,
            "DataProcessorVexel::AddToSpeedDetectionGroup error: vexel point vel spec on channel %d not available for speedDetectionGroup machine id %d",
            ch, id);
    }
}

DataProcessor* DataProcessorVexel::GetSpectrumProcessor() const {
    return modul && deps[VelocitySpectrum].buffer ? modul->GetProcessorOf(deps[VelocitySpectrum].buffer) : nullptr;
}

// ---- set-up ---------------------------------------------------------------------------------

void DataProcessorVexel::OnInit(k2200::DataBuffer* buf) {
    vexelBuffer = dynamic_cast<k2200::DataBufferVexel*>(buf);
    // The old averagers go before the condition records are cleared, because each was given the
    // address of one of those records.
    for (auto& a : averagers) a.reset();
    for (auto& c : conditions) c = k2200::VexelPointValues{};
    entries = {};
    if (!vexelBuffer) return;
    const k2200::VexelPointParams* p = point_params(buf);
    const uint32_t id = buf->ItemId();
    const std::string name = naming ? naming->NameOf(id) : std::string();
    const uint32_t kind = p ? p->diagnostic_type : 0;
    const uint32_t machine = p ? p->machine_type : 0;
    // An acceleration point keeps the bearing condition alone. A point of kind 0 on machine type 1
    // gets machine, bearing, misalignment and other; on type 0, unbalance and looseness take the
    // place of misalignment. The table's order has to match the index used for conditions,
    // averagers and kConditionNames.
    const bool applies[6] = {
        kind != 1,                         // machine
        true,                              // bearing
        kind == 0 && machine == 0,         // unbalance
        kind == 0 && machine == 0,         // looseness
        kind == 0 && machine == 1,         // misalignment
        kind == 0,                         // other
    };
    const auto& lt = ModuleSettings::Global().longTermAvg;
    // The 64-bit type matters: an interval of 300 times this unit is 3,000,000,000, too large for
    // int32_t.
    const int64_t unit = 10'000'000;
    for (int c = 0; c < 6; ++c) {
        if (!applies[c]) continue;
        const std::string path = stateFolder.empty()
                                     ? LongTermAverager::StatePath(name, int32_t(id), Channel() + 1, kConditionNames[c])
                                     : LongTermAverager::StatePathIn(stateFolder, name, int32_t(id), Channel() + 1,
                                                                     kConditionNames[c]);
        // The averager gets a pointer to its condition record, and ProcessSources and NodeRecord
        // later read the result there. The record must therefore stay at its address for as long
        // as the averager exists.
        averagers[size_t(c)] = std::make_unique<LongTermAverager>(&conditions[size_t(c)], path, true, 0,
                                                                  int64_t(lt.interval1) * unit, int64_t(lt.interval2) * unit,
                                                                  int64_t(lt.interval3) * unit, int64_t(lt.interval4) * unit);
    }
    // Alarm limits: the bearing record takes the bearing severity, the others
    // the machine severity, each for the cell's speed window.
    const k2200::DataCell& cell = buf->Item().Cell();
    machineSeverity = bearingSeverity = k2200::VexelSeverity();
    if (p) {
        machineSeverity = p->machine_severity;
        machineSeverity.UpdateFromSpeedWindow(cell.minSpeed, cell.maxSpeed);
        bearingSeverity = p->bearing_severity;
        bearingSeverity.UpdateFromSpeedWindow(cell.minSpeed, cell.maxSpeed);
        for (int c = 0; c < 6; ++c) conditions[size_t(c)].severity = c == Bearing ? bearingSeverity : machineSeverity;
    }
    // Until the first reading the record stands for the state at the start.
    mark = 0;
    readingTime = Now();
    // StoreRecordInBuffer does not lock by itself, so the mutex is taken here.
    std::lock_guard<std::recursive_mutex> guard(buf->Mutex());
    StoreRecordInBuffer();
}

void DataProcessorVexel::OnInitFailed() {
    if (!vexelBuffer) return;
    std::lock_guard<std::recursive_mutex> guard(vexelBuffer->Mutex());
    // OnInit may already have put a starting record in the buffer; a failed set-up replaces it
    // with an empty one.
    vexelBuffer->nodeValues = k2200::VexelNodeValues();
}

bool DataProcessorVexel::Prepare(k2200::DataBuffer* buf, int*, Errors& errors, Errors*) {
    vexelBuffer = BufferAs<k2200::DataBufferVexel>(buf, errors);
    return vexelBuffer != nullptr;
}

void DataProcessorVexel::AddDependency(HwModul* m, Dependency d, const k2200::DataCellTypeParam& cell,
                                       const MergePairs& pairs) {
    // The count before the call is the index the new source will get: with two sources present the
    // new one becomes 2. If adding fails, SIZE_MAX is stored, which matches no source in
    // OnSourceStored.
    const size_t index = SourceCount();
    k2200::DataBuffer* b = AddSourceFromModul(m, cell, pairs);
    deps[d].buffer = b;
    deps[d].index = b ? index : SIZE_MAX;
}

bool DataProcessorVexel::AttachToModul(HwModul* m, int*, Errors&, int) {
    const k2200::VexelPointParams* p = point_params(vexelBuffer);
    if (!p) return false;
    const uint8_t ch = p->channel;
    const k2200::DataCell& dataCell = vexelBuffer->Item().Cell();
    // 1. Its own speed when nothing else gives one.
    if (dataCell.speedCoef == 1.0 && !useMeasuredSpeed && !(defaultSpeed > 0)) {
        // The point measures its own speed only if the speed coefficient is exactly 1, no measured
        // speed is used and no positive default speed is set. Otherwise SpeedSpectrum stays
        // without a buffer and ProcessSources takes the group's speed.
        k2200::DataCellTypeParam c = k2200::DataCellTypeParam::Default();
        c.SetType(k2200::DataType::OrderSpectrum, 0, true);
        if (uint8_t* x = c.GetChannel()) *x = ch;
        if (int32_t* l = c.GetLines()) *l = 1600;
        if (float* f = c.GetFmax()) *f = 50.0f;
        AddDependency(m, SpeedSpectrum, c, {});
    }
    // 2. Velocity lines.
    k2200::DataCellTypeParam velocity = k2200::DataCellTypeParam::Default();
    velocity.SetType(k2200::DataType::Spec, 0, true);
    velocity.params = p->vel_spec;
    // The channel is set after the parameters are copied, as the copy would overwrite it; the
    // spectrum thus follows the point's channel and not the one in its settings.
    std::get<k2200::SpecParams>(velocity.params).channel = ch;
    AddDependency(m, VelocitySpectrum, velocity, {});
    // 3. Acceleration lines, bearing value and velocity overall value.
    if (deps[VelocitySpectrum].buffer) {
        // Everything in this block depends on the velocity spectrum. Without it VelocityOverall
        // gets no buffer either, and the function returns false further down.
        k2200::DataCellTypeParam acc = velocity;
        acc.params = p->acc_spec;
        std::get<k2200::SpecParams>(acc.params).channel = ch;
        AddDependency(m, AccelerationSpectrum, acc, {});
        k2200::DataCellTypeParam bearing = k2200::DataCellTypeParam::Default();
        bearing.SetType(k2200::DataType::VfdBearing, 0, true);
        if (auto* v = std::get_if<k2200::VfdBearingParams>(&bearing.params)) v->channel = ch;
        AddDependency(m, BearingValue, bearing, {});
        k2200::DataCellTypeParam overall = k2200::DataCellTypeParam::Default();
        overall.SetType(k2200::DataType::Wideband, 0, true);
        if (auto* w = std::get_if<k2200::WidebandParams>(&overall.params)) {
            w->channel = ch;
            // The overall value uses the band and unit of the velocity spectrum, so that it can
            // stand in for the spectrum's total when no harmonics are calculated.
            w->fmin = p->vel_spec.fmin;
            w->fmax = p->vel_spec.fmax;
            w->unit = p->vel_spec.unit;
            w->fs = float(k2200::fs_for_fmax_wide(p->vel_spec.fmax));
        }
        AddDependency(m, VelocityOverall, overall, {{0, 0}});
    }
    // The group members read the dependencies' buffers.
    if (deps[AccelerationSpectrum].buffer) {
        accView = std::make_unique<DataBufferView>(*deps[AccelerationSpectrum].buffer);
        accView->SetThreshold(p->acc_th);
    }
    if (deps[VelocityOverall].buffer) {
        velocityView = std::make_unique<DataBufferView>(*deps[VelocityOverall].buffer);
        velocityView->SetThreshold(p->vel_th);
    }
    if (deps[VelocitySpectrum].buffer) velocitySpecView = std::make_unique<DataBufferView>(*deps[VelocitySpectrum].buffer);
    // The overall velocity is required. The acceleration spectrum and the bearing value may be
    // missing, and their entries are then reported as not available.
    if (!deps[VelocityOverall].buffer) return false;
    // 4. The machine's groups.
    tresholdGroup = std::make_shared<TresholdGroup>(int32_t(p->machine_id), true);
    // New groups are made for this machine, then filled with the views created above; a view that
    // does not exist yet could not be added.
    speedGroup = std::make_shared<SpeedDetectionGroup>(p->machine_id, true);
    AddToTresholdGroup(tresholdGroup.get());
    AddToSpeedDetectionGroup(speedGroup.get());
    return true;
}

void DataProcessorVexel::OnSourceStored(size_t index) {
    for (size_t d = 0; d < deps.size(); ++d) {
        Seen& s = deps[d];
        // The result is copied when its source stores it, so ProcessSources works on these copies
        // and not on the sources' buffers.
        if (s.index != index || !s.buffer) continue;
        s.hasData = s.buffer->hasData;
        s.speed = s.buffer->CurrentHeader().speed;
        if (auto* single = dynamic_cast<k2200::DataBufferStatic*>(s.buffer)) {
            s.value = single->value;
        } else if (auto* spec = dynamic_cast<k2200::DataBufferSpec*>(s.buffer)) {
            const uint32_t n = spec->ValueCount();
            const double* v = spec->Spectrum();
            // Without values the null range empties the lines, so no older spectrum stays behind.
            s.lines.assign(v && n ? v : nullptr, v && n ? v + n : nullptr);
            s.start = spec->CurrentHeader().spectrumValue;
            s.step = spec->GetLineSpacing();
            s.enbw = spec->CellParams().GetWindowEnbw();
            if (!(s.enbw > 0)) s.enbw = 1.0;
            double sum = 0.0;
            for (double x : s.lines) sum += x * x;
            // Dividing by the window's noise bandwidth corrects for energy that the window spreads
            // over neighbouring lines. Lines of 3 and 4 with a bandwidth of 1.5 give sqrt(25 /
            // 1.5) = 4.08.
            s.value = std::sqrt(sum / s.enbw);
        }
    }
}

// ---- evaluation ------------------------------------------------------------------------------

bool DataProcessorVexel::ProcessSources() {
    const bool saveIcp = ::InstrumentGlobals::Global().saveIcpValues;
    const Seen& speedSpec = deps[SpeedSpectrum];
    const Seen& velSpec = deps[VelocitySpectrum];
    const Seen& accSpec = deps[AccelerationSpectrum];
    const Seen& bearing = deps[BearingValue];
    const Seen& velocity = deps[VelocityOverall];

    // 1. Header and status.
    if (velocity.buffer) {
        // The headers are merged only when the overall velocity is a source; otherwise the times
        // come from the module's block and the status starts as not available.
        MergeSourceHeaders();
    } else {
        if (modul) header.startTime = header.timeStamp = modul->GetBlockTime();
        header.status = k2200::MS_NOT_AVAILABLE;
    }
    // The bit is cleared here so that it can come back only from this machine's threshold group
    // below.
    header.status &= ~k2200::MS_MACHINE_NOT_RUNNING;

    // 2. Speed and harmonics.
    const int32_t n = ::InstrumentGlobals::Global().numHarms;
    harmonics = {};
    bool harmonicsRan = false;
    double speed = 0.0;
    double total = velocity.hasData ? velocity.value : 0.0;
    // On success the spectrum's own total replaces the overall velocity. An empty spectrum leaves
    // total and harmonicsRan as they were, and the harmonic conditions are then flagged as not
    // available.
    auto harmonicsOn = [&](const Seen& s, double f) {
        SpectrumAxis axis;
        axis.abscissa.start = s.start;
        axis.abscissa.step = s.step > 0 ? s.step : 1.0;
        axis.maxIndex = int32_t(s.lines.size()) - 1;
        axis.length = int32_t(s.lines.size());
        if (s.lines.empty()) return;
        const SpectrumSignal signal(s.lines.data(), &axis, s.enbw);
        double out[7];
        signal.HarmonicLevels(f, n, out);
        std::copy(out, out + 7, harmonics.begin());
        harmonicsRan = true;
        total = harmonics[0];
    };
    const double coef = buffer->Item().Cell().speedCoef;
    // The point's own speed spectrum has priority and its speed is used as it is. Otherwise the
    // group's speed is multiplied by the cell's coefficient: 25 with a coefficient of 2 gives 50.
    // Without a speed the second branch falls back to the total of the velocity spectrum.
    if (speedSpec.buffer && speedSpec.hasData) {
        speed = speedSpec.speed;
        if (speed > 0) harmonicsOn(speedSpec, speed);
    } else if (velSpec.buffer && velSpec.hasData) {
        speed = (speedGroup ? speedGroup->GetSpeed() : 0.0) * coef;
        if (speed > 0)
            harmonicsOn(velSpec, speed);
        else
            total = velSpec.value;
    }

    // 3. Speed condition, the machine's state.
    if (buffer->IsSpeedOutOfRange(speed))
        header.status |= k2200::MS_SPEED_CONDITION_NOT_MET;
    else
        header.status &= ~k2200::MS_SPEED_CONDITION_NOT_MET;
    // The group's state is added before the speed is used any further, because a stopped machine
    // forces the speed to 0 and thereby sets the low-speed status below.
    if (tresholdGroup) header.status |= tresholdGroup->GetState();
    if (header.status & k2200::MS_MACHINE_NOT_RUNNING) speed = 0.0;
    // A stopped machine takes precedence over an overload when both bits are set.
    mark = (header.status & k2200::MS_MACHINE_NOT_RUNNING) ? k2200::VexelNodeValues::kMarkMachineStopped
           : k2200::has_overload(header.status)            ? k2200::VexelNodeValues::kMarkOverload
                                                            : 0;
    readingTime = header.startTime;

    // 4. The measured entries.
    const uint32_t mask = k2200::meas_error_bits(saveIcp, false, false, true, header.status);
    // This status is kept out of header.status until the error bits for the entries and conditions
    // have been derived, and is added to the header just before storing.
    const uint32_t speedStatus = speed == 0.0 ? k2200::MS_LOW_SPEED : 0;
    entries[SpeedEntry].status = speedStatus;
    entries[VelocityEntry].status = velocity.buffer && velocity.hasData ? mask : k2200::MS_NOT_AVAILABLE;
    entries[AccelerationEntry].status = accSpec.buffer && accSpec.hasData ? mask : k2200::MS_NOT_AVAILABLE;
    entries[BearingEntry].status = bearing.buffer && bearing.hasData ? mask : k2200::MS_NOT_AVAILABLE;
    // The order must match the entry indices. The velocity entry takes total, which may come from
    // the harmonics or the spectrum rather than from the overall value. Any status bit turns an
    // entry into the no-value mark.
    const double measured[4] = {speed, total, accSpec.value, bearing.value};
    for (int e = 0; e < 4; ++e) entries[size_t(e)].value = entries[size_t(e)].status ? no_value() : measured[e];

    // 5. Condition values into their long-term averages.
    const uint32_t E = k2200::meas_error_bits(saveIcp, false, false, false, header.status);
    const uint32_t velStatus = entries[VelocityEntry].status;
    const uint32_t accStatus = entries[AccelerationEntry].status;
    // A condition without an averager does not apply to this point and is skipped. Any flag
    // replaces the value with the no-value mark, while the sample is still passed on with its
    // times and status.
    auto add = [&](Condition c, double value, uint32_t flags, bool valid) {
        LongTermAverager* a = averagers[c].get();
        if (!a) return;
        LongTermAverager::Sample s;
        s.begin = header.startTime;
        s.end = header.timeStamp;
        s.value = flags ? no_value() : value;
        s.status = flags;
        s.valid = valid;
        a->AddSample(s);
    };
    add(Machine, entries[VelocityEntry].value, E | velStatus | speedStatus, true);
    uint32_t B = E | accStatus;
    const bool bearingNeedsSpeed = conditions[Bearing].severity.severitytype == k2200::SeverityType::BySpeed;
    if (B == 0 && bearingNeedsSpeed) B = speedStatus;
    add(Bearing, B == 0 ? entries[BearingEntry].value : no_value(), B | speedStatus, true);
    uint32_t H = velStatus | E | speedStatus;
    // The harmonics array is zeroed for each reading, so without this flag a reading with no
    // harmonic analysis would count as a true level of 0.
    if (H == 0 && !harmonicsRan) H = k2200::MS_NOT_AVAILABLE;
    double R = 0.0;
    // R compares harmonics[5] with harmonics[1] and decides how the two conditions share the
    // level. With harmonics[1] = 2.0 and harmonics[5] = 0.6, R is 0.3, unbalance becomes 2.0 * 0.6
    // = 1.2 and looseness counts in full. If only harmonics[1] is 0, the infinite ratio selects
    // the end weights 0.2 and 1; if both are 0, R stays 0.
    if (harmonics[1] > 0)
        R = harmonics[5] / harmonics[1];
    else if (harmonics[5] > 0)
        R = HUGE_VAL;
    add(Unbalance, harmonics[1] * UnbalanceWeight(R), H, H == 0);
    add(Looseness, harmonics[4] * LoosenessWeight(R), H, H == 0);
    // Misalignment and looseness both read harmonics[4], but OnInit creates at most one of their
    // averagers, depending on the machine type.
    add(Misalignment, harmonics[4], H, H == 0 && MachineKind() == 1);
    add(Other, harmonics[6], H, true);

    // 6. The stored reading.
    header.status |= speedStatus;
    {
        // The record is built after the samples have gone to the averagers, so it contains their
        // updated results. The record, levels, trend and reading are written under one lock and
        // belong to the same evaluation.
        std::lock_guard<std::recursive_mutex> guard(buffer->Mutex());
        StoreRecordInBuffer();
        k2200::KorimLevels& lv = vexelBuffer->resultRecord.levels;
        // The levels have no status of their own here, so a missing value is written as 0 instead
        // of the no-value mark.
        auto zeroed = [](double v) { return k2200::is_valid_value(v) ? v : 0.0; };
        lv.valueA = zeroed(entries[BearingEntry].value);
        lv.valueB = zeroed(entries[VelocityEntry].value);
        // The slots take misalignment before looseness, unlike the table in OnInit, so the
        // conditions cannot simply be copied by index.
        const Condition order[6] = {Machine, Bearing, Unbalance, Misalignment, Looseness, Other};
        double* slots[6] = {&lv.limitA, &lv.limitB, &lv.comp1, &lv.comp2, &lv.comp3, &lv.comp4};
        for (int i = 0; i < 6; ++i) *slots[i] = zeroed(conditions[order[i]].live.live);
        header.avgCount = 1;
        buffer->AddToTrend();
        StoreReading(true, true);
    }
    return true;
}

k2200::VexelNodeValues DataProcessorVexel::NodeRecord() const {
    k2200::VexelNodeValues node;
    // The pointers follow the entry order: speed first, then velocity, acceleration and bearing in
    // the three values.
    k2200::VexelTimedValue* timed[4] = {&node.speed, &node.values[0], &node.values[1], &node.values[2]};
    for (size_t e = 0; e < entries.size(); ++e) {
        timed[e]->value = entries[e].value;
        timed[e]->status = entries[e].status;
    }
    // The loop stops at the shorter of the two arrays, so neither is read or written past its end.
    for (size_t c = 0; c < conditions.size() && c < node.points.size(); ++c) {
        node.points[c] = conditions[c];
        // An average keeps the time of its last valid value; what the record
        // publishes is this reading, value or not.
        node.points[c].live.time = readingTime;
    }
    node.SetIds(vexelBuffer ? int32_t(vexelBuffer->ItemId()) : 0);
    node.SetSeverities(machineSeverity, bearingSeverity);
    // The mark for a stopped machine or an overload is applied last, on the completed record; 0
    // means that there is nothing to mark.
    if (mark != 0) node.MarkStatus(mark);
    return node;
}

// The buffer holds the evaluated record (percent of ref100 and states): a
// fresh copy each time, as evaluating converts the limits in place.
void DataProcessorVexel::StoreRecordInBuffer() {
    // Both callers already hold the buffer's mutex, and a new caller has to do the same.
    if (!vexelBuffer) return;
    vexelBuffer->nodeValues = NodeRecord();
    vexelBuffer->nodeValues.Evaluate();
}

} // namespace SignalAnalysis
