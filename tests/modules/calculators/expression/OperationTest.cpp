/*
 * Tests the Operation classes both directly and through formulas parsed by FormulaReader. Values
 * are compared down to NaN and the sign of zero, followed by labels, equality and the flags of
 * each operation. Twice, a small user function, takes custom functions through parsing, computing
 * and differentiation. The derivative tests compare printed trees, so they also fix the printed
 * form and show that derive leaves its result unsimplified.
 */
#include "modules/calculators/expression/FormulaReader.h"
#include "modules/calculators/expression/LeptonException.h"
#include "modules/calculators/expression/Operation.h"
#include "modules/calculators/expression/UserFunction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

using namespace Lepton;

namespace {

const double kNan = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

double value_of(const char* text) { return FormulaReader().readFormula(text).compute(); }

// Exact equality that also holds for NaN, and tells -0 from +0.
void expect_same(double actual, double expected, const std::string& what) {
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(actual)) << what << " gave " << actual;
    } else {
        EXPECT_EQ(actual, expected) << what;
        EXPECT_EQ(std::signbit(actual), std::signbit(expected)) << what << " sign";
    }
}

// Computes 2a+b, whose partial derivatives 2 and 1 differ, so mixing up the arguments shows in the
// result. The tag has no effect on values; it only lets two instances differ in content.
class Twice final : public UserFunction {
public:
    explicit Twice(int tag = 0) : tag_(tag) {}
    int arity() const override { return 2; }
    double compute(const double* a) const override { return 2 * a[0] + a[1]; }
    // orders holds one derivative order per argument: {1, 0} gives 2 and {0, 1} gives 1. Only
    // first derivatives are covered.
    double computeDerivative(const double*, const int* orders) const override { return orders[0] ? 2.0 : 1.0; }
    std::unique_ptr<UserFunction> copy() const override { return std::make_unique<Twice>(tag_); }

private:
    int tag_;
};

} // namespace

// In @ the index comes first, so 2@9 is the square root of 9. min and max keep their first
// argument unless the second compares better, and comparisons with NaN are false: max(0/0, 1) is
// NaN but max(1, 0/0) is 1. cbrt gives NaN for negative input, unlike std::cbrt.
TEST(LeptonOperations, EdgeValues) {
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"2@9", 3}, {"3@8", 2}, {"9>0.5", 3}, {"9^0.5", 3}, {"cbrt(27)", 3}, {"cbrt(-8)", kNan},
        {"log(0)", -kInf}, {"ln(-1)", kNan}, {"step(0)", 1}, {"step(-0.0*1)", 1}, {"step(-1e-300)", 0},
        {"step(0/0)", 0}, {"delta(0)", 1}, {"delta(-0)", 1}, {"delta(1e-300)", 0}, {"delta(0/0)", 0},
        {"max(0/0, 1)", kNan}, {"max(1, 0/0)", 1}, {"min(0/0, 1)", kNan}, {"min(1, 0/0)", 1},
        {"sqrt(-1)", kNan}, {"recip(0)", kInf}, {"1/0", kInf}, {"0/0", kNan}, {"abs(-0)", 0},
        {"-0", -0.0}, {"sec(0)", 1}, {"csc(0)", kInf}, {"cube(-2)", -8}, {"square(3)", 9},
    };
    for (const Case& c : cases) expect_same(value_of(c.text), c.value, c.text);
    // Plain sin keeps the rounding error at pi, whereas sin_o(180) is exactly 0.
    EXPECT_NEAR(value_of("sin(3.141592653589793)"), 1.22e-16, 1e-18);
    EXPECT_NE(value_of("sin(3.141592653589793)"), 0.0);
    // log and ln agree everywhere.
    for (double x : {1e-300, 0.5, 2.0, 1e300}) {
        Operation::Log log;
        Operation::Ln ln;
        // compute takes a pointer to its arguments, so the address of x serves as an array of one.
        EXPECT_EQ(log.compute(&x, {}), ln.compute(&x, {}));
    }
}

TEST(LeptonOperations, VariableNeedsItsValue) {
    Operation::Variable x("x");
    try {
        // A variable has no arguments, hence the null pointer; its value comes from the map alone.
        x.compute(nullptr, {});
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "No value specified for variable x");
    }
    EXPECT_EQ(x.compute(nullptr, {{"x", 4.5}}), 4.5);
}

