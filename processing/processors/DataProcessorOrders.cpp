/*
 * Turns the records of an order analyser, resampled over whole revolutions, into order amplitudes
 * and phases, one-sided and two-sided order spectra, and plain waveforms. On attaching, a
 * processor asks the module for an analyser, registers what it wants and keeps the returned
 * pointers, which ProcessSources reads again for every record. The order and spectrum processors
 * share AdvanceReading, which averages the speed and decides by count or by time when a reading is
 * complete. They integrate by the speed of the last record, while the waveform has its analyser
 * integrate. A finished reading is saved before the averagers are reset for the next one.
 */
#include "processing/processors/DataProcessorOrders.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "core/buffers/LineBuffers.h"
#include "core/buffers/SignalBuffers.h"
#include "core/buffers/TrendBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/numeric/FftWindowSettings.h"
#include "core/numeric/NumericHelpers.h"
#include "core/records/MeasHeader.h"
#include "core/sensors/SensorHelpers.h"
#include "core/signals/SignalMath.h"
#include "core/units/Phasor.h"
#include "processing/processors/DataProcessorOrdAnalyzer.h"
#include "settings/store/InstrumentGlobals.h"

namespace SignalAnalysis {

namespace {

// The negated comparison also catches NaN, which fails every comparison. Infinities and plus or
// minus DBL_MAX count as invalid too.
bool invalid(double x) { return !(std::fabs(x) < DBL_MAX); }

uint32_t avg_count(const k2200::DataCellTypeParam& cell) {
    const uint32_t* avg = cell.GetAvgNum();
    // A missing or zero count becomes 1, so a target is reached after one record instead of at
    // once.
    return avg && *avg > 0 ? *avg : 1u;
}

} // namespace

// ---- shared ------------------------------------------------------------------------------

DataProcessorOrdAnalyzer* OrderDependent::AddAnalyzer(HwModul* m, const k2200::DataCellTypeParam& cell,
                                                      const MergePairs& merges) {
    k2200::DataBuffer* b = AddSourceFromModul(m, cell, merges);
    if (!b || sources.empty()) return nullptr;
    // The source just added is the last in the list. The cast gives null when it is no order
    // analyser, and the callers report that as a failed attach.
    return dynamic_cast<DataProcessorOrdAnalyzer*>(sources.back());
}

k2200::DataCellTypeParam OrderDependent::AnalyzerCellFor(uint32_t revolutions, int32_t integration) const {
    const k2200::DataCellTypeParam& cell = buffer->CellParams();
    uint8_t channel = 0;
    cell.GetChannel(channel);
    float fmax = 3200.0f;
    cell.GetFmax(fmax);
    // The frequency 0.0 makes the analyser follow the measured speed. The first channel's gain
    // goes into the analyser, so its records arrive scaled and must not be scaled again here.
    return MakeOrderAnalyzerCell(channel, fmax, revolutions, 0.0, acGains.empty() ? 1.0 : acGains[0], integration);
}

// Integrates or differentiates a single amplitude by its angular frequency. With omega 10 a value
// of 100 becomes 10 for order 1, 1 for order 2 and 1000 for order -1. Order 0 leaves it alone even
// at standstill.
bool OrderDependent::IntegrateBySpeed(double& value, double omega, int order) {
    if (order == 0) return true;
    // Without a usable speed there is no frequency to divide by, so the result is the no-value
    // sentinel and not an infinity.
    if (!(omega > DBL_MIN) || invalid(omega)) {
        value = k2200::invalid_value();
        return false;
    }
    // The sentinel passes through unscaled, otherwise the division would turn it into an
    // ordinary-looking number.
    if (invalid(value)) return true;
    switch (order) {
    case 1: value /= omega; return true;
    case 2: value /= omega * omega; return true;
    case -1: value *= omega; return true;
    case -2: value *= omega * omega; return true;
    default: return false;
    }
}

void OrderDependent::SetupDuration() {
    // The duration is unsigned; clamping it to INT64_MAX keeps a very long one from turning
    // negative in the signed field.
    recordDuration = int64_t(std::min<uint64_t>(buffer->CellParams().GetDensityDuration100ns(), INT64_MAX));
    minBlocks = header.avgCount + 1;
}

// In a timed reading the clock ends the averaging, so the count is reduced to 1 and has no say.
uint32_t OrderDependent::AverageTarget() const { return Timed() ? 1u : avg_count(buffer->CellParams()); }

bool OrderDependent::AdvanceReading(AvgSpecLinear& speedAverager, uint32_t target) {
    if (Timed()) {
        // The reading began with its first record, not with this one.
        if (speedAverager.Folded() == 0)
            readingStart = header.startTime;
        else
            header.startTime = readingStart;
    }
    bool complete = false;
    UpdateSpeed(speedAverager, target, complete);
    if (!Timed()) return complete;
    // Open until the time is up (and at least minBlocks records are in): the
    // state the sources left in finished says nothing about this reading.
    finished = false;
    UpdateRecordTime();
    return finished;
}

void OrderDependent::UpdateSpeed(AvgSpecLinear& averager, uint32_t target, bool& complete) {
    double s = header.speed;
    // The averager works on a copy and hands back the running average, which then replaces the
    // record's own speed in the header.
    averager.Add(&s, 1);
    header.speed = s;
    // The count is never below 1, so with a target of 1 every record completes its reading. With a
    // target of 3 the third one does.
    header.avgCount = uint32_t(std::max(averager.Folded(), 1));
    complete = header.avgCount >= target;
}

// ---- orders ------------------------------------------------------------------------------

DataProcessorOrdaNew::DataProcessorOrdaNew() = default;
DataProcessorOrdaNew::~DataProcessorOrdaNew() = default;

bool DataProcessorOrdaNew::Prepare(k2200::DataBuffer* buf, int*, Errors& errors, Errors*) {
    ordaBuffer = BufferAs<k2200::DataBufferOrda>(buf, errors);
    return ordaBuffer != nullptr;
}

bool DataProcessorOrdaNew::AttachToModul(HwModul* m, int* errorCode, Errors& errors, int) {
    const k2200::DataCellTypeParam& cell = buffer->CellParams();
    const k2200::OrdersParam* op = cell.GetOrdersParam();
    halfOrder = op && op->halfOrder;
    // Order k is kept at index k, and index 0 is reserved for the half order, so the highest order
    // that fits is kOrders - 1.
    n = std::min<uint32_t>(op ? op->maxOrder : 10u, k2200::DataBufferOrda::kOrders - 1);
    uint32_t revolutions = 4;
    cell.GetResolution(revolutions);
    revolutions = std::max<uint32_t>(revolutions, 1);
    analyzer = AddAnalyzer(m, AnalyzerCellFor(revolutions, 0), {{0, 0}});
    if (!analyzer) {
        errors.push_back("no order analyser");
        if (errorCode) *errorCode = 3;
        return false;
    }
    // Index 0 holds 0.5 when the half order is wanted and otherwise 0.0, which marks the slot as
    // unused; its link then stays null and ProcessSources skips it.
    orders.assign(1, halfOrder ? 0.5 : 0.0);
    for (uint32_t k = 1; k <= n; ++k) orders.push_back(double(k));
    k2200::SpecWindowSettings window;
    window.shift = 0.0f;
    links.assign(orders.size(), nullptr);
    lines.assign(orders.size(), 0);
    for (size_t i = 0; i < orders.size(); ++i) {
        if (!(orders[i] > 0)) continue;
        lines[i] = uint32_t(std::max(k2200::round_mul(revolutions, orders[i]), 0));
        links[i] = analyzer->RegisterValue(window, lines[i], halfOrder ? 2 : 1);
    }
    SetupDuration();
    target = AverageTarget();
    const int kind = k2200::to_basic_avg_type(cell.GetAvgType());
    // With an averaging time every record of the reading is folded in (no
    // wrap after the count) and the range of each order is kept.
    averager.SetWrap(!Timed());
    // There are n + 1 slots because the half-order slot is counted even when unused. The range is
    // kept once a reading can hold more than one record.
    averager.Init(n + 1, target, ::InstrumentGlobals::Global().phaseStabilityCoef, Timed() ? nullptr : &kind,
                  target > 1 || Timed());
    speedAverager.SetUnlimited(Timed());
    speedAverager.Init(int(target), 1);
    speed = analyzer->GetSpeed();
    return true;
}

void DataProcessorOrdaNew::ResetReading() {
    newReading = true;
    trigger.Reset();
    // The order averager and the speed averager restart together, since the average count in the
    // header comes from the speed averager.
    averager.Restart();
    speedAverager.Reset();
}

void DataProcessorOrdaNew::StoreValues() {
    if (values.empty() || !ordaBuffer) return;
    double a[k2200::DataBufferOrda::kOrders] = {};
    // Without the half order the empty slot 0 is left out, so the overall value is formed from
    // order 1 upwards.
    const unsigned first = halfOrder ? 0 : 1;
    unsigned count = 0;
    for (unsigned i = first; i <= n; ++i) {
        const double v = ordaBuffer->orderAmplitude[i];
        // A no-value order counts as zero, so that it does not swamp the overall value of the
        // others. The array cannot overflow, as n is at most kOrders - 1.
        a[count++] = invalid(v) ? 0.0 : v;
    }
    values[0] = GetOverallFromSpectrum(a, count, 0.0);
}

bool DataProcessorOrdaNew::ProcessSources() {
    MergeSourceHeaders();
    const bool complete = AdvanceReading(speedAverager, target);
    // This is the speed of the latest record, read through the analyser's pointer, and not the
    // average that AdvanceReading has just put into the header.
    const double omega = 2.0 * M_PI * (speed ? *speed : 0.0);
    const int order = integrations.empty() ? 0 : integrations[0];
    const bool against = header.IsPhaseAgainstRotation();
    {
        std::lock_guard<std::recursive_mutex> guard(buffer->Mutex());
        ordaBuffer->orderAmplitude.fill(0.0);
        ordaBuffer->orderPhase.fill(0.0);
        for (size_t i = 0; i < orders.size(); ++i) {
            if (!links[i]) continue;
            double a = 0.0, p = 0.0;
            averager.Add(unsigned(i), links[i][0], links[i][1], &a, &p);
            // Each order has its own angular frequency: at 25 Hz, order 2 turns at 2 * pi * 50 =
            // 314.2 rad/s. Just the local copies are integrated, so the averager goes on folding
            // unintegrated values.
            k2200::integrate_phasor(a, p, omega * orders[i], order, against);
            ordaBuffer->orderAmplitude[i] = a;
            ordaBuffer->orderPhase[i] = p;
        }
        // A smallest and largest value are stored when several records can go into the reading.
        // Otherwise the arrays are cleared, so no range of an earlier setup remains.
        if ((target > 1 || Timed()) && averager.Minimum().size() >= orders.size()) {
            ordaBuffer->orderValues3.assign(k2200::DataBufferOrda::kOrders, 0.0);
            ordaBuffer->orderValues4.assign(k2200::DataBufferOrda::kOrders, 0.0);
            for (size_t i = 0; i < orders.size(); ++i) {
                if (!links[i]) continue;
                double lo = averager.Minimum()[i], hi = averager.Maximum()[i];
                IntegrateBySpeed(lo, omega * orders[i], order);
                IntegrateBySpeed(hi, omega * orders[i], order);
                ordaBuffer->orderValues3[i] = lo;
                ordaBuffer->orderValues4[i] = hi;
            }
        } else {
            ordaBuffer->orderValues3.clear();
            ordaBuffer->orderValues4.clear();
        }
        ordaBuffer->UpdateStatistics();
        StoreReading(complete, true);
    }
    // Saving happens after the buffer's lock is released and before ResetReading empties the
    // averagers.
    if (finished && onlineCell) onlineCell->SaveReading();
    // Called once per record, after all its orders have been added, and not once per order.
    averager.NextReading();
    if (finished) ResetReading();
    return complete;
}

// ---- order lines ---------------------------------------------------------------------------

DataProcessorOrdSpecNew::DataProcessorOrdSpecNew() = default;
DataProcessorOrdSpecNew::~DataProcessorOrdSpecNew() = default;

bool DataProcessorOrdSpecNew::Prepare(k2200::DataBuffer* buf, int*, Errors& errors, Errors*) {
    specBuffer = BufferAs<k2200::DataBufferSpec>(buf, errors);
    return specBuffer != nullptr;
}

// Sizes everything that depends on the cell. Both spectrum classes call it before they ask for an
// analyser, because AnalyzerCellFor needs the revolutions worked out here.
void DataProcessorOrdSpecNew::SetupAveragers() {
    const k2200::DataCellTypeParam& cell = buffer->CellParams();
    SetupDuration();
    target = AverageTarget();
    revolutions = std::max<uint32_t>(cell.GetLinesPerOrder(), 1);
    lineCount = dataLength;
    if (lineCount == 0) {
        int32_t lines = 0;
        cell.GetLines(lines);
        // One more than the cell's lines, for the line at zero: 400 lines need 401 entries. A
        // negative count is taken as none.
        lineCount = uint32_t(std::max(lines, 0)) + 1;
    }
    // With an averaging time the reading folds every record in and keeps the
    // smallest and largest power of each line.
    if (Timed())
        averager = std::make_unique<AvgSpecMinMaxAvg>();
    else
        averager = CreateAvgSpec(k2200::to_basic_avg_type(cell.GetAvgType()));
    averager->SetUnlimited(Timed());
    averager->Init(int(target), lineCount);
    phaseAverager.SetResetWhenFull(false);
    phaseAverager.SetAccumulate(Timed());
    phaseAverager.Init(target, int(lineCount));
    speedAverager.SetUnlimited(Timed());
    speedAverager.Init(int(target), 1);
    amplitude.assign(lineCount, 0.0);
    phase.assign(lineCount, 0.0);
    work.assign(lineCount, 0.0);
    float fmin = 0.0f, fmax = 0.0f;
    // Zero in either edge means no cut on that side. An upper edge equal to the table's own limit
    // needs none.
    bandLow = cell.GetFmin(fmin) ? fmin : 0.0;
    bandHigh = cell.GetFmax(fmax) && fmax != cell.GetTableFmax() ? fmax : 0.0;
}

bool DataProcessorOrdSpecNew::AttachToModul(HwModul* m, int* errorCode, Errors& errors, int) {
    SetupAveragers();
    analyzer = AddAnalyzer(m, AnalyzerCellFor(revolutions, 0), {{0, 0}});
    if (!analyzer) {
        errors.push_back("no order analyser");
        if (errorCode) *errorCode = 3;
        return false;
    }
    k2200::SpecWindowSettings window;
    buffer->CellParams().GetWindow(window);
    // Kind 1 asks for complex lines. The multiple 2 raises the analyser's divider, so that it
    // passes no more than every second revolution pulse as a record start.
    spectrum = analyzer->RegisterSpectrum(window, 1, 2);
    speed = analyzer->GetSpeed();
    return true;
}

void DataProcessorOrdSpecNew::ResetReading() {
    newReading = true;
    if (averager) averager->Reset();
    speedAverager.Reset();
    phaseAverager.Reset();
}

void DataProcessorOrdSpecNew::StoreValues() {
    if (!values.empty()) values[0] = GetOverallFromSpectrum(amplitude.data(), lineCount, 0.0);
}

bool DataProcessorOrdSpecNew::ProcessSources() {
    MergeSourceHeaders();
    std::fill(amplitude.begin(), amplitude.end(), 0.0);
    std::fill(phase.begin(), phase.end(), 0.0);
    std::fill(work.begin(), work.end(), 0.0);
    // The analyser may deliver fewer lines than the cell shows, or none before its first record.
    // The lines above k keep the zeros filled in before.
    const uint32_t k = spectrum && spectrum->spectrum ? std::min(spectrum->lines, lineCount) : 0;
    const double* s = k ? spectrum->spectrum : nullptr;
    // Squared magnitudes are averaged and the root is taken afterwards, so amplitudes average by
    // power. A line of (3, 4) enters as 25 and alone comes out as 5.
    for (uint32_t i = 0; i < k; ++i) work[i] = s[2 * i] * s[2 * i] + s[2 * i + 1] * s[2 * i + 1];
    averager->Add(work.data(), lineCount);
    for (uint32_t i = 0; i < lineCount; ++i) amplitude[i] = std::sqrt(work[i]);
    // The constant part is not shown; both its amplitude and its phase are set to zero.
    if (lineCount) amplitude[0] = 0.0;
    if (k) phaseAverager.AddComplex(s, phase.data(), int(k));
    if (lineCount) phase[0] = 0.0;
    const double sp = speed ? *speed : 0.0;
    // Lines are speed / revolutions apart: 25 Hz and 8 revolutions give 3.125 Hz. The first line
    // lies at 0 Hz.
    return Finish(sp / double(revolutions), 0.0);
}

void DataProcessorOrdSpecNew::StoreLines() {
    header.valueCount = lineCount;
    specBuffer->Allocate(lineCount);
    std::copy(amplitude.begin(), amplitude.end(), specBuffer->Spectrum());
    std::copy(phase.begin(), phase.end(), specBuffer->Spectrum2());
    // The ranges are emptied here and filled again in Finish if the averager keeps them, so this
    // has to run before that step.
    specBuffer->spectrum3.clear();
    specBuffer->spectrum4.clear();
}

// Shared end of both spectrum classes: integrates and cuts the averaged lines, stores them and
// closes the reading when it is finished. Step is the line distance in Hz and start the frequency
// of the first line, which is negative for a two-sided spectrum.
bool DataProcessorOrdSpecNew::Finish(double step, double start) {
    const bool complete = AdvanceReading(speedAverager, target);
    const int order = integrations.empty() ? 0 : integrations[0];
    const bool against = header.IsPhaseAgainstRotation();
    auto integrate = [&](std::vector<double>& v) {
        k2200::integrate_spectrum(v.data(), v.size(), step, order, start);
    };
    // Integrating in place does not add up from record to record, since the caller rebuilds
    // amplitude from the averaged powers each time.
    integrate(amplitude);
    if (order != 0)
        for (double& p : phase) p = k2200::integrate_phase(p, order, against);
    auto cut = [&](std::vector<double>& v) {
        // At standstill the step is zero and the edges cannot be turned into line numbers, so
        // nothing is cut.
        if (!(step > 0)) return;
        if (bandLow > 0) {
            const size_t last = std::min(v.size(), size_t(std::floor(bandLow / step)) + 1);
            std::fill(v.begin(), v.begin() + long(last), 0.0);
        }
        if (bandHigh > 0) {
            const size_t first = std::min(v.size(), size_t(std::ceil(bandHigh / step)));
            std::fill(v.begin() + long(first), v.end(), 0.0);
        }
    };
    cut(amplitude);
    {
        std::lock_guard<std::recursive_mutex> guard(buffer->Mutex());
        StoreLines();
        // Averagers that keep no range have shorter arrays here, and then both range spectra stay
        // empty.
        if (averager->Lower().size() >= lineCount && averager->Upper().size() >= lineCount) {
            for (auto* out : {&specBuffer->spectrum3, &specBuffer->spectrum4}) {
                const std::vector<double>& src = out == &specBuffer->spectrum3 ? averager->Lower() : averager->Upper();
                std::vector<double> v(lineCount);
                // The root and the integration go into a new vector, because the averager still
                // needs its own powers for the next record.
                for (uint32_t i = 0; i < lineCount; ++i) v[i] = std::sqrt(src[i]) * MinMaxFactor();
                v[0] = 0.0;
                integrate(v);
                *out = std::move(v);
            }
        }
        specBuffer->RebuildArrays();
        StoreReading(complete, true);
    }
    if (finished && onlineCell) onlineCell->SaveReading();
    if (finished) ResetReading();
    return complete;
}

// ---- full order lines ----------------------------------------------------------------------

DataProcessorOrdFullSpecNew::DataProcessorOrdFullSpecNew() = default;
DataProcessorOrdFullSpecNew::~DataProcessorOrdFullSpecNew() = default;

bool DataProcessorOrdFullSpecNew::AttachToModul(HwModul* m, int* errorCode, Errors& errors, int) {
    SetupAveragers();
    // Two probes are required: the transform combines a sample of each into one complex number.
    if (acChannels.size() < 2 || acGains.size() < 2) {
        errors.push_back("two probe channels needed");
        if (errorCode) *errorCode = 3;
        return false;
    }
    // Each probe's analyser converts its own channel to the cell's unit, so
    // nothing is left to scale between them.
    if (!std::isfinite(acGains[0]) || !std::isfinite(acGains[1]) || acGains[0] == 0.0 || acGains[1] == 0.0) {
        errors.push_back("probe channels do not convert");
        if (errorCode) *errorCode = 4;
        return false;
    }
    unitFactor = 1.0;
    const k2200::DataCellTypeParam& cell = buffer->CellParams();
    uint8_t channel2 = 1;
    cell.GetChannel2(channel2);
    // The second cell differs from the first in channel and gain alone. Equal revolutions and band
    // keep the two records comparable sample by sample.
    k2200::DataCellTypeParam second = AnalyzerCellFor(revolutions, 0);
    if (auto* p = second.Member<k2200::OrderAnalyzerParams>()) {
        p->channel = channel2;
        p->spare = acGains[1];
    }
    k2200::DataCellTypeParam first = AnalyzerCellFor(revolutions, 0);
    analyzer = AddAnalyzer(m, first, {{0, 0}});
    analyzer2 = analyzer ? AddAnalyzer(m, second, {{0, 1}}) : nullptr;
    if (!analyzer || !analyzer2) {
        errors.push_back("no order analyser");
        if (errorCode) *errorCode = 3;
        return false;
    }
    k2200::SpecWindowSettings window;
    cell.GetWindow(window);
    // Kind 0, unlike the one-sided spectrum: this class reads the samples of both records and does
    // its own complex transform.
    spectrum = analyzer->RegisterSpectrum(window, 0, 2);
    spectrum2 = analyzer2->RegisterSpectrum(window, 0, 2);
    speed = analyzer->GetSpeed();
    return true;
}

bool DataProcessorOrdFullSpecNew::BeginMeasuring(int flag) {
    const double a = buffer->GetSensor(0).angle, b = buffer->GetSensor(1).angle;
    // The sines and cosines are worked out again just when a sensor angle has changed since the
    // last start.
    if (a != angleA || b != angleB) {
        angleA = a;
        angleB = b;
        anglesUsable = k2200::is_valid_angle(a) && k2200::is_valid_angle(b);
        if (anglesUsable) {
            sinA = std::sin(a * M_PI / 180.0);
            cosA = std::cos(a * M_PI / 180.0);
            sinB = std::sin(b * M_PI / 180.0);
            cosB = std::cos(b * M_PI / 180.0);
            sinAB = std::sin((a - b) * M_PI / 180.0);
            // The conversion divides by this sine, so probes too close to one line are refused.
            // The limit of 0.5 admits 30 to 150 degrees between them: 90 degrees gives 1, while 20
            // degrees gives 0.34 and is not used.
            anglesUsable = std::fabs(sinAB) >= 0.5;
        }
    }
    return DataProcessorOrdSpecNew::BeginMeasuring(flag);
}

void DataProcessorOrdFullSpecNew::ResetReading() {
    DataProcessorOrdSpecNew::ResetReading();
    trigger.Reset();
}

bool DataProcessorOrdFullSpecNew::ProcessSources() {
    MergeSourceHeaders();
    const uint32_t n1 = spectrum ? spectrum->sampleCount : 0, n2 = spectrum2 ? spectrum2->sampleCount : 0;
    const uint32_t count = std::min(n1, n2);
    // The transform length is the largest power of two that both records can fill: 1000 common
    // samples give 512.
    int n = 1;
    while (n * 2 <= int(count)) n *= 2;
    const uint32_t centre = lineCount / 2;
    // Lines on each side of the centre, limited by the display and by the transform. With 801
    // lines and 512 points it is min(400, 256) = 256.
    const uint32_t half = std::min<uint32_t>(centre, uint32_t(n / 2));
    std::fill(amplitude.begin(), amplitude.end(), 0.0);
    std::fill(phase.begin(), phase.end(), 0.0);
    std::fill(work.begin(), work.end(), 0.0);
    // A count of at least 2 proves that both outputs exist, so it has to be tested before their
    // samples are read.
    bool usable = anglesUsable && count >= 2 && spectrum->samples && spectrum2->samples;
    if (usable) {
        xRe.assign(size_t(n), 0.0);
        xIm.assign(size_t(n), 0.0);
        outRe.assign(size_t(n), 0.0);
        outIm.assign(size_t(n), 0.0);
        const double* s1 = spectrum->samples;
        const double* s2 = spectrum2->samples;
        for (int i = 0; i < n && usable; ++i) {
            // One no-value sample would spread over every line of the transform, so the whole
            // record is given up.
            if (invalid(s1[i]) || invalid(s2[i])) {
                usable = false;
                break;
            }
            // Solves the two probe directions for orthogonal axes, one as real and one as
            // imaginary part. With probes at 90 and 0 degrees sinAB is 1, and the pair becomes
            // (-s1, -s2).
            xRe[size_t(i)] = (s2[i] * cosA - s1[i] * cosB) / sinAB;
            xIm[size_t(i)] = (s1[i] * sinB - s2[i] * sinA) / sinAB;
        }
    }
    if (!usable) {
        // No transform: the reading holds no value.
        std::fill(amplitude.begin(), amplitude.end(), k2200::invalid_value());
        std::fill(phase.begin(), phase.end(), k2200::invalid_value());
        // The record still counts towards the end of the reading, though nothing is added to the
        // line averagers.
        const bool complete = AdvanceReading(speedAverager, target);
        {
            std::lock_guard<std::recursive_mutex> guard(buffer->Mutex());
            StoreLines();
            specBuffer->RebuildArrays();
            StoreReading(complete, true);
        }
        if (finished && onlineCell) onlineCell->SaveReading();
        if (finished) ResetReading();
        return complete;
    }
    fft.Prepare(n);
    fft.Forward(xRe.data(), xIm.data(), outRe.data(), outIm.data(), n);
    const bool flip = header.IsPhaseAgainstRotation();
    auto at = [&](uint32_t line, bool forward) { return forward != flip ? centre + line : centre - line; };
    for (uint32_t k = 0; k <= half && centre + k < lineCount; ++k) {
        work[at(k, true)] = outRe[k] * outRe[k] + outIm[k] * outIm[k];
        if (k > 0) {
            // Negative frequencies sit at the end of the transform: with 512 points the reverse
            // partner of bin 3 is bin 509.
            const size_t r = size_t(n) - k;
            work[at(k, false)] = outRe[r] * outRe[r] + outIm[r] * outIm[r];
        }
    }
    averager->Add(work.data(), lineCount);
    for (uint32_t i = 0; i < lineCount; ++i) amplitude[i] = std::sqrt(work[i]) * MinMaxFactor();
    if (half > 0) {
        const size_t r = size_t(n) - half;
        if (!flip) {
            phaseAverager.AddTwoSided(outRe.data() + 1, outIm.data() + 1, outRe.data() + r, outIm.data() + r,
                                      phase.data(), int(centre), int(half));
        } else {
            // Reverse orders above the centre, forward ones below: both halves
            // in the order the lines take.
            xRe.assign(4 * size_t(half), 0.0);
            double* upRe = xRe.data();
            double* upIm = upRe + half;
            double* downRe = upIm + half;
            double* downIm = downRe + half;
            for (uint32_t k = 1; k <= half; ++k) {
                upRe[k - 1] = outRe[size_t(n) - k];
                upIm[k - 1] = outIm[size_t(n) - k];
                // The lower side runs from the outermost line inwards, as in the branch above.
                // With half 3 and 512 points, the upper side takes bins 511, 510, 509 and the
                // lower one 3, 2, 1.
                downRe[k - 1] = outRe[half + 1 - k];
                downIm[k - 1] = outIm[half + 1 - k];
            }
            phaseAverager.AddTwoSided(upRe, upIm, downRe, downIm, phase.data(), int(centre), int(half));
        }
    }
    const double sp = speed ? *speed : 0.0;
    const double step = sp / double(revolutions);
    // Frequency of the first line: with centre 400, 25 Hz and 8 revolutions it is -1250 Hz, moved
    // by header.spectrumValue times the speed.
    const bool ok = Finish(step, -double(centre) * step + sp * header.spectrumValue);
    return ok;
}

// ---- resampled record ------------------------------------------------------------------------

DataProcessorOrdTime::DataProcessorOrdTime() = default;
DataProcessorOrdTime::~DataProcessorOrdTime() = default;

bool DataProcessorOrdTime::Prepare(k2200::DataBuffer* buf, int*, Errors& errors, Errors*) {
    timeBuffer = BufferAs<k2200::DataBufferTime>(buf, errors);
    return timeBuffer != nullptr;
}

bool DataProcessorOrdTime::AttachToModul(HwModul* m, int* errorCode, Errors& errors, int) {
    uint32_t revolutions = 1;
    buffer->CellParams().GetResolution(revolutions);
    revolutions = std::max<uint32_t>(revolutions, 1);
    // Integration is left to the analyser's stream here, because samples in time have no single
    // frequency to divide by as order lines do.
    analyzer = AddAnalyzer(m, AnalyzerCellFor(revolutions, integrations.empty() ? 0 : integrations[0]), {{0, 0}});
    if (!analyzer) {
        errors.push_back("no order analyser");
        if (errorCode) *errorCode = 3;
        return false;
    }
    k2200::SpecWindowSettings window;
    window.kind = k2200::WinRectangular;
    record = analyzer->RegisterSpectrum(window, 0, 2);
    return true;
}

void DataProcessorOrdTime::ResetReading() {
    newReading = true;
    trigger.Reset();
}

void DataProcessorOrdTime::StoreValues() {
    if (values.empty() || !timeBuffer) return;
    const uint32_t count = std::min(header.valueCount, timeBuffer->Allocated());
    double sum = 0.0;
    for (uint32_t i = 0; i < count; ++i) sum += timeBuffer->Samples()[i] * timeBuffer->Samples()[i];
    // Root mean square of the stored samples, or 0 for an empty record.
    values[0] = {count ? std::sqrt(sum / count) : 0.0, 0.0};
}

bool DataProcessorOrdTime::ProcessSources() {
    MergeSourceHeaders();
    // The analyser's own copy of the record: the shared one may have been
    // windowed in place for another dependent.
    const auto* source = dynamic_cast<const k2200::DataBufferTime*>(sourceBuffers.empty() ? nullptr
                                                                                           : sourceBuffers[0]);
    // Takes no more than both the source buffer and the registered record hold. If either is
    // missing the count is 0, and an empty reading is stored.
    const uint32_t count = source ? std::min(source->Allocated(), record ? record->sampleCount : 0u) : 0u;
    header.valueCount = count;
    header.avgCount = 1;
    {
        std::lock_guard<std::recursive_mutex> guard(buffer->Mutex());
        timeBuffer->Allocate(count);
        if (count) std::copy_n(source->Samples(), count, timeBuffer->Samples());
        timeBuffer->UpdateStatistics();
        // Every record is a complete reading of its own; waveforms are not averaged here.
        StoreReading(true, false);
    }
    if (finished && onlineCell) onlineCell->SaveReading();
    if (finished) ResetReading();
    return true;
}

} // namespace SignalAnalysis
