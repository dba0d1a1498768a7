#pragma once
// The severity zone of an overall value: three levels (the channel's limits
// converted into the cell's unit) split the magnitudes into zones 1-4.
#include <array>

namespace k2200 {
class Unit;
}

namespace SignalAnalysis {

class SeverityZones {
public:
    // Enabled when there are limits and their unit converts into the cell's
    // (levels = limit x factor + offset).
    bool Init(const std::array<double, 3>* limits, const k2200::Unit& limitUnit, const k2200::Unit& cellUnit);
    void Disable() { enabled_ = false; }
    // |value| above level 3: zone 4, above level 2: zone 3, above level 1:
    // zone 2, else zone 1; the level exceeded (0 in zone 1 and when disabled).
    int Classify(double value, double& level) const;
    bool Enabled() const { return enabled_; }
    const std::array<double, 3>& Levels() const { return levels_; }

private:
    bool enabled_ = false;
    std::array<double, 3> levels_{};
};

} // namespace SignalAnalysis
