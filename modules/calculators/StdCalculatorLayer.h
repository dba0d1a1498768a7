#pragma once
// The standard calculator: two display lines over a pad of keys that are not
// windows (the page draws and hit-tests them), computing with an
// ExpressionEvaluator. A key acts on release inside it; the repeating
// backspace acts on press, after 500 ms and then every 90 ms while held.
// The scientific calculator keeps all of this with a larger pad.
#include <memory>
#include <vector>

#include "modules/calculators/CalculatorLayer.h"
#include "modules/calculators/ExpressionEvaluator.h"
#include "ui/widgets/CalcPadButton.h"

class StdCalculatorLayer : public CalculatorLayer {
public:
    static constexpr std::uintptr_t kRepeatTimer = 123;
    static constexpr std::uint32_t kRepeatDelayMs = 500;
    static constexpr std::uint32_t kRepeatIntervalMs = 90;

    StdCalculatorLayer();
    ~StdCalculatorLayer() override;

    void SetupKeys(KeyPanel& keys) override;
    void OnEscape() override;
    // Digits, the point (also the comma), + - * / and = (the result).
    Ftion* CommandForChar(std::uint32_t ch) override;
    // Creates the pad keys; the height of the display area in percent out.
    virtual void BuildKeypad(float* displayHeight);
    void UpdateDisplays();
    void UpdateMemoryDisplay();

    // The style of the display lines.
    static smart::DisplayStyle LineStyle();

    int pressedKey = -1;
    int heldKey = -1;
    smart::Display expressionLine;
    smart::Display mainLine;
    smart::Display memoryLine;
    CalcPadButton* memoryStoreKey = nullptr;
    CalcPadButton* memoryRecallKey = nullptr;
    CalcPadButton* memoryClearKey = nullptr;
    std::vector<std::unique_ptr<CalcPadButton>> keys;
    ExpressionEvaluator evaluator;

    FtionVoid<StdCalculatorLayer> memoryStoreCommand, memoryRecallCommand, memoryClearCommand, clearCommand,
        backspaceCommand, pointCommand, signCommand, plusCommand, minusCommand, timesCommand, divideCommand,
        equalsCommand, answerCommand;
    FtionVoid<StdCalculatorLayer> digitCommands[10];

protected:
    void OnCreate() override;
    void OnSize(int cx, int cy) override;
    void OnPaint(plat::Dc& dc) override;
    void OnMouse(std::uint32_t msg, plat::Point client, plat::WParam keys) override;
    void OnTimer(std::uintptr_t id) override;

    CalcPadButton* AddKey(const std::string& label, float left, float top, float right, float bottom,
                          Ftion* command, int flags);
    void RepaintKey(int index);

private:
    void OnMemoryStore();
    void OnMemoryRecall();
    void OnMemoryClear();
    void OnClear();
    void OnBackspace();
    void OnPoint();
    void OnSign();
    void OnPlus();
    void OnMinus();
    void OnTimes();
    void OnDivide();
    void OnEquals();
    void OnAnswer();
    template <int Digit>
    void OnDigit();
};
