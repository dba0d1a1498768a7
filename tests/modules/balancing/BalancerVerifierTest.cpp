#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "modules/balancing/BalancerVerifier.h"
#include "tests/support/TempDir.h"

using namespace k2200;

namespace {

// The external program's boxes as texts set by the test.
class ScriptedBalancer : public ExternalBalancer {
public:
    // The parameters share the members' names; inside the initialisers' parentheses the name means
    // the parameter, so the moves empty the arguments and not the members.
    ScriptedBalancer(size_t inputs, std::vector<std::string> outputs, std::vector<std::string> residuals)
        : inputCount(inputs), outputs(std::move(outputs)), residuals(std::move(residuals)) {}
    size_t InputBoxCount() const override { return inputCount; }
    size_t OutputBoxCount() const override { return outputs.size(); }
    size_t ResidualBoxCount() const override { return residuals.size(); }
    void TypeInput(size_t box, const std::string& text) override { typed[box] = text; }
    // at() throws on an index past the end, so a read beyond the reported box count fails the
    // test.
    std::string ReadOutput(size_t box) const override { return outputs.at(box); }
    std::string ReadResidual(size_t box) const override { return residuals.at(box); }

    size_t inputCount;
    std::vector<std::string> outputs;
    std::vector<std::string> residuals;
    std::map<size_t, std::string> typed;
};

// Two planes, two points; the external weights 10 g at 0° and 5 g at 90°.
struct Fixture {
    // Declared before the verifier, as is the folder, because members are built in this order and
    // the verifier's initialiser uses both. The outputs alternate mass and angle; some texts use a
    // decimal comma on purpose.
    std::shared_ptr<ScriptedBalancer> external =
        std::make_shared<ScriptedBalancer>(4, std::vector<std::string>{"10", "0", "5,0", "90"},
                                           std::vector<std::string>{"1,0", "0,25"});
    testsupport::TempDir dir;
    BalancerVerifier verifier{2, 2, external, dir.File("reports")};
};

std::vector<AdvBalancerPolar> weights(double m1, double a1, double m2, double a2) {
    return {AdvBalancerPolar(m1, a1), AdvBalancerPolar(m2, a2)};
}

// The angles are 0 because a residual box holds a single number, the magnitude.
std::vector<AdvBalancerPolar> residuals(double r1, double r2) {
    return {AdvBalancerPolar(r1, 0.0), AdvBalancerPolar(r2, 0.0)};
}

} // namespace

TEST(BalancerVerifier, InputsAreTypedIntoTheNextBoxInAnsiText) {
    Fixture f;
    // Five texts for four boxes: the last one is neither typed nor kept in the case.
    for (const char* text : {"1.5", "30", "2,5 µm", "4", "extra"}) f.verifier.EnterInput(text);
    ASSERT_EQ(f.external->typed.size(), 4u);
    EXPECT_EQ(f.external->typed[2], "2,5 \xB5m");  // µ in code page 1252
    EXPECT_EQ(f.verifier.Current().inputs.size(), 4u);
    // One past the last box index, meaning that no box is left.
    EXPECT_EQ(f.verifier.NextBox(), 4u);
    f.verifier.ResetCase();
    EXPECT_EQ(f.verifier.NextBox(), 0u);
    EXPECT_TRUE(f.verifier.Current().inputs.empty());
}

