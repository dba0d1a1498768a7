/*
 * Keeps one frequency-response record as real, imaginary and coherence values per line and derives
 * the shown views through a chain of transforms. Real and imaginary parts become amplitude and
 * phase, these are converted to the target units, and display transforms then apply scale and
 * detection. Setup puts units and axes on the source views, and ApplyDisplay reads those units
 * back, so Setup has to come first. After the lines change, ResetSignalViews fits the time views
 * and spectra to the new count. The Frf form has a ratio branch and its own output spectrum, while
 * Pas uses the ratio's amplitude as the output spectrum.
 */
#include "core/buffers/FrespViews.h"

#include "core/buffers/DataBufferOld.h"
#include "core/cells/GraphSettings.h"
#include "core/numeric/SamplingTables.h"
#include "core/params/GraphPropertiesGlobals.h"
#include "core/signals/SignalAbscissa.h"
#include "core/signals/SignalUnit.h"
#include "core/signals/SignalView.h"
#include "core/signals/TransformAmplDisplayUnit.h"
#include "core/signals/TransformAmplPhase.h"
#include "core/signals/TransformAmplViewUnit.h"
#include "core/signals/TransformFrfViewUnit.h"
#include "core/signals/TransformPhaseViewUnit.h"
#include "core/signals/TransformRealImag.h"
#include "core/buffers/ReadingMath.h"
#include "core/streams/Stream.h"
#include "core/units/DbReference.h"
#include "core/units/UnitConversion.h"
#include "core/units/UnitTable.h"

