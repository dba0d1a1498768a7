#pragma once
// A value creator replaces the tick generation of an axis: attached to the
// axis's label generator it makes the whole label list itself, and it converts
// axis values to its own display values for the cursor read-outs.
#include <vector>

#include "graphs/axes/AxeLabels.h"

namespace plat {
class Dc;
}

namespace k2200 {

class Axe;

class AxeValuesCreator {
public:
    virtual ~AxeValuesCreator() = default;
    // The complete label list for the axis's view range min..max.
    virtual std::vector<AxeLabel> CreateLabels(plat::Dc* dc, Axe& axe, double min, double max) = 0;
    virtual double ToDisplay(double axisValue) = 0;
    virtual double FromDisplay(double displayValue) = 0;
};

} // namespace k2200
