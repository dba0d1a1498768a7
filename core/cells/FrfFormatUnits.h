#pragma once
// The unit pair (numerator, denominator) that a graph shows for an FRF display
// format (0-6): the graph settings' quotient units of the format (force N,
// acceleration g, velocity and displacement by the unit system of the given
// globals); for format 0 ("default") and any other value the two units given,
// so callers that pass the none unit twice show only the format's name.
#include <utility>

#include "core/units/Unit.h"

namespace k2200 {

class GraphPropertiesGlobals;

std::pair<Unit, Unit> GetFrfFormatUnits(int format, const Unit& first, const Unit& second,
                                        const GraphPropertiesGlobals& globals);

} // namespace k2200
