/*
 * Measures one overall level from a stream of samples, block by block. BeginMeasuring requests the
 * stream and sizes statistics, trigger and pre-trigger ring. Samples then arrive singly through
 * ProcessBlock or in runs through TakeRun, and a full block passes through Evaluate to
 * StoreBlockValue, which averages, classifies and stores it. The speed-controlled class ends its
 * blocks by counted revolutions instead of a sample count, but shares the stream request and the
 * storing path. BeginMeasuring leaves finished set, so no block is collected until a reading has
 * been started.
 */
#include "processing/processors/DataProcessorWideband.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/buffers/TrendBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/log/Logger.h"
#include "core/units/Unit.h"
#include "core/units/UnitTable.h"
#include "processing/chain/SignalStream.h"
#include "settings/store/InstrumentGlobals.h"

namespace SignalAnalysis {

namespace {

bool is_tolm_overall(k2200::DataType t) {
    return t == k2200::DataType::TolmOverall || t == k2200::DataType::TolmDemodOverall;
}

// The record of a block can hold at most this many samples.
constexpr double kMaxRevolutionSamples = 819200.0;

} // namespace

// One flag for all processors. RequestInput reads it through IsIsoBand when it fills the request,
// so a later change does not alter a request already made.
std::atomic<bool> DataProcessorWideband::isoBandDisabled{false};

// Accepts a velocity cell from exactly 10 to 1000 Hz; both limits are exact as floats, so plain
// comparison works. An fmax that is missing or 0 leaves the decision to the sampling rate: fmax 0
// with a rate of 1000 passes, while fmax 800 fails at any rate.
bool DataProcessorWideband::IsIsoBand(const k2200::DataCellTypeParam& cell) {
    if (isoBandDisabled) return false;
    if (cell.GetEffectiveType() != k2200::DataType::Wideband) return false;
    float fmin = 0.0f, fmax = 0.0f;
    if (!cell.GetFmin(fmin) || fmin != 10.0f) return false;
    const bool hasFmax = cell.GetFmax(fmax);
    if (hasFmax && fmax != 0.0f) {
        if (fmax != 1000.0f) return false;
    } else if (cell.GetFs() != 1000) {
        return false;
    }
    const k2200::Unit* unit = cell.GetUnit();
    return unit && unit->QuantityClass() == k2200::kQuantityVelocity;
}

bool DataProcessorWideband::Prepare(k2200::DataBuffer* buf, int*, Errors& errors, Errors*) {
    staticBuffer = BufferAs<k2200::DataBufferStatic>(buf, errors);
    return staticBuffer != nullptr;
}

void DataProcessorWideband::FreeBuffers() {
    ring.Init(0);
    ringScratch.clear();
    // clear alone would keep the memory reserved.
    ringScratch.shrink_to_fit();
}

bool DataProcessorWideband::RequestInput(bool withTolmAndEnvelope, double& inputRate) {
    if (!buffer || !blockFormat || acChannels.empty()) return false;
    const k2200::DataCellTypeParam& cell = buffer->CellParams();
    // Starting from a fresh request keeps settings of an earlier start, such as envelope or iso,
    // from leaking into this one.
    request = StreamRequest{};
    StreamRequest& r = request;
    r.channel = acChannels[0];
    r.integration = integrations.empty() ? 0 : integrations[0];
    // The band's lower edge: fmin, the TOLM high-pass or the DEMOD fmin.
    r.f1 = float(cell.GetLowFrequency());
    float tolmFs = 0.0f;
    const bool tolm = withTolmAndEnvelope && is_tolm_overall(cell.GetEffectiveType()) && cell.GetTolmFs(tolmFs);
    if (tolm) {
        // The decimation divides by the TOLM rate: a rate below 2 has no stream.
        if (!(tolmFs >= 2.0f)) {
            k2200::app_log().Logf(0, "TOLM sampling frequency %g refused for item %u", double(tolmFs),
                                  buffer->ItemId());
            if (log) log->Write("TOLM sampling frequency below 2 refused");
            return false;
        }
        inputRate = blockFormat->SourceRate();
        SetTolmRate(r, tolmFs);
    } else {
        inputRate = cell.GetFs();
        r.fs = int32_t(inputRate);
        float fmax = 0.0f;
        // The DEMOD band's upper edge for an envelope cell.
        r.f2 = cell.GetFmax(fmax) && fmax > 0 ? fmax : float(cell.GetUpperFrequency());
        r.iso = IsIsoBand(cell);
    }
    if (withTolmAndEnvelope && cell.IsDemod()) {
        r.envelope = true;
        // The TOLM rate is cut to a whole number here: 2.5 becomes 2.
        r.envFs = tolm ? int32_t(tolmFs) : cell.GetFs();
        r.envF2 = float(r.envFs);
    }
    cursor = blockFormat->RequestStream(r, nullptr);
    return cursor != nullptr;
}

void DataProcessorWideband::SetupDetectionAndAverager() {
    const k2200::DataCellTypeParam& cell = buffer->CellParams();
    k2200::DetectTypes detect = k2200::DetectTypes::Rms;
    const bool hasDetect = cell.GetDetectType(detect);
    detectType = hasDetect ? int(detect) : 0;
    const uint32_t* avg = cell.GetAvgNum();
    k2200::StatAveragingTypes statType{};
    const int32_t type = cell.GetStatAvgType(statType) ? int32_t(statType) : 0;
    // Without a detection type in the cell the statistics use type 0, but the averager is given
    // kind 1.
    const int32_t kind = hasDetect ? detectType : 1;
    averager = CreateAvgStat(avg, &type, &kind, ::InstrumentGlobals::Global().floatingAvg);
}

void DataProcessorWideband::SetupSeverity() {
    // Limits of an earlier start must not survive when the channel now has no limits or the cell
    // no unit.
    severity.Disable();
    if (!sourceSlot || acChannels.empty()) return;
    header.faultByte40 = sourceSlot->PlacementByte(acChannels[0]);
    std::array<double, 3> limits{};
    k2200::Unit limitUnit;
    const k2200::Unit* cellUnit = buffer->CellParams().GetUnit();
    if (cellUnit && sourceSlot->SeverityLimits(acChannels[0], limits, limitUnit))
        severity.Init(&limits, limitUnit, *cellUnit);
}

bool DataProcessorWideband::BeginMeasuring(int) {
    FreeBuffers();
    double inputRate = 0.0;
    if (!RequestInput(true, inputRate)) return false;
    const k2200::DataCellTypeParam& cell = buffer->CellParams();
    int32_t samples = 0;
    const bool hasSamples = cell.GetNumSamples(samples) && samples > 0;
    const uint32_t n = hasSamples ? uint32_t(samples) : 0;
    // The samples count at the rate the stream delivers them: a TOLM stream
    // comes at the TOLM rate whatever the module's rate.
    const double rate = request.OutputRate();
    // A null count tells the statistics that the cell gives no sample number. This call must
    // precede trigger and ring, which are both sized from stats.capacity.
    stats.Init(rate, request.reduction > 1 ? rate : cell.GetFs(), hasSamples ? &n : nullptr);
    SetupDetectionAndAverager();
    const int32_t percent = sourceSlot ? sourceSlot->TriggerPercent() : 0;
    trigger.Init(blockFormat->FreeRun(), percent, stats.capacity);
    ring.Init(PretrigSamples(percent, stats.capacity));
    ringScratch.assign(ring.capacity, 0.0);
    dcMode = 0;
    k2200::Component component{};
    // Needs detectType from SetupDetectionAndAverager. A DC mode applies to demodulated wideband
    // cells with detection type 0 and an AC or DC component; all others keep 0.
    if (cell.GetEffectiveType() == k2200::DataType::DemodWideband && detectType == 0 && cell.GetComponent(component))
        dcMode = (component == k2200::Component::Ac || component == k2200::Component::Dc) ? int(component) : 0;
    SetupSeverity();
    finished = true;
    return true;
}

void DataProcessorWideband::ResetReading() {
    trigger.Reset();
    ring.Restart();
    stats.Reset();
    if (averager) averager->Restart();
}

void DataProcessorWideband::StoreValues() {
    if (!values.empty()) values[0] = {lastValue, 0.0};
}

void DataProcessorWideband::ProcessBlock() {
    if (errorReading || newReading || !cursor || !cursor->HasSample()) return;
    const double x = cursor->Sample();
    // Between readings the samples still feed the ring, so the next reading finds its history
    // ready.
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

// Batch form of ProcessBlock; returns how many samples it took. It stops before a sample that
// would open the trigger or fill the block, because the history copy and the evaluation happen in
// ProcessBlock.
int32_t DataProcessorWideband::TakeRun(const SampleRun& run) {
    if (!run.first) return 0;
    // Samples that ProcessBlock would ignore are reported as taken.
    if (errorReading || newReading) return run.count;
    int32_t i = 0;
    if (finished) {
        for (; i < run.count; ++i) ring.Append(run.Sample(i));
        return i;
    }
    while (i < run.count && !trigger.IsOpen()) {
        const uint8_t mark = run.Mark(i);
        if (ring.full && trigger.WouldOpen(mark)) return i;
        if (ring.full) trigger.Update(mark);
        ring.Append(run.Sample(i++));
    }
    // Open: every sample but the one that fills the block.
    if (i < run.count && stats.count + 1 < stats.capacity) {
        // With capacity 1000, 900 samples held and 200 offered, 99 are taken, which leaves exactly
        // one place for ProcessBlock to fill.
        const uint32_t n = std::min<uint32_t>(uint32_t(run.count - i), stats.capacity - 1 - stats.count);
        stats.AddRun(&run.first[ptrdiff_t(i) * run.stride], run.stride, n);
        i += int32_t(n);
    }
    return i;
}

void DataProcessorWideband::Evaluate() {
    ApplyChannelFlags();
    const double c = acGains.empty() ? 1.0 : acGains[0];
    double v = stats.Detection(detectType, c);
    v = stats.ApplyDcMode(dcMode, v, c);
    StoreBlockValue(v);
}

// Takes the level of one block. An invalid level is stored but not averaged, so it does not count
// towards the reading: with 4 averages and one invalid block, a fifth is needed. Severity is
// judged on the running average, not on the single block.
void DataProcessorWideband::StoreBlockValue(double v) {
    double a = v;
    AvgStat<double>& avg = *averager;
    if (!k2200::is_invalid_value(v)) avg.AddToReading(a);
    double level = 0.0;
    header.faultWord32 = uint32_t(severity.Classify(a, level));
    const float levelFloat = float(level);
    // Copies the float's bytes unchanged, where an assignment could convert the number.
    std::memcpy(&header.faultWord36, &levelFloat, sizeof levelFloat);
    header.avgCount = avg.done;
    const bool complete = avg.done >= avg.count;
    {
        std::lock_guard<std::recursive_mutex> guard(buffer->Mutex());
        lastValue = a;
        staticBuffer->value = a;
        StoreReading(complete, true);
        // The range of the unaveraged block values of the reading.
        staticBuffer->UpdateAverageRange(v);
        if (IsResultDumpOpen() && finished) WriteResultDump();
    }
    // An unfinished reading arms the trigger again and clears the block statistics, while the
    // averager keeps what it has gathered.
    if (!RestartIfFinished()) {
        Retrigger();
        stats.Reset();
    }
}

// ---- over whole revolutions ----------------------------------------------------------------

bool DataProcessorWidebandSpeedControled::BeginMeasuring(int) {
    FreeBuffers();
    double inputRate = 0.0;
    if (!RequestInput(false, inputRate)) return false;
    const double fs = buffer->CellParams().GetFs();
    gate.wanted = ClampedRevolutions(buffer->CellParams());
    // Allows two seconds per revolution: 10 revolutions at 2048 Hz give 40960 samples. The cap
    // shortens this, so 100 revolutions at 25600 Hz get 819200 samples, or 32 seconds in all.
    const uint32_t samples = uint32_t(std::min(double(gate.wanted) * 2.0 * fs, kMaxRevolutionSamples));
    stats.Init(fs, fs, &samples);
    SetupDetectionAndAverager();
    // No pre-trigger share here: the ring stays empty after FreeBuffers, and a block begins at a
    // mark.
    trigger.Init(blockFormat->FreeRun(), 0, 0);
    gate.Restart();
    gate.waitLimit = PerMinimumSpeed(fs);
    dcMode = 0;
    SetupSeverity();
    finished = true;
    return true;
}

int DataProcessorWidebandSpeedControled::GetValueCount() const {
    k2200::DetectTypes detect = k2200::DetectTypes::Rms;
    if (buffer) buffer->CellParams().GetDetectType(detect);
    // Crest and kurtosis cells report no value in the list; without a buffer the RMS default gives
    // 1.
    return (detect == k2200::DetectTypes::Crest || detect == k2200::DetectTypes::Kurtosis) ? 0 : 1;
}

void DataProcessorWidebandSpeedControled::ResetReading() {
    // ProcessBlock drops samples while this flag is set.
    newReading = true;
    trigger.Reset();
    stats.Reset();
    if (averager) averager->Restart();
}

void DataProcessorWidebandSpeedControled::ProcessBlock() {
    if (errorReading || newReading || finished || !cursor || !cursor->HasSample()) return;
    const double x = cursor->Sample();
    using Step = RevolutionGate::Step;
    // The gate decides from the mark, the trigger and whether the block already holds samples. The
    // sample that ends the last revolution still belongs to the block.
    switch (gate.Next(trigger, cursor->Mark(), stats.count > 0)) {
        case Step::Wait: return;
        case Step::WaitedLong: StoreStatusReadingWithSpeed(k2200::MS_LOW_SPEED); return;
        case Step::AddAndEnd:
            stats.Add(x);
            EvaluateRevolutions();
            return;
        case Step::Add: stats.Add(x); break;
        case Step::Skip: break;
    }
    if (stats.IsFull()) {
        // The marks did not come within two seconds per revolution.
        stats.Reset();
        gate.counted = 0;
        // The status tells a free-running measurement, where the shaft is too slow, from one whose
        // trigger marks failed to come.
        StoreStatusReadingWithSpeed(trigger.IsFreeRunning() ? k2200::MS_LOW_SPEED : k2200::MS_NO_TRIGGER);
    }
}

void DataProcessorWidebandSpeedControled::EvaluateRevolutions() {
    // Cleared before storing, so the next block counts its revolutions from zero.
    gate.counted = 0;
    ApplyChannelFlags();
    const double c = acGains.empty() ? 1.0 : acGains[0];
    StoreBlockValue(stats.Detection(detectType, c));
}

} // namespace SignalAnalysis
