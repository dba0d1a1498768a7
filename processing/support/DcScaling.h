#pragma once
// The straight line from a DC input's raw value to its value in a unit:
// value = factor x raw + offset.
namespace k2200 {
class Unit;
}

// The conversion from the source unit to the target (none when target is
// null), over the input's calibration: factor = f / sensitivity and
// offset = o - factor x zero. False, with factor 1 and offset 0, when the
// units do not convert without integration or the sensitivity is 0.
bool GetDcScaling(const k2200::Unit* target, const k2200::Unit& source, double sensitivity, double zero,
                  double& factor, double& offset);
