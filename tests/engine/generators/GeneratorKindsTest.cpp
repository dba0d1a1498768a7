// Exact sample sequences of the generator kinds that compute from parameters.
#include <gtest/gtest.h>
#include <json/json.h>

#include <cfloat>
#include <cmath>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/json/Json.h"
#include "engine/generators/Generators.h"
#include "tests/support/TestData.h"

namespace {

constexpr double kPi = 3.141592653589793;

// Advances the generator, so a second Take on the same object continues where the first one
// stopped.
std::vector<double> Take(Generator& g, size_t n) {
    std::vector<double> out;
    for (size_t i = 0; i < n; ++i)
        out.push_back(g.Next());
    return out;
}

// A parse failure is reported with the text but does not stop the test; CreateGenerator still runs
// on whatever value the parser left.
GeneratorPtr FromText(const std::string& text) {
    Json::Value v;
    std::string error;
    EXPECT_TRUE(k2200::json_parse_text(error, text.data(), text.data() + text.size(), v)) << text;
    return CreateGenerator(v);
}

// The size check comes first because the loop indexes both vectors by the size of got. A NaN
// sample fails at any tolerance, and a tolerance of 0 demands equal values.
void ExpectSequence(const std::vector<double>& got, const std::vector<double>& want, double tol = 1e-12) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], want[i], tol) << "sample " << i;
}

// The length of expected also decides how many samples are drawn. The name becomes part of the
// test's name, so it must be unique and hold just letters, digits and underscores.
struct SequenceCase {
    const char* name;
    const char* json;
    double fs;
    std::vector<double> expected;
};

class GeneratorSequence : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(GeneratorSequence, GivesTheExactSamples) {
    const SequenceCase& c = GetParam();
    GeneratorPtr g = FromText(c.json);
    g->Start(c.fs, nullptr);
    ExpectSequence(Take(*g, c.expected.size()), c.expected);
}

