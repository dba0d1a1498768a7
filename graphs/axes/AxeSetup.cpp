// The unit set-ups of a value axis from a cell's parameters and graph settings.
#include <cmath>

#include "core/cells/DataCellTypeParam.h"
#include "core/cells/GraphSettings.h"
#include "core/numeric/NumericHelpers.h"
#include "core/units/DbReference.h"
#include "core/units/UnitConversion.h"
#include "graphs/axes/Axe.h"
#include "ui/text/CaptionTexts.h"
#include "ui/text/NumberFormat.h"
#include "ui/text/StatusTexts.h"

namespace k2200 {

namespace {

// Stores the value and tells whether it was a change. The store is a side effect the callers rely
// on, so a call must not be skipped by a short-circuit.
template <typename T>
bool differs(T& member, T value) {
    if (member == value) return false;
    member = value;
    return true;
}

// Spectral forms of the settings.
enum { kAmplitude = 0, kPower = 1, kAmplitudeDensity = 2, kPowerDensity = 3, kEnergyDensity = 4 };

} // namespace

void Axe::SetupFromCell(const DataCellTypeParam& params, const GraphSettings& settings, int defaultDetect) {
    Setup(kSetupCell, params, settings, defaultDetect);
}

void Axe::SetupFromCellPlain(const DataCellTypeParam& params, const GraphSettings& settings, int defaultDetect) {
    Setup(kSetupPlain, params, settings, defaultDetect);
}

void Axe::SetupFromCellSpectrum(const DataCellTypeParam& params, const GraphSettings& settings,
                                int defaultDetect) {
    Setup(kSetupSpectrum, params, settings, defaultDetect);
}

// Common path of the three set-ups: find the unit conversion, derive the factors of the spectral
// form, store everything while noting what changed, build the texts, rebuild or update, and set
// the range last.
void Axe::Setup(SetupKind kind, const DataCellTypeParam& params, const GraphSettings& settings, int defaultDetect) {
    const Unit* cellUnit = params.GetUnit();
    const Unit valueUnit = cellUnit ? *cellUnit : Unit();
    // The plain set-up keeps the cell's own unit, and so does a graph setting without a unit.
    Unit displayUnit = kind == kSetupPlain || settings.graphUnit().IsNone() ? valueUnit : settings.graphUnit();

    double factor = 1, offset = 0;
    int32_t order = 0;
    bool converts = true;
    if (kind == kSetupSpectrum) converts = get_conversion_ex(valueUnit, displayUnit, factor, offset, order);
    else if (kind == kSetupCell) converts = get_conversion(valueUnit, displayUnit, factor, offset);
    // A failed or unusable conversion falls back to showing the cell's own unit unchanged. This
    // also guarantees a non-zero factor for the division of the offset further down.
    if (!converts || !std::isfinite(factor) || factor == 0 || !std::isfinite(offset)) {
        displayUnit = valueUnit;
        factor = 1;
        offset = 0;
        order = 0;
    }

    const bool complexType = params.GetEffectiveType() == DataType::ComplexSmax;
    const int detect = static_cast<int>(settings.GetValueType(static_cast<ValueTypes>(defaultDetect)));
    // Complex values get no detection factor, and for the same reason no detection name is
    // appended to their unit text.
    const double detection = complexType ? 1.0 : detect_factor(kDetectRms, detect);

    int scale = kLinear;
    bool squared = false;
    double displayFactor = kind == kSetupPlain ? 1.0 : detection;
    double divisor = 1.0;
    int form = kAmplitude;
    bool relative = false;
    if (kind == kSetupSpectrum) {
        const AxeMetrics metric = settings.yAxisKind();
        scale = metric == AxeMetrics::Log ? kLogarithmic : metric == AxeMetrics::Db ? kDecibel : kLinear;
        form = static_cast<int>(settings.fftOutput());
        const double lineSpacing = params.GetAbscissaStep();
        // Noise bandwidth of one spectral line: a window factor of 1.5 and a line spacing of 2 Hz
        // give 3 Hz.
        const double bandwidth = params.GetWindowEnbw() * lineSpacing;
        // A density needs a bandwidth; without one the amplitude form stays.
        if (form >= kAmplitudeDensity && form <= kEnergyDensity && !(bandwidth > 0 && std::isfinite(bandwidth)))
            form = kAmplitude;
        switch (form) {
        case kPower: squared = true; break;
        case kAmplitudeDensity:
            // Amplitude is the square root of power, so its density divides by the root of the
            // bandwidth: 4 Hz gives a divisor of 2.
            divisor = std::sqrt(bandwidth);
            displayFactor = detection / divisor;
            break;
        case kPowerDensity:
            squared = true;
            divisor = bandwidth;
            displayFactor = detection / bandwidth;
            break;
        case kEnergyDensity:
            squared = true;
            divisor = bandwidth;
            // Power density divided once more by the line spacing. With a spacing of 0.5 and a
            // bandwidth of 0.75 the detection factor is divided by 0.375, while divisor holds the
            // bandwidth alone.
            displayFactor = detection / (lineSpacing * bandwidth);
            break;
        default: form = kAmplitude;
        }
        // Where the settings keep the relative-decibels choice is not fixed in
        // the block yet; the spectrum keeps what its graph set.
        relative = relativeDb_;
    }

    bool full = false;
    full |= differs(valueUnit_, valueUnit);
    full |= differs(displayUnit_, displayUnit);
    full |= differs(scale_, scale);
    decibelValues_ = false;
    full |= differs(rangeMode_, static_cast<int>(settings.yScaleMode()));
    full |= differs(phase_, false);
    full |= differs(squared_, squared);
    full |= differs(unitFactor_, factor);
    // The offset is stored as an amount to add before scaling, since factor * (x + offset /
    // factor) equals factor * x + offset. Factor 2 and offset 10 store 5.
    full |= differs(unitOffset_, offset / factor);
    full |= differs(reference_, db_reference(displayUnit));
    full |= differs(dbRange_, settings.rangeDb());
    full |= differs(relativeDb_, relative);
    // The kind is tested first so that the other set-ups leave conversionKind_ untouched. A held
    // range is dropped when the conversion order changes.
    if (kind == kSetupSpectrum && differs(conversionKind_, static_cast<int>(order))) ResetHeldRange();
    // The single | is deliberate: with || a changed display factor would leave the new divisor
    // unstored.
    const bool update = differs(displayFactor_, displayFactor) | differs(densityDivisor_, divisor);

    // Texts.
    ui::FormatUnit(valueUnitText_, &valueUnit_);
    std::string text;
    ui::FormatUnit(text, &displayUnit_);
    switch (form) {
    case kPower: text = "(" + text + ")\u00B2"; break;
    case kAmplitudeDensity: text += "/\u221AHz"; break;
    case kPowerDensity: text = "(" + text + ")\u00B2/Hz"; break;
    case kEnergyDensity: text = "(" + text + ")\u00B2s/Hz"; break;
    default: break;
    }
    if (kind != kSetupPlain && !complexType) {
        const int32_t d = detect;
        text += " " + ui::DetectKindToText(d);
    }
    displayUnitText_ = text;

    // A full rebuild covers the lighter update, so at most one of them runs. Both come after all
    // members compared above hold their new values.
    if (full) FullRebuild();
    else if (update) Update();

    axisUnitText_ = displayUnitText_;
    // GetReferenceText reads displayUnitText_, which therefore has to be set before this line.
    if (scale_ == kDecibel) axisUnitText_ = relativeDb_ ? "dB" : "dB (" + GetReferenceText() + ")";

    const double m = settings.yScaleValue();
    // A scale value of 10 gives -10..10 for the plain set-up and 0..10 for the others.
    if (kind == kSetupPlain) SetRange(-m, m);
    else SetRange(0, m);
}

std::string Axe::GetReferenceText() const {
    return displayUnitText_ + " / " + ui::NumberToText(GetReference(), 3, true, true, true, false);
}

} // namespace k2200
