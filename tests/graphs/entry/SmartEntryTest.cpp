// The entry boxes: frame and margins, clicks, typed numbers through a
// checker that rejects above a limit, list choices, value entries with units.
#include "graphs/entry/SmartEntry.h"

#include <cfloat>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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
    // Both answers stay in place until a test changes them, so repeated clicks get the same reply.
    // An empty optional plays the cancelled dialog.
    std::optional<std::string> typed;
    std::optional<int> chosen;
    // lastHint starts as a non-empty text, and lastPreselect below as -2, so that a recorded empty
    // hint or a preselection of -1 (no row) cannot be mistaken for a dialog that never opened.
    std::string lastStart, lastTitle, lastHint = "unset", errorTitle, errorText;
    std::vector<std::string> lastItems;
    int lastPreselect = -2, errors = 0, lastMaxLength = 0, lastMode = -1;

    std::optional<std::string> TypeText(const std::string& title, const std::string& start, int maxLength,
                                        int mode, const std::string& hint) override {
        lastTitle = title;
        lastStart = start;
        lastMaxLength = maxLength;
        lastMode = mode;
        lastHint = hint;
        return typed;
    }
    void ShowError(const std::string& title, const std::string& text) override {
        ++errors;
        errorTitle = title;
        errorText = text;
    }
    // Goes through ShowError, so a message is counted and its text kept in the same fields
    // whichever of the two interfaces it came by.
    void ShowMessage(const std::string& caption, const std::string& text) override { ShowError(caption, text); }
    std::optional<int> Select(const std::string&, const std::vector<std::string>& items, int preselect) override {
        lastItems = items;
        lastPreselect = preselect;
        // Returned unchecked, so a test can hand the entry a row outside the list, such as 5 or
        // -1, and see that the entry does the range check itself.
        return chosen;
    }
};

// Accepts by returning and refuses by throwing; the entry shows the exception's text behind its
// caption. A value equal to the limit passes.
class AtMost : public smart::ValueChecker<double> {
public:
    explicit AtMost(double limit) : limit_(limit) {}
    void Check(const double& v) const override {
        if (v > limit_) throw smart::ValueCheckerException("must be less or equal to 100");
    }

private:
    double limit_;
};

// Refuses one value with its own message and notes every value it saw.
class Refuses : public smart::ValueChecker<double> {
public:
    Refuses(double bad, std::string message, std::vector<std::string>* seen, std::string name)
        : bad_(bad), message_(std::move(message)), seen_(seen), name_(std::move(name)) {}
    void Check(const double& v) const override {
        // Noted before the comparison, so a checker that refuses is listed too, and one that was
        // not asked is missing from the list.
        seen_->push_back(name_);
        if (v == bad_) throw smart::ValueCheckerException(message_);
    }

private:
    double bad_;
    std::string message_;
    // Not owned: the vector belongs to the test and must outlive the checker. Checkers that share
    // one vector leave their names in the order of the calls.
    std::vector<std::string>* seen_;
    std::string name_;
};

// Installs one scripted object both as the entry dialogs and as the user prompt, so a click on an
// entry gets its answer at once and nothing waits for a user.
class SmartEntryTest : public paneltest::PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        previous = smart::SetDialogs(&dialogs);
        utils::SetUserPrompt(&dialogs);
    }
    void TearDown() override {
        // Both global pointers are taken back while the dialogs member still exists; left in
        // place, they would point at a destroyed object once the fixture is gone.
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
        // Frame plus margin in pixels. For 100 x 20 the smaller side is 20: 10 % gives a frame of
        // 2, 5 % a margin of 1, together 3. For 25 x 25 the frame of 2.5 rounds up to 3.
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
    // The button is 100 x 40, so its frame is 10 % of 40, that is 4 pixels: screen pixel (11, 11)
    // lies in the frame and (30, 30) in the background. The mouse messages below use client
    // coordinates, where x = 300 is beyond the width of 100.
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
    // A change needs the press and the release both inside the button. The count of 1 also shows
    // that the press released outside left nothing pending.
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
    // Added by address, so the test keeps the ownership. The compound test further down hands its
    // checkers over as unique_ptr instead.
    e.checker.Add(&limit);
    e.SetCaption("Mass");
    ASSERT_TRUE(e.Create(&top, {0, 0, 100, 30}, {}, "12"));
    struct Counter {
        int n = 0;
        void Count() { ++n; }
    } counter;
    FtionVoid<Counter> command(&counter, &Counter::Count);
    e.SetChangeCommand(&command);
    // A reference, so each later read gives the current count of command calls.
    const int& commands = counter.n;
    // The cases build on each other: one entry goes through them in order, text is what the
    // previous case left or the new input, and errors is a running total that is not reset. Only
    // "150" raises it, from 0 to 1.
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
    // Still the message of the "150" case, as the later cases raise none. The entry puts its
    // caption and a colon before the checker's text.
    EXPECT_EQ(dialogs.errorTitle, "Error");
    EXPECT_EQ(dialogs.errorText, "Mass: must be less or equal to 100");
    EXPECT_EQ(dialogs.lastStart, ""); // no prefill
    e.prefill = true;
    e.Click();
    EXPECT_EQ(dialogs.lastStart, "-3");
    // The callback is asked at the click: the dialog would answer "7", yet the text stays "-3".
    e.SetCanEdit([] { return false; });
    dialogs.typed = "7";
    e.Click();
    EXPECT_EQ(e.GetText(), "-3");

    smart::NumEntry<int> n;
    ASSERT_TRUE(n.Create(&top, {0, 0, 100, 30}, {}, ""));
    // An integer entry rewrites its text from the number it read, so the leading zeros go; they do
    // not make the input octal, which would give 34. A double entry keeps the text as typed.
    dialogs.typed = "0042";
    n.Click();
    EXPECT_EQ(n.value, 42);
    EXPECT_EQ(n.GetText(), "42");
}

