#pragma once
// The x axis of a signal view: the value of the first sample and the distance
// between samples, with a caption and a unit. Immutable once shared.
#include <memory>
#include <string>

#include "core/units/Unit.h"

namespace k2200 {

struct SignalAbscissa {
    double start = 0.0;
    double step = 1.0;
    std::string label;
    k2200::Unit unit;

    static std::shared_ptr<const SignalAbscissa> Make(double start, double step, std::string label = {},
                                                      const k2200::Unit& unit = kNoUnit);
    // The process-wide default: start 0, step 1, no label, no unit.
    static const std::shared_ptr<const SignalAbscissa>& Default();
};

using SignalAbscissaPtr = std::shared_ptr<const SignalAbscissa>;

} // namespace k2200
