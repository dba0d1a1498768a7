#pragma once
// The unit pair (numerator, denominator) that a graph shows for an FRF display
// format (0-6). The graph settings own the pairs; until they install their
// answer, every format answers the two units it was given, so callers that pass
// the none unit twice show only the format's name.
#include <functional>
#include <utility>

#include "core/units/Unit.h"

namespace k2200 {

class GraphPropertiesGlobals;

using FrfFormatUnitsFn = std::function<std::pair<Unit, Unit>(
    int format, const Unit& first, const Unit& second, const GraphPropertiesGlobals& globals)>;

std::pair<Unit, Unit> GetFrfFormatUnits(int format, const Unit& first, const Unit& second,
                                        const GraphPropertiesGlobals& globals);
// Replaces the answer; an empty function restores the given-pair answer.
void SetFrfFormatUnits(FrfFormatUnitsFn fn);

} // namespace k2200
