/*
 * Holds one point list per plane and finds the largest distance from the origin; while there are
 * no lists, AddPoint drops the points it is given.
 */
#include "core/balancer/BalancerPolarData.h"

#include <algorithm>
#include <cmath>

namespace k2200 {

void BalancerPolarData::Allocate(unsigned planeCount, const Unit& unitOfPoints, uint32_t detectionOfPoints) {
    planes.assign(planeCount, {});
    unit = unitOfPoints;
    detection = detectionOfPoints;
}

void BalancerPolarData::AddPoint(unsigned plane, const BalancerPoint& point) {
    if (plane < planes.size()) planes[plane].push_back(point);
}

double BalancerPolarData::GetMaxModulus() const {
    double largest = 0.0;
    // A NaN distance is skipped, because std::max keeps its first argument then.
    for (const auto& points : planes)
        for (const BalancerPoint& p : points) largest = std::max(largest, std::hypot(p.x, p.y));
    return largest;
}

} // namespace k2200
