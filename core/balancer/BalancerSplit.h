#pragma once
// How one correction mass is realised on the rotor.
#include <cfloat>
#include <cstdint>
#include <vector>

namespace k2200 {

enum : uint32_t {
    kSplitNone = 0,          // the mass goes at its own angle
    kSplitTwoAngles = 1,     // onto two fixed directions
    kSplitPositions = 2,     // onto two of N equally spaced positions
    kSplitEqualWeights = 3,  // an arrangement of N equal weights
};

struct BalancerSplit {
    uint32_t mode = kSplitNone;
    double amount = DBL_MAX;  // settings' mass unit; negative for the removal method
    double angle = DBL_MAX;   // degrees
    double angle1 = DBL_MAX;
    double angle2 = DBL_MAX;
    uint32_t positionA = 0;  // numbered from 1
    uint32_t positionB = 0;
    double mass1 = DBL_MAX;
    double mass2 = DBL_MAX;
    std::vector<double> weightAngles;  // ascending
    // The part of the amount the weights cannot produce: positive when they
    // fall short, negative when even their closest arrangement gives more.
    double remainder = DBL_MAX;
};

// An angle in degrees brought into [0, 360); no value passes unchanged.
double NormalizeAngle360(double x);

} // namespace k2200
