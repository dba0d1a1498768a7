#pragma once
// The formula behind the standard and scientific calculators: each key extends
// the text of a whole formula (refused where no token of its kind can stand),
// "=" computes it with the last answer, the memory and the chosen angle unit,
// and the three display lines are made from it. No window.
#include <cstdint>
#include <string>

class ExpressionEvaluator {
public:
    // Keys that extend the formula.
    void EnterDigit(int digit);
    void EnterPoint();
    void EnterPlus();
    void EnterMinus();
    void EnterSign();
    void EnterTimes();
    void EnterDivide();
    void EnterPower();
    void EnterRoot();
    void EnterSquare();
    void EnterCube();
    void EnterReciprocal();
    void EnterOpenParen();
    void EnterCloseParen();
    void EnterTenPower();
    void EnterPi();
    void EnterEuler();
    void EnterAnswer();
    void MemoryRecall();
    // "sin", "cos", "tan", "cot", "asin", "acos", "atan", "acot", "sqrt",
    // "cbrt", "exp", "ln", "log10".
    void EnterFunction(const std::string& name);
    void EnterExponent();

    void Evaluate();
    void Clear();
    void Backspace();
    void MemoryStore();
    void MemoryClear();
    void CycleAngleMode();

    std::string GetAngleModeText() const;
    std::string GetExpressionLine() const;
    std::string GetMainLine() const;
    std::string GetMemoryLine() const;
    bool IsEmpty() const { return expression.empty(); }
    bool HasResult() const { return !resultText.empty(); }
    bool HasMemory() const { return memorySet; }

    // The formula in parser syntax with the trigonometric names in the angle
    // unit; the formula as shown; a value with 10 significant digits and ".".
    std::string ToParserText(const std::string& formula) const;
    static std::string ToDisplayText(const std::string& formula);
    static std::string FormatValue(double value);

    int32_t angleMode = 0;  // 0 degrees, 1 radians, 2 grads
    std::string expression;
    std::string resultText;
    double answer = 0.0;
    double memory = 0.0;
    bool memorySet = false;

private:
    void AppendToken(const std::string& token, bool startsOperand, bool implicitMultiplication);
    void ContinueAfterResult(bool startsOperand);
};