TEST(BalancerVerifier, EqualWeightsGiveNoErrors) {
    Fixture f;
    f.verifier.EnterInput("1");
    f.verifier.Compare(weights(10, 0, 5, 90), residuals(1.0, 0.5));
    const BalancerVerifierCounters& n = f.verifier.Counters();
    EXPECT_EQ(n.tested, 1);
    ASSERT_EQ(f.verifier.WorstCases().size(), 1u);
    const BalancerVerifierCase& c = f.verifier.WorstCases()[0];
    ASSERT_EQ(c.errorPercent1.size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
        EXPECT_NEAR(c.errorPercent1[k], 0.0, 1e-9);
        EXPECT_NEAR(c.errorPercent2[k], 0.0, 1e-9);
    }
    EXPECT_EQ(n.error1Above1 + n.error1Above5 + n.error1Above10 + n.error2Above1 + n.error2Above5 + n.error2Above10, 0);
    // The residual boxes read with a decimal comma: 1.0 and 0.25.
    ASSERT_EQ(c.externalResiduals.size(), 2u);
    EXPECT_DOUBLE_EQ(c.externalResiduals[1].magnitude, 0.25);
    // Point 2 differs, 0.5 against 0.25, and the residual error is still 0: point 1's larger
    // residuals, 1.0 on both sides, decide it.
    EXPECT_DOUBLE_EQ(c.residualError, 0.0);
    // An error of exactly 0 belongs to the "at most" side.
    EXPECT_EQ(n.residualAtMost0, 1);
    EXPECT_EQ(n.residualAbove0, 0);
    EXPECT_EQ(c.inputs, std::vector<std::string>{"1"});
    // Compare has moved the input into the stored case and begun an empty one.
    EXPECT_TRUE(f.verifier.Current().inputs.empty());
    EXPECT_EQ(f.verifier.NextBox(), 0u);
}

