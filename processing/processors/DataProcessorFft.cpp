#include "processing/processors/DataProcessorFft.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/buffers/LineBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/numeric/SamplingTables.h"
#include "core/records/MeasHeader.h"
#include "processing/chain/SignalStream.h"
#include "processing/lines/LineLevels.h"
#include "processing/speed/SpeedSource.h"
#include "settings/store/InstrumentGlobals.h"

namespace SignalAnalysis {

namespace {
// Without an averaging time a reading is complete when its averager holds
// its count.
bool count_complete(const AvgSpec& a) { return a.Count() <= 1 || a.Folded() >= a.Count(); }
} // namespace

DataProcessorSpec::DataProcessorSpec() = default;
DataProcessorSpec::~DataProcessorSpec() = default;

bool DataProcessorSpec::Prepare(k2200::DataBuffer* buf, int*, Errors& errors, Errors*) {
    specBuffer = BufferAs<k2200::DataBufferSpec>(buf, errors);
    if (!specBuffer) return false;
    view = std::make_unique<DataBufferView>(*specBuffer);
    return true;
}

void DataProcessorSpec::FreeBuffers() {
    ring.Init(0);
    frame.Init(0);
    windowed.clear();
    packed.clear();
    power.clear();
    phase.clear();
}

// no program calls this: no listener reads the spectrum levels record back
const SpectrumLevels& DataProcessorSpec::GetSpectrumLevels() const {
    if (!levels) throw std::runtime_error("no spectrum levels");
    return *levels;
}

bool DataProcessorSpec::BeginMeasuring(int) {
    FreeBuffers();
    if (!buffer || !blockFormat || acChannels.empty()) return false;
    const k2200::DataCellTypeParam& cell = buffer->CellParams();
    const int32_t percent = sourceSlot ? sourceSlot->TriggerPercent() : 0;
    const int count = BeginLines(cell);
    dcScale = std::fabs(acGains.empty() ? 1.0 : acGains[0]);

    StreamRequest request;
    request.channel = acChannels[0];
    float f = 0.0f;
    float tolmFs = 0.0f;
    const bool tolm = cell.GetTolmFs(tolmFs) && tolmFs >= 1.0f && tolmFs < 2.0e9f;
    if (tolm) {
        SetTolmRate(request, tolmFs);
    } else {
        request.fs = cell.GetFs();
        // The DEMOD band's upper edge for an envelope cell.
        request.f2 = cell.GetFmax(f) && f > 0 ? f : float(cell.GetUpperFrequency());
    }
    // The band's lower edge: fmin, the TOLM high-pass or the DEMOD fmin.
    request.f1 = float(cell.GetLowFrequency());
    request.integration = integrations.empty() ? 0 : integrations[0];
    // The stored averaging type (3: time-synchronous for the types that offer it).
    int32_t avgType = cell.GetAvgType();
    if (const k2200::SpecAveragingTypesEx* ex = cell.GetSpecAvgTypeEx()) avgType = int32_t(*ex);
    const int kind = k2200::to_basic_avg_type(avgType);
    synchronous = false;
    if (cell.IsDemod()) {
        request.envelope = true;
        // The lines stand on the cell's own rate (the TOLM rate, or the rate
        // of the envelope spectrum's range), so the envelope is brought to it.
        int32_t m = int32_t(std::clamp(cell.GetFsRange().first, 0.0, 2.0e9));
        if (m <= 0) m = request.envFs;
        // An envelope is only decimated: a range above the rate of the DEMOD
        // band takes the band at the range's rate.
        float band = 0.0f;
        if (!tolm && m > request.fs && cell.GetDemodFmax(band) && band > 0) {
            request.fs = m;
            request.f2 = band;
        }
        request.envFs = m;
        request.envF2 = float(m);
        samplePeriod = 1.0 / m;
    } else {
        samplePeriod = cell.GetSamplePeriod();
        synchronous = recordDuration == 0 && avgType == 3;
    }
    cursor = blockFormat->RequestStream(request, nullptr);
    if (!cursor) return false;

    // The stored record holds line 0 and the cell's lines (dataLength values);
    // the transform length comes from the cell's line count (400 lines, 1024).
    lines = dataLength;
    int32_t cellLines = 0;
    n = k2200::fs_for_fmax_wide(cell.GetLines(cellLines) && cellLines > 0 ? cellLines : lines);
    // A record of more lines than the transform has bins is refused.
    if (n < 2 || lines > n / 2 + 1) return false;
    header.triggerOffset = PretrigOffset(percent, n);
    windowed.assign(n + 2, 0.0);
    packed.assign(n + 2, 0.0);
    power.assign(n + 2, 0.0);
    phase.assign(n + 2, 0.0);
    triggerWait = 0;
    triggerWaitLimit = PerMinimumSpeed(request.OutputRate());
    // Frames that start on a revolution or a trigger (kinds 3 and up) keep no
    // overlap.
    uint8_t overlap = 0;
    if (!synchronous && !(sourceSlot && sourceSlot->TriggerKind() >= 3)) cell.GetOverlap(overlap);
    frame.Init(n, overlap);
    BeginWindow(cell);
    transform.Prepare(int(n));
    const bool timed = recordDuration > 0;
    timeAverager.reset();
    averager.reset();
    if (synchronous) {
        timeAverager = CreateAvgSpec(0);
        timeAverager->Init(count, n);
    } else {
        averager = timed ? std::make_unique<AvgSpecMinMaxAvg>() : CreateAvgSpec(kind);
        averager->SetUnlimited(timed);
        averager->Init(count, lines);
    }
    BeginPhases(count, int(lines));
    trigger.Init(blockFormat->FreeRun() || buffer->HasTrend(), percent, n);
    ring.Init(PretrigSamples(percent, n));
    referenceLines.clear();
    reference.reset();
    // The reference counts the samples it is given: the envelope's, for an envelope.
    const int32_t referenceFs = request.envelope ? request.envFs : request.fs;
    if (sourceSlot && sourceSlot->ReferenceMode() && referenceFs > 0) {
        reference = std::make_unique<NoiseReference>(uint32_t(referenceFs), n);
        referenceLines.reserve(lines);
    }
    {
        std::lock_guard<std::recursive_mutex> guard(buffer->Mutex());
        specBuffer->SetLineAxis(lines, abscissaStep, frequencyShift);
        levels = std::make_unique<SpectrumLevels>(power.data(), specBuffer->lineAxis, cell.GetWindowEnbw());
    }
    for (DataProcessorSpecListener* l : listeners) l->OnSpectrumInit(power.data(), lines);
    if (GetTreshold() > 0) bandEvaluation = true;
    evaluation.fill(0.0);
    finished = true;
    return true;
}

void DataProcessorSpec::ResetReading() {
    frame.Restart();
    ring.Restart();
    trigger.Reset();
    triggerWait = 0;
    if (timeAverager) timeAverager->Reset();
    if (averager) averager->Reset();
    phaseAverager.Reset();
}

void DataProcessorSpec::StoreValues() {
    if (values.empty()) return;
    values[0] = GetOverallFromSpectrum(power.data(), lines, evaluation[0]);
}

void DataProcessorSpec::Append(double x) {
    frame.Append(x);
    if (frame.full) Transform();
}

void DataProcessorSpec::ProcessBlock() {
    if (errorReading || newReading || !cursor || !cursor->HasSample()) return;
    const double x = cursor->Sample();
    uint8_t mark = cursor->Mark();
    if (finished) {
        ring.Append(x);
        if (reference) reference->Push(x);
        return;
    }
    if (trigger.IsOpen()) {
        // Time-synchronous frames start on a revolution mark.
        if (timeAverager && timeAverager->Count() >= 2 && trigger.IsFreeRunning() && frame.position == 0 &&
            !frame.full) {
            if (mark == 1) {
                triggerWait = 0;
                Append(x);
            } else if (++triggerWait > triggerWaitLimit && triggerWaitLimit > 0) {
                // No revolution within the slowest one the source allows.
                triggerWait = 0;
                StoreStatusReadingWithSpeed(k2200::MS_LOW_SPEED);
            }
            return;
        }
        Append(x);
        return;
    }
    if (reference && reference->Check(mark)) TakeReference();
    if (ring.full && trigger.Update(mark)) {
        ring.CopyRingTo(frame);
        ring.Restart();
        Append(x);
        return;
    }
    ring.Append(x);
    if (reference) reference->Push(x);
    if (frame.full) Transform();
}

int32_t DataProcessorSpec::TakeRun(const SampleRun& run) {
    if (!run.first) return 0;
    if (errorReading || newReading) return run.count;
    int32_t i = 0;
    if (finished) {
        for (; i < run.count; ++i) {
            const double x = run.Sample(i);
            ring.Append(x);
            if (reference) reference->Push(x);
        }
        return i;
    }
    if (!trigger.IsOpen()) {
        for (; i < run.count; ++i) {
            const uint8_t mark = run.Mark(i);
            // A full frame is transformed by this sample's call; a mark is the
            // noise reference's to check.
            if (frame.full || (reference && mark)) break;
            if (ring.full && trigger.WouldOpen(mark)) break;
            if (ring.full) trigger.Update(mark);
            const double x = run.Sample(i);
            ring.Append(x);
            if (reference) reference->Push(x);
        }
        return i;
    }
    const bool synchronous = timeAverager && timeAverager->Count() >= 2 && trigger.IsFreeRunning();
    while (i < run.count) {
        if (synchronous && frame.position == 0 && !frame.full) {
            // Waiting for the revolution mark that starts the frame.
            if (run.Mark(i) != 1) {
                if (triggerWaitLimit > 0 && triggerWait + 1 > triggerWaitLimit) break;
                ++triggerWait;
                ++i;
                continue;
            }
            if (!frame.TakesOneMore()) break;
            triggerWait = 0;
        }
        const uint32_t taken =
            frame.AppendShortOfFull(&run.first[ptrdiff_t(i) * run.stride], run.stride, uint32_t(run.count - i));
        if (taken == 0) break;
        i += int32_t(taken);
    }
    return i;
}

void DataProcessorSpec::TakeReference() {
    referenceLines.assign(lines, 0.0);
    reference->Take(frame);
    frame.Unroll(windowed.data());
    window.ApplyInPlace(windowed.data(), int(n));
    transform.Forward(windowed.data(), packed.data(), int(n));
    for (uint32_t i = 0; i < lines; ++i)
        referenceLines[i] = std::hypot(packed[2 * i], packed[2 * i + 1]) * (i ? acScale : dcScale);
    frame.Restart();
    reference.reset();
}

void DataProcessorSpec::ToAmplitude(double* values, uint32_t count) const {
    for (uint32_t i = 0; i < count; ++i) values[i] = std::sqrt(values[i]) * (i ? acScale : dcScale);
    if (referenceLines.size() != lines || count != lines) return;
    for (uint32_t i = 0; i < count; ++i) values[i] = std::max(values[i] - referenceLines[i], 0.0);
}

void DataProcessorSpec::Evaluate() {
    evaluation.fill(0.0);
    if (!levels) return;
    if (harmonicEvaluation && header.speed > 0) {
        const ::InstrumentGlobals& g = ::InstrumentGlobals::Global();
        levels->Harmonics(header.speed, evaluation.data(), g.numHarms);
        // A machine whose higher harmonics stay small against the first counts
        // as unbalanced: the first harmonic stands for all.
        if (unbalanceRule && g.unbalMaxHarmToSpeedCoef > evaluation[5] / evaluation[1]) {
            evaluation[2] = evaluation[3] = evaluation[5] = 0.0;
            evaluation[4] = evaluation[1];
        }
    } else if (harmonicEvaluation || bandEvaluation) {
        evaluation[0] = std::sqrt(levels->TotalPower());
    }
}

void DataProcessorSpec::Transform() {
    UpdateWindow(buffer->CellParams().GetWindow(), windowSettings, window, n, samplePeriod);
    ApplyChannelFlags();
    // The frame in time order: the write position is where its oldest sample is.
    const double* src = frame.samples.get();
    frame.Unroll(windowed.data());
    window.ApplyInPlace(windowed.data(), int(n));
    bool complete = false;
    if (timeAverager) {
        timeAverager->Add(windowed.data(), n);
        header.avgCount = uint32_t(std::max(timeAverager->Folded(), 0));
        complete = count_complete(*timeAverager);
    }
    transform.Forward(windowed.data(), packed.data(), int(n));
    for (uint32_t i = 0; i < lines; ++i)
        power[i] = packed[2 * i] * packed[2 * i] + packed[2 * i + 1] * packed[2 * i + 1];
    if (averager) {
        averager->Add(power.data(), lines);
        header.avgCount = uint32_t(std::max(averager->Folded(), 0));
        complete = count_complete(*averager);
    }
    if (recordDuration > 0) {
        UpdateRecordTime();
        complete = finished;
    }
    ToAmplitude(power.data(), lines);
    phaseAverager.AddComplex(packed.data(), phase.data(), int(lines));
    for (DataProcessorSpecListener* l : listeners) l->OnSpectrum();
    UpdateHeaderSpeedWhenFresh();
    Evaluate();
    {
        std::lock_guard<std::recursive_mutex> guard(buffer->Mutex());
        specBuffer->evaluation = evaluation;
        header.valueCount = lines;
        specBuffer->Allocate(lines);
        std::copy_n(power.data(), lines, specBuffer->Spectrum());
        std::copy_n(phase.data(), lines, specBuffer->Spectrum2());
        if (double* t = specBuffer->TimeSignal()) {
            const uint32_t m = std::min(n, specBuffer->BlockLength());
            for (uint32_t i = 0; i < m; ++i) t[i] = src[(frame.position + i) % n] * dcScale;
        }
        const bool holds = averager && recordDuration > 0 && averager->Lower().size() >= lines &&
                           averager->Upper().size() >= lines;
        if (holds) {
            specBuffer->spectrum3.assign(averager->Lower().begin(), averager->Lower().begin() + lines);
            specBuffer->spectrum4.assign(averager->Upper().begin(), averager->Upper().begin() + lines);
            ToAmplitude(specBuffer->spectrum3.data(), lines);
            ToAmplitude(specBuffer->spectrum4.data(), lines);
        } else {
            specBuffer->spectrum3.clear();
            specBuffer->spectrum4.clear();
        }
        specBuffer->RebuildArrays();
        for (auto& [id, band] : specBuffer->bands) {
            try {
                band.value = levels->BandRms(band.lower, band.upper);
            } catch (const std::exception&) {
                // A band outside the lines keeps its last value.
            }
        }
        ResetNoiseLevels();
        StoreReadingUntold(complete, true);
    }
    // The dependents outside the buffer's lock: a condition point's speed
    // detection locks the spectra of its machine's points, this one too.
    TellReadingStored();
    if (RestartIfFinished()) return;
    Retrigger();
    frame.KeepOverlap(windowed.data());  // free again until the next transform
}

} // namespace SignalAnalysis
