// The entry boxes: frame and margins, clicks, typed numbers through a
// checker that rejects above a limit, list choices, value entries with units.
#include "graphs/entry/SmartEntry.h"

#include <cfloat>

#include "core/units/UnitTable.h"
#include "platform/gui/Messages.h"
#include "system/utils/UserPrompt.h"
#include "ui/keys/Ftion.h"
#include "tests/graphs/panels/PanelFixture.h"

#include <gtest/gtest.h>

namespace {

// Answers the dialogs from a script.
// Value-check errors come through the user prompt.
class ScriptedDialogs : public smart::EntryDialogs, public utils::UserPrompt {
public:
    std::optional<std::string> typed;
    std::optional<int> chosen;
    std::string lastStart, errorTitle, errorText;
    std::vector<std::string> lastItems;
    int lastPreselect = -2, errors = 0;

    std::optional<std::string> TypeText(const std::string&, const std::string& start, int, int,
                                        const std::string&) override {
        lastStart = start;
        return typed;
    }
    void ShowError(const std::string& title, const std::string& text) override {
        ++errors;
        errorTitle = title;
        errorText = text;
    }
    void ShowMessage(const std::string& caption, const std::string& text) override { ShowError(caption, text); }
    std::optional<int> Select(const std::string&, const std::vector<std::string>& items, int preselect) override {
        lastItems = items;
        lastPreselect = preselect;
        return chosen;
    }
};

class AtMost : public smart::ValueChecker<double> {
public:
    explicit AtMost(double limit) : limit_(limit) {}
    void Check(const double& v) const override {
        if (v > limit_) throw smart::ValueCheckerException("must be less or equal to 100");
    }

private:
    double limit_;
};

class SmartEntryTest : public paneltest::PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        previous = smart::SetDialogs(&dialogs);
        utils::SetUserPrompt(&dialogs);
    }
    void TearDown() override {
        utils::SetUserPrompt(nullptr);
        smart::SetDialogs(previous);
        PanelTest::TearDown();
    }
    ScriptedDialogs dialogs;
    smart::EntryDialogs* previous = nullptr;
};

} // namespace

TEST_F(SmartEntryTest, FrameAndMarginsArePercentOfTheSmallerSide) {
    const struct {
        plat::Rect rect;
        float frame, margin;
        int framePixels;
        int inset;
    } cases[] = {{{0, 0, 100, 20}, 10, 5, 2, 3}, {{0, 0, 40, 60}, 10, 0, 4, 4}, {{0, 0, 25, 25}, 10, 0, 3, 3},
                 {{0, 0, 50, 30}, 0, 20, 0, 6}};
    for (const auto& c : cases) {
        smart::Display d;
        smart::DisplayStyle s;
        s.frameWidth = c.frame;
        s.innerMargin = c.margin;
        ASSERT_TRUE(d.Create(&top, c.rect, s, "x"));
        EXPECT_EQ(d.FrameWidth(), c.framePixels) << c.rect.Width();
        EXPECT_EQ(d.GetContentRect(), d.GetClientRect().Inflate(-c.inset, -c.inset)) << c.rect.Width();
        d.Destroy();
    }
}

TEST_F(SmartEntryTest, PaintsFrameAndPressedBackground) {
    smart::Button b;
    smart::DisplayStyle s;
    s.frameWidth = 10;
    s.frameColour = plat::RGB(200, 0, 0);
    s.background = plat::RGB(0, 0, 100);
    s.pressedBackground = plat::RGB(0, 100, 0);
    s.clickable = true;
    int changes = 0;
    b.SetOnChanged([&] { ++changes; });
    ASSERT_TRUE(b.Create(&top, {10, 10, 110, 50}, s, ""));
    desktop->Compose();
    EXPECT_EQ(desktop->ScreenFrame().GetPixel(11, 11), plat::RGB(200, 0, 0));
    EXPECT_EQ(desktop->ScreenFrame().GetPixel(30, 30), plat::RGB(0, 0, 100));
    b.SendMessage(plat::WM_LBUTTONDOWN, plat::MK_LBUTTON, plat::MAKELPARAM(20, 20));
    desktop->Compose();
    EXPECT_EQ(desktop->ScreenFrame().GetPixel(30, 30), plat::RGB(0, 100, 0));
    // Released outside: no click, drawn unpressed again.
    b.SendMessage(plat::WM_LBUTTONUP, 0, plat::MAKELPARAM(300, 20));
    desktop->Compose();
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(desktop->ScreenFrame().GetPixel(30, 30), plat::RGB(0, 0, 100));
    b.SendMessage(plat::WM_LBUTTONDOWN, plat::MK_LBUTTON, plat::MAKELPARAM(20, 20));
    b.SendMessage(plat::WM_LBUTTONUP, 0, plat::MAKELPARAM(20, 20));
    EXPECT_EQ(changes, 1);
    b.SetEditable(false);
    b.Click();
    EXPECT_EQ(changes, 1);
}

