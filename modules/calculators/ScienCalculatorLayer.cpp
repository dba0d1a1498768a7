/*
 * Adds the scientific keys to the standard calculator by overriding its keypad and its character
 * lookup. The base class calls BuildKeypad while it creates the page, and the keys made there
 * point to command members of this class or the base. Most of the new commands go through Enter or
 * Function, which change the shared evaluator and then refresh the display lines. The angle key is
 * the exception: it changes the evaluator's mode and its own label.
 */
#include "modules/calculators/ScienCalculatorLayer.h"

#include <iterator>

ScienCalculatorLayer::ScienCalculatorLayer()
    : angleModeCommand(this, &ScienCalculatorLayer::OnAngleMode, false),
      squareCommand(this, &ScienCalculatorLayer::OnSquare, false),
      cubeCommand(this, &ScienCalculatorLayer::OnCube, false),
      reciprocalCommand(this, &ScienCalculatorLayer::OnReciprocal, false),
      powerCommand(this, &ScienCalculatorLayer::OnPower, false),
      rootCommand(this, &ScienCalculatorLayer::OnRoot, false),
      tenPowerCommand(this, &ScienCalculatorLayer::OnTenPower, false),
      sinCommand(this, &ScienCalculatorLayer::OnSin, false), cosCommand(this, &ScienCalculatorLayer::OnCos, false),
      tanCommand(this, &ScienCalculatorLayer::OnTan, false), cotCommand(this, &ScienCalculatorLayer::OnCot, false),
      asinCommand(this, &ScienCalculatorLayer::OnAsin, false),
      acosCommand(this, &ScienCalculatorLayer::OnAcos, false),
      atanCommand(this, &ScienCalculatorLayer::OnAtan, false),
      acotCommand(this, &ScienCalculatorLayer::OnAcot, false),
      sqrtCommand(this, &ScienCalculatorLayer::OnSqrt, false),
      cbrtCommand(this, &ScienCalculatorLayer::OnCbrt, false), expCommand(this, &ScienCalculatorLayer::OnExp, false),
      lnCommand(this, &ScienCalculatorLayer::OnLn, false), logCommand(this, &ScienCalculatorLayer::OnLog, false),
      openCommand(this, &ScienCalculatorLayer::OnOpen, false),
      closeCommand(this, &ScienCalculatorLayer::OnCloseParen, false),
      piCommand(this, &ScienCalculatorLayer::OnPi, false), eulerCommand(this, &ScienCalculatorLayer::OnEuler, false),
      exponentCommand(this, &ScienCalculatorLayer::OnExponent, false) {}

ScienCalculatorLayer::~ScienCalculatorLayer() = default;

void ScienCalculatorLayer::Enter(void (ExpressionEvaluator::*op)()) {
    (evaluator.*op)();
    UpdateDisplays();
}

// The name must be one that EnterFunction knows, which can differ from the key's label: the "log"
// key passes "log10".
void ScienCalculatorLayer::Function(const char* name) {
    evaluator.EnterFunction(name);
    UpdateDisplays();
}

// The display lines are left alone, so a result already shown stays as it was computed; the new
// unit counts from the next evaluation.
void ScienCalculatorLayer::OnAngleMode() {
    evaluator.CycleAngleMode();
    if (!angleModeKey) return;
    // The label is the only place that shows the angle unit.
    angleModeKey->SetLabel(evaluator.GetAngleModeText());
    // The key is drawn by the page and has no window of its own, so its new label appears only
    // once its area is repainted.
    if (IsCreated()) InvalidateRect(angleModeKey->GetRect());
}

Ftion* ScienCalculatorLayer::CommandForChar(std::uint32_t ch) {
    switch (ch) {
    case '(': return &openCommand;
    case ')': return &closeCommand;
    case '^': return &powerCommand;
    default: return StdCalculatorLayer::CommandForChar(ch);
    }
}

