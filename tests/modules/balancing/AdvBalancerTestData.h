#pragma once
// Small builders shared by the advanced balancer tests.
#include "modules/balancing/AdvBalancerProject.h"

inline k2200::AdvBalancerReading adv_reading(double amplitude, double phase, double speed = 25.0) {
    k2200::AdvBalancerReading r;
    r.amplitude = amplitude;
    r.phase = phase;
    r.speed = speed;
    return r;
}
