/*
 * Replays key presses on the expression evaluator and compares the stored formula, the expression
 * line and the main line with what the user should see. press_keys turns a string into one Enter,
 * memory or edit call per character. The table test starts each case on a new evaluator, while the
 * answer, memory and angle test keeps its state between strings, so the order of its presses
 * matters. Evaluating fills the expression line and, when it succeeds, replaces the answer that
 * later keys carry on from. The conversions to parser text, display text and number text are also
 * checked directly.
 */
#include "modules/calculators/ExpressionEvaluator.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

// One character per key, as the calculator layers would press them.
void press_keys(ExpressionEvaluator& e, const std::string& keys) {
    // Some keys differ only in case: 'e' enters Euler's number but 'E' the exponent mark, 'c'
    // cubes but 'C' clears the memory, and 's' is the sine but 'S' stores.
    static const std::map<char, std::function<void(ExpressionEvaluator&)>> kKeys = {
        {'.', [](ExpressionEvaluator& x) { x.EnterPoint(); }},
        {'+', [](ExpressionEvaluator& x) { x.EnterPlus(); }},
        {'-', [](ExpressionEvaluator& x) { x.EnterMinus(); }},
        {'~', [](ExpressionEvaluator& x) { x.EnterSign(); }},
        {'*', [](ExpressionEvaluator& x) { x.EnterTimes(); }},
        {'/', [](ExpressionEvaluator& x) { x.EnterDivide(); }},
        {'^', [](ExpressionEvaluator& x) { x.EnterPower(); }},
        {'@', [](ExpressionEvaluator& x) { x.EnterRoot(); }},
        {'2', [](ExpressionEvaluator& x) { x.EnterDigit(2); }},
        {'q', [](ExpressionEvaluator& x) { x.EnterSquare(); }},
        {'c', [](ExpressionEvaluator& x) { x.EnterCube(); }},
        {'r', [](ExpressionEvaluator& x) { x.EnterReciprocal(); }},
        {'(', [](ExpressionEvaluator& x) { x.EnterOpenParen(); }},
        {')', [](ExpressionEvaluator& x) { x.EnterCloseParen(); }},
        {'T', [](ExpressionEvaluator& x) { x.EnterTenPower(); }},
        {'p', [](ExpressionEvaluator& x) { x.EnterPi(); }},
        {'e', [](ExpressionEvaluator& x) { x.EnterEuler(); }},
        {'A', [](ExpressionEvaluator& x) { x.EnterAnswer(); }},
        {'R', [](ExpressionEvaluator& x) { x.MemoryRecall(); }},
        {'S', [](ExpressionEvaluator& x) { x.MemoryStore(); }},
        {'C', [](ExpressionEvaluator& x) { x.MemoryClear(); }},
        {'E', [](ExpressionEvaluator& x) { x.EnterExponent(); }},
        {'=', [](ExpressionEvaluator& x) { x.Evaluate(); }},
        {'<', [](ExpressionEvaluator& x) { x.Backspace(); }},
        {'X', [](ExpressionEvaluator& x) { x.Clear(); }},
        {'M', [](ExpressionEvaluator& x) { x.CycleAngleMode(); }},
        {'s', [](ExpressionEvaluator& x) { x.EnterFunction("sin"); }},
        {'k', [](ExpressionEvaluator& x) { x.EnterFunction("acos"); }},
        {'v', [](ExpressionEvaluator& x) { x.EnterFunction("sqrt"); }},
        {'b', [](ExpressionEvaluator& x) { x.EnterFunction("cbrt"); }},
        {'l', [](ExpressionEvaluator& x) { x.EnterFunction("log10"); }},
    };
    // Digits are taken here before the map is consulted. A character the map lacks makes at()
    // throw, so a mistyped case fails instead of being skipped.
    for (char k : keys) {
        if (k >= '0' && k <= '9')
            e.EnterDigit(k - '0');
        else
            kKeys.at(k)(e);
    }
}

} // namespace

