// The standard and scientific calculators in their host dialog: key
// sequences and what the two lines show, the memory keys, press, leave,
// return and release, the repeating backspace on the virtual clock, the
// hardware keys, the pad's layout and fonts at two work-area sizes, and the
// key fills.
#include <string>
#include <vector>

#include "modules/calculators/ScienCalculatorLayer.h"
#include "modules/calculators/StdCalculatorLayer.h"
#include "platform/gui/Messages.h"
#include "tests/modules/calculators/CalculatorFixture.h"
#include "ui/keys/KeyPanel.h"
#include "ui/widgets/DoubleBuffer.h"
#include "ui/widgets/GuiResources.h"
#include "ui/widgets/ScreenLayout.h"

#include <gtest/gtest.h>

namespace {

// Two fonts count as equal here when face, pixel height and weight agree; nothing else about them
// is compared.
bool SameFont(const plat::Font& a, const plat::Font& b) {
    return a.face == b.face && a.pixelHeight == b.pixelHeight && a.weight == b.weight;
}

// Records the clip box of each paint.
class WatchedPad : public ScienCalculatorLayer {
public:
    // One entry per paint, oldest first. A test that wants the paints of a single action clears it
    // just before that action.
    std::vector<plat::Rect> painted;

protected:
    void OnPaint(plat::Dc& dc) override {
        // Taken before the base class draws, so the entry is the area this paint was asked for,
        // whatever the drawing does to the clip afterwards.
        painted.push_back(dc.ClipBox());
        ScienCalculatorLayer::OnPaint(dc);
    }
};

class PadLayersTest : public calctest::CalculatorTest {
protected:
    // Finds a key by the label it carries at the moment of the call; the first match wins. A key
    // that changes its label must therefore be asked for by its current one.
    static int KeyIndex(const StdCalculatorLayer& pad, const std::string& label) {
        for (size_t i = 0; i < pad.keys.size(); ++i)
            if (pad.keys[i]->Label() == label) return static_cast<int>(i);
        // This records a failure but does not stop the test, so the caller goes on with index 0.
        // That is a valid index as long as the pad has at least one key.
        ADD_FAILURE() << "no key " << label;
        return 0;
    }
    // Clicks on the keys (labels separated by spaces), one at a time.
    void Keys(StdCalculatorLayer& pad, const std::string& labels) {
        // Splits at single spaces: "2 + 3 =" gives "2", "+", "3" and "=". For the last label end
        // is the string's size, so start moves one past it and the loop stops. Doubled spaces give
        // an empty label, which is skipped.
        size_t start = 0;
        while (start < labels.size()) {
            size_t end = labels.find(' ', start);
            if (end == std::string::npos) end = labels.size();
            const std::string label = labels.substr(start, end - start);
            start = end + 1;
            if (label.empty()) continue;
            // The lookup happens per click, not once for the whole sequence. In "DEG RAD sin" the
            // second label exists only after the first click has been handled.
            const plat::Point c = Centre(pad.keys[static_cast<size_t>(KeyIndex(pad, label))]->GetRect());
            Click(pad, c);
            // The click has to be processed before the next label is looked up or the caller reads
            // a line.
            desktop->PumpMessages();
        }
    }
};

TEST_F(PadLayersTest, KeySequencesShowOnTheTwoLines) {
    Start(2);
    // An empty expression means that line is not checked, while an empty main is a real
    // expectation. "2 + 3 = 4" ends at "4" because a digit after a result starts a new entry. In
    // the angle cases a click on DEG switches to radians, where the sine of pi is 0, and a further
    // click on RAD switches to grads, where the sine of 100 is 1.
    const struct {
        bool scientific;
        const char* keys;
        const char* expression;
        const char* main;
    } cases[] = {
        {false, "2 + 3 =", "2+3=", "5"},
        {false, "7 / 2 =", "7/2=", "3.5"},
        {false, "2 + 3 = 4", "", "4"},
        {false, "1 2 3 \u232B", "", "12"},
        {false, "2 + 3 C", "", ""},
        {true, "2 x\u00B2 =", "2\u00B2=", "4"},
        {true, "3 \u02E3\u221A 8 =", "", "2"},
        {true, "10\u02E3 3 =", "", "1000"},
        {true, "e\u02E3 1 =", "", "2.718281828"},
        {true, "sin 9 0 ) =", "", "1"},
        {true, "DEG sin \u03C0 ) =", "", "0"},
        {true, "DEG RAD sin 1 0 0 ) =", "", "1"}, // the label reads DEG, RAD, GRAD
        {true, "sin\u207B\u00B9 1 =", "", "90"},
        {true, "x\u207B\u00B9", "", ""},
        {true, "4 x\u207B\u00B9 =", "", "0.25"},
    };
    for (const auto& c : cases) {
        // Each case gets its own pad, because some leave a changed angle mode or an unfinished
        // entry behind. The inverse sine of 1 is expected as 90, which holds only in degrees, yet
        // it follows a case that ends in grads.
        std::unique_ptr<StdCalculatorLayer> pad =
            c.scientific ? std::make_unique<ScienCalculatorLayer>() : std::make_unique<StdCalculatorLayer>();
        RunSteps(*pad, {{10, [&] {
                             Keys(*pad, c.keys);
                             if (*c.expression) {
                                 EXPECT_EQ(pad->expressionLine.GetText(), c.expression) << c.keys;
                             }
                             EXPECT_EQ(pad->mainLine.GetText(), c.main) << c.keys;
                         }}});
    }
}

TEST_F(PadLayersTest, MemoryKeysFollowResultAndMemory) {
    Start(2);
    ScienCalculatorLayer pad;
    // Spells the enabled memory keys in the order store, recall, clear: "-RC" means store is off
    // and the other two are on.
    auto states = [&] {
        return std::string(pad.memoryStoreKey->IsEnabled() ? "S" : "-") +
               (pad.memoryRecallKey->IsEnabled() ? "R" : "-") + (pad.memoryClearKey->IsEnabled() ? "C" : "-");
    };
    RunSteps(pad, {{10, [&] {
                        EXPECT_EQ(states(), "---");
                        EXPECT_EQ(pad.memoryLine.GetText(), "");
                        Keys(pad, "MS MR");
                        EXPECT_EQ(pad.mainLine.GetText(), ""); // disabled keys run nothing
                        Keys(pad, "6 * 7 =");
                        // A result is now there to be stored, but the memory is still empty, so
                        // recall and clear stay off.
                        EXPECT_EQ(states(), "S--");
                        Keys(pad, "MS");
                        // Storing turns the store key off again and switches on the two keys that
                        // need a filled memory.
                        EXPECT_EQ(states(), "-RC");
                        EXPECT_EQ(pad.memoryLine.GetText(), "M = 42");
                        // C empties the entry but not the memory: MR brings back 42, and 42 + 1
                        // gives 43.
                        Keys(pad, "C MR + 1 =");
                        EXPECT_EQ(pad.mainLine.GetText(), "43");
                        Keys(pad, "MC");
                        // With the memory empty again, the result 43 can be stored, so the states
                        // are those seen after the first result.
                        EXPECT_EQ(states(), "S--");
                        EXPECT_EQ(pad.memoryLine.GetText(), "");
                    }}});
}

TEST_F(PadLayersTest, AngleKeyCyclesItsLabelAndSurvivesClear) {
    Start(2);
    ScienCalculatorLayer pad;
    RunSteps(pad, {{10, [&] {
                        std::vector<std::string> labels;
                        // The label is read before the click, so the first entry is the starting
                        // mode and the fourth shows the wrap back to DEG. If C reset the mode, the
                        // list would read DEG four times.
                        for (int i = 0; i < 4; ++i) {
                            labels.push_back(pad.angleModeKey->Label());
                            // Clicked through its pointer because the label differs in each round.
                            Click(pad, Centre(pad.angleModeKey->GetRect()));
                            desktop->PumpMessages();
                            Keys(pad, "C");
                        }
                        EXPECT_EQ(labels, (std::vector<std::string>{"DEG", "RAD", "GRAD", "DEG"}));
                        EXPECT_EQ(pad.expressionLine.GetText(), "");
                    }}});
}

TEST_F(PadLayersTest, PressLeaveReturnRelease) {
    Start(2);
    StdCalculatorLayer pad;
    RunSteps(pad, {{10, [&] {
                        const plat::Rect seven = pad.keys[static_cast<size_t>(KeyIndex(pad, "7"))]->GetRect();
                        // The second point lies 5 pixels beyond the key's right and bottom edges,
                        // so it is off the key. The steps expect no pressed key there, whatever
                        // lies under the pointer.
                        const plat::Point in = Centre(seven), out{seven.right + 5, seven.bottom + 5};
                        // The steps share one pad and build on each other, so main is the text so
                        // far, not the effect of one message. A pressed value of -1 means no key
                        // is held down.
                        const struct {
                            std::uint32_t msg;
                            plat::Point at;
                            int pressed;
                            const char* main;
                        } steps[] = {
                            {plat::WM_LBUTTONDOWN, in, KeyIndex(pad, "7"), ""},
                            {plat::WM_MOUSEMOVE, out, -1, ""},
                            {plat::WM_LBUTTONUP, out, -1, ""}, // released outside: nothing
                            {plat::WM_LBUTTONDOWN, in, KeyIndex(pad, "7"), ""},
                            {plat::WM_MOUSEMOVE, out, -1, ""},
                            {plat::WM_MOUSEMOVE, in, KeyIndex(pad, "7"), ""}, // back inside
                            {plat::WM_LBUTTONUP, in, -1, "7"},               // entered once
                            {plat::WM_LBUTTONDOWN, {2, 2}, -1, "7"},          // on the display: no key
                        };
                        for (const auto& s : steps) {
                            Mouse(pad, s.msg, s.at);
                            desktop->PumpMessages();
                            EXPECT_EQ(pad.pressedKey, s.pressed) << s.msg;
                            EXPECT_EQ(pad.mainLine.GetText(), s.main) << s.msg;
                        }
                        // The last step left the button down; this gives it its release before the
                        // dialog goes away.
                        Mouse(pad, plat::WM_LBUTTONUP, {2, 2});
                    }}});
}

// The press deletes one digit at once, the first repeat comes 500 later and the next ones 90
// apart, at 590 and 680. Checks just before and after those times pin them down: nine digits
// become 8, 7, 6 and 5.
TEST_F(PadLayersTest, BackspaceRepeatsAtItsIntervals) {
    Start(2);
    StdCalculatorLayer pad;
    std::uint64_t down = 0;
    plat::Point key;
    auto length = [&] { return static_cast<int>(pad.mainLine.GetText().size()); };
    RunSteps(pad, {
                      {10,
                       [&] {
                           Keys(pad, "1 2 3 4 5 6 7 8 9");
                           key = Centre(pad.keys[static_cast<size_t>(KeyIndex(pad, "\u232B"))]->GetRect());
                           // A bare button press, since Click would also release the key and no
                           // repeat could start.
                           Mouse(pad, plat::WM_LBUTTONDOWN, key);
                           desktop->PumpMessages();
                           // Used only in the failure text, to show how much virtual time has
                           // really passed since the press.
                           down = desktop->Now();
                           EXPECT_EQ(length(), 8); // at once
                       }},
                      {10 + 499, [&] { EXPECT_EQ(length(), 8); }},
                      {10 + 501, [&] { EXPECT_EQ(length(), 7) << desktop->Now() - down; }},
                      {10 + 589, [&] { EXPECT_EQ(length(), 7); }},
                      {10 + 591, [&] { EXPECT_EQ(length(), 6); }},
                      {10 + 681, [&] { EXPECT_EQ(length(), 5); }},
                      {10 + 700,
                       [&] {
                           // Released at 700, between the repeat at 680 and the one due at 770.
                           // The check at 1500 then still finds 5 digits, so the release has
                           // stopped the repeat.
                           Mouse(pad, plat::WM_LBUTTONUP, key);
                           desktop->PumpMessages();
                       }},
                      {10 + 1500, [&] { EXPECT_EQ(length(), 5); }},
                  });
}

TEST_F(PadLayersTest, HardwareKeysComputeAndEscapeClearsFirst) {
    Start(2);
    // The steps below depend on this mode, so the test stops here if it is off.
    ASSERT_TRUE(HardwareKeyMode);
    StdCalculatorLayer pad;
    const int code = RunSteps(pad, {{10,
                                     [&] {
                                         // These keys are not pumped by hand as the mouse messages
                                         // are. The dialog's own loop handles them, which is why
                                         // the result is read in the following step.
                                         Key(plat::VK_NUMPAD0 + 2);
                                         Key(plat::VK_ADD);
                                         Key(plat::VK_NUMPAD0 + 3);
                                         Key(plat::VK_MULTIPLY);
                                         Key(plat::VK_NUMPAD0 + 4);
                                     }},
                                    {20,
                                     [&] {
                                         EXPECT_EQ(pad.mainLine.GetText(), "2+3*4");
                                         Key(plat::VK_RETURN); // computes, the dialog stays
                                     }},
                                    {30,
                                     [&] {
                                         // Multiplication binds tighter: 2 + 12 is 14, where
                                         // working from left to right would give 20.
                                         EXPECT_EQ(pad.mainLine.GetText(), "14");
                                         // Backspace right after a result removes all of it, not
                                         // just its last digit: the next check expects "5.5-1/2"
                                         // with no 1 left in front.
                                         Key(plat::VK_BACK);
                                         Key(plat::VK_NUMPAD0 + 5);
                                         Key(plat::VK_DECIMAL);
                                         Key(plat::VK_NUMPAD0 + 5);
                                         Key(plat::VK_SUBTRACT);
                                         Key(plat::VK_NUMPAD0 + 1);
                                         Key(plat::VK_DIVIDE);
                                         Key(plat::VK_NUMPAD0 + 2);
                                     }},
                                    {40,
                                     [&] {
                                         EXPECT_EQ(pad.mainLine.GetText(), "5.5-1/2");
                                         Key(plat::VK_ESCAPE); // clears
                                     }},
                                    {50,
                                     [&] {
                                         EXPECT_EQ(pad.mainLine.GetText(), "");
                                         Key(plat::VK_ESCAPE); // closes
                                     }},
                                    {60, [&] { ADD_FAILURE() << "the dialog should have ended"; }}});
    // The second Escape finds an empty entry and ends the dialog as cancelled, so the step at 60
    // must not be reached.
    EXPECT_EQ(code, MyDialog::kCancelled);
}

// Each edge = size x percent / 100, halves away from zero.
plat::Rect Expected(float l, float t, float r, float b, int cx, int cy) {
    // Edges are rounded, not widths, so neighbouring keys share an edge without gap or overlap.
    // With four columns on a width of 322 the edges are 0, 81, 161, 242 and 322, and the widths
    // 81, 80, 81 and 80.
    return {PercentOf(l, cx), PercentOf(t, cy), PercentOf(r, cx), PercentOf(b, cy)};
}

TEST_F(PadLayersTest, PadLayoutAndFontsAtTwoWorkAreas) {
    for (int mode : {0, 2}) {
        Start(mode);
        // Read after Start, because the work area depends on the mode just started.
        const plat::Rect area = ScreenMetrics::Global().workArea;
        for (bool scientific : {false, true}) {
            std::unique_ptr<StdCalculatorLayer> pad =
                scientific ? std::make_unique<ScienCalculatorLayer>() : std::make_unique<StdCalculatorLayer>();
            RunSteps(*pad, {{10, [&] {
                                 const int cx = area.Width(), cy = area.Height();
                                 EXPECT_EQ(pad->GetClientRect(), plat::Rect(0, 0, cx, cy)) << mode;
                                 EXPECT_EQ(pad->GetParent()->GetWindowRect(), area); // the host covers the work area
                                 // The keys take the lower five rows of the grid: 4 x 5 = 20 on
                                 // the standard pad, 9 x 5 = 45 on the scientific one. The latter
                                 // has three more at the front of its list, outside this grid,
                                 // which the loop skips.
                                 const int columns = scientific ? 9 : 4, rows = scientific ? 8 : 7;
                                 ASSERT_EQ(pad->keys.size(), scientific ? 48u : 20u);
                                 // Keys fill the rows below the display area, left to right.
                                 const size_t first = scientific ? 3 : 0;
                                 for (size_t i = first; i < pad->keys.size(); ++i) {
                                     // Example on the scientific pad: i = 12 gives k = 9, so
                                     // column 0 and row 3 + 1 = 4, and the key's top edge is at 50
                                     // percent.
                                     const int k = static_cast<int>(i - first), c = k % columns,
                                               r = (rows - 5) + k / columns;
                                     EXPECT_EQ(pad->keys[i]->GetRect(),
                                               Expected(100.0f * c / columns, 100.0f * r / rows,
                                                        100.0f * (c + 1) / columns, 100.0f * (r + 1) / rows, cx, cy))
                                         << mode << " " << pad->keys[i]->Label();
                                 }
                                 // The display is two grid rows high, 2/8 or 2/7 of the height,
                                 // and is split evenly between the two lines.
                                 const float h = scientific ? 25.0f : 200.0f / 7;
                                 EXPECT_EQ(ChildRect(pad->expressionLine), Expected(0, 0, 100, h / 2, cx, cy));
                                 EXPECT_EQ(ChildRect(pad->mainLine), Expected(0, h / 2, 100, h, cx, cy));
                                 if (scientific) {
                                     // The third row runs from 25 to 37.5 percent; the memory line
                                     // takes its lower half and the right two thirds of the width.
                                     EXPECT_EQ(ChildRect(pad->memoryLine),
                                               Expected(100.0f / 3, 31.25f, 100, 37.5f, cx, cy));
                                 }
                                 // Digits two font steps over the other labels; one display font.
                                 const GuiResources& res = GuiResources::Global();
                                 // "7" and "+" stand for the two groups of labels; the loop
                                 // further down holds the remaining keys to the same two fonts.
                                 const plat::Font digit = pad->keys[static_cast<size_t>(KeyIndex(*pad, "7"))]->Font();
                                 const plat::Font other = pad->keys[static_cast<size_t>(KeyIndex(*pad, "+"))]->Font();
                                 // Stays -1 if no bold font matches. The check for at least 2
                                 // catches that and also keeps index - 2 within the range.
                                 int index = -1;
                                 for (int i = 0; i < FontRange::kCount; ++i)
                                     if (SameFont(res.fontRangeBold.Get(i), digit)) index = i;
                                 ASSERT_GE(index, 2) << mode;
                                 EXPECT_TRUE(SameFont(other, res.fontRange.Get(index - 2))) << mode;
                                 for (const auto& key : pad->keys)
                                     EXPECT_TRUE(SameFont(key->Font(), key->UsesLargeFont() ? digit : other))
                                         << key->Label();
                                 ASSERT_TRUE(pad->expressionLine.GetStyle().font && pad->mainLine.GetStyle().font);
                                 EXPECT_TRUE(SameFont(*pad->expressionLine.GetStyle().font,
                                                      *pad->mainLine.GetStyle().font));
                             }}});
        }
        // Each mode needs a fresh fixture. The framework calls SetUp before the body and TearDown
        // after it, so this pair in this order keeps the calls balanced.
        TearDown();
        SetUp();
    }
}

TEST_F(PadLayersTest, KeyFillsAndOnlyTheChangedKeyRepaints) {
    Start(2);
    WatchedPad pad;
    RunSteps(pad, {{10, [&] {
                        const GuiResources& res = GuiResources::Global();
                        // The pixels are read from the composed screen frame, so it must be
                        // brought up to date first.
                        desktop->Compose();
                        auto at = [&](const std::string& label) {
                            const plat::Point c =
                                pad.ClientToScreen(Centre(pad.keys[static_cast<size_t>(KeyIndex(pad, label))]->GetRect()));
                            // Beside the label, inside the key.
                            return desktop->ScreenFrame().GetPixel(c.x - pad.keys[0]->GetRect().Width() / 3, c.y);
                        };
                        EXPECT_EQ(at("7"), res.lookColor[50]);  // filled
                        EXPECT_EQ(at("sin"), res.lookColor[34]); // framed only: the page shows
                        // Nothing has been computed on this new pad, so the store key is disabled.
                        const plat::Rect ms = pad.memoryStoreKey->GetRect();
                        EXPECT_FALSE(widgettest::HasColour(desktop->ScreenFrame(), pad.ClientToScreen(ms),
                                                           res.lookColor[0])); // disabled: grey label
                        EXPECT_TRUE(widgettest::HasColour(desktop->ScreenFrame(), pad.ClientToScreen(ms),
                                                          res.lookColor[23]));
                        const plat::Rect seven = pad.keys[static_cast<size_t>(KeyIndex(pad, "7"))]->GetRect();
                        // Drops the paints made while the dialog opened, so that the count below
                        // covers the press alone.
                        pad.painted.clear();
                        Mouse(pad, plat::WM_LBUTTONDOWN, Centre(seven));
                        desktop->PumpMessages();
                        // Without this the frame would still show the key unpressed when its fill
                        // is sampled below.
                        desktop->Compose();
                        // Fatal, because the next line reads the first entry.
                        ASSERT_EQ(pad.painted.size(), 1u);
                        EXPECT_EQ(pad.painted[0], seven); // only the pressed key
                        EXPECT_EQ(at("7"), res.lookColor[2]); // pressed
                        Mouse(pad, plat::WM_LBUTTONUP, Centre(seven));
                        desktop->PumpMessages();
                    }}});
}

} // namespace