namespace k2200 {

namespace {

constexpr int32_t kDefaultDetection = 3;
constexpr uint32_t kForceClass = 11;

std::unique_ptr<SignalView> root_view(const char* name) {
    return std::make_unique<SignalView>(name, nullptr);
}

// Returns null for a missing view and for n of 0. The pointer leads into the view's own vector, so
// a later resize of that view can leave it dangling.
double* resize(SignalView* view, size_t n) {
    if (view == nullptr) return nullptr;
    std::vector<double>& data = view->Resize(0, n);
    view->Invalidate(0);
    return data.empty() ? nullptr : data.data();
}

} // namespace

uint32_t fresp_time_length(size_t lines) {
    // Without this test, lines - 1 would wrap to the largest size_t. Otherwise the index of the
    // last line goes to next_range_step, and the fs it gives back is the sample count.
    if (lines == 0) return 0;
    uint32_t fmax = 0, fs = 0;
    next_range_step(static_cast<double>(lines - 1), fmax, fs);
    return fs;
}

FrespViews::FrespViews(Form form) : form_(form) {
    re_ = root_view("Re");
    im_ = root_view("Im");
    coh_ = root_view("Coh");
    tin_ = root_view("Tin");
    tout_ = root_view("Tout");
    ain_ = root_view("Ain");
    if (form_ == Form::Frf) aout_ = root_view("Aout");

    // Each transform takes result views of earlier ones, so the order of construction matters:
    // amplitude and phase first, then unit conversion, then display and real/imaginary. In the Pas
    // form aout_, ratioUnit_ and ratioDisplay_ stay null.
    amplPhase_ = std::make_unique<TransformAmplPhase>(re_.get(), im_.get());
    SignalView* amplitude = amplPhase_->AmplitudeView();
    inUnit_ = std::make_unique<TransformAmplViewUnit>(ain_.get());
    if (form_ == Form::Frf) {
        ratioUnit_ = std::make_unique<TransformFrfViewUnit>(amplitude);
        outUnit_ = std::make_unique<TransformAmplViewUnit>(aout_.get());
        phaseUnit_ = std::make_unique<TransformPhaseViewUnit>(amplPhase_->PhaseView(), ratioUnit_.get());
        ratioDisplay_ = std::make_unique<TransformAmplDisplayUnit>(ratioUnit_->ResultView());
        // Built from the converted amplitude and phase, so views 80 and 81 follow the target unit
        // and phase convention, while 70 and 72 give the stored values.
        realImag_ = std::make_unique<TransformRealImag>(ratioUnit_->ResultView(), phaseUnit_->ResultView());
    } else {
        // The output spectrum referred to the input is the amplitude of the ratio itself.
        amplitude->SetName("Aout");
        outUnit_ = std::make_unique<TransformAmplViewUnit>(amplitude);
        phaseUnit_ = std::make_unique<TransformPhaseViewUnit>(amplPhase_->PhaseView(), outUnit_.get());
        realImag_ = std::make_unique<TransformRealImag>(outUnit_->ResultView(), phaseUnit_->ResultView());
    }
    inDisplay_ = std::make_unique<TransformAmplDisplayUnit>(inUnit_->ResultView());
    outDisplay_ = std::make_unique<TransformAmplDisplayUnit>(outUnit_->ResultView());
}

// Transforms first: they hold pointers to the views, and their own result
// views unlink themselves from the sources as they go.
FrespViews::~FrespViews() {
    // Each transform goes before those whose results it reads: realImag_ before phaseUnit_,
    // phaseUnit_ before outUnit_ and ratioUnit_, amplPhase_ last. Resetting a pointer that Pas
    // left null does nothing.
    realImag_.reset();
    outDisplay_.reset();
    inDisplay_.reset();
    ratioDisplay_.reset();
    phaseUnit_.reset();
    outUnit_.reset();
    inUnit_.reset();
    ratioUnit_.reset();
    amplPhase_.reset();
}

SignalView* FrespViews::View(int op) const {
    const bool frf = form_ == Form::Frf;
    switch (op) {
    case 56: case 85: return tin_.get();
    case 57: case 86: return tout_.get();
    case 58: case 79: return ain_.get();
    // Pas has no aout_, so 59 falls back to the input spectrum there.
    case 59: return frf ? aout_.get() : ain_.get();
    case 69: case 70: return re_.get();
    case 71: case 72: return im_.get();
    case 73: case 74: return amplPhase_->AmplitudeView();
    case 75: case 76: return amplPhase_->PhaseView();
    case 77: case 78: case 82: return coh_.get();
    case 80: return realImag_->RealView();
    case 81: return realImag_->ImagView();
    // Selects the result of the same transform that MainDisplayTransform returns.
    case 83: return frf ? ratioDisplay_->ResultView() : outDisplay_->ResultView();
    case 84: return phaseUnit_->ResultView();
    case 87: return inDisplay_->ResultView();
    case 88: return outDisplay_->ResultView();
    default: return nullptr;
    }
}

double* FrespViews::ResizeData(int op, size_t n) {
    switch (op) {
    case 60: return resize(re_.get(), n);
    case 61: return resize(im_.get(), n);
    case 62: return resize(coh_.get(), n);
    case 63: return resize(amplPhase_->AmplitudeView(), n);
    case 64: return resize(amplPhase_->PhaseView(), n);
    case 65: return resize(tin_.get(), n);
    case 66: return resize(tout_.get(), n);
    case 67: return resize(ain_.get(), n);
    // In the Pas form aout_ is null and the helper returns null, unlike View(59), which falls back
    // to ain_.
    case 68: return resize(aout_.get(), n);
    default: return nullptr;
    }
}

TransformAmplDisplayUnit* FrespViews::MainDisplayTransform() {
    TransformAmplDisplayUnit* t = form_ == Form::Frf ? ratioDisplay_.get() : outDisplay_.get();
    t->Prepare();
    return t;
}

std::vector<SignalView*> FrespViews::SignalViews() const { return {View(70), View(72), View(74), View(76), View(78)}; }

std::vector<SignalView*> FrespViews::ShownViews(uint32_t mode) const {
    // Mode 6 shows the two time signals and mode 7 the two spectra; other modes show real,
    // imaginary, main amplitude, phase and coherence, in that order.
    if (mode == 6) return {View(85), View(86)};
    if (mode == 7) return {View(87), View(88)};
    return {View(80), View(81), View(83), View(84), View(82)};
}

std::vector<double*> FrespViews::DataArrays() const {
    // The pointers are writable and follow the record's order of real, imaginary, coherence.
    // Resizing a view can make its pointer stale.
    auto data = [](SignalView* v) { return const_cast<double*>(v->Data(0)); };
    return {data(re_.get()), data(im_.get()), data(coh_.get())};
}

SignalView* FrespViews::MainView() const { return amplPhase_->AmplitudeView(); }

void FrespViews::Setup(const Unit& u1, const Unit& u2, double frequencyStart, double frequencyStep,
                       double samplePeriod, bool phaseAgainstRotation) {
    tin_->SetUnit(SignalUnitCommon::Make(u1));
    tout_->SetUnit(SignalUnitCommon::Make(u2));
    // The input spectrum takes its unit from tin_, and the frequency axis is set once on re_ and
    // shared by the views that name it as owner.
    ain_->SetUnitOwner(tin_.get());
    const auto frequency = SignalAbscissa::Make(frequencyStart, frequencyStep, "f", kHz);
    re_->SetAbscissa(frequency);
    im_->SetAbscissaOwner(re_.get());
    ain_->SetAbscissaOwner(re_.get());
    if (form_ == Form::Frf) {
        re_->SetUnit(SignalUnitFrf::Make(u1, u2, 0));
        im_->SetUnitOwner(re_.get());
        aout_->SetUnitOwner(tout_.get());
        aout_->SetAbscissaOwner(re_.get());
    } else {
        // No ratio unit: the output amplitude is in the output channel's unit.
        amplPhase_->AmplitudeView()->SetUnitOwner(tout_.get());
    }
    // The factor 1000 gives the step in milliseconds: a samplePeriod of 0.0005 becomes 0.5.
    const auto time = SignalAbscissa::Make(0.0, 1000.0 * samplePeriod, "t", kMs);
    tin_->SetAbscissa(time);
    tout_->SetAbscissaOwner(tin_.get());
    phaseUnit_->SetConvention(phaseAgainstRotation);
}

void FrespViews::ApplyDisplay(const Display& display, const Unit& sensor1, const Unit& sensor2,
                              const GraphPropertiesGlobals* globals) {
    int32_t detection = display.detection;
    // Detection 0 means not chosen: the global default is tried next, then kDefaultDetection. A
    // display value of 0 with a global 2 gives 2, and with null globals it gives 3.
    if (detection == 0 && globals != nullptr) detection = globals->GetDefaultDetectType();
    if (detection == 0) detection = kDefaultDetection;
    const int32_t scale = display.scale;
    if (phaseUnit_) phaseUnit_->SetRange360(globals != nullptr && globals->IsPhaseRange360());

    Unit p, q;
    if (form_ == Form::Frf) {
        // The result form counts only when one sensor is compatible with kG and the other is of
        // kForceClass, in either order; other pairs use form 0.
        const bool forcePair =
            (units_compatible(sensor1, kG, true, true) && sensor2.QuantityClass() == kForceClass) ||
            (units_compatible(sensor2, kG, true, true) && sensor1.QuantityClass() == kForceClass);
        const uint32_t r = forcePair ? display.resultForm : 0;
        const SignalUnitPtr ratio = re_->Unit();
        std::tie(p, q) = GetFrespAxisUnits(r, ratio->GetInputUnit(), ratio->GetOutputUnit(), globals);
        // The conversion step uses scale 0 and only the display step takes the chosen scale, so
        // the real and imaginary views built on ratioUnit_ do not change with it.
        ratioUnit_->SetTargetUnit(SignalUnitFrf::Make(p, q, 0));
        ratioDisplay_->SetTargetUnit(SignalUnitFrf::Make(p, q, scale));
    } else {
        p = tin_->Unit()->GetUnit();
        q = tout_->Unit()->GetUnit();
    }
    // Same split for the spectra: fixed detection, scale 0 and reference 1.0 here, with the chosen
    // detection, scale and dB reference only in the display transforms.
    inUnit_->SetTargetUnit(SignalUnitAmpl::Make(p, kDefaultDetection, 0, 1.0));
    outUnit_->SetTargetUnit(SignalUnitAmpl::Make(q, kDefaultDetection, 0, 1.0));
    inDisplay_->SetTargetUnit(SignalUnitAmpl::Make(p, detection, scale, db_reference(p)));
    outDisplay_->SetTargetUnit(SignalUnitAmpl::Make(q, detection, scale, db_reference(q)));
}

void FrespViews::ResetSignalViews() {
    // Lengths come from the real part, so the lines must be in place before this runs. With no
    // lines, all these views become empty.
    const size_t g = LineCount();
    const size_t t = fresp_time_length(g);
    tin_->ResizeZeroed(0, t);
    tin_->Invalidate(0);
    tout_->ResizeZeroed(0, t);
    tout_->Invalidate(0);
    // In the Pas form both entries are ain_, which is then just zeroed twice.
    SignalView* spectra[] = {View(58), View(59)};
    for (SignalView* v : spectra) {
        v->ResizeZeroed(0, g);
        v->Invalidate(0);
    }
}

void FrespViews::Clear() {
    for (SignalView* v : {re_.get(), im_.get(), coh_.get(), tin_.get(), tout_.get(), ain_.get(), aout_.get()}) {
        // aout_ is null in the Pas form.
        if (v == nullptr) continue;
        v->Resize(0, 0);
        v->Invalidate(0);
    }
}

size_t FrespViews::LineCount() const { return re_->Samples(0).size(); }

uint32_t FrespViews::Write(Stream& stream, uint32_t n) const {
    // The three arrays go out one after another, not interleaved as in the old array. Each is cut
    // or zero-padded to n: samples 5 and 7 with n of 3 are written as 5, 7, 0, and the whole
    // record returns 72.
    for (const SignalView* v : {re_.get(), im_.get(), coh_.get()}) {
        std::vector<double> line(n, 0.0);
        const auto& samples = v->Samples(0);
        for (size_t i = 0; i < n && i < samples.size(); ++i) line[i] = samples[i];
        if (!write_doubles(stream, line.data(), n)) return 0;
    }
    return 24u * n;
}

bool FrespViews::Read(Stream& stream, uint32_t n) {
    for (SignalView* v : {re_.get(), im_.get(), coh_.get()}) {
        std::vector<double>& data = v->Resize(0, n);
        v->Invalidate(0);
        if (!read_doubles(stream, data.data(), n)) {
            // A failure part way would leave arrays from two records side by side, so all the
            // views are emptied, time signals and spectra included.
            Clear();
            return false;
        }
    }
    return true;
}

void FrespViews::ToOldArray(DataBufferOld& array, uint32_t n) const {
    auto* old = dynamic_cast<DataBufferOldFresp*>(&array);
    if (old == nullptr) return;
    old->Resize(n);
    const auto& re = re_->Samples(0);
    const auto& im = im_->Samples(0);
    const auto& coh = coh_->Samples(0);
    const bool all = !re.empty() && !im.empty() && !coh.empty();
    for (uint32_t i = 0; i < n; ++i) {
        const bool has = all && i < re.size() && i < im.size() && i < coh.size();
        old->Set(i, has ? re[i] : 0.0, has ? im[i] : 0.0, has ? coh[i] : 0.0);
    }
}

bool FrespViews::FromOldArray(const DataBufferOld& array, uint32_t& n) {
    const auto* old = dynamic_cast<const DataBufferOldFresp*>(&array);
    // On a wrong kind neither n nor the views change, so the caller can keep its own count.
    if (old == nullptr) return false;
    n = old->GetCount();
    std::vector<double>& re = re_->Resize(0, n);
    std::vector<double>& im = im_->Resize(0, n);
    std::vector<double>& coh = coh_->Resize(0, n);
    for (uint32_t i = 0; i < n; ++i) {
        re[i] = old->GetReal(i);
        im[i] = old->GetImaginary(i);
        coh[i] = old->GetCoherence(i);
    }
    // Invalidated after the copy, so that derived views are not recomputed from half-filled
    // arrays. The time views and spectra keep their lengths until ResetSignalViews is called.
    for (SignalView* v : {re_.get(), im_.get(), coh_.get()}) v->Invalidate(0);
    return true;
}

} // namespace k2200
