/*
 * Drives a small parameter dialog through its modal loop with scripted keys and clicks, then
 * checks what reached the record behind its rows. RecordDlg supplies rows that point straight at
 * the fields of a Record, and the base dialog calls its overrides to build rows, fill the submenu
 * and apply a choice or a typed text. Input is scheduled by script time before DoModal is called,
 * because that call returns only once the dialog has ended. State that exists only while the loop
 * runs, such as the open submenu, is read inside script steps and mostly kept in locals for checks
 * afterwards.
 */
#include "ui/dialogs/ModalParamDlg.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/units/Unit.h"
#include "settings/support/EditStates.h"
#include "tests/ui/lists/ListFixture.h"
#include "ui/keys/KeyPanel.h"
#include "ui/widgets/SoftButtons.h"

namespace {

// The three fields differ in width (4, 8 and 2 bytes), which lets a test offer a value too wide
// for its field. The defaults matter too: range 2 is the second of the choices 1 to 4, while gain
// 1.5 equals neither 1.0 nor 2.0.
struct Record {
    std::int32_t range = 2;
    double gain = 1.5;
    std::int16_t mode = 7;
};

constexpr int kRange = 10, kGain = 11, kMode = 12;

class RecordDlg : public ModalParamDlg {
public:
    // The record is held by reference and the rows carry addresses of its fields, so it must
    // outlive the dialog.
    explicit RecordDlg(Record& r) : rec(r) {}
    Record& rec;
    // Read by BuildItems, so it has to be set before DoModal. A dialog with one value row opens
    // that row's list by itself.
    bool onlyRange = false;
    int applied = 0, closed = 0, selChanges = 0;
    std::vector<std::string> texts;

