/*
 * Runs a calculator page whose keys are plain objects drawn and hit-tested by the page itself.
 * Mouse, keyboard and repeat timer all end in the same command members; a command changes the
 * evaluator, and UpdateDisplays then copies the evaluator's text and state to the lines and memory
 * keys. OnCreate builds the keys first, through the virtual BuildKeypad, because the pad decides
 * how much height the lines get. pressedKey and heldKey are indices into keys, with -1 for none,
 * and carry a mouse press from one message to the next.
 */
#include "modules/calculators/StdCalculatorLayer.h"

#include <algorithm>
#include <iterator>

#include "platform/gui/Dc.h"
#include "platform/gui/Messages.h"
#include "ui/keys/KeyPanel.h"
#include "ui/widgets/GuiResources.h"

namespace {

constexpr int kLineLook = 37;
constexpr int kLineTextLook = 0;

constexpr int kFilled = CalcPadButton::kFilled;
// The large-font flag makes OnSize give the digits the bold font at the full fitted size.
constexpr int kDigit = CalcPadButton::kFilled | CalcPadButton::kLargeFont;

} // namespace

// The digit is a template argument and has to be a constant, so the ten commands are written out
// instead of made in a loop.
#define K2200_DIGIT_COMMAND(d) FtionVoid<StdCalculatorLayer>(this, &StdCalculatorLayer::OnDigit<d>, false)

StdCalculatorLayer::StdCalculatorLayer()
    : memoryStoreCommand(this, &StdCalculatorLayer::OnMemoryStore, false),
      memoryRecallCommand(this, &StdCalculatorLayer::OnMemoryRecall, false),
      memoryClearCommand(this, &StdCalculatorLayer::OnMemoryClear, false),
      clearCommand(this, &StdCalculatorLayer::OnClear, false),
      backspaceCommand(this, &StdCalculatorLayer::OnBackspace, true),
      pointCommand(this, &StdCalculatorLayer::OnPoint, false), signCommand(this, &StdCalculatorLayer::OnSign, false),
      plusCommand(this, &StdCalculatorLayer::OnPlus, false), minusCommand(this, &StdCalculatorLayer::OnMinus, false),
      timesCommand(this, &StdCalculatorLayer::OnTimes, false),
      divideCommand(this, &StdCalculatorLayer::OnDivide, false),
      equalsCommand(this, &StdCalculatorLayer::OnEquals, false),
      answerCommand(this, &StdCalculatorLayer::OnAnswer, false),
      digitCommands{K2200_DIGIT_COMMAND(0), K2200_DIGIT_COMMAND(1), K2200_DIGIT_COMMAND(2), K2200_DIGIT_COMMAND(3),
                    K2200_DIGIT_COMMAND(4), K2200_DIGIT_COMMAND(5), K2200_DIGIT_COMMAND(6), K2200_DIGIT_COMMAND(7),
                    K2200_DIGIT_COMMAND(8), K2200_DIGIT_COMMAND(9)} {}

#undef K2200_DIGIT_COMMAND

StdCalculatorLayer::~StdCalculatorLayer() = default;

// ---- commands ----

void StdCalculatorLayer::OnMemoryStore() {
    evaluator.MemoryStore();
    UpdateMemoryDisplay();
    // Has to follow the update, which enables the key whenever there is a result. The key then
    // stays disabled until the next refresh of the displays.
    if (memoryStoreKey) memoryStoreKey->SetEnabled(false);
}
void StdCalculatorLayer::OnMemoryRecall() {
    evaluator.MemoryRecall();
    UpdateDisplays();
}
void StdCalculatorLayer::OnMemoryClear() {
    evaluator.MemoryClear();
    UpdateDisplays();
}
void StdCalculatorLayer::OnClear() {
    evaluator.Clear();
    UpdateDisplays();
}
void StdCalculatorLayer::OnBackspace() {
    evaluator.Backspace();
    UpdateDisplays();
}
void StdCalculatorLayer::OnPoint() {
    // The evaluator may refuse a key. The lines are rewritten from its state either way, so the
    // handlers need no answer from it.
    evaluator.EnterPoint();
    UpdateDisplays();
}
void StdCalculatorLayer::OnSign() {
    evaluator.EnterSign();
    UpdateDisplays();
}
void StdCalculatorLayer::OnPlus() {
    evaluator.EnterPlus();
    UpdateDisplays();
}
void StdCalculatorLayer::OnMinus() {
    evaluator.EnterMinus();
    UpdateDisplays();
}
void StdCalculatorLayer::OnTimes() {
    evaluator.EnterTimes();
    UpdateDisplays();
}
void StdCalculatorLayer::OnDivide() {
    evaluator.EnterDivide();
    UpdateDisplays();
}
void StdCalculatorLayer::OnEquals() {
    evaluator.Evaluate();
    UpdateDisplays();
}
void StdCalculatorLayer::OnAnswer() {
    evaluator.EnterAnswer();
    UpdateDisplays();
}
template <int Digit>
void StdCalculatorLayer::OnDigit() {
    evaluator.EnterDigit(Digit);
    UpdateDisplays();
}

