/*
 * Keeps a measurement in progress in a data buffer and offers its header, parameters, sensors and
 * channels through IRecord. The Binder base makes the buffer from the cell and allocates it; the
 * derived constructors then cast that same buffer to the type they need, so they depend on the
 * base having run. Values go in through ChannelForWrite and come out through Channel, either as
 * plain members of the buffer or, for the frequency response, through numbered view operations.
 * Refresh belongs after a change of sensors, because the views are rebuilt from them.
 */
#include "modules/zev/Binders.h"

#include <stdexcept>

#include "core/buffers/FrespBuffers.h"
#include "core/buffers/TrendBuffers.h"
#include "core/params/GraphPropertiesGlobals.h"
#include "core/records/DataCell.h"
#include "core/signals/SignalView.h"

namespace zev {

namespace {

// The view operations of the frequency-response buffer: channel 0 of the
// real, imaginary and coherence views and of the input amplitude spectrum,
// read, and resized for writing.
constexpr int kReadViews[3] = {70, 72, 78};
// Index i must mean the same channel here and in kReadViews, since Channel(i) and
// ChannelForWrite(i) use the same index on the two tables.
constexpr int kWriteViews[3] = {60, 61, 62};
constexpr int kReferenceRead = 58;
constexpr int kReferenceWrite = 67;

// Throws on a mismatch instead of returning null, so the derived classes can use their typed
// pointer without checking it again.
template <typename Buffer>
Buffer* buffer_as(k2200::DataBuffer& buffer) {
    auto* typed = dynamic_cast<Buffer*>(&buffer);
    if (!typed) throw std::invalid_argument("the cell's type has no binder of this kind");
    return typed;
}

} // namespace

// Input from -180 to 180 stays in that range: 90 becomes -90, -90 becomes 90, and 0 takes the
// second branch to 180.
double turned_phase(double degrees) { return degrees > 0.0 ? degrees - 180.0 : degrees + 180.0; }

// wrapper_ is declared before buffer_ and so exists when GetBuffer runs; the order of the two
// members must stay. buffer_ is a plain pointer that Binder does not delete.
Binder::Binder(const k2200::DataCell& cell, unsigned sensorCount, unsigned channelCount,
               const k2200::GraphPropertiesGlobals* globals)
    : wrapper_(cell, 0), buffer_(wrapper_.GetBuffer()), sensorCount_(sensorCount), channelCount_(channelCount),
      globals_(globals) {
    if (!buffer_) throw std::invalid_argument("the cell's type has no buffer");
    // A negative length counts as 0; cast directly to uint32_t, -1 would ask for over four billion
    // values.
    const int32_t length = Params().GetDataLength();
    buffer_->Allocate(static_cast<uint32_t>(length > 0 ? length : 0));
}

Binder::~Binder() = default;

// The constness of the object picks the overload, so even a pure read through a non-const Binder
// gets the live header.
k2200::MeasHeader& Binder::Header() { return buffer_->LiveHeader(); }
const k2200::MeasHeader& Binder::Header() const { return buffer_->CurrentHeader(); }
k2200::DataCellTypeParam& Binder::Params() { return wrapper_.GetCellTypeParam(); }
const k2200::DataCellTypeParam& Binder::Params() const { return wrapper_.GetCellTypeParam(); }

// The default sensor is static so that the returned reference outlives the call.
const k2200::Sensor& Binder::GetSensor(unsigned i) const {
    static const k2200::Sensor defaultSensor;
    return i < sensorCount_ ? buffer_->GetSensor(i) : defaultSensor;
}

void Binder::SetSensor(unsigned i, const k2200::Sensor& sensor) {
    buffer_->SetSensor(i < sensorCount_ ? i : 0, sensor);
}

unsigned Binder::Length() const {
    const int32_t length = Params().GetDataLength();
    return length > 0 ? static_cast<unsigned>(length) : 0;
}

void Binder::Refresh(bool phaseAgainstRotation) {
    buffer_->SetupViews(phaseAgainstRotation);
    if (globals_) buffer_->ApplyDisplaySettings(*globals_);
}

k2200::Unit Binder::Unit() const {
    const k2200::Unit& named = Params().GetUnitOrNone();
    if (!named.IsNone()) return named;
    // A single deviating sensor gives the empty unit, so a frequency response whose two sensors
    // differ in unit has no common one.
    const k2200::Unit first = GetSensor(0).GetUnit();
    for (unsigned i = 1; i < sensorCount_; ++i)
        if (GetSensor(i).GetUnit() != first) return k2200::Unit();
    return first;
}

int Binder::DetectType() const {
    // 0 means unset at both levels: a cell value of 0 with a globals default of 2 gives 2, and 0
    // without globals gives 3.
    const int32_t own = static_cast<int32_t>(wrapper_.GetCell().graph.detectType());
    if (own != 0) return own;
    if (globals_ && globals_->GetDefaultDetectType() != 0) return globals_->GetDefaultDetectType();
    return 3;
}

// ---- APS ----

BinderAps::BinderAps(const k2200::DataCell& cell, const k2200::GraphPropertiesGlobals* globals)
    : Binder(cell, 1, 2, globals), aps_(buffer_as<k2200::DataBufferAps>(Buffer())) {}

const double* BinderAps::Channel(unsigned i) const {
    return i == 0 ? &aps_->amplitude : i == 1 ? &aps_->phase : nullptr;
}

double* BinderAps::ChannelForWrite(unsigned i) { return i == 0 ? &aps_->amplitude : i == 1 ? &aps_->phase : nullptr; }

void BinderAps::Clear() {
    aps_->amplitude = 0.0;
    aps_->phase = 0.0;
}

void BinderAps::Invert() {
    // The amplitude stays as it is; the statistics are updated last so that they take in the
    // turned phase.
    aps_->phase = turned_phase(aps_->phase);
    aps_->UpdateStatistics();
}

// ---- orders ----

BinderOrda::BinderOrda(const k2200::DataCell& cell, const k2200::GraphPropertiesGlobals* globals)
    : Binder(cell, 1, 2, globals), orda_(buffer_as<k2200::DataBufferOrda>(Buffer())) {}

const double* BinderOrda::Channel(unsigned i) const {
    return i == 0 ? orda_->orderAmplitude.data() : i == 1 ? orda_->orderPhase.data() : nullptr;
}

double* BinderOrda::ChannelForWrite(unsigned i) {
    return i == 0 ? orda_->orderAmplitude.data() : i == 1 ? orda_->orderPhase.data() : nullptr;
}

void BinderOrda::Clear() {
    orda_->orderAmplitude.fill(0.0);
    orda_->orderPhase.fill(0.0);
}

void BinderOrda::Invert() {
    for (double& phase : orda_->orderPhase) phase = turned_phase(phase);
    orda_->UpdateStatistics();
}

// ---- frequency response ----

BinderFresp::BinderFresp(const k2200::DataCell& cell, const k2200::GraphPropertiesGlobals* globals)
    : Binder(cell, 2, 3, globals), fresp_(buffer_as<k2200::DataBufferFresp>(Buffer())) {
    SizeViews();
}

void BinderFresp::SizeViews() {
    for (int op : kWriteViews) fresp_->ResizeData(op, Length());
    fresp_->ResizeData(kReferenceWrite, Length());
}

const double* BinderFresp::Channel(unsigned i) const {
    if (i >= 3) return nullptr;
    const k2200::SignalView* view = fresp_->View(kReadViews[i]);
    return view ? view->Data(0) : nullptr;
}

double* BinderFresp::ChannelForWrite(unsigned i) {
    return i < 3 ? fresp_->ResizeData(kWriteViews[i], Length()) : nullptr;
}

void BinderFresp::Refresh(bool phaseAgainstRotation) {
    // The base rebuilds the views first; sizing them afterwards ensures that they end with the
    // record's length.
    Binder::Refresh(phaseAgainstRotation);
    SizeViews();
}

void BinderFresp::Clear() {
    // Zeroes the three channels only; the reference spectrum keeps its values.
    const unsigned n = Length();
    for (unsigned c = 0; c < 3; ++c)
        if (double* data = ChannelForWrite(c))
            for (unsigned i = 0; i < n; ++i) data[i] = 0.0;
}

void BinderFresp::Invert() {
    const unsigned n = Length();
    // Stops before channel 2, as coherence has no direction. 3 + 4i becomes -3 - 4i: the magnitude
    // stays 5 and the phase turns by 180 degrees.
    for (unsigned c = 0; c < 2; ++c)
        if (double* data = ChannelForWrite(c))
            for (unsigned i = 0; i < n; ++i) data[i] = -data[i];
}

const double* BinderFresp::ReferenceSpectrum() const {
    const k2200::SignalView* view = fresp_->View(kReferenceRead);
    return view ? view->Data(0) : nullptr;
}

double* BinderFresp::ReferenceSpectrumForWrite() { return fresp_->ResizeData(kReferenceWrite, Length()); }

} // namespace zev