// The page is a grid of 9 columns and 8 rows of 12.5 percent. Rows 0 and 1 are the display (the 25
// percent handed back), row 2 holds the memory keys and line, and rows 3 to 7 the 45 keys of the
// table.
void ScienCalculatorLayer::BuildKeypad(float* displayHeight) {
    constexpr float kColumn = 100.0f / 9, kRow = 12.5f;
    auto cell = [&](int c, int r, const std::string& label, Ftion* command, int flags) {
        return AddKey(label, kColumn * c, kRow * r, kColumn * (c + 1), kRow * (r + 1), command, flags);
    };
    // A non-null memoryStoreKey also tells the base class that this pad has a memory line to
    // update and to fit with a font.
    memoryStoreKey = cell(0, 2, "MS", &memoryStoreCommand, CalcPadButton::kNoFrame);
    memoryRecallKey = cell(1, 2, "MR", &memoryRecallCommand, CalcPadButton::kNoFrame);
    memoryClearKey = cell(2, 2, "MC", &memoryClearCommand, CalcPadButton::kNoFrame);

    constexpr int F = CalcPadButton::kFilled, D = CalcPadButton::kFilled | CalcPadButton::kLargeFont;
    const std::string inverse = "\u207B\u00B9";
    const struct {
        std::string label;
        Ftion* command;
        int flags;
    } pad[] = {
        // row 3
        {"x\u00B2", &squareCommand, 0}, {"x\u00B3", &cubeCommand, 0}, {"^", &powerCommand, 0},
        {"10\u02E3", &tenPowerCommand, 0}, {"e\u02E3", &expCommand, 0}, {"ANS", &answerCommand, F},
        {"C", &clearCommand, F}, {"\u232B", &backspaceCommand, F}, {"/", &divideCommand, F},
        // row 4
        {"\u221A", &sqrtCommand, 0}, {"\u00B3\u221A", &cbrtCommand, 0}, {"\u02E3\u221A", &rootCommand, 0},
        {"log", &logCommand, 0}, {"ln", &lnCommand, 0}, {"7", &digitCommands[7], D}, {"8", &digitCommands[8], D},
        {"9", &digitCommands[9], D}, {"*", &timesCommand, F},
        // row 5
        {"sin", &sinCommand, 0}, {"cos", &cosCommand, 0}, {"tan", &tanCommand, 0}, {"cot", &cotCommand, 0},
        {"(", &openCommand, 0}, {"4", &digitCommands[4], D}, {"5", &digitCommands[5], D},
        {"6", &digitCommands[6], D}, {"+", &plusCommand, F},
        // row 6
        {"sin" + inverse, &asinCommand, 0}, {"cos" + inverse, &acosCommand, 0}, {"tan" + inverse, &atanCommand, 0},
        {"cot" + inverse, &acotCommand, 0}, {")", &closeCommand, 0}, {"1", &digitCommands[1], D},
        {"2", &digitCommands[2], D}, {"3", &digitCommands[3], D}, {"-", &minusCommand, F},
        // row 7
        {evaluator.GetAngleModeText(), &angleModeCommand, 0}, {"\u03C0", &piCommand, 0}, {"e", &eulerCommand, 0},
        {"x" + inverse, &reciprocalCommand, 0}, {"E", &exponentCommand, 0}, {"\u00B1", &signCommand, F},
        {"0", &digitCommands[0], D}, {".", &pointCommand, F}, {"=", &equalsCommand, F},
    };
    for (int i = 0; i < static_cast<int>(std::size(pad)); ++i) {
        // The place in the table is the place on the pad: entry 13 ("ln") goes to column 13 % 9 =
        // 4 and row 3 + 13 / 9 = 4. An entry put in the middle shifts the ones after it, and a
        // 46th would fall below the page.
        CalcPadButton* key = cell(i % 9, 3 + i / 9, pad[i].label, pad[i].command, pad[i].flags);
        // Found by its command, because its label depends on the current angle unit.
        if (pad[i].command == &angleModeCommand) angleModeKey = key;
    }
    *displayHeight = 25.0f;

    // Must exist before UpdateMemoryDisplay writes to it. It sits right of the three memory keys,
    // in the lower half of their row: row 2 spans 25 to 37.5 percent, so the half starts at 31.25.
    memoryLine.Create(this, {}, LineStyle(), std::string());
    anchors.Add(&memoryLine, {100.0f / 3, 31.25f, 100, 37.5f, 15});
    UpdateMemoryDisplay();
}
