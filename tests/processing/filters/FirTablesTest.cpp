/*
 * Computes the frequency response of two low-pass tap tables directly from their coefficients and
 * holds it against limits for ripple, corner and stop band. Frequencies are fractions of the
 * sampling rate, and levels are taken relative to the gain at zero frequency.
 */
#include "processing/filters/FirTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

using namespace SignalAnalysis;

namespace {

// Sums the taps against a rotating phasor, which costs n steps per frequency but relies on no
// other code under test.
double magnitude_db(const double* taps, int n, double f) {
    std::complex<double> h = 0.0;
    for (int k = 0; k < n; ++k) h += taps[k] * std::polar(1.0, -2 * std::numbers::pi * f * k);
    return 20 * std::log10(std::abs(h));
}

struct Figures {
    const double* taps;
    int count;
    double passEdge, halfPower, stopEdge;
};

// The committed tables against the figures they were designed for, on a
// dense grid.
TEST(FirTables, MeetTheirFigures) {
    const Figures tables[] = {
        {kLowPassFactor2Taps, kLowPassFactor2Count, 0.195, 0.213, 0.25},
        {kLowPassFactor3Taps, kLowPassFactor3Count, 0.130, 0.142, 1.0 / 6.0},
    };
    for (const Figures& t : tables) {
        double dc = 0;
        for (int k = 0; k < t.count; ++k) {
            dc += t.taps[k];
            // Compared exactly: mirrored taps give the filter a linear phase, and even a rounding
            // difference counts as a mismatch.
            EXPECT_EQ(t.taps[k], t.taps[t.count - 1 - k]) << t.count << " symmetric at " << k;
        }
        EXPECT_NEAR(dc, 0.9993, 1e-12) << t.count;
        const double dcDb = 20 * std::log10(dc);
        // The stop-band maximum starts far below the levels expected, so the first grid point
        // replaces it.
        double worstPass = 0, worstStop = -1000;
        for (int i = 0; i <= 4000; ++i) {
            const double f = t.passEdge * i / 4000;
            worstPass = std::max(worstPass, std::fabs(magnitude_db(t.taps, t.count, f) - dcDb));
        }
        for (int i = 0; i <= 8000; ++i) {
            // The grid ends at 0.5, half the sampling rate: for i = 8000 the sum is stopEdge +
            // (0.5 - stopEdge).
            const double f = t.stopEdge + (0.5 - t.stopEdge) * i / 8000;
            worstStop = std::max(worstStop, magnitude_db(t.taps, t.count, f) - dcDb);
        }
        EXPECT_LE(worstPass, 0.012) << t.count;
        EXPECT_LE(worstStop, -97.0) << t.count;
        // The -3 dB point lies within 0.002 fs of where it should.
        EXPECT_GT(magnitude_db(t.taps, t.count, t.halfPower - 0.002) - dcDb, -3.0103) << t.count;
        // The gain falls with frequency here, so being above -3.0103 dB just before the point and
        // below it just after brackets the corner.
        EXPECT_LT(magnitude_db(t.taps, t.count, t.halfPower + 0.002) - dcDb, -3.0103) << t.count;
    }
}

} // namespace
