/*
 * Computes formula texts with a fresh FormulaReader each time and checks trigonometry in degrees,
 * gradians and radians. The table holds results that must match exactly: zeros, poles and round
 * angles. The checks after it cover neighbouring inputs that keep their rounding error, and
 * invalid or NaN input that has to come out as NaN.
 */
#include "modules/calculators/expression/FormulaReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

double angle_value(const std::string& text) { return Lepton::FormulaReader().readFormula(text).compute(); }

} // namespace

TEST(LeptonAngleOperations, SnapToZeroAndPoles) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* text;
        double value;
    } exact[] = {
        {"sin_o(180)", 0}, {"sin_o(360)", 0}, {"sin_g(200)", 0}, {"cos_o(90)", 0}, {"cos_o(270)", 0},
        {"cos_g(100)", 0}, {"cos_r(1.5707963267948966)", 0}, {"tan_o(180)", 0}, {"sin_o(-180)", 0},
        {"cot_o(90)", 0}, {"cot_g(200)", inf}, {"cot_o(0)", inf}, {"cot_r(0)", inf}, {"cot_g(0)", inf},
        {"cot_o(-0)", -inf}, {"cot_r(-0)", -inf}, {"cot_g(-0)", inf}, {"asin_o(1)", 90}, {"acos_o(-1)", 180},
        {"acos_o(1)", 0}, {"asin_g(1)", 100}, {"atan_o(1)", 45}, {"atan_g(1)", 50}, {"asin_o(1e-13)", 0},
        {"acot_o(0)", 90}, {"acot_g(0)", 100}, {"acot_r(0)", 1.5707963267948966}, {"acot_o(-1)", 135},
        {"acot_g(-1)", 150}, {"acot_r(1e15)", 0},
    };
    for (const auto& c : exact) {
        const double v = angle_value(c.text);
        EXPECT_EQ(v, c.value) << c.text;
        // Zero compares equal to minus zero, so only this check would notice sin_o(-180) turning
        // into -0.
        EXPECT_EQ(std::signbit(v), std::signbit(c.value)) << c.text << " sign";
    }
    // Rounding error is kept away from the special points: sin_o(30) is near 0.5 but not equal to
    // it, and tan_o(90) is huge yet finite.
    EXPECT_NE(angle_value("sin_o(30)"), 0.5);
    EXPECT_NEAR(angle_value("sin_o(30)"), 0.5, 1e-15);
    EXPECT_TRUE(std::isfinite(angle_value("tan_o(90)")));
    EXPECT_GT(angle_value("tan_o(90)"), 1e16);
    EXPECT_NE(angle_value("cot_g(100)"), 0.0);
    EXPECT_LT(std::fabs(angle_value("cot_g(100)")), 1e-15);
    // The tangent of the double nearest pi is about -1.22e-16, and its reciprocal is -8.2e15, so
    // this input is not treated as a pole.
    EXPECT_NEAR(angle_value("cot_o(180)"), -8.2e15, 0.1e15);
    EXPECT_NEAR(angle_value("cot_r(3.141592653589793)"), -8.2e15, 0.1e15);
    EXPECT_NEAR(angle_value("acot_o(1e15)"), 5.7e-14, 0.1e-14);
    EXPECT_NEAR(angle_value("acot_g(1e15)"), 5.7e-14, 0.1e-14);
    for (const char* nan : {"asin_o(2)", "acos_g(-1.5)", "sin_r(0/0)", "acot_o(0/0)", "cot_g(0/0)"})
        EXPECT_TRUE(std::isnan(angle_value(nan))) << nan;
}