// In 2s30= the times sign before the sine is implied and the missing bracket is added on
// evaluation, giving 2*sin(30) = 1 in degrees. In 1=A+1== the second equals evaluates $ANS+1 again
// with the answer now 2, hence 3.
TEST(ExpressionEvaluator, KeySequences) {
    // The expression line stays empty until an evaluation. Keys that do not fit are dropped: a
    // leading plus, a second operator, a bracket with nothing to close, a digit after a closed
    // bracket. A leading minus is kept as a sign.
    struct Case {
        const char* keys;
        const char* formula;
        const char* expressionLine;
        const char* mainLine;
    } cases[] = {
        {"2s30=", "2*sin(30)", "2*sin(30)=", "1"},
        {"2s30", "2*sin(30", "", "2*sin(30"},
        {"+", "", "", ""},
        {"-", "-", "", "-"},
        {"3)", "3", "", "3"},
        {"(2)4", "(2)", "", "(2)"},
        {"2p", "2*$PI", "", "2*\u03C0"},
        {"10/3=", "10/3", "10/3=", "3.333333333"},
        {"10/3=*3=", "3.333333333*3", "3.333333333*3=", "9.999999999"},
        {"2=5", "5", "", "5"},
        {"2=+", "2+", "", "2+"},
        {"s<", "", "", ""},
        {"123<", "12", "", "12"},
        {"2+=", "2+", "2+=", "Error"},
        {"1E-3=", "1E-3", "1E-3=", "0.001"},
        {"(E", "(1E", "", "(1E"},
        {"2E", "2E", "", "2E"},
        {"2=E", "E", "", "E"},
        {"2(", "2*(", "", "2*("},
        {"+-", "-", "", "-"},
        {"2**", "2*", "", "2*"},
        {"2+)", "2+", "", "2+"},
        {"1=A+1==", "$ANS+1", "ANS+1=", "3"},
        {"e", "$EUL", "", "e"},
        {"2q", "2>(2)", "", "2\u00B2"},
        {"2c", "2>(3)", "", "2\u00B3"},
        {"2r", "2>(-1)", "", "2\u207B\u00B9"},
        {"3@8=", "3@8", "3\u02E3\u221A8=", "2"},
        {"v9=", "sqrt(9)", "\u221A(9)=", "3"},
        {"b8", "cbrt(8", "", "\u00B3\u221A(8"},
        {"k1", "acos(1", "", "cos\u207B\u00B9(1"},
        {"l100=", "log10(100)", "log(100)=", "2"},
        {"T2=", "10^2", "10^2=", "100"},
        {"0/0=", "0/0", "0/0=", "-nan"},
        {"1/0=", "1/0", "1/0=", "inf"},
        {"2~3", "2-3", "", "2-3"},
        {"~3=", "-3", "-3=", "-3"},
        {"2pX", "", "", ""},
        {"((2", "((2", "", "((2"},
        {"((2=", "((2))", "((2))=", "2"},
    };
    // After a result a digit starts a new formula, but an operator continues from the number as
    // shown: 10/3=*3= multiplies 3.333333333 and gives 9.999999999, not 10.
    for (const Case& c : cases) {
        ExpressionEvaluator e;
        press_keys(e, c.keys);
        EXPECT_EQ(e.expression, c.formula) << c.keys;
        EXPECT_EQ(e.GetExpressionLine(), c.expressionLine) << c.keys;
        // How a NaN's sign is printed varies between platforms, so 0/0 only has to contain "nan".
        if (std::string(c.mainLine) == "-nan")
            EXPECT_NE(e.GetMainLine().find("nan"), std::string::npos) << c.keys;
        else
            EXPECT_EQ(e.GetMainLine(), c.mainLine) << c.keys;
    }
}