TEST(BalancerVerifier, ErrorsAgainstThePlaneAndTheLargestWeight) {
    Fixture f;
    // Plane 2 off by 1 g at its angle: 20 % of its own 5 g, 10 % of the largest 10 g.
    f.verifier.Compare(weights(10, 0, 6, 90), residuals(1.08, 0.2));
    const BalancerVerifierCase& c = f.verifier.WorstCases()[0];
    EXPECT_NEAR(c.errorPercent1[1], 20.0, 1e-9);
    EXPECT_NEAR(c.errorPercent2[1], 10.0, 1e-9);
    EXPECT_NEAR(c.maxError1, 20.0, 1e-9);
    EXPECT_NEAR(c.maxError2, 10.0, 1e-9);
    // 1.08 against the external 1.0 is 8 % too much.
    EXPECT_NEAR(c.residualError, 8.0, 1e-9);
    const BalancerVerifierCounters& n = f.verifier.Counters();
    // The limits are cumulative, so 20 % counts at 1, 5 and 10. In the next check 10 % is not
    // above 10, as a value on the limit stays out.
    EXPECT_EQ((std::vector<int>{n.error1Above1, n.error1Above5, n.error1Above10}), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ((std::vector<int>{n.error2Above1, n.error2Above5, n.error2Above10}), (std::vector<int>{1, 1, 0}));
    EXPECT_EQ((std::vector<int>{n.residualAbove0, n.residualAbove5, n.residualAbove10, n.residualAbove25}),
              (std::vector<int>{1, 1, 0, 0}));
    EXPECT_EQ((std::vector<int>{n.residualAtMost0, n.residualAtMostMinus5, n.residualAtMostMinus10,
                                n.residualAtMostMinus25}),
              (std::vector<int>{0, 0, 0, 0}));
}

TEST(BalancerVerifier, ZeroOrUnreadableExternalValuesGiveUndefinedPercentages) {
    Fixture f;
    // Replaced after the verifier was built; it still sees the new texts because it reads the
    // boxes during Compare. The unreadable mass counts as 0, and dividing by it gives infinity.
    f.external->outputs = {"10", "0", "not a number", "90"};
    f.external->residuals = {"0", "0"};
    f.verifier.Compare(weights(10, 0, 5, 90), residuals(1.0, 0.5));
    const BalancerVerifierCase& c = f.verifier.WorstCases()[0];
    EXPECT_TRUE(std::isinf(c.errorPercent1[1]));
    EXPECT_TRUE(std::isinf(c.residualError));
    EXPECT_NE(f.verifier.ReportText().find("inf"), std::string::npos);
}

TEST(BalancerVerifier, WorstCasesOrderedAndCutAtTheLimit) {
    Fixture f;
    // Residual errors 0, 1, ..., 100 % and one of -50 %: 101 cases above it.
    for (int i = 0; i <= 100; ++i) f.verifier.Compare(weights(10, 0, 5, 90), residuals(1.0 + i / 100.0, 0.0));
    f.verifier.Compare(weights(10, 0, 5, 90), residuals(0.5, 0.0));
    const auto& worst = f.verifier.WorstCases();
    ASSERT_EQ(worst.size(), BalancerVerifier::kWorstCasesKept);
    EXPECT_NEAR(worst.front().residualError, 100.0, 1e-9);
    // The 100 cases kept run from 100 % down to 1 %; 0 % and -50 % drop out. The order goes by
    // sign: ranked by size, -50 % would have stayed and the last would be 2 %.
    EXPECT_NEAR(worst.back().residualError, 1.0, 1e-9);
    for (size_t i = 1; i < worst.size(); ++i) EXPECT_GE(worst[i - 1].residualError, worst[i].residualError);
    // Cases that fell off the list still count as tested.
    EXPECT_EQ(f.verifier.Counters().tested, 102);
}

TEST(BalancerVerifier, ReportRewrittenAfterEachCase) {
    Fixture f;
    f.verifier.EnterInput("12.5");
    f.verifier.Compare(weights(10, 0, 6, 90), residuals(1.08, 0.2));
    EXPECT_EQ(f.verifier.ReportPath(), f.dir.File("reports/verify_2x2.txt"));
    const std::string report = testsupport::ReadFile(f.verifier.ReportPath());
    EXPECT_EQ(report, f.verifier.ReportText());
    EXPECT_EQ(report.substr(0, report.find('\n')),
              "tested: 1, residual error >0%:    1, residual error >+5%:    1, residual error >+10%:    0, "
              "residual error >+25%:    0");
    EXPECT_NE(report.find("\nresidual error [%]: 8.00\ninput:     12.5, \n"), std::string::npos);
    // The verifier's own side, mass and angle for each plane, followed by the two residuals.
    EXPECT_NE(report.find("outputBrolt:     10.00,     0.00,     6.00,    90.00,     1.08,     0.20, \n"),
              std::string::npos);
    EXPECT_NE(report.find("errorPercent1:     0.00,    20.00, \n"), std::string::npos);
}

TEST(BalancerVerifier, WithoutTheExternalProgramOnlyResets) {
    testsupport::TempDir dir;
    BalancerVerifier verifier(2, 2, nullptr, dir.File("reports"));
    EXPECT_FALSE(verifier.IsActive());
    verifier.EnterInput("1");
    verifier.Compare(weights(10, 0, 5, 90), residuals(1.0, 0.5));
    EXPECT_EQ(verifier.Counters().tested, 0);
    EXPECT_TRUE(verifier.WorstCases().empty());
    EXPECT_FALSE(std::filesystem::exists(dir.File("reports")));

    // A layout with as many points as planes has no solution to compare.
    Fixture f;
    f.verifier.EnterInput("1");
    // Empty results are not counted, yet the case is closed: the next input goes to box 0 again.
    f.verifier.Compare({}, {});
    EXPECT_EQ(f.verifier.Counters().tested, 0);
    EXPECT_EQ(f.verifier.NextBox(), 0u);
}

// Either decimal sign, leading blanks and exponents are read: "1,5e2" is 1.5 times 100. Text
// without a number gives 0, the value behind the infinite percentages above.
TEST(BalancerVerifier, BoxTexts) {
    const struct {
        const char* text;
        double value;
    } cases[] = {{"0,25", 0.25}, {"-3.5", -3.5}, {" 12", 12.0}, {"", 0.0}, {"abc", 0.0}, {"1,5e2", 150.0}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(BalancerVerifier::ParseBoxText(c.text), c.value) << c.text;
}
