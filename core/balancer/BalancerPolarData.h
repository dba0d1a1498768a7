#pragma once
// The points of the balancer's polar diagram: one list per plane, with the
// vibration unit and detection type they are shown in.
#include <cstdint>
#include <vector>

#include "core/units/Unit.h"

namespace k2200 {

struct BalancerPoint {
    double x = 0.0;
    double y = 0.0;
};

class BalancerPolarData {
public:
    // Drops the old lists and makes planeCount empty ones.
    void Allocate(unsigned planeCount, const Unit& unit, uint32_t detection);
    // A plane number at or above the plane count is ignored.
    void AddPoint(unsigned plane, const BalancerPoint& point);
    // The largest distance of any point from the origin; 0 without points.
    double GetMaxModulus() const;

    unsigned PlaneCount() const { return static_cast<unsigned>(planes.size()); }

    std::vector<std::vector<BalancerPoint>> planes;
    Unit unit;
    uint32_t detection = 0;
};

} // namespace k2200