void StdCalculatorLayer::UpdateDisplays() {
    expressionLine.SetText(evaluator.GetExpressionLine(), true);
    mainLine.SetText(evaluator.GetMainLine(), true);
    UpdateMemoryDisplay();
}

void StdCalculatorLayer::UpdateMemoryDisplay() {
    // Without a store key the pad has no memory and memoryLine was never created, as on the
    // standard pad, so nothing below may run.
    if (!memoryStoreKey) return;
    memoryLine.SetText(evaluator.GetMemoryLine(), true);
    memoryStoreKey->SetEnabled(evaluator.HasResult());
    if (memoryRecallKey) memoryRecallKey->SetEnabled(evaluator.HasMemory());
    if (memoryClearKey) memoryClearKey->SetEnabled(evaluator.HasMemory());
}

// ---- keys ----

void StdCalculatorLayer::SetupKeys(KeyPanel& panel) {
    CalculatorLayer::SetupKeys(panel);
    panel.SetKey(KeyPanel::kBackspace, nullptr, 1, nullptr, &backspaceCommand);
    panel.SetKey(KeyPanel::kEnter, nullptr, 1, nullptr, &equalsCommand);
    // The keypad's keys by their codes; the characters a keyboard types go
    // through CommandForChar.
    for (int d = 0; d < 10; ++d) panel.SetKeyCommand(plat::VK_NUMPAD0 + d, true, &digitCommands[d]);
    panel.SetKeyCommand(plat::VK_MULTIPLY, true, &timesCommand);
    panel.SetKeyCommand(plat::VK_ADD, true, &plusCommand);
    panel.SetKeyCommand(plat::VK_SUBTRACT, true, &minusCommand);
    panel.SetKeyCommand(plat::VK_DIVIDE, true, &divideCommand);
    panel.SetKeyCommand(plat::VK_DECIMAL, true, &pointCommand);
}

Ftion* StdCalculatorLayer::CommandForChar(std::uint32_t ch) {
    // The character's distance from '0' is the index: '7' is 55 and '0' is 48, which gives
    // digitCommands[7].
    if (ch >= '0' && ch <= '9') return &digitCommands[ch - '0'];
    switch (ch) {
    case '.':
    case ',': return &pointCommand;
    case '+': return &plusCommand;
    case '-': return &minusCommand;
    case '*': return &timesCommand;
    case '/': return &divideCommand;
    case '=': return &equalsCommand;
    default: return nullptr;
    }
}

void StdCalculatorLayer::OnEscape() {
    // Escape works in two steps: with a formula present it only clears, and on an empty one it
    // calls escapeCommand. Without such a command it clears in both cases.
    if (evaluator.IsEmpty() && escapeCommand) {
        escapeCommand->Call();
        return;
    }
    evaluator.Clear();
    UpdateDisplays();
}

CalcPadButton* StdCalculatorLayer::AddKey(const std::string& label, float left, float top, float right, float bottom,
                                          Ftion* command, int flags) {
    // Each key is allocated on its own, so the returned pointer stays valid while the vector
    // grows. It ends when OnCreate clears keys.
    keys.push_back(std::make_unique<CalcPadButton>(label, left, top, right, bottom, command, flags));
    return keys.back().get();
}

