/*
 * Turns the levels of a filter bank into octave spectra and overall sound levels. The shared base
 * class averages in two stages: the band averager gathers the bank's records up to the averaging
 * base, then the derived class's Evaluate adds that average to the result averager and stores a
 * reading. TypeSetup supplies the rate, octaves and weighting, and BeginMeasuring builds
 * everything from them before the first block. No level is taken until the trigger has opened, and
 * each block is used once.
 */
#include "processing/processors/DataProcessorOctave.h"

#include <algorithm>
#include <cmath>

#include "core/buffers/LineBuffers.h"
#include "core/buffers/TrendBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/numeric/SamplingTables.h"
#include "processing/chain/SignalStream.h"
#include "processing/octave/OctaveFilterSet.h"

namespace SignalAnalysis {

namespace {

// Averaging kinds of the cell: 0 energy average, 1 maximum hold, 2 exponential.
int result_kind(const k2200::DataCellTypeParam& cell) {
    const int32_t kind = cell.GetAvgType();
    return kind >= 0 && kind <= 2 ? kind : 0;
}

int32_t weighting_of(const k2200::DataCellTypeParam& cell) {
    k2200::OctWeightings w = k2200::OctWeightings::None;
    cell.GetWeighting(w);
    const int32_t kind = int32_t(w);
    // A weighting outside 1 to 4 counts as none, and BeginMeasuring then builds no weights.
    return kind >= 1 && kind <= 4 ? kind : 0;
}

} // namespace

// ---- the shared design ----------------------------------------------------------------

void DataProcessorBands::FreeBuffers() {
    bandAverager.Init(0, 1u, BlockAverager::Linear, false);
    resultAverager.Init(0, 1u, BlockAverager::Linear, false);
    // Swapping with an empty vector gives the memory back, which clear() would not do.
    std::vector<double>().swap(bands);
    std::vector<double>().swap(weights);
    // The bank comes from the block format; only the pointer is dropped here.
    bank = nullptr;
}

uint32_t DataProcessorBands::GetProcessedCount() const {
    return bank ? uint32_t(bank->RecordLength()) * bandAverager.Folded() : 0;
}

bool DataProcessorBands::BeginMeasuring(int) {
    // Freeing first means that a start that fails below leaves no bank, and ProcessBlock and
    // TakeRun then do nothing.
    FreeBuffers();
    if (!buffer || !blockFormat || acChannels.empty()) return false;
    const k2200::DataCellTypeParam& cell = buffer->CellParams();
    const Setup s = TypeSetup();
    // Also catches the 0, 0 set-up that the octave type returns when its parameters are missing.
    if (s.bankFs <= 0 || s.octaves < 1) return false;
    StreamRequest request;
    request.channel = acChannels[0];
    request.fs = s.bankFs;
    request.f2 = float(k2200::fmax_for_fs(uint32_t(s.bankFs)));
    if (request.f2 <= 0) request.f2 = float(s.bankFs);
    request.integration = integrations.empty() ? 0 : integrations[0];
    OctaveFilterSettings settings;
    // One decimation fewer than octaves: 10 octaves take 9.
    settings.decimations = s.octaves - 1;
    settings.bandsPerOctave = s.bandsPerOctave;
    settings.fs = s.bankFs;
    bank = blockFormat->GetFilterBank(request, settings);
    if (!bank || bank->BandCount() <= 0) {
        bank = nullptr;
        return false;
    }
    bandCount = uint32_t(bank->BandCount());
    // A type that expects no particular number of bands accepts the bank's own.
    expectedBands = s.expectedBands ? s.expectedBands : bandCount;
    bands.assign(bandCount, 0.0);
    // The bank gives one level per band and record; the band average spans
    // the base in records of one sample of the lowest octave.
    const uint32_t factor = uint32_t(std::max(bank->GetLowestOctaveLength(), 1));
    // A base of 64 with a factor of 16 averages 4 records. A base of 8 with a factor of 512
    // divides to 0 and is raised to 1, since at least one record is needed.
    bandAverager.Init(int(bandCount), std::max(1u, s.averagingBase / factor), BlockAverager::Linear, false);
    const uint32_t* avg = cell.GetAvgNum();
    // A missing or zero number of averages counts as 1, and a result length of 0 means one value
    // per band.
    resultAverager.Init(s.resultLength > 0 ? s.resultLength : int(bandCount), avg && *avg ? *avg : 1u,
                        result_kind(cell), true);
    if (s.weighting) {
        weights.assign(bandCount, 1.0);
        OctaveWeighting(s.weighting, s.bankFs, s.bandsPerOctave, weights.data(), int(bandCount));
    }
    trigger.Init(blockFormat->FreeRun() || buffer->HasCondition(), 0, 0);
    finished = true;
    return true;
}

void DataProcessorBands::ResetReading() {
    trigger.Reset();
    bandAverager.Reset();
    resultAverager.Reset();
}

bool DataProcessorBands::ResultComplete() const {
    // An exponential average has no end, so it never completes a reading.
    return resultAverager.GetMode() != BlockAverager::Exponential && resultAverager.Folded() >= resultAverager.Count();
}

void DataProcessorBands::ProcessBlock() {
    if (errorReading || finished || newReading || !bank || !blockFormat) return;
    if (!trigger.IsOpen()) {
        // The block that opens the trigger only sets the flag; levels are taken from the next
        // block on.
        if (trigger.Update(blockFormat->CurrentMark())) newReading = true;
        return;
    }
    newReading = true;
    if (!bank->HasNewLevels()) return;
    // A bank of another band count than the cell's leaves the bands as they were.
    if (bandCount == expectedBands) bank->CopyLevels(bands.data(), int(bandCount));
    bandAverager.AddEnergy(bands.data());
    // Until enough records are folded, nothing is evaluated or stored.
    if (bandAverager.Folded() < bandAverager.Count()) return;
    ApplyChannelFlags();
    const bool complete = Evaluate();
    if (complete) {
        if (onlineCell) onlineCell->SaveReading();
        ResetReading();
    } else if (blockFormat->Retriggers()) {
        // With retriggering, each further average of an unfinished result waits for its own
        // trigger.
        trigger.Reset();
    }
    // The next band average starts empty, while the result averager keeps its sum until the
    // reading is complete.
    bandAverager.Reset();
}

// Looks only for the trigger. It returns the number of samples dealt with: the whole run while
// waiting or when there is nothing to do, and 0 once the trigger is open, because the levels are
// then handled by ProcessBlock.
int32_t DataProcessorBands::TakeRun(const SampleRun& run) {
    if (errorReading || finished || newReading || !bank || !blockFormat) return run.count;
    if (trigger.IsOpen()) return 0;
    for (int32_t i = 0; i < run.count; ++i)
        if (trigger.Update(run.Mark(i))) {
            // The rest of the block waits for the next one.
            newReading = true;
            return run.count;
        }
    return run.count;
}

// ---- octave spectrum ----------------------------------------------------------------------

bool DataProcessorOctave::Prepare(k2200::DataBuffer* buf, int*, Errors& errors, Errors*) {
    octaveBuffer = BufferAs<k2200::DataBufferOctave>(buf, errors);
    return octaveBuffer != nullptr;
}

DataProcessorBands::Setup DataProcessorOctave::TypeSetup() const {
    Setup s;
    const k2200::DataCellTypeParam& cell = buffer->CellParams();
    const auto* o = cell.Member<k2200::OctaveParams>();
    // Zero rate and octaves make BeginMeasuring refuse the start.
    if (!o) return Setup{0, 0};
    s.bankFs = o->GetFs();
    s.octaves = int32_t(o->GetNumBands());
    s.bandsPerOctave = int32_t(o->GetBandsPerOctave());
    s.averagingBase = 8;
    s.resultLength = 0;
    // Weighting belongs to the audio range only.
    s.weighting = o->octrange == k2200::OctRanges::F16To16000 ? weighting_of(cell) : 0;
    s.expectedBands = dataLength;
    return s;
}

bool DataProcessorOctave::Evaluate() {
    resultAverager.AddEnergy(bands.data());
    // The gain's sign does not matter for a level, so its magnitude is used.
    const double g = acGains.empty() ? 1.0 : std::fabs(acGains[0]);
    for (double& b : bands) b *= g;
    // The totals take the bands without weighting and the weights separately. Weighting enters the
    // bands only when they are copied to the buffer below, so it is not applied twice.
    OctaveTotals(bands.data(), weights.empty() ? nullptr : weights.data(), int(bandCount), total, weightedTotal);
    maximum = std::max(total, weightedTotal);
    header.avgCount = resultAverager.Folded();
    const bool complete = ResultComplete();
    std::lock_guard<std::recursive_mutex> guard(buffer->Mutex());
    header.valueCount = bandCount;
    octaveBuffer->Allocate(bandCount);
    // Fetched after Allocate, which may replace the memory.
    double* out = octaveBuffer->Bands();
    for (uint32_t i = 0; i < bandCount; ++i) out[i] = weights.empty() ? bands[i] : bands[i] * weights[i];
    double* summary = octaveBuffer->Block();
    summary[0] = total;
    summary[1] = weightedTotal;
    summary[2] = maximum;
    StoreReading(complete, true);
    if (IsResultDumpOpen() && finished) WriteResultDump();
    return complete;
}

void DataProcessorOctave::StoreValues() {
    if (values.empty() || !octaveBuffer || !octaveBuffer->Bands()) return;
    // Computed from the stored bands, so it includes the weighting when there is one.
    values[0] = GetOverallFromSpectrum(octaveBuffer->Bands(), bandCount, 0.0);
}

// ---- sound levels -----------------------------------------------------------------------------

bool DataProcessorLevel::Prepare(k2200::DataBuffer* buf, int*, Errors& errors, Errors*) {
    levelBuffer = BufferAs<k2200::DataBufferStatic>(buf, errors);
    return levelBuffer != nullptr;
}

DataProcessorBands::Setup DataProcessorLevel::TypeSetup() const {
    Setup s;
    const k2200::DataCellTypeParam& cell = buffer->CellParams();
    s.bandsPerOctave = int32_t(std::max(cell.GetBandsPerOctave(), 1u));
    s.averagingBase = 64;
    s.weighting = weighting_of(cell);
    return s;
}

DataProcessorBands::Setup DataProcessorEqLevel::TypeSetup() const {
    Setup s = DataProcessorLevel::TypeSetup();
    int32_t seconds = 1;
    buffer->CellParams().GetEqTime(seconds);
    // The base grows with the time: 10 seconds give 640. The upper clamp of 2^24 keeps the product
    // at 2^30, within 32 bits, and the lower one turns 0 or a negative time into 1.
    s.averagingBase = 64u * uint32_t(std::clamp(seconds, 1, 1 << 24));
    return s;
}

bool DataProcessorLevel::Evaluate() {
    OctaveTotals(bands.data(), weights.empty() ? nullptr : weights.data(), int(bandCount), total, weightedTotal);
    const double g = acGains.empty() ? 1.0 : std::fabs(acGains[0]);
    // One number is averaged here instead of the bands: the weighted total when weights exist,
    // otherwise the plain one.
    double value = g * (weights.empty() ? total : weightedTotal);
    // AddEnergy replaces the value with the running average, so the single level is kept for the
    // range update below.
    const double before = value;
    resultAverager.AddEnergy(&value);
    header.avgCount = resultAverager.Folded();
    const bool complete = ResultComplete();
    std::lock_guard<std::recursive_mutex> guard(buffer->Mutex());
    header.valueCount = 1;
    levelBuffer->value = value;
    StoreReading(complete, true);
    levelBuffer->UpdateAverageRange(before);
    return complete;
}

void DataProcessorLevel::StoreValues() {
    if (!values.empty() && levelBuffer) values[0] = {levelBuffer->value, 0.0};
}

} // namespace SignalAnalysis
