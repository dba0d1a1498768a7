/*
 * Turns stored readings of source processors into two derived results: the averaged amplitude and
 * phase of one order, and the ratio, phase difference and coherence of two such readings. In both
 * classes AttachToModul creates the sources and sets up the averagers, ProcessSources folds in the
 * sources' current values, and ResetReading clears the averages for the next reading. The order
 * processor reads through pointers obtained from its analyser, while the phase shift works on
 * copies taken in OnSourceStored. Results go into the buffer under its lock, and the online cell
 * is served after the lock is released.
 */
#include "processing/processors/DataProcessorAps.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/buffers/TrendBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/numeric/FftWindowSettings.h"
#include "core/numeric/NumericHelpers.h"
#include "core/records/MeasHeader.h"
#include "core/records/ProjectItem.h"
#include "core/units/Phasor.h"
#include "processing/processors/DataProcessorOrdAnalyzer.h"
#include "settings/store/InstrumentGlobals.h"

namespace SignalAnalysis {

namespace {

// True for NaN and infinities as well as for plus or minus DBL_MAX, because every comparison with
// NaN is false.
bool invalid(double x) { return !(std::fabs(x) < DBL_MAX); }

} // namespace

// ---- one order -----------------------------------------------------------------------------

DataProcessorApsNew::DataProcessorApsNew() = default;
DataProcessorApsNew::~DataProcessorApsNew() = default;

// ProcessSources uses the typed pointer without a test, so it relies on this having succeeded.
bool DataProcessorApsNew::Prepare(k2200::DataBuffer* buf, int*, Errors& errors, Errors*) {
    apsBuffer = BufferAs<k2200::DataBufferAps>(buf, errors);
    return apsBuffer != nullptr;
}

bool DataProcessorApsNew::AttachToModul(HwModul* m, int* errorCode, Errors& errors, int) {
    const k2200::DataCellTypeParam& cell = buffer->CellParams();
    uint8_t channel = 0;
    cell.GetChannel(channel);
    float fmax = 3200.0f;
    cell.GetFmax(fmax);
    uint32_t revolutions = 4;
    cell.GetResolution(revolutions);
    revolutions = std::max<uint32_t>(revolutions, 1);
    double frequency = 0.0;
    cell.GetFrequency(frequency);
    const k2200::DataCellTypeParam aux = MakeOrderAnalyzerCell(channel, fmax, revolutions, frequency,
                                                                acGains.empty() ? 1.0 : acGains[0], 0);
    // The short circuit matters: sources.back() is read only after a source was added, and the
    // cast then confirms that it is an order analyser.
    if (!AddSourceFromModul(m, aux, {{0, 0}}) ||
        !(analyzer = dynamic_cast<DataProcessorOrdAnalyzer*>(sources.back()))) {
        errors.push_back("no order analyser");
        if (errorCode) *errorCode = 3;
        return false;
    }
    float o = 1.0f;
    order = cell.GetOrder(o) && o > 0 ? double(o) : 1.0;
    wholeOrder = order == std::floor(order);
    line = uint32_t(std::max(k2200::round_mul(revolutions, order), 0));
    k2200::SpecWindowSettings window;
    window.shift = 0.0f;
    // Both pointers are kept and read again in each ProcessSources call, so the analyser's storage
    // has to stay in place as long as this processor runs.
    value = analyzer->RegisterValue(window, line, 1);
    speed = analyzer->GetSpeed();
    const uint32_t* avg = cell.GetAvgNum();
    averages = avg && *avg > 0 ? *avg : 1u;
    const int kind = k2200::to_basic_avg_type(cell.GetAvgType());
    valueAverager.Init(1, averages, ::InstrumentGlobals::Global().phaseStabilityCoef, &kind, false);
    speedAverager.Init(1, averages, BlockAverager::Linear, false);
    return true;
}

void DataProcessorApsNew::ResetReading() {
    newReading = true;
    trigger.Reset();
    speedAverager.Reset();
    valueAverager.Restart();
}

// The polar result becomes one real and imaginary pair. An invalid real part is replaced by (0,
// 0), so that it does not reach the value list.
void DataProcessorApsNew::StoreValues() {
    if (values.empty() || !apsBuffer) return;
    const std::complex<double> z = k2200::phasor_from_polar(apsBuffer->amplitude, apsBuffer->phase);
    values[0] = invalid(z.real()) ? std::make_pair(0.0, 0.0) : std::make_pair(z.real(), z.imag());
}

bool DataProcessorApsNew::ProcessSources() {
    MergeSourceHeaders();
    const double re = value ? value[0] : k2200::invalid_value();
    const double im = value ? value[1] : k2200::invalid_value();
    double a = 0.0, p = 0.0;
    valueAverager.Add(0, re, im, &a, &p);
    // Speed counts as revolutions per second here: 25 with order 2 gives about 314 rad/s. Without
    // a speed pointer omega is 0.
    const double omega = (speed ? *speed : 0.0) * order * 2.0 * M_PI;
    const int integration = integrations.empty() ? 0 : integrations[0];
    const bool against = header.IsPhaseAgainstRotation();
    k2200::integrate_phasor(a, p, omega, integration, against);
    // The phase is dropped only after the integration, which takes amplitude and phase together
    // and changes them in place.
    if (!wholeOrder) p = k2200::invalid_value();
    double s = header.speed;
    speedAverager.AddLinear(&s);
    header.speed = s;
    header.avgCount = speedAverager.Folded();
    // With a Count of 4, a Folded of 3 leaves the reading open and 4 completes it; an exponential
    // average never completes.
    const bool done = !(speedAverager.GetMode() == BlockAverager::Exponential ||
                        speedAverager.Folded() < speedAverager.Count());
    // The magnitude of this frame alone, before averaging, feeds the average range; 3 and 4 give
    // 5. It gets the same integration as the average so that both are in the same quantity.
    double raw = invalid(re) || invalid(im) ? k2200::invalid_value() : std::hypot(re, im);
    double rawPhase = 0.0;
    k2200::integrate_phasor(raw, rawPhase, omega, integration, against);
    {
        std::lock_guard<std::recursive_mutex> guard(buffer->Mutex());
        // Amplitude and phase must be in the buffer before StoreReading, since a dependent phase
        // shift copies them from there during the store.
        apsBuffer->amplitude = a;
        apsBuffer->phase = p;
        StoreReading(done, true);
        apsBuffer->UpdateAverageRange(raw);
    }
    // finished is read after the store, and the online cell is served before ResetReading prepares
    // the next reading.
    if (finished && onlineCell) onlineCell->SaveReading();
    valueAverager.NextReading();
    if (finished) ResetReading();
    return done;
}

// ---- phase shift -----------------------------------------------------------------------------

DataProcessorPhaseShift::DataProcessorPhaseShift() = default;
DataProcessorPhaseShift::~DataProcessorPhaseShift() = default;

bool DataProcessorPhaseShift::Prepare(k2200::DataBuffer* buf, int*, Errors& errors, Errors*) {
    shiftBuffer = BufferAs<k2200::DataBufferPhaseShift>(buf, errors);
    return shiftBuffer != nullptr;
}

bool DataProcessorPhaseShift::AttachToModul(HwModul* m, int* errorCode, Errors& errors, int) {
    const k2200::DataCellTypeParam& cell = buffer->CellParams();
    const k2200::PhaseShiftParams* ps = cell.Member<k2200::PhaseShiftParams>();
    if (acChannels.size() < 2 || !ps) {
        errors.push_back("two channels needed");
        if (errorCode) *errorCode = 3;
        return false;
    }
    const uint32_t itemAverages = std::max<uint32_t>(buffer->Item().Cell().readingsPerStart, 1);
    const uint8_t channels[2] = {ps->channel, ps->channel2};
    for (int i = 0; i < 2; ++i) {
        k2200::DataCellTypeParam aux;
        aux.SetType(k2200::DataType::Aps, 0, true);
        if (k2200::ApsParams* a = aux.Member<k2200::ApsParams>()) {
            a->channel = channels[i];
            // Each source averages over all readings of a start: avgnum 4 with 3 readings per
            // start gives 12. An avgnum of 0 counts as 1.
            a->avgnum = std::max<uint32_t>(ps->avgnum, 1) * itemAverages;
            a->order = ps->order;
            a->resolution = ps->resolution;
            a->frequency = ps->frequency;
            a->fmax = ps->fmax;
            if (const k2200::Unit* u = cell.GetUnit())
                a->unit = *u;
            else if (hasSourceUnit)
                a->unit = sourceUnit;
        }
        k2200::DataBuffer* b = AddSourceFromModul(m, aux, {{0, i}});
        // A null buffer fails this cast too, so a source that could not be made and one of another
        // type end in the same error.
        if (!dynamic_cast<k2200::DataBufferAps*>(b)) {
            errors.push_back("no APS reading");
            if (errorCode) *errorCode = 3;
            return false;
        }
    }
    target = std::max<uint32_t>(ps->avgnum, 1);
    averager.Init(target);
    count = 0;
    return true;
}

void DataProcessorPhaseShift::ResetReading() {
    averager.Reset();
    count = 0;
}

void DataProcessorPhaseShift::StoreValues() {
    if (values.empty() || !shiftBuffer) return;
    const std::complex<double> z = k2200::phasor_from_polar(shiftBuffer->shift1, shiftBuffer->shift2);
    values[0] = invalid(z.real()) ? std::make_pair(0.0, 0.0) : std::make_pair(z.real(), z.imag());
}

// Copying here lets ProcessSources work later without locking the source buffers. An unknown index
// or another buffer type leaves the previous copies unchanged.
void DataProcessorPhaseShift::OnSourceStored(size_t index) {
    // Inside the source's store, its buffer locked by it.
    if (index >= 2) return;
    const auto* aps = dynamic_cast<const k2200::DataBufferAps*>(sourceBuffers[index]);
    if (!aps) return;
    amplitude[index] = aps->amplitude;
    phase[index] = aps->phase;
}

bool DataProcessorPhaseShift::ProcessSources() {
    MergeSourceHeaders();
    // A phase above 360 degrees on either channel is taken as no usable phase. The averages
    // gathered so far are discarded, and a cleared result is stored as a finished reading with an
    // average count of 0.
    if (phase[0] > 360.0 || phase[1] > 360.0) {
        header.avgCount = 0;
        newReading = true;
        finished = true;
        averager.Reset();
        count = 0;
        {
            std::lock_guard<std::recursive_mutex> guard(buffer->Mutex());
            shiftBuffer->Clear();
            StoreReading(true, false);
        }
        if (onlineCell) onlineCell->SaveReading();
        ResetReading();
        return true;
    }
    double ratio = 0.0, difference = 0.0, coherence = 0.0;
    averager.Add(amplitude[0], phase[0], amplitude[1], phase[1], &ratio, &difference, &coherence);
    // With a target of 3 the count runs 1, 2, 3; the third completes the reading and ResetReading
    // sets it back to 0.
    count = count >= target ? 1 : count + 1;
    // An invalid difference skips the wrapping, so it reaches the buffer still recognisable as
    // invalid.
    if (!invalid(difference)) difference = k2200::wrap_phase_degrees(difference);
    header.avgCount = count;
    const bool done = count >= target;
    // Both flags are set before StoreReading, so the store already sees whether this result
    // completes the reading.
    newReading = finished = done;
    {
        std::lock_guard<std::recursive_mutex> guard(buffer->Mutex());
        shiftBuffer->shift1 = ratio;
        shiftBuffer->shift2 = difference;
        shiftBuffer->shift3 = coherence;
        StoreReading(done, false);
    }
    // Intermediate averages are stored in the buffer as well, but only a completed reading goes to
    // the online cell.
    if (done && onlineCell) onlineCell->SaveReading();
    if (done) ResetReading();
    return done;
}

} // namespace SignalAnalysis