void StdCalculatorLayer::BuildKeypad(float* displayHeight) {
    const struct {
        const char* label;
        Ftion* command;
        int flags;
    } pad[] = {
        {"ANS", &answerCommand, kFilled},    {"C", &clearCommand, kFilled},
        {"\u232B", &backspaceCommand, kFilled}, {"/", &divideCommand, kFilled},
        {"7", &digitCommands[7], kDigit},    {"8", &digitCommands[8], kDigit},
        {"9", &digitCommands[9], kDigit},    {"*", &timesCommand, kFilled},
        {"4", &digitCommands[4], kDigit},    {"5", &digitCommands[5], kDigit},
        {"6", &digitCommands[6], kDigit},    {"+", &plusCommand, kFilled},
        {"1", &digitCommands[1], kDigit},    {"2", &digitCommands[2], kDigit},
        {"3", &digitCommands[3], kDigit},    {"-", &minusCommand, kFilled},
        {"\u00B1", &signCommand, kFilled},   {"0", &digitCommands[0], kDigit},
        {".", &pointCommand, kFilled},       {"=", &equalsCommand, kFilled},
    };
    constexpr int kColumns = 4;
    constexpr float kRows = 7;
    for (int i = 0; i < static_cast<int>(std::size(pad)); ++i) {
        // Rows 0 and 1 of the seven are left for the display, hence the 2. Entry 13 (the digit 2)
        // gets column 13 % 4 = 1 and row 2 + 13 / 4 = 5, so it spans 25 to 50 percent across and
        // about 71.4 to 85.7 down.
        const int c = i % kColumns, r = 2 + i / kColumns;
        AddKey(pad[i].label, 25.0f * c, 100.0f * r / kRows, 25.0f * (c + 1), 100.0f * (r + 1) / kRows, pad[i].command,
               pad[i].flags);
    }
    *displayHeight = 200.0f / kRows;
}

smart::DisplayStyle StdCalculatorLayer::LineStyle() {
    const GuiResources& res = GuiResources::Global();
    smart::DisplayStyle s;
    s.format = plat::DT_RIGHT | plat::DT_VCENTER;
    s.textColour = res.lookColor[kLineTextLook];
    s.innerMargin = 10;
    s.background = res.lookColor[kLineLook];
    s.pressedBackground = plat::RGB(0, 0, 0);
    return s;
}

// ---- window ----

void StdCalculatorLayer::OnCreate() {
    CalculatorLayer::OnCreate();
    anchors = PercentAnchors();
    keys.clear();
    // These point into keys, which was just emptied. They must be null before BuildKeypad, since a
    // pad without memory doesn't set them.
    memoryStoreKey = memoryRecallKey = memoryClearKey = nullptr;
    float h = 0;
    BuildKeypad(&h);
    expressionLine.Create(this, {}, LineStyle(), std::string());
    mainLine.Create(this, {}, LineStyle(), std::string());
    // Needs both lines created, and for a pad with memory also the memory line, which BuildKeypad
    // has made by now.
    UpdateDisplays();
    // The two lines share the display height equally: about 14.3 percent each on the standard pad,
    // 12.5 on the scientific one.
    anchors.Add(&expressionLine, {0, 0, 100, h / 2, 15});
    anchors.Add(&mainLine, {0, h / 2, 100, h, 15});
}

void StdCalculatorLayer::RepaintKey(int index) {
    if (index >= 0 && index < static_cast<int>(keys.size()))
        InvalidateRect(keys[static_cast<size_t>(index)]->GetRect());
}