TEST_F(SmartEntryTest, SelectEntriesListTheirOptions) {
    smart::SelectEntry<int> e;
    const int options[] = {10, 20, 30};
    e.displayText = [](const int& v) { return std::to_string(v) + " s"; };
    e.showMark = true;
    ASSERT_TRUE(e.Create(&top, {0, 0, 120, 30}, {}, ""));
    e.Click(); // no options: inert
    EXPECT_TRUE(dialogs.lastItems.empty());
    e.SetOptions(options, 3);
    // The dialog answers with a row, not with a value: row 1 is options[1], so the value becomes
    // 20 and the cell shows it through displayText.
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
    // Integer division: 30 / 2 + 30 / 4 is 15 + 7 = 22, so the content ends at 98.
    EXPECT_EQ(c.right, 120 - (30 / 2 + 30 / 4));
}

TEST_F(SmartEntryTest, ValueEntryConvertsIntoItsUnitAndShowsNoValueEmpty) {
    smart::ValueEntry<double> v;
    v.digits = 3;
    // Created with a text, so that the empty text after DBL_MAX shows that ShowValue cleared it.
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

TEST_F(SmartEntryTest, CompoundChecksInOrderAndARefusalKeepsValueAndText) {
    std::vector<std::string> seen;
    smart::NumEntry<double> e;
    e.checker.Add(std::make_unique<Refuses>(1, "must not be 1", &seen, "first"));
    e.checker.Add(std::make_unique<Refuses>(2, "must not be 2", &seen, "second"));
    e.prefill = true;
    e.SetCaption("Speed [Hz]");
    ASSERT_TRUE(e.Create(&top, {0, 0, 100, 30}, {}, ""));
    const struct {
        const char* typed;
        bool changed;
        double value;
        const char* text;
        // The names expected in seen, in the order of adding. An empty list means that the input
        // was turned down before any checker was asked, as for "nan" and "1e999". Refuses could
        // not stop a NaN, because its comparison with bad_ is false.
        std::vector<std::string> checked;
        const char* message; // empty: none shown
    } cases[] = {
        {"5", true, 5, "5", {"first", "second"}, ""},
        {"1", false, 5, "5", {"first"}, "Speed [Hz]: must not be 1"}, // the second never asked
        {"2", false, 5, "5", {"first", "second"}, "Speed [Hz]: must not be 2"},
        {"  1.5e1 Hz", true, 15, "  1.5e1 Hz", {"first", "second"}, ""}, // trailing text ignored
        {"Hz 3", false, 15, "  1.5e1 Hz", {}, ""},                       // no number: no message
        {"", false, 15, "  1.5e1 Hz", {}, ""},
        {"nan", false, 15, "  1.5e1 Hz", {}, ""},
        {"1e999", false, 15, "  1.5e1 Hz", {}, ""},
        {"-0.25", true, -0.25, "-0.25", {"first", "second"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The record of the dialogs is cleared for each case, so errors and errorText describe one
        // click. The value and the text of the entry carry over: after "5" the two refused inputs
        // must leave 5 in place.
        seen.clear();
        dialogs.errors = 0;
        dialogs.errorText.clear();
        dialogs.typed = c.typed;
        int changes = 0;
        // Set anew in each pass because the callback holds a reference to that pass's local
        // counter.
        e.SetOnChanged([&] { ++changes; });
        const std::string before = e.GetText();
        e.Click();
        EXPECT_EQ(dialogs.lastStart, before) << "prefilled with the shown text";
        EXPECT_EQ(changes, c.changed ? 1 : 0);
        EXPECT_DOUBLE_EQ(e.value, c.value);
        EXPECT_EQ(e.GetText(), c.text);
        EXPECT_EQ(seen, c.checked);
        EXPECT_EQ(dialogs.errorText, c.message);
        EXPECT_EQ(dialogs.errors, *c.message ? 1 : 0);
        if (*c.message) {
            EXPECT_EQ(dialogs.errorTitle, "Error");
        }
    }
    // The editor: the caption as title, 32 characters, the number mode that
    // turns commas into points, no hint.
    EXPECT_EQ(dialogs.lastTitle, "Speed [Hz]");
    EXPECT_EQ(dialogs.lastMaxLength, 32);
    EXPECT_EQ(dialogs.lastMode, 1);
    EXPECT_EQ(dialogs.lastHint, "");
}

TEST_F(SmartEntryTest, SelectEntryPreselectsTheValueAndFormatsListAndCell) {
    // Row and value differ at the end of the list: row 4 holds -1, which displayText shows as
    // "off". Other values are shown one higher, so 2 reads "3".
    const int channels[] = {0, 1, 2, 3, -1};
    smart::SelectEntry<int> e;
    e.displayText = [](const int& c) { return c < 0 ? std::string("off") : std::to_string(c + 1); };
    ASSERT_TRUE(e.Create(&top, {0, 0, 120, 30}, {}, ""));
    e.SetOptions(channels, std::size(channels));
    // chosen and preselect are rows, value and after are channels. With value 2 the list opens on
    // row 2; choosing row 4 stores -1 and the cell reads "off". A value of 7 is in no row, yet it
    // is kept and shown as "8".
    const struct {
        std::optional<int> value;
        bool listFormatter;
        std::optional<int> chosen;
        int preselect;
        std::optional<int> after;
        const char* text;
        const char* firstItem;
    } cases[] = {
        {std::nullopt, false, 4, -1, -1, "off", "1"},
        {2, false, 4, 2, -1, "off", "1"},
        {7, false, std::nullopt, -1, 7, "8", "1"},  // not among the choices: no row preselected
        {-1, true, 0, 4, 0, "1", "Channel 1"},        // the list formatter in the list only
        {3, false, std::nullopt, 3, 3, "4", "1"},     // cancelled
        {3, false, -1, 3, 3, "4", "1"},               // no row chosen
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.value_or(-99));
        // Clearing first makes the cases independent; without it the case with no value would
        // depend on its place in the table.
        e.ClearValue();
        if (c.value) e.Select(*c.value);
        // With no list formatter the list falls back to displayText, which is why the first item
        // then reads "1" and not "Channel 1".
        e.listText = nullptr;
        if (c.listFormatter) e.listText = [](const int& ch) { return "Channel " + std::to_string(ch + 1); };
        dialogs.chosen = c.chosen;
        e.Click();
        EXPECT_EQ(dialogs.lastPreselect, c.preselect);
        ASSERT_EQ(dialogs.lastItems.size(), 5u);
        EXPECT_EQ(dialogs.lastItems.front(), c.firstItem);
        EXPECT_EQ(e.value, c.after);
        EXPECT_EQ(e.GetText(), c.after ? c.text : "");
    }
}

TEST_F(SmartEntryTest, ArrowOnlyWhenAskedAndThereIsAChoice) {
    const bool both[] = {true, false};
    smart::DisplayStyle style;
    style.background = plat::RGB(0, 0, 0);
    style.textColour = plat::RGB(255, 255, 255);
    const struct {
        bool showArrow;
        size_t choices;
        bool drawn;
    } cases[] = {{false, 2, false}, {true, 0, false}, {true, 2, true}, {false, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.showArrow) + " " + std::to_string(c.choices));
        smart::SelectEntry<bool> e;
        EXPECT_FALSE(e.showMark) << "no arrow unless asked";
        e.showMark = c.showArrow;
        e.SetOptions(c.choices ? both : nullptr, c.choices);
        ASSERT_TRUE(e.Create(&top, {0, 0, 120, 40}, style, ""));
        const plat::Rect content = e.GetContentRect();
        // The strip for the arrow is 40 / 2 + 40 / 4 = 30 wide, so the content ends at 90. Without
        // an arrow it keeps the full 120.
        EXPECT_EQ(content.right, c.drawn ? 120 - (40 / 2 + 40 / 4) : 120);
        desktop->Compose();
        // The empty text: the arrow's strip starts a quarter height in.
        bool lit = false;
        // The background is black and the text empty, so a pixel of another colour here can only
        // come from the arrow. The scan stops at the first one.
        for (int x = 10; x < 10 + 20 && !lit; ++x)
            for (int y = 10; y < 35 && !lit; ++y) lit = desktop->ScreenFrame().GetPixel(x, y) != plat::RGB(0, 0, 0);
        EXPECT_EQ(lit, c.drawn);
        e.Destroy();
    }
}
