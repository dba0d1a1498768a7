#pragma once
// The shaft orbit of chosen orders, synthesised from the amplitude and phase
// of the orders 1/2, 1, ..., 10 at two proximity probes: two revolutions of
// 512 points each, every point the sum of the chosen orders' cosines at both
// probes turned into the shaft's x, y through the probe geometry.
#include <array>
#include <cstdint>
#include <vector>

namespace k2200 {

struct ProbeGeometry;

struct OrbitSynthesis {
    static constexpr int kOrders = 11;
    static constexpr int kPointsPerRevolution = 512;
    static constexpr int kRevolutions = 2;
    using Orders = std::array<double, kOrders>;

    std::vector<double> x, y;
    // 1 at the first point of each revolution.
    std::vector<std::uint8_t> revolutionStart;
    // The time step of the points (s); 0 without an orbit.
    double step = 0;
    // The rounded extremes: min, and max = the larger magnitude R; the axes
    // take [-R, R]. Both 0 when no point is valid.
    double min = 0, max = 0;
    bool HasValidPoint() const;
};

// Amplitudes are RMS, phases degrees; an order takes part when its flag is
// set and its four values are valid, and only orders first..last are summed.
// Without a positive finite speed (Hz) there is no orbit: every point is
// invalid. With againstRotation the phases count against the rotation.
OrbitSynthesis SynthesiseOrbit(const OrbitSynthesis::Orders& amplitudeA, const OrbitSynthesis::Orders& phaseA,
                               const OrbitSynthesis::Orders& amplitudeB, const OrbitSynthesis::Orders& phaseB,
                               const std::array<bool, OrbitSynthesis::kOrders>& flags, int first, int last,
                               double speedHz, bool againstRotation, const ProbeGeometry& geometry);

} // namespace k2200
