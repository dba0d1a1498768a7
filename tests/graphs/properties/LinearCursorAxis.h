#pragma once
// An index axis for the cursor tests: value = (index + offset) * step, as
// the graphs' index axes map lines to hertz.
#include "graphs/properties/GraphCursorPositions.h"

namespace propertiestest {

struct LinearCursorAxis : k2200::CursorAxis {
    double step = 0.5, offset = 0;
    double ValueOf(double index) const override { return (index + offset) * step; }
    double IndexOf(double value) const override { return value / step - offset; }
    double Resolution() const override { return step; }
};

} // namespace propertiestest
