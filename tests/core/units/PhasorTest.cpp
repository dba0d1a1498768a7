/*
 * Checks the rules for turning and scaling a phasor when a signal is integrated or differentiated
 * in time. The amplitude is divided by omega once per order and the phase turns by 90 degrees per
 * order, then is wrapped into the range above -180 up to and including 180. DBL_MAX stands for a
 * missing value throughout, and the tests separate inputs that are passed on unchanged from those
 * that make the result missing.
 */
#include <cfloat>
#include <cmath>

#include <gtest/gtest.h>

#include "core/units/Phasor.h"

namespace k2200 {
namespace {

// One call and its result. A positive order integrates and a negative one differentiates;
// convention true makes an integral add 90 degrees, false makes it subtract them. Order 2 with
// omega 4 turns 32 into 32 / (4 * 4) = 2.
struct PhasorCase {
    int32_t order;
    bool convention;
    double amplitude, phase, omega;
    double wantAmplitude, wantPhase;
};

class IntegratePhasor : public ::testing::TestWithParam<PhasorCase> {};

TEST_P(IntegratePhasor, TurnsAndScales) {
    const PhasorCase& c = GetParam();
    // Amplitude and phase are both input and output, so the parameters are copied first.
    double a = c.amplitude, p = c.phase;
    EXPECT_TRUE(integrate_phasor(a, p, c.omega, c.order, c.convention));
    EXPECT_DOUBLE_EQ(a, c.wantAmplitude);
    EXPECT_DOUBLE_EQ(p, c.wantPhase);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, IntegratePhasor,
    ::testing::Values(
        PhasorCase{0, true, 3.0, 170.0, 0.0, 3.0, 170.0},          // order 0 ignores even a zero omega
        PhasorCase{1, true, 10.0, 0.0, 4.0, 2.5, 90.0},
        PhasorCase{1, false, 10.0, 0.0, 4.0, 2.5, -90.0},
        PhasorCase{2, true, 32.0, 10.0, 4.0, 2.0, -170.0},         // 190 wraps to -170
        PhasorCase{2, false, 32.0, 10.0, 4.0, 2.0, -170.0},
        PhasorCase{-1, true, 2.0, -100.0, 4.0, 8.0, 170.0},        // -190 wraps to 170
        PhasorCase{-2, false, 2.0, 0.0, 3.0, 18.0, 180.0},         // +180, kept at 180
        PhasorCase{-2, true, 2.0, 0.0, 3.0, 18.0, 180.0},          // -180 becomes 180
        PhasorCase{1, true, 1.0, 90.0, 1.0, 1.0, 180.0},           // exactly 180 stays
        PhasorCase{1, false, 1.0, -90.0, 1.0, 1.0, 180.0},         // -180 wraps to 180
        PhasorCase{1, true, 1.0, 1000.0, 1.0, 1.0, 10.0},         // many turns
        PhasorCase{1, true, DBL_MAX, 0.0, 2.0, DBL_MAX, 90.0},     // amplitude without value stays
        PhasorCase{1, true, 4.0, DBL_MAX, 2.0, 2.0, DBL_MAX}));    // phase without value stays

// The one turn of a phase per integration, as the spectra's lines take it:
// against the rotation a lag reads positive, so an integral adds 90 degrees.
TEST(IntegratePhase, TurnsByTheHeadersDirection) {
    struct Case {
        double in;
        int32_t order;
        bool against;
        double out;
    };
    // Orders outside -2 to 2 do not turn the phase, and order 0 still wraps: 370 becomes 10. Two
    // turns end at the same angle in either direction, since 10 + 180 and 10 - 180 both wrap to
    // -170.
    const Case cases[] = {
        {10, 1, true, 100},    {10, 2, true, -170},  {10, -1, true, -80},  {10, -2, true, -170},
        {10, 1, false, -80},   {10, 2, false, -170}, {10, -1, false, 100}, {170, 1, true, -100},
        {-100, -1, true, 170}, {0, 2, true, 180},    {10, 0, true, 10},    {10, 3, true, 10},
        {DBL_MAX, 1, true, DBL_MAX}, {0, -2, false, 180}, {0, -3, false, 0}, {370, 0, false, 10},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(integrate_phase(c.in, c.order, c.against), c.out) << c.in << " " << c.order << " " << c.against;
    // A NaN compares unequal even to itself, so it needs isnan instead of a table row.
    EXPECT_TRUE(std::isnan(integrate_phase(std::nan(""), 1, true)));
}

TEST(IntegratePhasorLimits, TinyOrMissingOmegaGivesNoValue) {
    // The smallest normal double itself is refused, and so are both markers for a missing value,
    // DBL_MAX and FLT_MAX. A refused omega overwrites both outputs.
    for (double omega : {0.0, -1.0, DBL_MIN, DBL_MAX, double(FLT_MAX), std::nan("")}) {
        double a = 5.0, p = 10.0;
        EXPECT_FALSE(integrate_phasor(a, p, omega, 1, true)) << omega;
        EXPECT_EQ(a, DBL_MAX);
        EXPECT_EQ(p, DBL_MAX);
    }
    // The next double above the smallest normal is accepted.
    double a = 1.0, p = 0.0;
    EXPECT_TRUE(integrate_phasor(a, p, std::nextafter(DBL_MIN, 1.0), -1, true));
}

TEST(IntegratePhasorLimits, UnknownOrderFailsKeepsAmplitudeAndWrapsPhase) {
    double a = 5.0, p = 10.0;
    EXPECT_FALSE(integrate_phasor(a, p, 2.0, 3, true));
    EXPECT_EQ(a, 5.0);
    EXPECT_EQ(p, 10.0);
    // Unlike a bad omega, an unknown order does not erase the inputs: the call returns false, yet
    // the phase comes back wrapped from 370 to 10.
    p = 370.0;
    EXPECT_FALSE(integrate_phasor(a, p, 2.0, -3, false));
    EXPECT_EQ(a, 5.0);
    EXPECT_DOUBLE_EQ(p, 10.0);
}

TEST(WrapPhase, IntoHalfOpenRange) {
    EXPECT_DOUBLE_EQ(wrap_phase_degrees(180.0), 180.0);
    EXPECT_DOUBLE_EQ(wrap_phase_degrees(-180.0), 180.0);
    EXPECT_DOUBLE_EQ(wrap_phase_degrees(540.0), 180.0);
    // Whole turns are added or taken off: -181 + 360 = 179. Of the two names for the half turn
    // only +180 is returned.
    EXPECT_DOUBLE_EQ(wrap_phase_degrees(-181.0), 179.0);
    EXPECT_DOUBLE_EQ(wrap_phase_degrees(181.0), -179.0);
    EXPECT_DOUBLE_EQ(wrap_phase_degrees(-720.0), 0.0);
}

TEST(NormalizeAngle, ReducesOutsideValuesAndPassesMissingOnes) {
    const struct {
        double in, out;
    } cases[] = {{0.0, 0.0},     {180.0, 180.0}, {-180.0, 180.0}, {-179.5, -179.5}, {190.0, -170.0},
                 {540.0, 180.0}, {-540.0, 180.0}, {720.0, 0.0},    {-190.0, 170.0},  {1000.0, -80.0}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(normalize_angle(c.in), c.out) << c.in;
    EXPECT_EQ(normalize_angle(DBL_MAX), DBL_MAX);
}

TEST(PhasorFromPolar, CartesianPartsOrNoValue) {
    const std::complex<double> z = phasor_from_polar(2.0, 90.0);
    // The cosine of 90 degrees converted to radians is not exactly zero in a double, so a small
    // absolute tolerance is used.
    EXPECT_NEAR(z.real(), 0.0, 1e-15);
    EXPECT_DOUBLE_EQ(z.imag(), 2.0);
    const std::complex<double> w = phasor_from_polar(4.0, -120.0);
    EXPECT_DOUBLE_EQ(w.real(), -2.0);
    EXPECT_DOUBLE_EQ(w.imag(), -4.0 * std::sqrt(3.0) / 2.0);
    // One missing part is enough to make both Cartesian parts missing.
    for (auto [a, p] : {std::pair{DBL_MAX, 10.0}, std::pair{1.0, DBL_MAX}}) {
        const std::complex<double> none = phasor_from_polar(a, p);
        EXPECT_EQ(none.real(), DBL_MAX);
        EXPECT_EQ(none.imag(), DBL_MAX);
    }
}

} // namespace
} // namespace k2200
