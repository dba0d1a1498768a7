/*
 * Computes a two-sided spectrum from blocks of paired probe samples. Evaluate applies the gains,
 * lets Rotate turn the two probes into X and Y, transforms them as one complex signal and lays the
 * bins out around the centre line. A block that cannot be rotated marks the reading as poisoned,
 * and that mark lasts until ResetReading or BeginMeasuring clears it. BeginMeasuring fixes the
 * layout (centre, perSide, negativeStart) that Evaluate relies on, and either a block count or a
 * record time ends the reading.
 */
#include "processing/processors/DataProcessorFullLines.h"

#include <algorithm>
#include <cmath>

#include "core/buffers/LineBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/numeric/SamplingTables.h"
#include "core/records/MeasHeader.h"
#include "core/sensors/SensorHelpers.h"

namespace SignalAnalysis {

namespace {
constexpr double kRadiansPerDegree = 0.017453292519943295;
// One over the square root of two: turns a sine's peak into its RMS value, so a peak of 10 is
// shown as about 7.07.
constexpr double kRmsOfPeak = 0.7071067811865475;
} // namespace

DataProcessorFullSpec::DataProcessorFullSpec() = default;
DataProcessorFullSpec::~DataProcessorFullSpec() = default;

bool DataProcessorFullSpec::Prepare(k2200::DataBuffer* buf, int*, Errors& errors, Errors*) {
    specBuffer = BufferAs<k2200::DataBufferSpec>(buf, errors);
    return specBuffer != nullptr;
}

void DataProcessorFullSpec::FreeBuffers() {
    DataProcessorTwoChannel::FreeBuffers();
    for (auto* v : {&probe1, &probe2, &rotatedX, &rotatedY, &transformRe, &transformIm, &amplitude, &phase})
        std::vector<double>().swap(*v);
}

void DataProcessorFullSpec::SetupAngles() {
    const double a1 = buffer->GetSensor(0).GetAngle();
    const double a2 = buffer->GetSensor(1).GetAngle();
    if (anglesCached && a1 == angle1 && a2 == angle2) return;
    // The determinant drops to 0 before the angles are checked, so an invalid angle leaves
    // AnglesUsable false and Rotate refuses each block.
    determinant = 0.0;
    anglesCached = false;
    if (!k2200::is_valid_angle(a1) || !k2200::is_valid_angle(a2)) return;
    angle1 = a1;
    angle2 = a2;
    anglesCached = true;
    const double r1 = a1 * kRadiansPerDegree, r2 = a2 * kRadiansPerDegree;
    sin1 = std::sin(r1);
    sin2 = std::sin(r2);
    cos1 = std::cos(r1);
    cos2 = std::cos(r2);
    // The sine of the angle between the probes is the divisor in Rotate. Probes 90 degrees apart
    // give a size of 1, 30 degrees gives 0.5, the smallest AnglesUsable accepts, and parallel
    // probes give 0.
    determinant = std::sin(r1 - r2);
}

void DataProcessorFullSpec::UpdateWindows() {
    // The source points into the cell's settings, which may change while measuring. Comparing with
    // the copy rebuilds the window just when something differs, not for each block.
    if (windowSource1 && !(*windowSource1 == windowCopy1)) {
        windowCopy1 = *windowSource1;
        window1.Set(windowCopy1, int(n), samplePeriod, header.triggerOffset);
    }
    if (windowSource2 && !(*windowSource2 == windowCopy2)) {
        windowCopy2 = *windowSource2;
        window2.Set(windowCopy2, int(n), samplePeriod, header.triggerOffset);
    }
}

bool DataProcessorFullSpec::BeginMeasuring(int) {
    FreeBuffers();
    if (!buffer || !specBuffer || acChannels.size() < 2 || acGains.size() < 2) return false;
    const k2200::DataCellTypeParam& cell = buffer->CellParams();
    int32_t lines = 0;
    n = k2200::fs_for_fmax_wide(cell.GetLines(lines) && lines > 0 ? lines : 0);
    m = dataLength;
    // The transform needs a power of two of at least 4 pairs and one line.
    if (n < 4 || (n & (n - 1)) != 0 || m == 0) return false;
    centre = m / 2;
    // Each side stops one bin short of n / 2, which belongs to both signs. With n = 1024 and m =
    // 801, centre is 400, perSide is min(511, 400) = 400, and negativeStart is 624.
    perSide = std::min(n / 2 - 1, centre);
    negativeStart = n - perSide;
    header.spectrumValue = cell.GetFrequencyShift();
    samplePeriod = cell.GetSamplePeriod();

    float fmin = 0.0f, fmax = 0.0f;
    cell.GetFmin(fmin);
    cell.GetFmax(fmax);
    if (!RequestPairs(fmin, fmax)) return false;

    // Averaging over a time (min/max cells) or over a count.
    const int64_t time = int64_t(cell.GetDensityDuration100ns());
    timed = time > 0;
    recordDuration = time;
    minBlocks = header.avgCount + 1;
    const uint32_t* avg = cell.GetAvgNum();
    uint32_t count = timed ? 1 : (avg && *avg ? *avg : 1);
    const int32_t kind = cell.GetAvgType();
    const bool synchronous = !timed && kind == 3;
    // target keeps the cell's count before synchronous averaging sets count to 1 for the spectrum
    // averager. With 8 averages, a synchronous reading still takes 8 blocks.
    target = count;

    uint8_t overlap = 0;
    if (!synchronous && !(sourceSlot && sourceSlot->TriggerKind() >= 3)) cell.GetOverlap(overlap);
    SetupCollection(n, overlap);

    windowSource1 = cell.GetWindow();
    // A cell with one window uses it for both axes; with none, both become rectangular.
    windowSource2 = cell.GetSecondWindow() ? cell.GetSecondWindow() : windowSource1;
    if (windowSource1) {
        windowCopy1 = *windowSource1;
        window1.Set(windowCopy1, int(n), samplePeriod, header.triggerOffset);
    } else {
        window1.SetRectangular();
    }
    if (windowSource2) {
        windowCopy2 = *windowSource2;
        window2.Set(windowCopy2, int(n), samplePeriod, header.triggerOffset);
    } else {
        window2.SetRectangular();
    }
    SetupAngles();
    transform.Prepare(int(n));

    timeAverager1.reset();
    timeAverager2.reset();
    if (synchronous) {
        timeAverager1 = std::make_unique<AvgSpecLinear>();
        timeAverager2 = std::make_unique<AvgSpecLinear>();
        timeAverager1->Init(int(count), n);
        timeAverager2->Init(int(count), n);
        count = 1;
    }
    if (!averager) {
        if (timed)
            averager = std::make_unique<AvgSpecMinMaxAvg>();
        else
            averager = CreateAvgSpec(k2200::to_basic_avg_type(kind));
    }
    averager->SetUnlimited(timed);
    averager->Init(int(count), m);
    for (auto* p : {&phaseForward, &phaseReverse}) {
        if (!*p) *p = std::make_unique<PhaseAverager>();
        (*p)->SetResetWhenFull(false);
        (*p)->SetAccumulate(timed);
        (*p)->Init(count, int(centre));
    }
    for (auto* v : {&probe1, &probe2, &rotatedX, &rotatedY, &transformRe, &transformIm}) v->assign(n, 0.0);
    amplitude.assign(m, 0.0);
    phase.assign(m, 0.0);
    blocksDone = 0;
    poisoned = false;
    finished = true;
    return true;
}

void DataProcessorFullSpec::ResetReading() {
    block.Restart();
    ring.Restart();
    trigger.Reset();
    if (averager) averager->Reset();
    if (phaseForward) phaseForward->Reset();
    if (phaseReverse) phaseReverse->Reset();
    if (timeAverager1) timeAverager1->Reset();
    if (timeAverager2) timeAverager2->Reset();
    blocksDone = 0;
    poisoned = false;
}

void DataProcessorFullSpec::StoreValues() {
    if (values.empty()) return;
    if (poisoned)
        values[0] = {k2200::invalid_value(), 0.0};
    else
        values[0] = GetOverallFromSpectrum(amplitude.data(), m, 0.0);
}

// Solves the two probe equations for X and Y. With angles of 0 and 90 degrees the determinant is
// -1, which gives X = -probe2 and Y = -probe1. The first sample without a finite value ends the
// work, leaving the rotated arrays partly written, so they must not be used after false.
bool DataProcessorFullSpec::Rotate() {
    if (!AnglesUsable()) return false;
    for (uint32_t i = 0; i < n; ++i) {
        const double x = probe1[i], y = probe2[i];
        if (k2200::is_invalid_value(x) || k2200::is_invalid_value(y) || !std::isfinite(x) || !std::isfinite(y))
            return false;
        rotatedX[i] = (y * cos1 - x * cos2) / determinant;
        rotatedY[i] = (x * sin2 - y * sin1) / determinant;
    }
    return true;
}

void DataProcessorFullSpec::Evaluate() {
    ApplyChannelFlags();
    UpdateWindows();
    const double g1 = acGains[0], g2 = acGains[1];
    for (uint32_t i = 0; i < n; ++i) {
        const double x = block.first[i], y = block.second[i];
        // The no-value marker passes through unscaled; multiplied by a gain, it would no longer be
        // recognised in Rotate.
        probe1[i] = k2200::is_invalid_value(x) ? x : x * g1;
        probe2[i] = k2200::is_invalid_value(y) ? y : y * g2;
    }
    if (timeAverager1) {
        timeAverager1->Add(probe1.data(), n);
        timeAverager2->Add(probe2.data(), n);
    }
    // A block without an orbit counts as well, so a reading with a bad block still reaches its
    // target and ends.
    ++blocksDone;
    header.avgCount = blocksDone;
    header.valueCount = m;

    if (!Rotate()) {
        // No orbit from these probes: nothing is transformed (the sentinel
        // would only give infinities), the reading holds no values.
        poisoned = true;
    } else {
        window1.Apply(rotatedX.data(), rotatedX.data(), int(n));
        window2.Apply(rotatedY.data(), rotatedY.data(), int(n));
        transform.Forward(rotatedX.data(), rotatedY.data(), transformRe.data(), transformIm.data(), int(n));
        // Forward whirl above the centre, reverse whirl below it, each line at
        // its own frequency; the zero line stays 0.
        std::fill(amplitude.begin(), amplitude.end(), 0.0);
        const double* re = transformRe.data();
        const double* im = transformIm.data();
        for (uint32_t k = 1; k <= perSide; ++k) amplitude[centre + k] = re[k] * re[k] + im[k] * im[k];
        for (uint32_t j = 0; j < perSide; ++j) {
            const uint32_t b = negativeStart + j;
            amplitude[centre - perSide + j] = re[b] * re[b] + im[b] * im[b];
        }
        if (secondSensorAhead) std::reverse(amplitude.begin(), amplitude.end());
        averager->Add(amplitude.data(), m);
        for (double& v : amplitude) v = std::sqrt(v) * kRmsOfPeak;
        std::fill(phase.begin(), phase.end(), 0.0);
        // Both sides start past the zero bin. Phases are averaged in bin order and mirrored
        // afterwards, unlike the powers.
        phaseForward->Add(re + 1, im + 1, phase.data() + centre + 1, int(perSide));
        phaseReverse->Add(re + negativeStart, im + negativeStart, phase.data() + (centre - perSide), int(perSide));
        if (secondSensorAhead) std::reverse(phase.begin(), phase.end());
    }

    bool complete;
    if (timed) {
        UpdateRecordTime();
        complete = finished;
    } else {
        complete = blocksDone >= target;
    }
    {
        std::lock_guard<std::recursive_mutex> guard(buffer->Mutex());
        specBuffer->Allocate(m);
        specBuffer->UpdateStatistics();
        // One bad block voids the whole reading, even if later blocks were transformed and
        // averaged.
        if (poisoned) {
            std::fill_n(specBuffer->Spectrum(), m, k2200::invalid_value());
            std::fill_n(specBuffer->Spectrum2(), m, k2200::invalid_value());
        } else {
            std::copy(amplitude.begin(), amplitude.end(), specBuffer->Spectrum());
            std::copy(phase.begin(), phase.end(), specBuffer->Spectrum2());
        }
        specBuffer->spectrum3.clear();
        specBuffer->spectrum4.clear();
        if (!poisoned && timed && averager->Lower().size() == m && averager->Upper().size() == m) {
            specBuffer->spectrum3 = averager->Lower();
            specBuffer->spectrum4 = averager->Upper();
            // The held curves are powers, so they need the same root and RMS factor as the
            // amplitude to share its scale.
            for (auto* curve : {&specBuffer->spectrum3, &specBuffer->spectrum4})
                for (double& v : *curve) v = std::sqrt(v) * kRmsOfPeak;
        }
        specBuffer->RebuildArrays();
        StoreReading(complete, true);
    }
    AfterEvaluation(complete);
}

} // namespace SignalAnalysis
