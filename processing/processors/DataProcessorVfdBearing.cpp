/*
 * Turns the stored FFT lines of other processors into a second, filtered line record and into one
 * averaged level. Both classes bind to their buffer in Prepare, add their sources in
 * AttachToModul, and fail there if Prepare found no suitable buffer. OnSourceStored copies a
 * source's lines into member vectors, and ProcessSources later computes from these copies and
 * stores the result under the own buffer's mutex. The value processor uses the line processor's
 * output as its second source.
 */
#include "processing/processors/DataProcessorVfdBearing.h"

#include <algorithm>
#include <cmath>

#include "core/buffers/LineBuffers.h"
#include "core/buffers/TrendBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "settings/store/InstrumentGlobals.h"

namespace SignalAnalysis {

namespace {

double band_rms(const std::vector<double>& lines, uint32_t start, uint32_t count, double enbw) {
    const size_t end = std::min<size_t>(lines.size(), size_t(start) + count);
    double sum = 0.0;
    for (size_t i = start; i < end; ++i) sum += lines[i] * lines[i];
    return std::sqrt(sum / enbw);
}

} // namespace

// ---- the median-filtered lines ------------------------------------------------------------

DataProcessorVfdBearingSpec::DataProcessorVfdBearingSpec() = default;
DataProcessorVfdBearingSpec::~DataProcessorVfdBearingSpec() = default;

bool DataProcessorVfdBearingSpec::Prepare(k2200::DataBuffer* buf, int*, Errors& errors, Errors*) {
    specBuffer = BufferAs<k2200::DataBufferSpec>(buf, errors);
    return specBuffer != nullptr;
}

// The source cell is this cell with the type alone changed, so both records share line spacing and
// count.
bool DataProcessorVfdBearingSpec::AttachToModul(HwModul* m, int*, Errors&, int) {
    if (!specBuffer) return false;
    k2200::DataCellTypeParam cell = specBuffer->CellParams();
    cell.type = k2200::DataType::Spec;
    source = dynamic_cast<k2200::DataBufferSpec*>(AddSourceFromModul(m, cell, {{0, 0}}));
    if (!source) return false;
    const double step = source->CellParams().GetAbscissaStep();
    const double half = ::InstrumentGlobals::Global().bearMedianMaskHalfSizeHz;
    // The half-width in Hz becomes a number of lines: 10 Hz at a step of 4 Hz is 2.5, rounded to
    // 3, which makes a mask of 7 lines. A step of zero or a quotient that is not finite gives 0,
    // and the clamp keeps the result within int32_t.
    const int32_t m2 = step > 0 && std::isfinite(half / step) ? int32_t(std::lround(std::clamp(half / step, 0.0, 1e6))) : 0;
    median = std::make_unique<MedianFilter>(m2, 50);
    return true;
}

// A null array leaves its vector empty. The store flag is copied too, because ProcessSources takes
// its own end of reading from it.
void DataProcessorVfdBearingSpec::OnSourceStored(size_t) {
    sourceStored = source->storeFlag;
    const uint32_t n = source->ValueCount();
    const double* a = source->Spectrum();
    const double* p = source->Spectrum2();
    amplitudes.assign(a ? a : nullptr, a ? a + n : nullptr);
    phases.assign(p ? p : nullptr, p ? p + n : nullptr);
}

bool DataProcessorVfdBearingSpec::ProcessSources() {
    MergeSourceHeaders();
    finished = sourceStored;
    {
        std::lock_guard<std::recursive_mutex> guard(buffer->Mutex());
        // Without averages in the merged header the lines already in the buffer stay as they are.
        if (header.avgCount != 0) {
            const uint32_t n = uint32_t(amplitudes.size());
            specBuffer->Allocate(n);
            if (n > 0) {
                median->Filter(amplitudes.data(), specBuffer->Spectrum(), int(n));
                // Only amplitudes pass the median; phases are copied unchanged.
                std::copy(phases.begin(), phases.end(), specBuffer->Spectrum2());
            }
            header.valueCount = n;
        }
        StoreReading(finished, false);
    }
    if (finished) ResetReading();
    return finished;
}

void DataProcessorVfdBearingSpec::StoreValues() {
    if (values.empty() || !specBuffer || !specBuffer->Spectrum()) return;
    values[0] = GetOverallFromSpectrum(specBuffer->Spectrum(), specBuffer->ValueCount(), 0.0);
}

// ---- the bearing value ---------------------------------------------------------------------

DataProcessorVfdBearing::DataProcessorVfdBearing() = default;
DataProcessorVfdBearing::~DataProcessorVfdBearing() = default;

// Plain and filtered cells carry the same parameters and differ in type alone, so their lines can
// be compared index by index. The averages multiply, and zero in either factor counts as one: 2
// and 0 give 2.
k2200::DataCellTypeParam DataProcessorVfdBearing::SourceCell(const k2200::DataCellTypeParam& vfd, bool filteredLines) {
    k2200::DataCellTypeParam cell = k2200::DataCellTypeParam::Default();
    cell.SetType(k2200::DataType::Spec, 0, true);
    if (auto* spec = std::get_if<k2200::SpecParams>(&cell.params)) {
        spec->fmax = 25600.0f;
        spec->fs = 65536.0f;
        if (const auto* v = std::get_if<k2200::VfdBearingParams>(&vfd.params)) {
            spec->channel = v->channel;
            spec->fmin = v->fmin;
            spec->unit = v->unit;
            spec->avgnum = std::max<uint32_t>(spec->avgnum, 1) * std::max<uint32_t>(v->avgnum, 1);
        }
    }
    if (filteredLines) cell.type = k2200::DataType::VfdBearingSpec;
    return cell;
}

bool DataProcessorVfdBearing::Prepare(k2200::DataBuffer* buf, int*, Errors& errors, Errors*) {
    valueBuffer = BufferAs<k2200::DataBufferStatic>(buf, errors);
    return valueBuffer != nullptr;
}

bool DataProcessorVfdBearing::AttachToModul(HwModul* m, int*, Errors&, int) {
    if (!valueBuffer) return false;
    const k2200::DataCellTypeParam& own = valueBuffer->CellParams();
    const k2200::DataCellTypeParam plainCell = SourceCell(own, false);
    // The plain source must be added first, since OnSourceStored takes index 0 for it and any
    // other index for the filtered one.
    plain = dynamic_cast<k2200::DataBufferSpec*>(AddSourceFromModul(m, plainCell, {{0, 0}}));
    if (!plain) return false;
    filtered = dynamic_cast<k2200::DataBufferSpec*>(AddSourceFromModul(m, SourceCell(own, true), {}));
    if (!filtered) return false;
    bandStart = 0;
    enbw = plainCell.GetWindowEnbw();
    // Written as a negated comparison so that NaN also falls back to 1; band_rms divides by this
    // value.
    if (!(enbw > 0)) enbw = 1.0;
    const uint32_t* avg = own.GetAvgNum();
    const uint32_t count = avg && *avg > 0 ? *avg : 1;
    k2200::StatAveragingTypes statType{};
    const int32_t type = own.GetStatAvgType(statType) ? int32_t(statType) : 0;
    averager = CreateAvgStat(count, type, 0, ::InstrumentGlobals::Global().floatingAvg);
    return true;
}

void DataProcessorVfdBearing::ResetReading() {
    if (averager) averager->Restart();
}

void DataProcessorVfdBearing::OnSourceStored(size_t index) {
    k2200::DataBuffer* b = index == 0 ? plain : filtered;
    std::vector<double>& out = index == 0 ? plainLines : filteredLines;
    const uint32_t n = b->ValueCount();
    const double* v = static_cast<k2200::DataBufferSpec*>(b)->Spectrum();
    out.assign(v ? v : nullptr, v ? v + n : nullptr);
}

bool DataProcessorVfdBearing::ProcessSources() {
    MergeSourceHeaders();
    // With no averages in the header the reading still ends, and the previous value is stored
    // again.
    bool complete = true;
    if (header.avgCount != 0) {
        // The band is every line of the plain record.
        bandLines = uint32_t(plainLines.size());
        const double b = band_rms(plainLines, bandStart, bandLines, enbw);
        const double a = band_rms(filteredLines, bandStart, bandLines, enbw);
        // Strong single lines raise b but hardly a: with b = 5 and a = 2 the result is 2. Where
        // the median lifts the level above the plain one, the plain level stands.
        double v = std::min(a, b);
        AvgStat<double>& avg = *averager;
        // The call replaces v by the running average, so the averaged level is what gets stored.
        avg.AddToReading(v);
        value = v;
        header.avgCount = avg.done;
        complete = avg.done >= avg.count;
    }
    finished = complete;
    {
        std::lock_guard<std::recursive_mutex> guard(buffer->Mutex());
        valueBuffer->value = value;
        StoreReading(finished, false);
        valueBuffer->UpdateAverageRange(value);
        if (finished && IsResultDumpOpen()) WriteResultDump();
    }
    if (finished) ResetReading();
    return finished;
}

void DataProcessorVfdBearing::StoreValues() {
    if (!values.empty()) values[0] = {value, 0.0};
}

} // namespace SignalAnalysis
