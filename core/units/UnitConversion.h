#pragma once
// Conversion between units of one quantity (value_to = value_from x factor +
// offset), time integration and differentiation of vibration amplitudes, and
// the recalculation of measured values and spectral lines between units.
//
// "No value" (DBL_MAX, or FLT_MAX) passes through every recalculation
// unchanged. A missing unit or detection type is a null pointer or nullopt.
// Failed recalculations throw std::runtime_error with fixed English texts.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "core/units/Unit.h"

namespace k2200 {

// ---- compatibility ----
// False when either is missing or of no quantity. Two user units: their texts
// are equal. Same class: true. With allowIntegral also the class of a's integral
// or of its integral; with allowDerivative that of a's derivative or of its
// derivative.
bool units_compatible(const Unit* a, const Unit* b, bool allowIntegral, bool allowDerivative);
bool units_compatible(const Unit& a, const Unit& b, bool allowIntegral, bool allowDerivative);
// 0 for b of a's class (or either missing), 1 / 2 for the class of a's integral
// / of its integral, -1 / -2 for the derivative / of its derivative, else 0.
int32_t integration_order(const Unit* a, const Unit* b);
int32_t integration_order(const Unit& a, const Unit& b);

// ---- factors ----
// Sets factor 1 and offset 0, then: false for no quantity or different classes;
// two user units convert with factor 1 when their texts are equal; otherwise
// factor = (Ft / Ff) x (Pf / Pt), offset = Ot / Pt - factor x Of / Pf.
bool get_conversion(const Unit& from, const Unit& to, double& factor, double& offset);
bool get_conversion(const Unit& from, const Unit& to, double& factor);
// As get_conversion, also for a target reached by integrating (order 1, 2) or
// differentiating (-1, -2) over time; factor and offset scale the units only.
bool get_conversion_ex(const Unit& from, const Unit& to, double& factor, double& offset,
                       int32_t& order);
// The factor of get_conversion_ex, 1 when not convertible.
double get_conversion_factor(const Unit& from, const Unit& to);
// The factor only when convertible without integration.
bool get_pure_factor(const Unit& from, const Unit& to, double& factor);
// The factor of get_conversion_ex divided by step; when from does not convert,
// the same from Hz. False (out 1, order 0) when neither works.
bool scale_per_step(const Unit& from, const Unit& to, double step, double& out, int32_t& order);
// factor / step and offset - factor / step x start of a conversion without
// integration from from, or else from Hz. False (1, 0) when neither works.
bool scale_and_shift_per_step(const Unit& from, const Unit& to, double step, double start,
                              double& factor, double& offset);

// ---- values ----
// value x factor + offset; throws "Error while recalculating value." for a
// missing unit or a conversion that is impossible or needs integration.
double recalc_value(double value, const Unit* from, const Unit* to);
// out = the value in to, then times detect_factor when both detection types are
// given; true on success. A missing unit: out = value, false. A conversion that
// needs integration or is impossible: out = no value, false.
bool try_recalc_value(double value, const Unit* from, const Unit* to, double& out,
                      std::optional<int32_t> fromDetect = std::nullopt,
                      std::optional<int32_t> toDetect = std::nullopt);
// In place; false (value left) for a missing unit or a conversion that needs
// integration or is impossible.
bool recalc_value_in_place(double& value, const Unit* from, const Unit* to);
// out = value x detect_factor with both detection types (true); without them out
// = value (false). No value stays (true).
bool convert_detection(double value, double& out, std::optional<int32_t> fromDetect,
                       std::optional<int32_t> toDetect);
bool convert_detection_in_place(double& value, std::optional<int32_t> fromDetect,
                                std::optional<int32_t> toDetect);

// ---- spectral lines ----
struct PhasorRecalc {
    double amplitude = 0.0;
    double phase = 0.0;      // degrees
    double frequency = 0.0;  // in fromFrequencyUnit
    double outAmplitude = 0.0;
    double outPhase = 0.0;
    double outFrequency = 0.0;
    const Unit* from = nullptr;
    const Unit* to = nullptr;
    const Unit* fromFrequencyUnit = nullptr;
    const Unit* toFrequencyUnit = nullptr;
    std::optional<int32_t> fromDetect;
    std::optional<int32_t> toDetect;
    bool phaseConvention = false;
};

// One spectral line (amplitude and phase at a frequency) from one amplitude
// unit, frequency unit and detection type to others, integrating or
// differentiating at the line's frequency when the classes call for it. Any
// missing argument: outputs = inputs, false. A step that fails makes every
// output no value and gives false.
bool recalc_phasor(double amplitude, double phase, double frequency, double& outAmplitude,
                   double& outPhase, double& outFrequency, const Unit* from, const Unit* to,
                   const Unit* fromFrequencyUnit, const Unit* toFrequencyUnit,
                   std::optional<int32_t> fromDetect, std::optional<int32_t> toDetect,
                   bool phaseConvention);
bool recalc_phasor(PhasorRecalc& line);
bool recalc_phasor_in_place(double& amplitude, double& phase, double& frequency, const Unit* from,
                            const Unit* to, const Unit* fromFrequencyUnit,
                            const Unit* toFrequencyUnit, std::optional<int32_t> fromDetect,
                            std::optional<int32_t> toDetect, bool phaseConvention);
// A phasor measured at a machine speed, from one vibration unit and speed unit
// to others: the speed is converted between the speed units, the amplitude
// between the vibration units, and across quantity classes the amplitude and
// phase are integrated or differentiated at 2 pi f, f the speed in Hz
// (phaseConvention is passed on). The detection types are carried, never
// rescaled. Equal units and detection types: outputs = inputs, true. Otherwise
// a missing speed, one not above 0, or anything not convertible makes every
// output "no value" and gives false.
bool convert_phasor(double amplitude, double phase, double speed, double& outAmplitude, double& outPhase,
                    double& outSpeed, const Unit& from, const Unit& to, const Unit& fromSpeedUnit,
                    const Unit& toSpeedUnit, int32_t fromDetect, int32_t toDetect, bool phaseConvention);

// An RMS amplitude at a frequency in Hz from one unit to another; throws "Error
// while recalculating amplitude." when that fails.
double recalc_amplitude(double amplitude, double frequencyHz, const Unit* from, const Unit* to);

// ---- prefixes ----
// Rounds a finite, non-zero value to digits significant digits, then walks the
// prefix indices (ordered by rising factor; {4} when empty) from the first,
// moving on while |value| is at least the next one's factor. Returns the value
// in that prefix and the prefix.
std::pair<double, uint32_t> auto_prefix(double value, int digits, std::span<const uint32_t> prefixes);

// ---- a prepared conversion ----
class UnitConversion {
public:
    UnitConversion() = default;
    // get_conversion; when that fails, mustConvert throws "unit conversion error",
    // otherwise factor 1 and offset 0 stay.
    UnitConversion(const Unit& from, const Unit& to, bool mustConvert);

    double Convert(double value) const { return value * factor + offset; }
    // UTF-8 texts of the source and target unit, made on first request.
    const std::string& FromText() const;
    const std::string& ToText() const;

    double factor = 1.0;
    double offset = 0.0;
    Unit from;
    Unit to;

private:
    mutable std::string fromText_;
    mutable std::string toText_;
    mutable bool fromTextMade_ = false;
    mutable bool toTextMade_ = false;
};

} // namespace k2200