void StdCalculatorLayer::OnMouse(std::uint32_t msg, plat::Point p, plat::WParam) {
    // A quick second click arrives as a double-click message instead of a button-down, so without
    // it fast typing with the mouse would lose keys.
    if (msg == plat::WM_LBUTTONDOWN || msg == plat::WM_LBUTTONDBLCLK) {
        int hit = -1;
        for (size_t i = 0; i < keys.size(); ++i)
            if (keys[i]->HitTest(p)) {
                hit = static_cast<int>(i);
                break;
            }
        if (hit < 0) return;
        pressedKey = hit;
        RepaintKey(hit);
        // With the capture, moves and the release still arrive when the pointer has left the
        // window.
        SetCapture();
        CalcPadButton& key = *keys[static_cast<size_t>(hit)];
        if (key.IsRepeating()) {
            // A repeating key acts at once, and the release below skips it, so a short click
            // counts once.
            key.Invoke();
            SetTimer(kRepeatTimer, kRepeatDelayMs);
        }
    } else if (msg == plat::WM_MOUSEMOVE) {
        if (pressedKey >= 0) {
            if (!keys[static_cast<size_t>(pressedKey)]->GetRect().Contains(p)) {
                // Dragging off the key lifts it but remembers it in heldKey, so that coming back
                // presses the same key again. Other keys crossed on the way don't react.
                heldKey = pressedKey;
                pressedKey = -1;
                RepaintKey(heldKey);
            }
        } else if (heldKey >= 0 && keys[static_cast<size_t>(heldKey)]->GetRect().Contains(p)) {
            pressedKey = heldKey;
            RepaintKey(pressedKey);
        }
    } else if (msg == plat::WM_LBUTTONUP) {
        if (pressedKey >= 0) {
            CalcPadButton& key = *keys[static_cast<size_t>(pressedKey)];
            if (!key.IsRepeating() && key.GetRect().Contains(p)) key.Invoke();
            // This only marks the area for repainting, so it can come before the reset, which
            // would lose the index; the key is drawn later, when it is no longer the pressed one.
            RepaintKey(pressedKey);
            pressedKey = heldKey = -1;
        }
        ReleaseCapture();
    }
}

void StdCalculatorLayer::OnTimer(std::uintptr_t id) {
    if (id != kRepeatTimer) return;
    if (pressedKey >= 0) {
        keys[static_cast<size_t>(pressedKey)]->Invoke();
        // Replaces the longer first delay with the short interval. Backspace held for one second
        // acts at 0, 500, 590, 680, 770, 860 and 950 ms, seven times in all.
        SetTimer(kRepeatTimer, kRepeatIntervalMs);
    } else {
        KillTimer(kRepeatTimer);
    }
}

void StdCalculatorLayer::OnPaint(plat::Dc& dc) {
    CalculatorLayer::OnPaint(dc);
    for (size_t i = 0; i < keys.size(); ++i) keys[i]->Draw(*this, dc, static_cast<int>(i) == pressedKey);
}

void StdCalculatorLayer::OnSize(int cx, int cy) {
    CalculatorLayer::OnSize(cx, cy);
    const GuiResources& res = GuiResources::Global();
    // A one-pixel bitmap is enough, as this context is only used to measure text.
    plat::Bitmap scratch(1, 1);
    plat::Dc dc(scratch);
    // Starts at the largest size, and each key's search begins where the one before ended, so all
    // keys share a size that suits the tightest label.
    int index = FontRange::kCount - 1;
    for (auto& key : keys) {
        key->Layout(cx, cy);
        if (index < 0) continue;
        // Keeps a tenth of the shorter side free: a key of 80 by 50 has m = 5, and its label must
        // fit 75 by 45.
        const int w = key->GetRect().Width(), h = key->GetRect().Height(), m = std::min(w, h) / 10;
        index = res.fontRangeBold.FindFitIndex(dc, w - m, h - m, key->Label(), index);
    }
    for (auto& key : keys)
        key->SetFont(key->UsesLargeFont() ? res.fontRangeBold.Get(index) : res.fontRange.Get(std::max(index - 2, 0)));
    smart::Display* lines[] = {&expressionLine, &mainLine, memoryStoreKey ? &memoryLine : nullptr};
    for (smart::Display* line : lines) {
        if (!line || !line->IsCreated()) continue;
        const plat::Rect r = line->GetContentRect();
        // Measured with a fixed sample and not the current text, so the size depends on the line's
        // area alone and doesn't change while a formula grows.
        const int fit = res.fontRange.FindFitIndex(dc, r.Width(), r.Height(), "888", FontRange::kCount - 1);
        line->SetFittedFont(res.fontRange.Get(std::max(fit, 0)));
    }
    // The keys have moved and have no windows to repaint themselves, so the whole page is redrawn.
    Invalidate();
}
