/*
 * Drives parsed expressions from formula text through computing, printing, simplifying, comparing
 * and renaming, and checks what each step leaves. Formula text goes through one helper that reads
 * it into a tree, and most results are compared as printed text, so the printed form with its
 * parentheses is part of what is tested. The cases also cover a default-constructed expression
 * that holds no tree, NaN constants that could keep simplification from ending, and who owns an
 * operation when a node refuses it.
 */
#include "modules/calculators/expression/FormulaReader.h"
#include "modules/calculators/expression/LeptonException.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

using namespace Lepton;

namespace {

ParsedExpression parsed(const std::string& text) { return FormulaReader().readFormula(text); }

// Streams the value through its operator<<, so an exception thrown while printing reaches the
// caller; the empty-expression test relies on that.
template <typename T>
std::string printed(const T& value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// The exact message is compared as well as the type, so another Exception thrown by the same call
// does not pass for the uninitialized one.
void expect_uninitialized(const std::function<void()>& call) {
    try {
        call();
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Illegal call to an initialized ParsedExpression");
    }
}

} // namespace

TEST(ParsedExpression, EmptyExpressionRefusesEverything) {
    const ParsedExpression empty;
    expect_uninitialized([&] { empty.compute(); });
    expect_uninitialized([&] { printed(empty); });
    expect_uninitialized([&] { empty.rootNode(); });
    expect_uninitialized([&] { empty.simplify(); });
    expect_uninitialized([&] { empty.simplify({{"x", 1}}); });
    expect_uninitialized([&] { empty.substituteNames({}); });
    expect_uninitialized([&] { empty.makePreparedFormula(); });
    expect_uninitialized([&] { empty.makeStackProgram(); });
    ParsedExpression copy = empty;  // copies and assignments still work
    copy = parsed("1");
    EXPECT_EQ(copy.compute(), 1);
}

TEST(ParsedExpression, ComputeAndPrint) {
    // Without a variable map x has no value, so computing throws instead of assuming zero.
    EXPECT_THROW(parsed("x*2").compute(), Exception);
    EXPECT_EQ(parsed("x*2").compute({{"x", 3}}), 6);
    // Before simplification the constant is an ordinary operand and gets its own parentheses,
    // (2)*(y). After it, as in 2*(x) below, the constant is printed bare in front.
    EXPECT_EQ(printed(parsed("sin(x)+2*y")), "(sin(x))+((2)*(y))");
    EXPECT_EQ(printed(parsed("-x")), "-(x)");
    EXPECT_EQ(printed(parsed("min(a, b)")), "min(a, b)");
    EXPECT_EQ(printed(parsed("2*x").simplify()), "2*(x)");
    EXPECT_EQ(printed(parsed("x^2.5").simplify()), "(x)^2.5");
}

// Each row pins the final text after all rewrites have run, not a single rule. For example (2*x)/4
// becomes a product with 0.25, whose constant merges with the 2 into 0.5*(x).
TEST(ParsedExpression, Simplify) {
    struct Case {
        const char* text;
        const char* simplified;
    } cases[] = {
        {"x*1", "x"}, {"0*x", "0"}, {"x*0", "0"}, {"x-x", "0"}, {"x/x", "1"}, {"--x", "x"},
        {"x*x", "square(x)"}, {"x*square(x)", "cube(x)"}, {"square(x)*x", "cube(x)"}, {"x^2", "square(x)"},
        {"x>2", "square(x)"}, {"x^0.5", "sqrt(x)"}, {"x^-1", "recip(x)"}, {"x^3", "cube(x)"},
        {"x^0", "1"}, {"x^1", "x"}, {"0^x", "0"}, {"1^x", "1"}, {"x+-y", "(x)-(y)"}, {"-y+x", "(x)-(y)"},
        {"2*(3*x)", "6*(x)"}, {"y@1", "1"}, {"y@0", "0"}, {"2+3*4", "14"}, {"x+0", "x"}, {"0+x", "x"},
        {"x+2", "2+(x)"}, {"2+x", "2+(x)"}, {"x-2", "-2+(x)"}, {"0-x", "-(x)"}, {"x--y", "(x)+(y)"},
        {"x*recip(y)", "(x)/(y)"}, {"recip(y)*x", "(x)/(y)"}, {"x/recip(y)", "(x)*(y)"}, {"1/x", "recip(x)"},
        {"x/2", "0.5*(x)"}, {"(2*x)/4", "0.5*(x)"}, {"(-x)*(-y)", "(x)*(y)"}, {"(-x)/(-y)", "(x)/(y)"},
        {"(-x)*y", "-((x)*(y))"}, {"x/(-y)", "-((x)/(y))"}, {"-(2*x)", "-2*(x)"},
        {"(-x)*(2*y)", "(x)*(-2*(y))"}, {"0/x", "0"}, {"x/1", "x"},
    };
    for (const Case& c : cases) EXPECT_EQ(printed(parsed(c.text).simplify()), c.simplified) << c.text;
    EXPECT_EQ(printed(parsed("x*y").simplify({{"x", 2}})), "2*(y)");
    // With both variables given the whole tree folds to one constant, 2*3 = 6; with x alone, y
    // stays symbolic.
    EXPECT_EQ(printed(parsed("x*y").simplify({{"x", 2}, {"y", 3}})), "6");
}

TEST(ParsedExpression, OptimisationEndsOnNanConstants) {
    // A NaN constant never equals itself, so the fixpoint test treats two NaN
    // constants of one class as equal; the result is still the simplified tree.
    for (const char* text : {"0/0", "sqrt(-1)*x", "x*(0/0)+y", "(0/0)^x", "x^(0/0)", "-(x*(0/0))"}) {
        // That simplify returns at all is the main check here; the lines after it confirm that the
        // tree is still usable and still yields NaN.
        const ParsedExpression s = parsed(text).simplify();
        EXPECT_FALSE(printed(s).empty()) << text;
        EXPECT_TRUE(std::isnan(s.compute({{"x", 2}, {"y", 1}}))) << text;
    }
    EXPECT_NE(printed(parsed("x*(0/0)").simplify()).find("nan*(x)"), std::string::npos);
}

// Sums and products compare equal with their operands swapped, at every depth, while differences,
// quotients and min keep their order.
TEST(ParsedExpression, EqualityAndRenaming) {
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"x+y", "y+x", true}, {"x*y", "y*x", true}, {"x-y", "y-x", false}, {"x/y", "y/x", false},
        {"sin(x)", "sin(x)", true}, {"sin(x)", "sin_r(x)", false}, {"0/0", "0/0", true},
        {"min(x, y)", "min(y, x)", false}, {"(x+y)*z", "z*(y+x)", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parsed(c.a).rootNode() == parsed(c.b).rootNode(), c.equal) << c.a << " vs " << c.b;
    // A folded NaN constant differs from itself.
    const FormulaNode nan = parsed("0/0").simplify().rootNode();
    // The unfolded 0/0 trees above are equal because their constants are zeros. Folding turns the
    // tree into a NaN constant, and NaN is unequal even to itself.
    EXPECT_FALSE(nan == nan);
    EXPECT_EQ(printed(parsed("x+y").substituteNames({{"x", "z"}})), "(z)+(y)");
    // Renaming is simultaneous: x becomes y and q becomes x, and that new x is not renamed again
    // to y.
    EXPECT_EQ(printed(parsed("x+sin(x*q)").substituteNames({{"x", "y"}, {"q", "x"}})), "(y)+(sin((y)*(x)))");
}

TEST(ParsedExpression, NodesRefuseWrongArgumentCounts) {
    std::unique_ptr<Operation> op = std::make_unique<Operation::Sin>();
    const Operation* raw = op.get();
    try {
        // std::move only casts; the constructor must throw before it takes the pointer, which the
        // checks after the catch confirm.
        FormulaNode node(std::move(op));
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Parse error: wrong number of arguments to function: sin");
    }
    ASSERT_TRUE(op);  // still the caller's
    EXPECT_EQ(op.get(), raw);
    FormulaNode x = make_node<Operation::Variable>("x");
    FormulaNode sum(std::make_unique<Operation::Add>(), x, x);
    FormulaNode copy = sum;
    copy = copy;
    EXPECT_EQ(copy, sum);
    // Copies are deep: the trees are equal, but each node has its own operation object, also after
    // the self-assignment.
    EXPECT_NE(&copy.operationOf(), &sum.operationOf());
}
