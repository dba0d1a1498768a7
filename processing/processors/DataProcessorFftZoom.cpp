#include "processing/processors/DataProcessorFftZoom.h"

#include <algorithm>
#include <cmath>

#include "core/buffers/LineBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/numeric/SamplingTables.h"
#include "core/records/MeasHeader.h"
#include "core/signals/SignalMath.h"
#include "core/units/Phasor.h"
#include "processing/chain/SignalStream.h"

namespace SignalAnalysis {

DataProcessorSpecZoom::DataProcessorSpecZoom() = default;
DataProcessorSpecZoom::~DataProcessorSpecZoom() = default;

bool DataProcessorSpecZoom::Prepare(k2200::DataBuffer* buf, int*, Errors& errors, Errors*) {
    specBuffer = BufferAs<k2200::DataBufferSpec>(buf, errors);
    return specBuffer != nullptr;
}

void DataProcessorSpecZoom::FreeBuffers() {
    ringI.Init(0);
    ringQ.Init(0);
    frameI.Init(0);
    frameQ.Init(0);
    // clear() sets the sizes to zero but keeps the capacity, so a restart with the same n can
    // refill the vectors without allocating.
    for (std::vector<double>* v : {&wi, &wq, &re, &im, &power, &phase, &work}) v->clear();
}

bool DataProcessorSpecZoom::BeginMeasuring(int) {
    FreeBuffers();
    if (!buffer || !blockFormat || acChannels.empty()) return false;
    const k2200::DataCellTypeParam& cell = buffer->CellParams();
    const int32_t percent = sourceSlot ? sourceSlot->TriggerPercent() : 0;
    const int count = BeginLines(cell);
    integration = integrations.empty() ? 0 : integrations[0];

    // The zoom rate is the sampling frequency that pairs with half the span.
    float span = 0.0f;
    cell.GetFmax(span);
    // The cell's fmax is the full width of the band, and a complex signal reaches equally far to
    // both sides of its centre. A span of 200 therefore looks up the rate for 100.
    const float halfSpan = span / 2;
    float pairedFmax = 0.0f;
    uint32_t pairedFs = 0;
    if (!k2200::fs_fmax_pair_for_fmax(&halfSpan, pairedFmax, pairedFs) || pairedFs == 0) return false;
    zoomRate = int32_t(std::min<uint32_t>(pairedFs, INT32_MAX));
    centre = cell.GetZoomCentre();
    StreamRequest request;
    request.channel = acChannels[0];
    request.fs = cell.GetFs();
    const double upper = cell.GetZoomUpper();
    // Without an upper zoom limit in the cell, the sampling frequency itself serves as f2.
    request.f2 = upper > 0 ? float(upper) : float(request.fs);
    request.hasCentral = true;
    request.fcentral = centre;
    request.centralParam = zoomRate;
    // The frames hold the mixer's outputs: a window's times count at their rate.
    samplePeriod = 1.0 / request.OutputRate();
    cursor = blockFormat->RequestStream(request, nullptr);
    if (!cursor) return false;

    lines = dataLength;
    half = lines / 2;
    uint32_t stepFmax = 0, stepFs = 0;
    // Subtracting one keeps a line count that includes the centre line on its own range step. With
    // 401 lines the lookup is for 400, which gives 1024 and so n = 512; looking up 401 would land
    // on 2048 and double the frame.
    if (lines < 2 || !k2200::next_range_step(double(lines - 1), stepFmax, stepFs)) return false;
    n = stepFs / 2;
    // Every line needs a bin of its own.
    if (n < 2 || lines > n) return false;
    header.triggerOffset = PretrigOffset(percent, n);
    for (std::vector<double>* v : {&wi, &wq, &re, &im, &power, &phase, &work}) v->assign(n, 0.0);
    uint8_t overlap = 0;
    // For trigger kinds of 3 and up the overlap stays 0, whatever the cell asks for.
    if (!(sourceSlot && sourceSlot->TriggerKind() >= 3)) cell.GetOverlap(overlap);
    frameI.Init(n, overlap);
    frameQ.Init(n, overlap);
    BeginWindow(cell);
    transform.Prepare(int(n));
    const bool timed = recordDuration > 0;
    int32_t avgType = 3;
    if (const k2200::SpecAveragingTypesEx* ex = cell.GetSpecAvgTypeEx()) avgType = int32_t(*ex);
    // A reading over a record time needs an averager that follows minimum and maximum and has no
    // count limit. Otherwise the cell's type decides, with 3 standing in when the cell has none.
    averager = timed ? std::make_unique<AvgSpecMinMaxAvg>() : CreateAvgSpec(k2200::to_basic_avg_type(avgType));
    averager->SetUnlimited(timed);
    averager->Init(count, n);
    BeginPhases(count, int(n));
    trigger.Init(blockFormat->FreeRun() || buffer->HasTrend(), percent, n);
    ringI.Init(PretrigSamples(percent, n));
    ringQ.Init(PretrigSamples(percent, n));
    referenceBins.clear();
    reference.reset();
    if (sourceSlot && sourceSlot->ReferenceMode()) {
        reference = std::make_unique<NoiseReferenceIq>(uint32_t(zoomRate), n);
        referenceBins.reserve(n);
    }
    {
        std::lock_guard<std::recursive_mutex> guard(buffer->Mutex());
        specBuffer->SetLineAxis(lines, abscissaStep, frequencyShift);
    }
    // The measurement starts in the finished state: ProcessBlock then fills just the rings and the
    // reference, and no frame is built until a reading begins.
    finished = true;
    return true;
}

void DataProcessorSpecZoom::ResetReading() {
    frameI.Restart();
    frameQ.Restart();
    ringI.Restart();
    ringQ.Restart();
    trigger.Reset();
    if (averager) averager->Reset();
    phaseAverager.Reset();
}

void DataProcessorSpecZoom::StoreValues() {
    if (values.empty() || !specBuffer) return;
    values[0] = GetOverallFromSpectrum(specBuffer->Spectrum(), lines, 0.0);
}

void DataProcessorSpecZoom::Append(double i, double q) {
    frameI.Append(i);
    frameQ.Append(q);
    if (frameI.full) Transform();
}

void DataProcessorSpecZoom::ProcessBlock() {
    // A reading still waiting to be picked up, or one in error, stops intake here, before the
    // sample is looked at.
    if (errorReading || newReading || !cursor || !cursor->HasSample()) return;
    const double i = cursor->Sample();
    const double q = cursor->Sample2();
    uint8_t mark = cursor->Mark();
    if (finished) {
        ringI.Append(i);
        ringQ.Append(q);
        if (reference) reference->Push(i, q);
        return;
    }
    if (trigger.IsOpen()) {
        Append(i, q);
        return;
    }
    // The reference has to be taken before the rings are copied, because TakeReference uses frameI
    // and frameQ as its workspace and restarts them. Done afterwards, it would wipe out the
    // pretrigger samples.
    if (reference && reference->Check(mark)) TakeReference();
    if (ringI.full && trigger.Update(mark)) {
        // Both rings are appended together: they are full together.
        ringI.CopyRingTo(frameI);
        ringQ.CopyRingTo(frameQ);
        ringI.Restart();
        ringQ.Restart();
        // The pair that opened the trigger is in neither ring yet, so it follows the pretrigger
        // samples as the next one in the frame.
        Append(i, q);
        return;
    }
    ringI.Append(i);
    ringQ.Append(q);
    if (reference) reference->Push(i, q);
    if (frameI.full) Transform();
}

// Runs the reference samples through the same window and transform as a measured frame, so its
// bins can be subtracted one for one. It keeps amplitudes, not powers, and drops the collector at
// the end: the reference is taken once and its bins serve until the next BeginMeasuring.
void DataProcessorSpecZoom::TakeReference() {
    referenceBins.assign(n, 0.0);
    reference->Take(frameI, frameQ);
    frameI.Unroll(wi.data());
    frameQ.Unroll(wq.data());
    window.ApplyInPlace(wi.data(), int(n));
    window.ApplyInPlace(wq.data(), int(n));
    transform.Forward(wi.data(), wq.data(), re.data(), im.data(), int(n));
    for (uint32_t j = 0; j < n; ++j) referenceBins[j] = std::hypot(re[j], im[j]);
    frameI.Restart();
    frameQ.Restart();
    reference.reset();
}

// The root comes first because the reference holds amplitudes. A power of 25 with a reference of 2
// gives 3; a power of 1 gives 1 - 2, which is held at 0. Without a reference the size test ends
// the work after the root.
void DataProcessorSpecZoom::ToAmplitude(double* bins) const {
    for (uint32_t j = 0; j < n; ++j) bins[j] = std::sqrt(bins[j]);
    if (referenceBins.size() != n) return;
    for (uint32_t j = 0; j < n; ++j) bins[j] = std::max(bins[j] - referenceBins[j], 0.0);
}

void DataProcessorSpecZoom::ToLines(const double* bins, double* out) const {
    // Line `half` is the centre: the positive bins from there up, the
    // negative ones (the top of the bin range) below it.
    std::copy_n(bins, lines - half, out + half);
    std::copy_n(bins + (n - half), half, out);
    k2200::integrate_spectrum(out, lines, abscissaStep, integration, frequencyShift);
    for (uint32_t j = 0; j < lines; ++j) out[j] *= acScale;
}

void DataProcessorSpecZoom::Transform() {
    UpdateWindow(buffer->CellParams().GetWindow(), windowSettings, window, n, samplePeriod);
    ApplyChannelFlags();
    frameI.Unroll(wi.data());
    frameQ.Unroll(wq.data());
    window.ApplyInPlace(wi.data(), int(n));
    window.ApplyInPlace(wq.data(), int(n));
    transform.Forward(wi.data(), wq.data(), re.data(), im.data(), int(n));
    for (uint32_t j = 0; j < n; ++j) power[j] = re[j] * re[j] + im[j] * im[j];
    // Averaging works on power, so the root must wait until after this call. Powers 1 and 9
    // average to 5, whose root is about 2.24, whereas the mean of the amplitudes would be 2.
    averager->Add(power.data(), n);
    ToAmplitude(power.data());
    phaseAverager.Add(re.data(), im.data(), phase.data(), int(n));
    header.avgCount = uint32_t(std::max(averager->Folded(), 0));
    // With a count of 1 or less each frame completes a reading; with a count of 4 the fourth
    // folded frame does. A timed record replaces this answer with the state of its clock.
    bool complete = averager->Count() <= 1 || averager->Folded() >= averager->Count();
    if (recordDuration > 0) {
        UpdateRecordTime();
        complete = finished;
    }
    {
        std::lock_guard<std::recursive_mutex> guard(buffer->Mutex());
        header.valueCount = lines;
        specBuffer->Allocate(lines);
        ToLines(power.data(), specBuffer->Spectrum());
        double* ph = specBuffer->Spectrum2();
        // The phases must use the same bin order as ToLines, or a line's phase would belong to
        // another frequency.
        std::copy_n(phase.data(), lines - half, ph + half);
        std::copy_n(phase.data() + (n - half), half, ph);
        const bool against = header.IsPhaseAgainstRotation();
        for (uint32_t j = 0; j < lines; ++j) ph[j] = k2200::integrate_phase(ph[j], integration, against);
        if (double* t = specBuffer->TimeSignal()) std::fill_n(t, specBuffer->BlockLength(), 0.0);
        const bool holds = averager->Lower().size() > lines && averager->Upper().size() > lines;
        if (holds) {
            specBuffer->spectrum3.resize(lines);
            specBuffer->spectrum4.resize(lines);
            for (auto [hold, out] : {std::pair{&averager->Lower(), &specBuffer->spectrum3},
                                     std::pair{&averager->Upper(), &specBuffer->spectrum4}}) {
                // The held curves are copied to work first, since ToAmplitude changes its input
                // and the averager still needs its powers for the next frame.
                std::copy_n(hold->data(), n, work.data());
                ToAmplitude(work.data());
                ToLines(work.data(), out->data());
            }
        } else {
            specBuffer->spectrum3.clear();
            specBuffer->spectrum4.clear();
        }
        specBuffer->RebuildArrays();
        StoreReading(complete, true);
    }
    if (RestartIfFinished()) return;
    Retrigger();
    // Reached when the reading goes on: the overlap is carried into the next frame, while a
    // restart above returns before this.
    frameI.KeepOverlap(wi.data());
    frameQ.KeepOverlap(wq.data());
}

} // namespace SignalAnalysis