// One second at 4 samples per second is 4 samples, so the first ramp gives 0, 2.5, 5, 7.5 and its
// end value 10 appears as the start of the next step. A jump replaces that start, which is why 10
// is missing from the zero length case. At 8 samples per second the samples lie 45 degrees apart:
// duty 30 ends at 108 degrees and covers 0, 45 and 90. In PulseRamps, 45 degrees is halfway up the
// rise (3), and 180 degrees is 10 of the 110 degrees into the fall.
INSTANTIATE_TEST_SUITE_P(
    Kinds, GeneratorSequence,
    ::testing::Values(
        SequenceCase{"StepsRampAndReturn",
                     R"({"type":"steps","steps":[{"length":1,"end value":10},{"length":1,"end value":0}]})", 4,
                     {0, 2.5, 5, 7.5, 10, 7.5, 5, 2.5, 0, 2.5, 5}},
        SequenceCase{"StepsZeroLengthIsAJump",
                     R"({"type":"steps","steps":[{"length":1,"end value":10},{"length":0,"end value":-10},)"
                     R"({"length":1,"end value":0}]})",
                     4, {0, 2.5, 5, 7.5, -10, -7.5, -5, -2.5, 0, 2.5}},
        // A negative length counts as no samples: a jump, not a ramp of 2^32 samples.
        SequenceCase{"StepsNegativeLengthIsAJump",
                     R"({"type":"steps","steps":[{"length":1,"end value":10},{"length":-3,"end value":-10},)"
                     R"({"length":1,"end value":0}]})",
                     4, {0, 2.5, 5, 7.5, -10, -7.5, -5, -2.5, 0}},
        SequenceCase{"StepsAllZeroHoldTheLastValue",
                     R"({"type":"steps","steps":[{"length":0,"end value":3},{"length":0.01,"end value":7}]})", 4,
                     {7, 7, 7}},
        SequenceCase{"StepsEmptyIsZero", R"({"type":"steps","steps":[]})", 4, {0, 0}},
        SequenceCase{"SquareDuty30", R"({"type":"square","ampl":3,"freq":1,"duty":30})", 8,
                     {3, 3, 3, 0, 0, 0, 0, 0}},
        SequenceCase{"SquareDuty0", R"({"type":"square","ampl":3,"freq":1,"duty":0})", 4, {0, 0, 0, 0}},
        SequenceCase{"SquareDutyAbove100", R"({"type":"square","ampl":3,"freq":1,"duty":150})", 4, {3, 3, 3, 3}},
        SequenceCase{"NeedleOncePerPeriod", R"({"type":"needle","ampl":5,"freq":1,"phase":0})", 4,
                     {0, 0, 0, 0, 5, 0, 0}},
        SequenceCase{"SumWithoutOperands", R"({"type":"sum"})", 100, {0, 0}},
        SequenceCase{"MulWithoutOperands", R"({"type":"mul","generators":[]})", 100, {0, 0}},
        SequenceCase{"MulOfTwo",
                     R"({"type":"mul","generators":[{"type":"dc","value":3},{"type":"dc","value":-2}]})", 100,
                     {-6, -6}},
        SequenceCase{"EmptyCascade", R"({"type":"cascade","lengths":[1,2]})", 4, {0, 0, 0}},
        SequenceCase{"PulseJumpWithoutRamps",
                     R"({"type":"pulse","low":1,"high":4,"freq":1,"rising":60,"rised":60,"falling":200,"falled":200})",
                     8, {1, 1, 4, 4, 4, 1, 1, 1}},
        // Rise from 30 to 60 degrees, fall from 170 to 280 degrees; samples every 45 degrees.
        SequenceCase{"PulseRamps",
                     R"({"type":"pulse","low":0,"high":6,"freq":1,"rising":30,"rised":60,"falling":170,"falled":280})",
                     8, {0, 3, 6, 6, 6.0 - 6.0 * 10 / 110, 3, 6.0 - 6.0 * 100 / 110, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GeneratorCascadeTest, TurnsAfterTheirLengths) {
    GeneratorPtr g = FromText(
        R"({"type":"cascade","generators":[{"type":"dc","value":1},{"type":"dc","value":2}],"lengths":[1,1]})");
    g->Start(1000, nullptr);
    std::vector<double> s = Take(*g, 3002);
    // Samples count from 1: the first plays 1..1000, the second 1001..2001.
    EXPECT_EQ(s[0], 1);
    // Index i holds sample i + 1, so index 999 is sample 1000, the last of the first turn.
    EXPECT_EQ(s[999], 1);
    EXPECT_EQ(s[1000], 2);
    EXPECT_EQ(s[2000], 2);
    // After sample 2001 the cascade wraps to the first generator. Later turns last one sample
    // longer than the opening one: index 3001 is the 1001st sample of this turn and still gives 1.
    EXPECT_EQ(s[2001], 1);
    EXPECT_EQ(s[3001], 1);
}

TEST(GeneratorCascadeTest, MissingLengthsPlayOneSecondAndExtraLengthsAreIgnored) {
    GeneratorPtr g = FromText(R"({"type":"cascade","generators":[{"type":"dc","value":1},{"type":"dc","value":2},)"
                              R"({"type":"dc","value":3}],"lengths":[2]})");
    g->Start(10, nullptr);
    std::vector<double> s = Take(*g, 45);
    // At 10 samples per second the length of 2 s gives indexes 0 to 19. The two missing lengths
    // count as 1 s, and each of those turns takes 11 samples: 20 to 30 and 31 to 41. Index 42 is
    // back at the first generator.
    EXPECT_EQ(s[19], 1);
    EXPECT_EQ(s[20], 2);
    EXPECT_EQ(s[30], 2);
    EXPECT_EQ(s[31], 3);
    EXPECT_EQ(s[41], 3);
    EXPECT_EQ(s[42], 1);
    Json::Value out;
    g->ToJson(out);
    EXPECT_EQ(out["lengths"].size(), 3u);  // padded by Start

    // More lengths than generators: the index wraps at the generators.
    GeneratorPtr h = FromText(
        R"({"type":"cascade","generators":[{"type":"dc","value":1}],"lengths":[1,5,7]})");
    // 40 samples at 4 per second are 10 s, well past the first length, so the turn has to wrap
    // several times with just one generator to choose from.
    h->Start(4, nullptr);
    for (double v : Take(*h, 40))
        EXPECT_EQ(v, 1);
}

TEST(GeneratorShocksTest, DecaysFromEachShock) {
    GeneratorPtr g = FromText(R"({"type":"shocks","ampl":2,"freq":10,"phase":0,"tau":0.01})");
    const double fs = 100;
    g->Start(fs, nullptr);
    std::vector<double> s = Take(*g, 25);
    // The factor by which the envelope shrinks per sample. With tau 0.01 s at 100 samples per
    // second, tau is exactly one sample and q is 1/e, about 0.368.
    const double q = std::exp(-1.0 / (0.01 * fs));
    // Phase 0: n = 0, the envelope starts at ampl and decays until the shock.
    EXPECT_NEAR(s[0], 2 * q, 1e-12);
    // The phase passes 2 pi on the tenth sample (floating steps may land it on the eleventh).
    int shock = -1;
    // The exact comparison works because a shock sets the envelope to ampl itself, while a decayed
    // sample lies below it. The search ends at index 11, so the four samples checked after the
    // shock stay inside the 25 taken and before the next shock, about 10 samples later.
    for (int k = 5; k < 12; ++k)
        if (s[k] == 2.0) {
            shock = k;
            break;
        }
    ASSERT_GE(shock, 0);
    for (int k = 1; k < 5; ++k)
        EXPECT_NEAR(s[shock + k], 2 * std::pow(q, k), 1e-12);
}

// With no frequency there is no period from which the phase could give an elapsed time. The 90
// degrees therefore have no effect, and the first sample is one decay step below ampl, 2/e.
TEST(GeneratorShocksTest, FrequencyZeroStartsAtTheShock) {
    GeneratorPtr g = FromText(R"({"type":"shocks","ampl":2,"freq":0,"phase":90,"tau":0.01})");
    g->Start(100, nullptr);
    const double first = g->Next();
    EXPECT_TRUE(std::isfinite(first));
    EXPECT_NEAR(first, 2 * std::exp(-1.0), 1e-12);
}

// A period is 10 samples, so 180 degrees means 5 samples have already decayed, and the first
// output adds one more step: q to the sixth, e to the power -1.2, about 0.30.
TEST(GeneratorShocksTest, HalfPeriodPhaseStartsHalfwayDecayed) {
    GeneratorPtr g = FromText(R"({"type":"shocks","ampl":1,"freq":10,"phase":180,"tau":0.05})");
    g->Start(100, nullptr);
    const double q = std::exp(-1.0 / (0.05 * 100));
    EXPECT_NEAR(g->Next(), std::pow(q, 5) * q, 1e-12);
}

// A time constant of zero must not produce NaN from the division in the exponent: every sample is
// either the full shock or exactly 0.
TEST(GeneratorShocksTest, TauZeroSilencesAfterTheShock) {
    GeneratorPtr g = FromText(R"({"type":"shocks","ampl":1,"freq":25,"tau":0})");
    g->Start(100, nullptr);
    int shocks = 0;
    for (double v : Take(*g, 40)) {
        EXPECT_TRUE(v == 0.0 || v == 1.0);
        shocks += v == 1.0;
    }
    // 40 samples at 4 per period hold 10 shocks, or 9 when rounding of the phase pushes the last
    // one past the end.
    EXPECT_GE(shocks, 9);
    EXPECT_LE(shocks, 10);
}

// The coefficient scales the amplitude but not the offset: 2 * 1.5 = 3, and a start at 90 degrees
// gives 3 + 1 = 4, then 1, -3 + 1 = -2, and 1.
TEST(GeneratorSineTest, CoefficientAndOffset) {
    GeneratorPtr g = FromText(R"({"type":"sine","ampl":2,"coef":1.5,"offset":1,"freq":1,"phase":90})");
    g->Start(4, nullptr);
    ExpectSequence(Take(*g, 4), {4, 1, -2, 1}, 1e-12);
}

TEST(GeneratorSineTest, IntegratedOnceDividesAndShifts) {
    GeneratorPtr g = FromText(R"({"type":"sine","ampl":2,"coef":1.5,"freq":10,"integrations":1})");
    const double fs = 1000;
    g->Start(fs, nullptr);
    // Integrating a sine divides it by its angular frequency and delays it by 90 degrees. The
    // amplitude here is 2 * 1.5 = 3 before the division and about 0.048 after it.
    const double a = 3 / (2 * kPi * 10);
    for (int k = 0; k < 50; ++k)
        EXPECT_NEAR(g->Next(), a * std::sin(2 * kPi * 10 * k / fs - kPi / 2), 1e-12) << k;
}

// The expected values hold just for the sine's own 5 Hz, so a master without a frequency must not
// replace it. Two integrations divide by the angular frequency twice, giving an amplitude of about
// 0.001.
TEST(GeneratorSineTest, MasterFrequencyZeroUsesItsOwn) {
    GeneratorDc master;
    GeneratorSine sine;
    sine.ampl = 1;
    sine.freq = 5;
    sine.integrations = 2;
    sine.Start(100, &master);
    const double a = 1 / std::pow(2 * kPi * 5, 2);
    // Twice integrated: -180 degrees, so the first samples are -a sin.
    EXPECT_NEAR(sine.Next(), 0.0, 1e-15);
    EXPECT_NEAR(sine.Next(), -a * std::sin(2 * kPi * 5 / 100), 1e-12);
}

TEST(GeneratorSineTest, IntegrationAtZeroFrequencyGivesNoValue) {
    GeneratorSine sine;
    sine.ampl = 1;
    sine.integrations = 1;
    sine.Start(100, nullptr);
    // Dividing by a zero angular frequency leaves an infinite or enormous value of either sign,
    // which fabs covers. NaN would fail, since a comparison with it is false.
    EXPECT_GE(std::fabs(sine.Next()), 1e300);
}

TEST(GeneratorVariableSineTest, ModulatorsAddFrequencyAndAmplitude) {
    GeneratorPtr g = FromText(R"({"type":"variable sine","ampl":1,"coef":2,"freq":10,)"
                              R"("freq variability generator":{"type":"dc","value":5},)"
                              R"("ampl variability generator":{"type":"dc","value":0.5}})");
    const double fs = 1000;
    g->Start(fs, nullptr);
    double phase = 0;
    for (int k = 0; k < 200; ++k) {
        // The amplitude modulator is added after the coefficient: 1 * 2 + 0.5 = 2.5, where adding
        // it first would give 3. The frequency is 10 + 5 = 15 Hz, and each sample uses the phase
        // from before its own step.
        EXPECT_NEAR(g->Next(), std::sin(phase) * 2.5, 1e-9) << k;
        phase += 15 * 2 * kPi / fs;
        if (phase > 2 * kPi)
            phase -= 2 * kPi;
    }
    // The generator reports its base frequency, without the 5 Hz from the modulator.
    EXPECT_EQ(g->GetFrequency(), 10);
}

// Four samples per period move 90 degrees each: -90, 0, 90 and 180 degrees give 0, 2, 0 and -2.
TEST(GeneratorCosineTest, StartsAtItsPhase) {
    GeneratorPtr g = FromText(R"({"type":"cosine","ampl":2,"freq":1,"phase":-90})");
    g->Start(4, nullptr);
    ExpectSequence(Take(*g, 4), {0, 2, 0, -2}, 1e-12);
}

// Angles are brought into the range from 0 up to 360. DBL_MAX comes back unchanged, as adding or
// subtracting 360 at that size has no effect, and NaN passes through, which needs isnan because
// NaN never equals itself.
TEST(GeneratorDegreesTest, Normalisation) {
    EXPECT_EQ(generators::NormalizeDegrees(-90), 270);
    EXPECT_EQ(generators::NormalizeDegrees(720), 0);
    EXPECT_EQ(generators::NormalizeDegrees(359.5), 359.5);
    EXPECT_EQ(generators::NormalizeDegrees(DBL_MAX), DBL_MAX);
    EXPECT_TRUE(std::isnan(generators::NormalizeDegrees(NAN)));
}

TEST(GeneratorUniformTest, EngineMatchesTheStandardAndTheReference) {
    // 5489 is the default seed of mt19937, and the C++ standard fixes the 10000th output.
    // Discarding 9999 values makes the next call that one, which shows the library's engine agrees
    // before the generator built on it is judged.
    std::mt19937 engine(5489u);
    engine.discard(9999);
    EXPECT_EQ(engine(), 4123659995u);

    std::ifstream file(testsupport::TestDataPath("generators/uniform_reference.txt"));
    ASSERT_TRUE(file.good());
    std::vector<double> want;
    std::string line;
    // The samples stand one per line. Blank lines and those starting with # are skipped, and the
    // line opening with "# 10000th" ends the list.
    while (std::getline(file, line)) {
        if (line.rfind("# 10000th", 0) == 0)
            break;
        if (!line.empty() && line[0] != '#')
            want.push_back(std::stod(line));
    }
    ASSERT_EQ(want.size(), 64u);
    GeneratorPtr g = FromText(R"({"type":"uniform","ampl":1})");
    g->Start(1000, nullptr);
    ExpectSequence(Take(*g, want.size()), want, 0.0);

    // A second generator starts the same sequence; Start again continues it.
    GeneratorPtr h = FromText(R"({"type":"uniform","ampl":1})");
    h->Start(1000, nullptr);
    EXPECT_EQ(h->Next(), want[0]);
    // Start does not seed again: had it done so, the next value would be want[0].
    h->Start(1000, nullptr);
    EXPECT_EQ(h->Next(), want[1]);
}

TEST(GeneratorNoiseTest, FiltersOnlyWhenAsked) {
    GeneratorUniformDist u;
    u.fmax = 1000;
    u.Start(1000, nullptr);
    EXPECT_FALSE(u.Filters().HasLowPass());
    EXPECT_FALSE(u.Filters().HasHighPass());
    // The limits take effect at the next Start, which rebuilds the filters. An upper limit equal
    // to the sample rate asked for no low pass; 100 Hz at 1000 samples per second does.
    u.fmax = 100;
    u.fmin = 5;
    u.Start(1000, nullptr);
    EXPECT_TRUE(u.Filters().HasLowPass());
    EXPECT_TRUE(u.Filters().HasHighPass());
}

TEST(GeneratorNoiseTest, NormalGeneratorsDifferAndScale) {
    GeneratorPtr a = FromText(R"({"type":"normal","ampl":2})");
    GeneratorPtr b = FromText(R"({"type":"normal","ampl":2})");
    a->Start(1000, nullptr);
    b->Start(1000, nullptr);
    std::vector<double> sa = Take(*a, 20000);
    std::vector<double> sb = Take(*b, 4);
    // Unlike the uniform kind, two normal generators must not play the same sequence.
    EXPECT_NE(std::vector<double>(sa.begin(), sa.begin() + 4), sb);
    double sum = 0, sq = 0;
    for (double v : sa) {
        sum += v;
        sq += v * v;
    }
    const double mean = sum / sa.size();
    EXPECT_NEAR(mean, 0, 0.1);
    // ampl is the standard deviation. For 20000 independent samples the mean varies by about 2 /
    // sqrt(20000) = 0.014 and the deviation by about 0.01, so the limits of 0.1 leave ample room
    // for chance.
    EXPECT_NEAR(std::sqrt(sq / sa.size() - mean * mean), 2, 0.1);
}

} // namespace
