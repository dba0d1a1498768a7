#pragma once
// The fixed limits of balancing entries: a plain record of thirteen numbers,
// never changed at run time. The limit lists use the maximum speed (Hz) and
// the maximum mass (g); the balancer project reads the others.
namespace k2200 {

struct BalancerLimits {
    double speedTolerance = 5.0;  // per cent of the nominal speed
    double effectWarning = 0.2;
    double effectError = 0.01;
    float ratioMin = 0.0099f;
    float ratioMax = 100.0f;
    double valueMin = 1e-6;
    double valueMax = 9999999.0;
    double angleMin = -360.0;
    double angleMax = 360.0;
    double minSpeed = 0.01;    // Hz
    double maxSpeed = 5000.0;  // Hz
    double amountMin = 1e-5;
    double maxMass = 1000000.0;  // g
};

inline constexpr BalancerLimits kBalancerLimits{};

} // namespace k2200