TEST_F(SmartEntryTest, TypedNumbersPassTheCheckers) {
    smart::NumEntry<double> e;
    AtMost limit(100);
    e.checker.Add(&limit);
    e.SetCaption("Mass");
    ASSERT_TRUE(e.Create(&top, {0, 0, 100, 30}, {}, "12"));
    struct Counter {
        int n = 0;
        void Count() { ++n; }
    } counter;
    FtionVoid<Counter> command(&counter, &Counter::Count);
    e.SetChangeCommand(&command);
    const int& commands = counter.n;
    const struct {
        std::optional<std::string> typed;
        bool changed;
        const char* text;
        int errors;
    } cases[] = {
        {"50.5", true, "50.5", 0},
        {"150", false, "50.5", 1}, // rejected: the text stays
        {"abc", false, "50.5", 1}, // unreadable: no change, no message
        {std::nullopt, false, "50.5", 1},
        {"-3", true, "-3", 1},
    };
    for (const auto& c : cases) {
        dialogs.typed = c.typed;
        const int before = commands;
        e.Click();
        EXPECT_EQ(commands - before, c.changed ? 1 : 0) << c.typed.value_or("cancel");
        EXPECT_EQ(e.GetText(), c.text);
        EXPECT_EQ(dialogs.errors, c.errors);
    }
    EXPECT_EQ(dialogs.errorTitle, "Error");
    EXPECT_EQ(dialogs.errorText, "Mass: must be less or equal to 100");
    EXPECT_EQ(dialogs.lastStart, ""); // no prefill
    e.prefill = true;
    e.Click();
    EXPECT_EQ(dialogs.lastStart, "-3");
    e.SetCanEdit([] { return false; });
    dialogs.typed = "7";
    e.Click();
    EXPECT_EQ(e.GetText(), "-3");

    smart::NumEntry<int> n;
    ASSERT_TRUE(n.Create(&top, {0, 0, 100, 30}, {}, ""));
    dialogs.typed = "0042";
    n.Click();
    EXPECT_EQ(n.value, 42);
    EXPECT_EQ(n.GetText(), "42");
}

TEST_F(SmartEntryTest, SelectEntriesListTheirOptions) {
    smart::SelectEntry<int> e;
    const int options[] = {10, 20, 30};
    e.displayText = [](const int& v) { return std::to_string(v) + " s"; };
    ASSERT_TRUE(e.Create(&top, {0, 0, 120, 30}, {}, ""));
    e.Click(); // no options: inert
    EXPECT_TRUE(dialogs.lastItems.empty());
    e.SetOptions(options, 3);
    dialogs.chosen = 1;
    e.Click();
    EXPECT_EQ(dialogs.lastPreselect, -1); // no value yet
    EXPECT_EQ(dialogs.lastItems, (std::vector<std::string>{"10 s", "20 s", "30 s"}));
    EXPECT_EQ(e.value, 20);
    EXPECT_EQ(e.GetText(), "20 s");
    dialogs.chosen = 5; // outside the options: ignored
    e.Click();
    EXPECT_EQ(dialogs.lastPreselect, 1);
    EXPECT_EQ(e.value, 20);
    // The drop-down mark takes h/2 + h/4 off the content's right.
    const plat::Rect c = e.GetContentRect();
    EXPECT_EQ(c.right, 120 - (30 / 2 + 30 / 4));
}

TEST_F(SmartEntryTest, ValueEntryConvertsIntoItsUnitAndShowsNoValueEmpty) {
    smart::ValueEntry<double> v;
    v.digits = 3;
    ASSERT_TRUE(v.number.Create(&top, {0, 0, 100, 30}, {}, "x"));
    v.unit.value = k2200::Unit(k2200::kUnitNone, 0);
    v.ShowValue(DBL_MAX, k2200::Unit());
    EXPECT_EQ(v.number.GetText(), "");
    v.ShowValue(2.5, k2200::Unit());
    EXPECT_EQ(v.number.GetText(), "2.5");
    const k2200::Unit units[] = {k2200::Unit(), k2200::Unit(13, 0)};
    v.unit.SetOptions(units, 2);
    dialogs.chosen = 0;
    v.unit.Click();
    EXPECT_EQ(dialogs.lastItems.front(), ""); // the empty unit lists as nothing
}