TEST(ExpressionEvaluator, AnswerMemoryAndAngleMode) {
    ExpressionEvaluator e;
    press_keys(e, "5=S");
    EXPECT_EQ(e.GetMemoryLine(), "M = 5");
    EXPECT_TRUE(e.HasMemory());
    // After a result, recall starts a new formula that refers to the memory by name, so the next
    // keys compute 5*2.
    press_keys(e, "R");
    EXPECT_EQ(e.expression, "$MEM");
    EXPECT_EQ(e.GetMainLine(), "M");
    press_keys(e, "*2=");
    EXPECT_EQ(e.GetMainLine(), "10");
    press_keys(e, "C");
    EXPECT_EQ(e.GetMemoryLine(), "");
    // With the memory cleared, recall adds nothing and the formula stays empty.
    press_keys(e, "XR");
    EXPECT_TRUE(e.IsEmpty());

    // A failed evaluation keeps the answer; the memory then stores that one.
    press_keys(e, "7=2+=S");
    EXPECT_EQ(e.GetMainLine(), "Error");
    EXPECT_EQ(e.answer, 7);
    EXPECT_EQ(e.GetMemoryLine(), "M = 7");
    // An operator after the error carries on from the kept answer, written into the formula as the
    // number 7.
    press_keys(e, "*2=");
    EXPECT_EQ(e.expression, "7*2");
    // Memory store while keying does nothing; backspace after a result neither.
    press_keys(e, "C3S");
    EXPECT_FALSE(e.HasMemory());
    press_keys(e, "=<");
    EXPECT_EQ(e.expression, "3");
    EXPECT_EQ(e.GetMainLine(), "3");

    ExpressionEvaluator angles;
    EXPECT_EQ(angles.GetAngleModeText(), "DEG");
    // The suffix is added once per function: the "sin" inside "asin" must not get one of its own.
    EXPECT_EQ(angles.ToParserText("asin(sin(1))+cot(2)"), "asin_o(sin_o(1))+cot_o(2)");
    press_keys(angles, "M");
    EXPECT_EQ(angles.GetAngleModeText(), "RAD");
    EXPECT_EQ(angles.ToParserText("sin("), "sin_r(");
    press_keys(angles, "M");
    EXPECT_EQ(angles.GetAngleModeText(), "GRAD");
    EXPECT_EQ(angles.ToParserText("sin("), "sin_g(");
    // 100 grad is a right angle, so the sine is 1.
    press_keys(angles, "s100=");
    EXPECT_EQ(angles.GetMainLine(), "1");
    press_keys(angles, "M");
    EXPECT_EQ(angles.GetAngleModeText(), "DEG");
    // Cycling returns to DEG after three presses, so a mode outside the range has to be set
    // directly; its text is empty.
    angles.angleMode = 7;
    EXPECT_EQ(angles.GetAngleModeText(), "");
}

// Ten significant digits with trailing zeros dropped, and an exponent for very large or very small
// values.
TEST(ExpressionEvaluator, FormatValue) {
    EXPECT_EQ(ExpressionEvaluator::FormatValue(1.0 / 3), "0.3333333333");
    EXPECT_EQ(ExpressionEvaluator::FormatValue(1e20), "1e+20");
    EXPECT_EQ(ExpressionEvaluator::FormatValue(0.00001), "1e-05");
    EXPECT_EQ(ExpressionEvaluator::FormatValue(5), "5");
    EXPECT_EQ(ExpressionEvaluator::FormatValue(-2.5), "-2.5");
    // Nesting every function catches replacements that disturb each other: acos must not end as an
    // "a" before a converted cos, and log10(1) loses the 10 of its name but keeps its argument.
    EXPECT_EQ(ExpressionEvaluator::ToDisplayText("$EUL*$PI+$ANS-$MEM@sqrt(cbrt(asin(acos(atan(acot(log10(1)))))))"),
              "e*\u03C0+ANS-M\u02E3\u221A\u221A(\u00B3\u221A(sin\u207B\u00B9(cos\u207B\u00B9(tan\u207B\u00B9(cot\u207B\u00B9(log(1)))))))");
}