    // The texts are made from the record on every call, so a rebuild after a choice shows the new
    // value.
    void BuildItems() override {
        Row("Range", std::to_string(rec.range), kRange, &rec.range, sizeof rec.range);
        if (onlyRange) return;
        // std::to_string(1.5) gives "1.500000"; the first three characters leave "1.5".
        Row("Gain", std::to_string(rec.gain).substr(0, 3), kGain, &rec.gain, sizeof rec.gain);
        Row("Mode", std::to_string(rec.mode), kMode, &rec.mode, sizeof rec.mode);
    }
    void FillSubmenu(int id) override {
        // One variable v serves all four entries, so its address stands for a given value only
        // during that call of Choice.
        if (id == kRange)
            for (std::int32_t v = 1; v <= 4; ++v) Choice(std::to_string(v), &v, sizeof v);
        if (id == kGain) {
            for (double v : {1.0, 2.0}) Choice(std::to_string(v), &v, sizeof v);
            MyListItem free;
            free.label = "Other";
            // This id marks the entry that leads to the text editor. The entry carries no value
            // bytes of its own, so its result arrives through ApplyText and not ApplyChoice.
            free.id = kFreeEntryId;
            submenu->AddItem(free);
        }
        if (id == kMode)
            // Values wider than the field: never copied into it.
            for (std::int32_t v : {1, 2}) Choice(std::to_string(v), &v, sizeof v);
    }
    // Counts before copying, so the counter also rises when CopyChoiceToValue leaves the field
    // alone. The test with the too wide value needs both facts.
    void ApplyChoice() override {
        ++applied;
        CopyChoiceToValue();
    }
    // Records the text for whichever row it came from, but converts it for the gain row alone.
    // std::stod throws on text that does not start with a number.
    void ApplyText(const std::string& text, int id) override {
        texts.push_back(text);
        if (id == kGain) rec.gain = std::stod(text);
    }
    void OnSubmenuClosed() override { ++closed; }
    void OnSubmenuSelChanged() override { ++selChanges; }

private:
    // Here addr and size describe the destination: the field that a choice overwrites and the
    // width the choice has to fit.
    void Row(const std::string& label, const std::string& value, int id, void* addr, unsigned size) {
        MyListItem item;
        item.label = label;
        item.value = value;
        item.id = id;
        item.valueAddr = addr;
        item.valueSize = size;
        AddItem(item);
    }
    // Here bytes and size describe the source. All value entries share one id, so what tells them
    // apart is their bytes and their index. It needs an existing submenu and is therefore called
    // from FillSubmenu only.
    void Choice(const std::string& label, const void* bytes, unsigned size) {
        MyListItem item;
        item.label = label;
        item.id = 2;
        item.valueBytes = bytes;
        item.valueSize = size;
        submenu->AddItem(item);
    }
};

class ModalParamDlgTest : public listtest::DialogListTest {};

TEST_F(ModalParamDlgTest, ChoicesLandInTheRecordInBothKeyModes) {
    for (int mode : {0, 2}) {
        SCOPED_TRACE(mode);
        StartMode(mode);
        Record rec;
        RecordDlg dlg(rec);
        // 99 is no index in this list, so the check after the loop fails if the step that reads
        // the selection never ran.
        unsigned preselected = 99;
        script.At(5, [&] { Key(plat::VK_RIGHT); });
        script.At(20, [&] {
            // An ASSERT inside a lambda leaves only the lambda. The test itself goes on, and the
            // later steps still run.
            ASSERT_NE(dlg.Submenu(), nullptr);
            preselected = dlg.Submenu()->GetCurIndex();
            // Range 2 is preselected at index 1, so one Down reaches index 2, the entry "3", which
            // Return then applies at 40.
            Key(plat::VK_DOWN);
        });
        Keys(40, {plat::VK_RETURN});
        script.At(60, [&] {
            EXPECT_EQ(dlg.Submenu(), nullptr) << "applying closes the list";
            EXPECT_EQ(dlg.GetCurCellId(), kRange) << "the row stays selected after the rebuild";
            EXPECT_EQ(dlg.GetCurValueText(), "3");
            // With no list open Left accepts the dialog; inside an open list it would only close
            // the list.
            Key(plat::VK_LEFT);
        });
        EXPECT_TRUE(dlg.DoModal());
        EXPECT_EQ(preselected, 1u) << "the entry holding the current value";
        EXPECT_EQ(rec.range, 3);
        EXPECT_EQ(dlg.applied, 1);
        EXPECT_EQ(dlg.selChanges, 2) << "once on opening, once for the move";
        EXPECT_FALSE(dlg.IsCreated());
        // Each pass stands for a whole test, so the fixture is renewed by hand. The SetUp after
        // the last pass gives the framework's own TearDown something to take down.
        TearDown();
        SetUp();
    }
}

TEST_F(ModalParamDlgTest, EscapeCancelsButKeepsWhatWasApplied) {
    StartMode(0);
    Record rec;
    RecordDlg dlg(rec);
    // Return opens the list on "2", Up moves to "1", the second Return applies it and Escape ends
    // the dialog. The choice is written to the record when applied, not on accepting, so Escape
    // does not take it back.
    Keys(5, {plat::VK_RETURN, plat::VK_UP, plat::VK_RETURN, plat::VK_ESCAPE});
    EXPECT_FALSE(dlg.DoModal());
    EXPECT_EQ(rec.range, 1);
}

TEST_F(ModalParamDlgTest, RightOnTheOpenRowClosesItsListAndSaveRowAccepts) {
    StartMode(0);
    Record rec;
    RecordDlg dlg(rec);
    // Both start as the opposite of what is expected, so a step that never ran cannot pass for a
    // success.
    bool openAfterFirst = false, openAfterSecond = true;
    script.At(5, [&] { Key(plat::VK_RIGHT); });
    script.At(15, [&] {
        openAfterFirst = dlg.Submenu() != nullptr;
        Key(plat::VK_LEFT); // in the list: closes it
    });
    script.At(25, [&] { Key(plat::VK_RIGHT); });
    script.At(35, [&] {
        // The dialog's own Right closes the list of its current row.
        dlg.MoveRight();
        openAfterSecond = dlg.Submenu() != nullptr;
        Key(plat::VK_UP); // the Save row: last, reached by wrapping
    });
    Keys(45, {plat::VK_RETURN});
    EXPECT_TRUE(dlg.DoModal());
    EXPECT_TRUE(openAfterFirst);
    EXPECT_FALSE(openAfterSecond);
    // The list was opened twice but no entry was taken, so accepting leaves the default in place.
    EXPECT_EQ(rec.range, 2);
}

TEST_F(ModalParamDlgTest, ValueWiderThanTheFieldIsNotCopied) {
    StartMode(0);
    Record rec;
    RecordDlg dlg(rec);
    // Two Downs reach the Mode row, Right opens its list and Return takes an entry. It does not
    // matter which one, since both are four bytes wide. Left then accepts.
    Keys(5, {plat::VK_DOWN, plat::VK_DOWN, plat::VK_RIGHT, plat::VK_RETURN, plat::VK_LEFT});
    EXPECT_TRUE(dlg.DoModal());
    EXPECT_EQ(dlg.applied, 1);
    EXPECT_EQ(rec.mode, 7) << "four bytes never go into a two-byte field";
    EXPECT_EQ(rec.gain, 1.5) << "the neighbouring field is untouched";
}

TEST_F(ModalParamDlgTest, FreeEntryIsPreselectedAndGoesThroughTheTextEditor) {
    StartMode(0);
    Record rec;
    RecordDlg dlg(rec);
    bool freePreselected = false;
    Keys(5, {plat::VK_DOWN, plat::VK_RIGHT});
    script.At(30, [&] {
        ASSERT_NE(dlg.Submenu(), nullptr);
        freePreselected = dlg.Submenu()->GetCurCellId() == ModalParamDlg::kFreeEntryId;
        Key(plat::VK_RETURN); // opens the editor
    });
    // In the editor (whole text selected): type 2.5 and confirm.
    // The editor asks for the focus before it is shown; give it to its field.
    script.At(45, [&] {
        // Searches the children of the main window's children for an edit field. The focus test
        // lets the first one found keep the focus and also leaves a focus that is already set
        // untouched.
        for (plat::Window* w : host.Children())
            for (plat::Window* c : w->Children())
                if (std::string_view(c->ClassName()) == "Edit" && !desktop->GetFocus()) c->SetFocus();
    });
    // Digit keys have the same codes as their characters, so '2' and '5' can be sent as keys. They
    // come after the focus step at 45, or the field would not receive them.
    Keys(50, {'2', plat::VK_OEM_PERIOD, '5', plat::VK_RETURN});
    script.At(100, [&] {
        EXPECT_EQ(dlg.GetCurCellId(), kGain) << "the row stays selected after free entry";
        Key(plat::VK_LEFT);
    });
    EXPECT_TRUE(dlg.DoModal());
    EXPECT_TRUE(freePreselected) << "1.5 matches no entry";
    // Exactly one text means that the editor reported once, on Return, and not for each typed
    // character.
    EXPECT_EQ(dlg.texts, std::vector<std::string>{"2.5"});
    EXPECT_EQ(rec.gain, 2.5);
}

TEST_F(ModalParamDlgTest, OneRowOpensAtOnce) {
    StartMode(0);
    Record rec;
    {
        RecordDlg dlg(rec);
        // Range becomes the only value row, so its list opens without a key. In such a list Escape
        // ends the whole dialog, while Left closes just the list and leaves the dialog for the
        // Escape at 15.
        dlg.onlyRange = true;
        bool open = false;
        script.At(5, [&] {
            open = dlg.Submenu() != nullptr && dlg.Submenu()->IsWindowVisible();
            Key(plat::VK_ESCAPE);
        });
        EXPECT_FALSE(dlg.DoModal()) << "Escape in the opened list ends the dialog";
        EXPECT_TRUE(open);
        EXPECT_TRUE(dlg.IsAutoOpened());
    }
    {
        RecordDlg dlg(rec);
        dlg.onlyRange = true;
        bool openAfterLeft = true;
        script.At(5, [&] { Key(plat::VK_LEFT); });
        script.At(15, [&] {
            openAfterLeft = dlg.Submenu() != nullptr;
            Key(plat::VK_ESCAPE);
        });
        EXPECT_FALSE(dlg.DoModal());
        EXPECT_FALSE(openAfterLeft) << "Left only closes the list";
    }
}

TEST_F(ModalParamDlgTest, ReadOnlyOpensNothingAndIgnoresClicks) {
    // Enter, or Right as the dialog's operation (the Right key is disabled).
    for (bool byKey : {true, false}) {
        SCOPED_TRACE(byKey);
        StartMode(0);
        Record rec;
        RecordDlg dlg(rec);
        dlg.readOnly = true;
        bool opened = true;
        script.At(5, [&] {
            // The point lies 3 pixels below the top of the second row, in client coordinates, and
            // is converted because the mouse input is injected in screen coordinates.
            const plat::Point p = dlg.ClientToScreen(plat::Point{30, dlg.GetCellRect(1).top + 3});
            desktop->InjectMouse(plat::WM_LBUTTONDOWN, p, plat::MK_LBUTTON);
            desktop->InjectMouse(plat::WM_LBUTTONUP, p, 0);
        });
        script.At(15, [&] {
            opened = dlg.Submenu() != nullptr;
            EXPECT_EQ(dlg.GetCurIndex(), kNoCell) << "no row is selected, a click selects none";
            if (byKey)
                Key(plat::VK_RETURN);
            else
                dlg.MoveRight();
        });
        EXPECT_FALSE(dlg.DoModal());
        EXPECT_FALSE(opened);
        TearDown();
        SetUp();
    }
}

TEST_F(ModalParamDlgTest, AClickClosesTheOpenListAndOpensTheClickedRow) {
    StartMode(0);
    Record rec;
    RecordDlg dlg(rec);
    int openRow = -1;
    script.At(5, [&] { Key(plat::VK_RIGHT); });
    script.At(15, [&] {
        const plat::Point p = dlg.ClientToScreen(plat::Point{30, dlg.GetCellRect(1).top + 3});
        desktop->InjectMouse(plat::WM_LBUTTONDOWN, p, plat::MK_LBUTTON);
        desktop->InjectMouse(plat::WM_LBUTTONUP, p, 0);
    });
    script.At(30, [&] {
        // The row id is taken only while a list is open, so -1 survives if the click merely closed
        // the first list.
        if (dlg.Submenu()) openRow = dlg.GetCurCellId();
        // A single click on an entry applies it: "2.0".
        ASSERT_NE(dlg.Submenu(), nullptr);
        // Index 1 is the second entry, 2.0, so the click has to change the gain from 1.5.
        const plat::Point q = dlg.Submenu()->ClientToScreen(plat::Point{20, dlg.Submenu()->GetCellRect(1).top + 3});
        desktop->InjectMouse(plat::WM_LBUTTONDOWN, q, plat::MK_LBUTTON);
        desktop->InjectMouse(plat::WM_LBUTTONUP, q, 0);
    });
    Keys(50, {plat::VK_LEFT});
    EXPECT_TRUE(dlg.DoModal());
    EXPECT_EQ(openRow, kGain);
    EXPECT_EQ(rec.gain, 2.0);
}

TEST_F(ModalParamDlgTest, LargeLookHidesOtherListsAndUsbKeysReachTheMainWindow) {
    StartMode(2);
    // A list and a button that belong to the main window, not to the dialog. They show what the
    // large look does to its surroundings and whether it is undone afterwards.
    MyListBox other;
    other.Create(0, 400, 0, 400, 0, 0, 0, 0, &host, nullptr, 9);
    other.AddTextItem("outside", 0, true);
    other.RecalcLayout(false);
    other.ShowWindow(true);
    plat::Window button;
    button.Create(&host, {500, 5, 520, 25}, plat::WS_CHILD | plat::WS_VISIBLE | plat::WS_TABSTOP);
    Record rec;
    RecordDlg dlg(rec);
    bool otherShown = true, buttonEnabled = true;
    script.At(5, [&] {
        otherShown = other.IsWindowVisible();
        buttonEnabled = button.IsWindowEnabled();
        Key(124); // F13
        Key(135); // F24
        Key(plat::VK_ESCAPE);
    });
    EXPECT_FALSE(dlg.DoModal());
    EXPECT_FALSE(otherShown);
    EXPECT_FALSE(buttonEnabled);
    EXPECT_TRUE(other.IsWindowVisible()) << "shown again afterwards";
    EXPECT_TRUE(button.IsWindowEnabled());
    EXPECT_EQ(host.keys, (std::vector<int>{124, 135})) << "only the USB channel keys reach the main window";
    EXPECT_EQ(KeyPanel::Global().StackDepth(), 0u) << "the key panel came back";
}

TEST_F(ModalParamDlgTest, HardwareKeysDisabledByTheDialogAreSwallowed) {
    StartMode(2);
    Record rec;
    RecordDlg dlg(rec);
    dlg.readOnly = true;
    bool upEnabled = true, saveShown = true;
    script.At(5, [&] {
        upEnabled = KeyPanel::Global().IsKeyIndexEnabled(KeyPanel::kUp);
        saveShown = KeyPanel::Global().IsKeyIndexEnabled(0);
        // In an editable dialog F2 accepts and DoModal returns true, so the false result below
        // also shows that the key was swallowed.
        Key(plat::VK_F2); // disabled in a read-only dialog: nothing
        Key(plat::VK_HOME);
    });
    EXPECT_FALSE(dlg.DoModal());
    EXPECT_FALSE(upEnabled);
    EXPECT_FALSE(saveShown);
}

TEST_F(ModalParamDlgTest, UnitChoicesMatchByUnitAndUserUnitsTakeTheFreeEntry) {
    StartMode(0);
    struct UnitDlg : ModalParamDlg {
        // The value is kept outside the row, which has no value address. The preselection
        // therefore has to come from SelectCurrentChoice.
        k2200::Unit unit = k2200::kMm;
        void BuildItems() override {
            MyListItem row;
            row.label = "Unit";
            row.id = 20;
            AddItem(row);
        }
        void FillSubmenu(int) override {
            // The entries carry whole Unit objects as their bytes. Their order fixes the indices
            // checked below: 0 for kUm, 1 for kMm and 2 for the free entry.
            for (const k2200::Unit& u : {k2200::kUm, k2200::kMm}) {
                MyListItem item;
                item.label = u.ToText();
                item.id = 2;
                item.valueBytes = &u;
                item.valueSize = sizeof u;
                submenu->AddItem(item);
            }
            MyListItem free;
            free.label = "Other";
            free.id = kFreeEntryId;
            submenu->AddItem(free);
        }
        void SelectCurrentChoice(int) override { SelectUnitChoice(unit); }
    };
    UnitDlg dlg;
    unsigned forMm = 99, forUser = 99;
    script.At(5, [&] {
        ASSERT_NE(dlg.Submenu(), nullptr) << "one row opens at once";
        forMm = dlg.Submenu()->GetCurIndex();
        dlg.unit = k2200::kUserUnit;
        // Filling the list again makes the selection follow the changed unit. A user unit equals
        // neither fixed entry, so the selection moves from index 1 to the free entry at index 2.
        dlg.ReopenCurrentItem();
        ASSERT_NE(dlg.Submenu(), nullptr);
        forUser = dlg.Submenu()->GetCurIndex();
    });
    // A reopened list is no automatic opening: Escape closes it, then the dialog.
    Keys(15, {plat::VK_ESCAPE, plat::VK_ESCAPE});
    EXPECT_FALSE(dlg.DoModal());
    EXPECT_EQ(forMm, 1u);
    EXPECT_EQ(forUser, 2u);
}

TEST_F(ModalParamDlgTest, F2InTheChoiceListAppliesAndAcceptsAndMarksTheItemChanged) {
    StartMode(2);
    Record rec;
    EditStates states;
    states.Resize(EditStates::kDialogItems);
    // Marks the gain as differing between the edited objects before its text is formatted; the
    // range has no such mark and keeps its text.
    states.Set(kGain, EditStates::kDiffers);
    RecordDlg dlg(rec);
    dlg.multiState = &states;
    EXPECT_EQ(dlg.FormatValueText(kGain, "1.5"), "    ") << "objects that differ show blanks";
    EXPECT_EQ(dlg.FormatValueText(kRange, "2"), "2");
    // Right opens the list on "2", Down moves to "3", and F2 does two things at once: it applies
    // the entry and accepts the dialog.
    Keys(5, {plat::VK_RIGHT, plat::VK_DOWN, plat::VK_F2});
    EXPECT_TRUE(dlg.DoModal());
    EXPECT_EQ(rec.range, 3);
    EXPECT_TRUE(states.IsChanged(kRange));
    // Only the row whose choice was applied is marked, not every row of the accepted dialog.
    EXPECT_FALSE(states.IsChanged(kMode));
}

TEST_F(ModalParamDlgTest, SoftButtonsOfAReadOnlyDialogLeaveOnlyOkAndCancel) {
    StartMode(0);
    Record rec;
    RecordDlg dlg(rec);
    dlg.readOnly = true;
    bool leftEnabled = true, okEnabled = false;
    script.At(5, [&] {
        leftEnabled = IsSoftKeyEnabled(plat::VK_LEFT);
        okEnabled = IsSoftKeyEnabled(plat::VK_RETURN);
        Key(plat::VK_LEFT); // disabled: swallowed, no accept
    });
    Keys(15, {plat::VK_RETURN});
    EXPECT_FALSE(dlg.DoModal()) << "Enter in a read-only dialog closes it with 2";
    EXPECT_FALSE(leftEnabled);
    EXPECT_TRUE(okEnabled);
}

} // namespace