// Whole exponents that fit are handled by repeated multiplication, the others by the general power
// function. For negative ones the reciprocal is taken first: 3 to the -2 is (1/3)*(1/3), which
// need not round like 1/9. Exponent 0 gives 1 even for NaN.
TEST(LeptonOperations, PowerConstant) {
    struct Case {
        double exponent;
        double x;
        double value;
        bool whole;
    } cases[] = {
        {3, 1.1, 1.1 * 1.1 * 1.1, true},
        {-2, 3, (1.0 / 3) * (1.0 / 3), true},
        {0, kNan, 1, true},
        {0, 0, 1, true},
        {2.5, 4, 32, false},
        {-2147483648.0, 1.0, 1.0, false},  // no 32-bit magnitude: the general power function
        {-2147483647.0, 1.0, 1.0, true},
        {2147483647.0, -1.0, -1.0, true},
        {4294967296.0, 1.0, 1.0, false},
        {kNan, 2, kNan, false},
    };
    for (const Case& c : cases) {
        Operation::PowerConstant p(c.exponent);
        EXPECT_EQ(p.hasWholeExponent, c.whole) << c.exponent;
        expect_same(p.compute(&c.x, {}), c.value, p.label());
    }
    // The integer loop really is the loop (pow would round 1.1^3 differently).
    Operation::PowerConstant cube(3);
    const double x = 1.1;
    // Exponent 3 is binary 11: the loop multiplies 1 by 1.1, squares the base to 1.21, then
    // multiplies by that. The expected product follows the same steps, so the roundings agree.
    EXPECT_EQ(cube.compute(&x, {}), 1.0 * 1.1 * (1.1 * 1.1));
}

TEST(LeptonOperations, Labels) {
    EXPECT_EQ(Operation::MultiplyConstant(2).label(), "2*");
    EXPECT_EQ(Operation::AddConstant(-1).label(), "-1+");
    EXPECT_EQ(Operation::PowerConstant(2).label(), "^2");
    EXPECT_EQ(Operation::Constant(0.1).label(), "0.1");
    EXPECT_EQ(Operation::Constant(1e20).label(), "1e+20");
    // Labels show six significant digits, so different constants can share one. Equality must not
    // be decided by label.
    EXPECT_EQ(Operation::Constant(1.0 / 3).label(), "0.333333");
    EXPECT_EQ(Operation::Variable("$ANS").label(), "$ANS");
    EXPECT_EQ(Operation::Negate().label(), "-");
    EXPECT_EQ(Operation::Reciprocal().label(), "recip");
    EXPECT_EQ(Operation::ACot_g().label(), "acot_g");
}

TEST(LeptonOperations, Equality) {
    // Because of this, a tree holding a NaN constant never matches even its own copy, and code
    // that looks up equal subtrees must allow for that.
    EXPECT_FALSE(Operation::Constant(kNan) == Operation::Constant(kNan));
    EXPECT_TRUE(Operation::Constant(0.0) == Operation::Constant(-0.0));
    EXPECT_TRUE(Operation::Sin() == Operation::Sin());
    EXPECT_FALSE(Operation::Sin() == Operation::Sin_r());
    EXPECT_FALSE(Operation::Constant(1) == Operation::AddConstant(1));
    EXPECT_FALSE(Operation::Variable("x") == Operation::Variable("X"));
    // Custom operations match by name and derivative orders; the function objects behind them,
    // here with tags 1 and 2, are not compared.
    EXPECT_TRUE(Operation::Custom("f", std::make_unique<Twice>(1)) == Operation::Custom("f", std::make_unique<Twice>(2)));
    Operation::Custom f("f", std::make_unique<Twice>());
    // Differentiates f once by its second argument, counted from 0, which raises that entry of
    // partialOrders to 1.
    Operation::Custom partial(f, 1);
    EXPECT_FALSE(partial == f);
    EXPECT_EQ(partial.partialOrders, (std::vector<int>{0, 1}));
    EXPECT_TRUE(*partial.copy() == partial);
}

