/*
 * Converts plain values, spectral lines and detection types between units by means of the unit
 * table's rows. Comparing quantity classes yields a time order from -2 to 2, table_factors yields
 * a linear factor and offset, and get_conversion_ex joins the two. Plain values use factor and
 * offset and are refused when the order is not 0. recalc_phasor uses the factor alone for
 * amplitudes and passes a nonzero order to integrate_phasor together with the line's angular
 * frequency. Missing inputs are tested before the arithmetic, and DBL_MAX marks a result without
 * value.
 */
#include "core/units/UnitConversion.h"

#include <cfloat>
#include <cmath>
#include <stdexcept>

#include "core/numeric/NumericHelpers.h"
#include "core/records/MeasHeader.h"
#include "core/units/Phasor.h"

namespace k2200 {

namespace {

constexpr double kTwoPi = 6.283185307179586;

uint32_t class_of(uint32_t id) {
    return get_unit_row(id).quantity;
}

// Matches no class: a row without an integral or derivative reaches nothing.
constexpr uint32_t kNoClass = 0xFFFFFFFF;

// The class of the unit reached by one or two integrations (or
// differentiations); kNoClass when the row has no such unit.
uint32_t integral_class(uint32_t id, int steps) {
    // The walk stops at kUnitNone, which marks a row without a successor; the test below then
    // gives kNoClass instead of the class of the none row, which could match by accident.
    for (int i = 0; i < steps && id != kUnitNone; ++i) id = get_unit_row(id).integral;
    return id == kUnitNone ? kNoClass : class_of(id);
}
uint32_t derivative_class(uint32_t id, int steps) {
    for (int i = 0; i < steps && id != kUnitNone; ++i) id = get_unit_row(id).derivative;
    return id == kUnitNone ? kNoClass : class_of(id);
}

// The time order that leads from a's class to the class qb; false when none does.
bool order_between(const Unit& a, uint32_t qb, int32_t& order) {
    // An id beyond the table is walked as kUnitNone and so reaches no class by integration. The
    // shortest way is tried first and integrals before derivatives: where the rows chain m/s² to
    // m/s to m, m/s² to m gives 2 and m to m/s gives -1.
    const uint32_t id = a.id < kUnitCount ? a.id : kUnitNone;
    if (a.QuantityClass() == qb) {
        order = 0;
    } else if (integral_class(id, 1) == qb) {
        order = 1;
    } else if (integral_class(id, 2) == qb) {
        order = 2;
    } else if (derivative_class(id, 1) == qb) {
        order = -1;
    } else if (derivative_class(id, 2) == qb) {
        order = -2;
    } else {
        return false;
    }
    return true;
}

void table_factors(const Unit& from, const Unit& to, double& factor, double& offset) {
    const UnitRow& rf = from.Row();
    const UnitRow& rt = to.Row();
    const double pf = from.PrefixFactor();
    const double pt = to.PrefixFactor();
    // A row states unprefixed value = factor * base + offset; solving the source row for the base
    // and inserting it into the target row gives these two lines. Rows with factor 1, offset
    // -273.15 and factor 1.8, offset -459.67 give 1.8 and -459.67 + 491.67 = 32, the step from °C
    // to °F. Within one row only the prefixes count: mm to µm is 1e-3 / 1e-6 = 1000.
    factor = (rt.factor / rf.factor) * (pf / pt);
    offset = rt.offset / pt - factor * rf.offset / pf;
}

double detect(double value, std::optional<int32_t> fromDetect, std::optional<int32_t> toDetect) {
    // A missing value must keep its marker, which a multiplication would change; without both
    // detection types there is nothing to rescale.
    if (is_invalid_value(value) || !fromDetect || !toDetect) return value;
    return value * detect_factor(*fromDetect, *toDetect);
}

void set_all_invalid(double& a, double& p, double& f) {
    a = DBL_MAX;
    p = DBL_MAX;
    f = DBL_MAX;
}

} // namespace

// ---- compatibility ----

bool units_compatible(const Unit* a, const Unit* b, bool allowIntegral, bool allowDerivative) {
    if (!a || !b) return false;
    const uint32_t qa = a->QuantityClass();
    const uint32_t qb = b->QuantityClass();
    if (qa == kQuantityNone || qb == kQuantityNone) return false;
    // Typed-in units have no table relation, so equal text bytes decide; unlike Unit::operator==,
    // the code pages are not compared.
    if (a->IsUser() && b->IsUser()) return a->UserText() == b->UserText();
    if (qa == qb) return qa != kQuantityUser;
    const uint32_t id = a->id < kUnitCount ? a->id : kUnitNone;
    // The direction counts: the walk starts at a, so acceleration against velocity needs
    // allowIntegral, and the swapped pair needs allowDerivative.
    if (allowIntegral && (integral_class(id, 1) == qb || integral_class(id, 2) == qb)) return true;
    if (allowDerivative && (derivative_class(id, 1) == qb || derivative_class(id, 2) == qb)) return true;
    return false;
}

bool units_compatible(const Unit& a, const Unit& b, bool allowIntegral, bool allowDerivative) {
    return units_compatible(&a, &b, allowIntegral, allowDerivative);
}

int32_t integration_order(const Unit* a, const Unit* b) {
    if (!a || !b) return 0;
    int32_t order = 0;
    // 0 stands both for the same class and for no relation; units_compatible or get_conversion_ex
    // tells the two apart.
    return order_between(*a, b->QuantityClass(), order) ? order : 0;
}

int32_t integration_order(const Unit& a, const Unit& b) {
    return integration_order(&a, &b);
}

// ---- factors ----

bool get_conversion(const Unit& from, const Unit& to, double& factor, double& offset) {
    // Set before the first return, so a refused pair leaves the identity, and two user units with
    // equal texts convert with it.
    factor = 1.0;
    offset = 0.0;
    const uint32_t qf = from.QuantityClass();
    const uint32_t qt = to.QuantityClass();
    if (qf == kQuantityNone || qt == kQuantityNone || qf != qt) return false;
    if (from.IsUser() && to.IsUser()) return from.UserText() == to.UserText();
    table_factors(from, to, factor, offset);
    return true;
}

bool get_conversion(const Unit& from, const Unit& to, double& factor) {
    double offset = 0.0;
    return get_conversion(from, to, factor, offset);
}

bool get_conversion_ex(const Unit& from, const Unit& to, double& factor, double& offset,
                       int32_t& order) {
    factor = 1.0;
    offset = 0.0;
    order = 0;
    const uint32_t qf = from.QuantityClass();
    const uint32_t qt = to.QuantityClass();
    if (qf == kQuantityNone || qt == kQuantityNone) return false;
    if (from.IsUser() && to.IsUser()) return from.UserText() == to.UserText();
    if (qf == kQuantityUser || qt == kQuantityUser) return false;
    if (!order_between(from, qt, order)) {
        order = 0;
        return false;
    }
    // The factor covers only the unit scales, also across classes; the caller still has to apply
    // omega to the power of the order. With row factors of 1, m/s² to mm gives 1000 and order 2,
    // so an amplitude becomes 1000 * A / omega².
    table_factors(from, to, factor, offset);
    return true;
}

double get_conversion_factor(const Unit& from, const Unit& to) {
    double factor, offset;
    int32_t order;
    // Offset and order are dropped here and an unrelated pair gives 1.0; get_pure_factor is the
    // form that reports a refusal.
    return get_conversion_ex(from, to, factor, offset, order) ? factor : 1.0;
}

bool get_pure_factor(const Unit& from, const Unit& to, double& factor) {
    double f, offset;
    int32_t order;
    // Working on a local keeps the caller's factor untouched when the pair is refused or needs a
    // time integration.
    if (!get_conversion_ex(from, to, f, offset, order) || order != 0) return false;
    factor = f;
    return true;
}

// no program calls this: one of the axis scaling helpers for a sample step
bool scale_per_step(const Unit& from, const Unit& to, double step, double& out, int32_t& order) {
    double factor, offset;
    if (get_conversion_ex(from, to, factor, offset, order) ||
        get_conversion_ex(kHz, to, factor, offset, order)) {
        out = factor / step;
        return true;
    }
    out = 1.0;
    order = 0;
    return false;
}

// no program calls this: one of the axis scaling helpers beside scale_per_step
bool scale_and_shift_per_step(const Unit& from, const Unit& to, double step, double start,
                              double& factor, double& offset) {
    double f, o;
    if (get_pure_factor(from, to, f)) {
        get_conversion(from, to, f, o);
    } else if (!get_conversion(kHz, to, f, o)) {
        factor = 1.0;
        offset = 0.0;
        return false;
    }
    // Together they map x to f * (x - start) / step + o: with f = 1, o = 0, step = 0.5 and start =
    // 10, the factor is 2, the offset -20, and x = 12 gives 4.
    factor = f / step;
    offset = o - factor * start;
    return true;
}

// ---- values ----

double recalc_value(double value, const Unit* from, const Unit* to) {
    if (is_invalid_value(value)) return value;
    // Equal units pass before the table is asked, because get_conversion_ex refuses units of class
    // kQuantityNone even against themselves.
    if (from && to && *from == *to) return value;
    double factor, offset;
    int32_t order;
    if (!from || !to || !get_conversion_ex(*from, *to, factor, offset, order) || order != 0) {
        throw std::runtime_error("Error while recalculating value.");
    }
    return value * factor + offset;
}

bool try_recalc_value(double value, const Unit* from, const Unit* to, double& out,
                      std::optional<int32_t> fromDetect, std::optional<int32_t> toDetect) {
    if (!from || !to) {
        out = value;
        return false;
    }
    // A missing value counts as converted even between unrelated units; false with DBL_MAX is kept
    // for a present value whose units do not fit.
    if (is_invalid_value(value)) {
        out = DBL_MAX;
        return true;
    }
    double result = value;
    if (*from != *to) {
        double factor, offset;
        int32_t order;
        if (!get_conversion_ex(*from, *to, factor, offset, order) || order != 0) {
            out = DBL_MAX;
            return false;
        }
        result = value * factor + offset;
    }
    out = detect(result, fromDetect, toDetect);
    return true;
}

bool recalc_value_in_place(double& value, const Unit* from, const Unit* to) {
    if (!from || !to) return false;
    if (is_invalid_value(value) || *from == *to) return true;
    double factor, offset;
    int32_t order;
    if (!get_conversion_ex(*from, *to, factor, offset, order) || order != 0) return false;
    value = value * factor + offset;
    return true;
}

bool convert_detection(double value, double& out, std::optional<int32_t> fromDetect,
                       std::optional<int32_t> toDetect) {
    if (is_invalid_value(value)) {
        out = value;
        return true;
    }
    if (!fromDetect || !toDetect) {
        out = value;
        return false;
    }
    out = value * detect_factor(*fromDetect, *toDetect);
    return true;
}

// no program calls this: the in-place form of convert_detection
bool convert_detection_in_place(double& value, std::optional<int32_t> fromDetect,
                                std::optional<int32_t> toDetect) {
    // The input is taken by copy, so one variable can serve as both source and result.
    return convert_detection(value, value, fromDetect, toDetect);
}

// ---- spectral lines ----

bool recalc_phasor(double amplitude, double phase, double frequency, double& outAmplitude,
                   double& outPhase, double& outFrequency, const Unit* from, const Unit* to,
                   const Unit* fromFrequencyUnit, const Unit* toFrequencyUnit,
                   std::optional<int32_t> fromDetect, std::optional<int32_t> toDetect,
                   bool phaseConvention) {
    // Copied first, so that missing arguments return false with the line as it came in; the later
    // failures overwrite all three outputs with "no value" instead.
    outAmplitude = amplitude;
    outPhase = phase;
    outFrequency = frequency;
    if (!from || !to || !fromFrequencyUnit || !toFrequencyUnit || !fromDetect || !toDetect) return false;
    if (*from == *to && *fromFrequencyUnit == *toFrequencyUnit && *fromDetect == *toDetect) return true;

    double factor, offset;
    int32_t order;
    if (!is_invalid_value(frequency) && *fromFrequencyUnit != *toFrequencyUnit) {
        if (!get_conversion_ex(*fromFrequencyUnit, *toFrequencyUnit, factor, offset, order) || order != 0) {
            set_all_invalid(outAmplitude, outPhase, outFrequency);
            return false;
        }
        outFrequency = factor * frequency + offset;
    }

    if (*from == *to) {
        outAmplitude = detect(amplitude, fromDetect, toDetect);
        return true;
    }
    if (!get_conversion_ex(*from, *to, factor, offset, order)) {
        set_all_invalid(outAmplitude, outPhase, outFrequency);
        return false;
    }
    // Amplitudes scale without the offset: an offset belongs to absolute values.
    outAmplitude = detect(is_invalid_value(amplitude) ? amplitude : amplitude * factor, fromDetect, toDetect);
    // Within one class the phase stays as it is and the frequency is not needed, so a line at 0 Hz
    // still converts.
    if (order == 0) return true;

    double hz = 0.0, hzOffset = 0.0;
    int32_t hzOrder = 0;
    // Integration divides by omega, so the frequency must be present and above 0; the negated
    // comparison catches NaN too.
    if (is_invalid_value(frequency) || !(frequency > 0.0) ||
        !get_conversion_ex(*fromFrequencyUnit, kHz, hz, hzOffset, hzOrder) || hzOrder != 0) {
        set_all_invalid(outAmplitude, outPhase, outFrequency);
        return false;
    }
    // Taken from the input frequency, not from outFrequency, which is already in the target unit.
    // At 50 Hz omega is 314.16: 10 m/s² to mm/s was scaled to 10000 above and becomes about 31.8,
    // with phase 0 turned to -90 when phaseConvention is false.
    const double f = hz * frequency + hzOffset;
    if (!integrate_phasor(outAmplitude, outPhase, kTwoPi * f, order, phaseConvention)) {
        set_all_invalid(outAmplitude, outPhase, outFrequency);
        return false;
    }
    return true;
}

bool recalc_phasor(PhasorRecalc& line) {
    return recalc_phasor(line.amplitude, line.phase, line.frequency, line.outAmplitude, line.outPhase,
                         line.outFrequency, line.from, line.to, line.fromFrequencyUnit,
                         line.toFrequencyUnit, line.fromDetect, line.toDetect, line.phaseConvention);
}

// no program calls this: the in-place form of recalc_phasor
bool recalc_phasor_in_place(double& amplitude, double& phase, double& frequency, const Unit* from,
                            const Unit* to, const Unit* fromFrequencyUnit,
                            const Unit* toFrequencyUnit, std::optional<int32_t> fromDetect,
                            std::optional<int32_t> toDetect, bool phaseConvention) {
    const double a = amplitude, p = phase, f = frequency;
    return recalc_phasor(a, p, f, amplitude, phase, frequency, from, to, fromFrequencyUnit,
                         toFrequencyUnit, fromDetect, toDetect, phaseConvention);
}

bool convert_phasor(double amplitude, double phase, double speed, double& outAmplitude, double& outPhase,
                    double& outSpeed, const Unit& from, const Unit& to, const Unit& fromSpeedUnit,
                    const Unit& toSpeedUnit, int32_t fromDetect, int32_t toDetect, bool phaseConvention) {
    outAmplitude = amplitude;
    outPhase = phase;
    outSpeed = speed;
    if (from == to && fromSpeedUnit == toSpeedUnit && fromDetect == toDetect) return true;
    // Stricter than recalc_phasor: once anything differs, the speed must be above 0, even for mm/s
    // to m/s, where no omega is used.
    if (is_invalid_value(speed) || !(speed > 0.0)) {
        set_all_invalid(outAmplitude, outPhase, outSpeed);
        return false;
    }
    // One detection type on both sides: carried, not rescaled.
    return recalc_phasor(amplitude, phase, speed, outAmplitude, outPhase, outSpeed, &from, &to, &fromSpeedUnit,
                         &toSpeedUnit, fromDetect, fromDetect, phaseConvention);
}

double recalc_amplitude(double amplitude, double frequencyHz, const Unit* from, const Unit* to) {
    double outAmplitude, outPhase, outFrequency;
    // Phase and convention do not affect the amplitude, so fixed values serve and the turned phase
    // is discarded. Null units end in the exception below.
    if (!recalc_phasor(amplitude, 0.0, frequencyHz, outAmplitude, outPhase, outFrequency, from, to,
                       &kHz, &kHz, kDetectRms, kDetectRms, false)) {
        throw std::runtime_error("Error while recalculating amplitude.");
    }
    return outAmplitude;
}

// ---- prefixes ----

// no program calls this: values are shown with the prefix their unit holds, never an automatic one
std::pair<double, uint32_t> auto_prefix(double value, int digits, std::span<const uint32_t> prefixes) {
    // Rounded before the choice, so that 999.96 at four digits counts as 1000 and moves up to
    // kilo.
    if (std::isfinite(value) && value != 0.0) value = round_significant(value, digits);
    static const uint32_t kPlain[] = {kNoPrefix};
    if (prefixes.empty()) prefixes = kPlain;
    // The magnitude decides, so that -1500 V reads as -1.5 kV like 1500 V.
    const double magnitude = std::fabs(value);
    // The prefixes must be ordered by rising factor, as the climb ends at the first one not
    // reached. With none, kilo, mega, 1500 stops at kilo and gives 1.5; values below the first
    // factor, and NaN, stay with the first entry.
    size_t i = 0;
    while (i + 1 < prefixes.size() && magnitude >= prefix_factor(prefixes[i + 1])) ++i;
    const uint32_t prefix = prefixes[i];
    return {value / prefix_factor(prefix), prefix};
}

// ---- UnitConversion ----

UnitConversion::UnitConversion(const Unit& fromUnit, const Unit& toUnit, bool mustConvert)
    : from(fromUnit), to(toUnit) {
    double f, o;
    // Only pairs of one class are accepted; acceleration to velocity fails here because the object
    // holds no time order. Without mustConvert a refused pair leaves factor and offset at their
    // initial values.
    if (get_conversion(from, to, f, o)) {
        factor = f;
        offset = o;
    } else if (mustConvert) {
        throw std::runtime_error("unit conversion error");
    }
}

// no program calls this: only the target unit's text (ToText) is shown
const std::string& UnitConversion::FromText() const {
    if (!fromTextMade_) {
        fromText_ = from.ToText();
        fromTextMade_ = true;
    }
    return fromText_;
}

const std::string& UnitConversion::ToText() const {
    // Built at the first call and kept, so a later change of the target unit would not appear in
    // the text.
    if (!toTextMade_) {
        toText_ = to.ToText();
        toTextMade_ = true;
    }
    return toText_;
}

} // namespace k2200
