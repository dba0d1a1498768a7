#pragma once
// The scientific calculator: the standard one with a pad of 48 keys in 9
// columns (functions and their inverses in three angle units, powers and
// roots, logarithms, brackets, constants, exponent entry) and a memory with
// its own line.
#include "modules/calculators/StdCalculatorLayer.h"

class ScienCalculatorLayer : public StdCalculatorLayer {
public:
    ScienCalculatorLayer();
    ~ScienCalculatorLayer() override;

    void BuildKeypad(float* displayHeight) override;
    // The standard pad's characters, the brackets and "^" (the power).
    Ftion* CommandForChar(std::uint32_t ch) override;

    CalcPadButton* angleModeKey = nullptr;
    FtionVoid<ScienCalculatorLayer> angleModeCommand, squareCommand, cubeCommand, reciprocalCommand, powerCommand,
        rootCommand, tenPowerCommand, sinCommand, cosCommand, tanCommand, cotCommand, asinCommand, acosCommand,
        atanCommand, acotCommand, sqrtCommand, cbrtCommand, expCommand, lnCommand, logCommand, openCommand,
        closeCommand, piCommand, eulerCommand, exponentCommand;

private:
    void Enter(void (ExpressionEvaluator::*op)());
    void Function(const char* name);
    void OnAngleMode();
    void OnSquare() { Enter(&ExpressionEvaluator::EnterSquare); }
    void OnCube() { Enter(&ExpressionEvaluator::EnterCube); }
    void OnReciprocal() { Enter(&ExpressionEvaluator::EnterReciprocal); }
    void OnPower() { Enter(&ExpressionEvaluator::EnterPower); }
    void OnRoot() { Enter(&ExpressionEvaluator::EnterRoot); }
    void OnTenPower() { Enter(&ExpressionEvaluator::EnterTenPower); }
    void OnOpen() { Enter(&ExpressionEvaluator::EnterOpenParen); }
    void OnCloseParen() { Enter(&ExpressionEvaluator::EnterCloseParen); }
    void OnPi() { Enter(&ExpressionEvaluator::EnterPi); }
    void OnEuler() { Enter(&ExpressionEvaluator::EnterEuler); }
    void OnExponent() { Enter(&ExpressionEvaluator::EnterExponent); }
    void OnSin() { Function("sin"); }
    void OnCos() { Function("cos"); }
    void OnTan() { Function("tan"); }
    void OnCot() { Function("cot"); }
    void OnAsin() { Function("asin"); }
    void OnAcos() { Function("acos"); }
    void OnAtan() { Function("atan"); }
    void OnAcot() { Function("acot"); }
    void OnSqrt() { Function("sqrt"); }
    void OnCbrt() { Function("cbrt"); }
    void OnExp() { Function("exp"); }
    void OnLn() { Function("ln"); }
    void OnLog() { Function("log10"); }
};