TEST(LeptonOperations, Flags) {
    for (OperationNumber n = 0; n <= 65; ++n) {
        // Skips the operations that need a value, a name or a function to be built; the constant
        // forms get their flag checks after the loop.
        if (n <= Operation::kCustom || (n >= Operation::kAddConstant && n <= Operation::kPowerConstant)) continue;
        // Every plain operation is reachable through the parser's tables.
        std::unique_ptr<Operation> op;
        FormulaReader reader;
        // The table stores bare names, while makeCallOperation expects the lexeme with its
        // bracket.
        for (const auto& [name, number] : reader.callNumbers)
            if (number == n) op = reader.makeCallOperation(name + "(", {});
        for (const char* sign : {"+", "-", "*", "/", "^", "@", ">"})
            if (!op && reader.makeSignOperation(sign)->getNumber() == n) op = reader.makeSignOperation(sign);
        // Built by hand because the sign "-" yields the subtraction.
        if (n == Operation::kNegate) op = std::make_unique<Operation::Negate>();
        ASSERT_TRUE(op) << n;
        EXPECT_EQ(op->getNumber(), n);
        // Relies on the infix operations having consecutive numbers from kAdd to kRoot; a new one
        // must be placed inside that range.
        const bool infix = n >= Operation::kAdd && n <= Operation::kRoot;
        EXPECT_EQ(op->isInfix(), infix) << n;
        EXPECT_EQ(op->isCommutative(), n == Operation::kAdd || n == Operation::kMultiply) << n;
        EXPECT_TRUE(*op->copy() == *op);
    }
    EXPECT_TRUE(Operation::PowerConstant(2).isInfix());
    EXPECT_FALSE(Operation::MultiplyConstant(2).isInfix());
}

TEST(LeptonOperations, CustomFunctionsThroughTheParser) {
    Twice twice;
    // The map holds plain pointers and does not own twice, which therefore is declared first and
    // outlives the map.
    const UserFunctionMap functions = {{"f", &twice}};
    FormulaReader reader;
    const ParsedExpression e = reader.readFormula("f(3, 1)+1", functions);
    EXPECT_EQ(e.compute(), 8);
    std::ostringstream out;
    // The text is not compared; deriving and printing a custom call only has to get through
    // without an exception.
    out << e.derive("x");
    // d/dx f(x, 1): sum of partials times the child derivatives.
    const ParsedExpression d = reader.readFormula("f(x, 2*x)", functions).derive("x");
    // The partials 2 and 1 meet the inner derivatives 1 and 2, giving 2*1 + 1*2 = 4.
    EXPECT_EQ(d.compute({{"x", 1.0}}), 2.0 * 1 + 1.0 * 2);
    try {
        reader.readFormula("f(1)", functions);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Parse error: wrong number of arguments to function: f");
    }
}

TEST(LeptonOperations, Derivatives) {
    FormulaReader reader;
    auto printed = [&](const char* text, const char* variable) {
        std::ostringstream out;
        out << reader.readFormula(text).derive(variable);
        return out.str();
    };
    EXPECT_EQ(printed("x*x", "x"), "((x)*(1))+((x)*(1))");
    EXPECT_EQ(printed("x*x", "y"), "((x)*(0))+((x)*(0))");
    EXPECT_EQ(printed("sin(x)", "x"), "(cos(x))*(1)");
    // The general power rule is used even for a constant exponent, so the logarithm term stays,
    // multiplied by the exponent's derivative 0.
    EXPECT_EQ(printed("x^2", "x"), "(((2)*((x)^(-1+(2))))*(1))+(((log(x))*((x)^(2)))*(0))");
    for (const char* text : {"sin_o(x)", "2@x", "cbrt(x)", "x>2", "log10(x)", "ln(x)", "acot_g(x)"}) {
        try {
            reader.readFormula(text).derive("x");
            // Records the failure and goes on with the next formula, whereas FAIL would leave the
            // whole test.
            ADD_FAILURE() << text;
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), "differentiate not implemented") << text;
        }
    }
    try {
        // A default-constructed expression has no tree, so derive has to throw instead of reaching
        // for a root node.
        ParsedExpression().derive("x");
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Illegal call to an initialized ParsedExpression");
    }
}
