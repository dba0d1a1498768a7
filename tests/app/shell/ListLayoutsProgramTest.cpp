// Lists and their helper texts as the program opens them from the home
// screen: the phrase list of the notices dialog and the quantity list of the
// units converter show whole rows, and the ISO machine-group texts stay clear
// of the settings list and of the choice list of "All ISO".
#include <gtest/gtest.h>

#include "core/texts/NotesDlgSection.h"
#include "core/texts/CalculatorSection.h"
#include "core/texts/MenuGlobalsSection.h"
#include "core/texts/MenuSensorsSection.h"
#include "modules/calculators/CalculatorLayer.h"
#include "modules/calculators/UnitsLayer.h"
#include "app/screens/Screen.h"
#include "tests/app/shell/ProgramRun.h"
#include "tests/support/TempDir.h"
#include "ui/dialogs/MenuDialog.h"
#include "ui/dialogs/MyDialogNotices.h"
#include "ui/dialogs/SelectDialogs.h"
#include "ui/paramdlg/AcPointDlg.h"
#include "ui/utils/WindowHelpers.h"
#include "ui/widgets/HelperWindow.h"

namespace {

using programtest::StepDriver;
namespace texts = k2200::texts;

// Both parts are needed: the home screen must be there and no module screen may be open over or
// instead of it.
bool home_shown(StepDriver& d) { return d.dialog.HomeScreen() && !d.dialog.ModuleScreen(); }

// A step that walks a list's current row to the row with the text, then
// presses Enter.
StepDriver::Step choose_row(StepDriver& d, std::function<MyCellBox*()> box, std::string text) {
    // Each call presses at most one key and looks the list up afresh, so the step has to be polled
    // with Until. It returns false while the list is not there, the text is not found or the walk
    // is still going on, and true only on the call that presses Enter.
    return [&d, box, text] {
        MyCellBox* list = box();
        if (!list) return false;
        const int at = list->FindCellByText(text);
        if (at < 0) return false;
        const unsigned cur = list->GetCurIndex();
        // With the current row 0 and the text in row 3, Down is pressed while the index is below
        // 3, and Enter once it equals 3. A current row beyond the wanted one gets Right instead.
        const int vk = cur == unsigned(at) ? plat::VK_RETURN : cur < unsigned(at) ? plat::VK_DOWN : plat::VK_RIGHT;
        d.Key(vk)();
        return vk == plat::VK_RETURN;
    };
}

// Finds the first visible direct child of the main window that has type W. Hidden children are
// passed over, so a window that was made but not yet shown still counts as absent. The result is
// null without a main window, which lets the steps poll it.
template <class W>
W* main_child() {
    plat::Window* main = utils::GetMainWindow();
    if (!main) return nullptr;
    for (plat::Window* w : main->Children())
        if (auto* found = dynamic_cast<W*>(w); found && found->IsWindowVisible()) return found;
    return nullptr;
}

// The client height, the height of a row and the bottom of the last row
// shown of a list.
struct ListRows {
    // The -1 values mark a list that was never measured; expect_whole_rows then stops at its check
    // of the row height.
    int client = -1, row = -1, lastBottom = -1;
};

// Takes the height of cell 0 as the height of every row, so the list must have at least one cell
// and rows of equal height.
ListRows rows_of(MyCellBox& list) {
    ListRows r;
    r.client = list.GetClientRect().Height();
    r.row = list.GetCellRect(0).Height();
    const int last = list.GetLastVisibleCell();
    // An index below 0 must not reach the unsigned cast, where it would become a huge cell number.
    r.lastBottom = last < 0 ? -1 : list.GetCellRect(unsigned(last)).bottom;
    return r;
}

// The row height is asserted first because it is the divisor below. A client height of 120 with
// rows of 40 gives 3 whole rows and no remainder; 130 would leave 10 pixels of a cut row and fail.
void expect_whole_rows(const ListRows& r) {
    ASSERT_GT(r.row, 0);
    EXPECT_GE(r.client / r.row, 2);
    EXPECT_EQ(r.client % r.row, 0) << "client " << r.client << ", rows of " << r.row;
    EXPECT_LE(r.lastBottom, r.client) << "the last row shown is cut";
}

// Walks a menu dialog's current cell to the cell with the text (down its
// column, across to the next) and enters it.
StepDriver::Step choose_cell(StepDriver& d, std::string text) {
    // Like choose_row, this presses one key per call and returns true only with Enter, so it
    // belongs inside Until. It keeps no state: each call works out the next key from the current
    // cell.
    return [&d, text] {
        auto* m = d.Modal<MenuDialog>();
        if (!m) return false;
        const int at = m->cellBox.FindCellByText(text);
        if (at < 0) return false;
        const unsigned cur = m->cellBox.GetCurIndex();
        if (cur == unsigned(at)) {
            d.Key(plat::VK_RETURN)();
            return true;
        }
        const MyCell* now = m->cellBox.GetCell(cur);
        // The column is settled before the row. While the columns differ Right is pressed, also
        // when there is no current cell; within the same column the cell indexes tell whether to
        // go down or up.
        const bool sameColumn = now && now->col == m->cellBox.GetCell(unsigned(at))->col;
        d.Key(!sameColumn ? plat::VK_RIGHT : cur < unsigned(at) ? plat::VK_DOWN : plat::VK_UP)();
        return false;
    };
}

} // namespace

// Goes from the home screen through the main menu and the calculator menu to the converter, then
// measures the list that its quantity field opens. The measures are kept outside the steps because
// they are judged after the program run has ended.
TEST(ListLayoutsProgram, UnitsConverterQuantityListShowsWholeRows) {
    testsupport::TempDir dir;
    const std::string work = dir.File("work");
    programtest::DefaultWorkFolder(work);
    ListRows shown;
    const auto failures = programtest::RunProgram(work, [&](StepDriver& d) {
        // Looked up anew at each use, since the dialog does not exist yet when the steps are put
        // together. The cast gives null while the calculator shows some other layer.
        auto units = [&d]() -> UnitsLayer* {
            auto* c = d.Modal<CalculatorDialog>();
            return c ? dynamic_cast<UnitsLayer*>(c->layer) : nullptr;
        };
        return std::deque<StepDriver::Step>{
            d.Until([&d] { return home_shown(d); }, "no home screen"),
            d.Key(plat::VK_F11),
            d.Until([&d] { return d.Modal<MainMenuDialog>() != nullptr; }, "no main menu"),
            d.Until(choose_cell(d, texts::MenuGlobals.Calculator), "no Calculator entry"),
            d.Until([&d] { return d.Modal<CalculatorMenuDialog>() != nullptr; }, "no calculator menu"),
            d.Until(choose_cell(d, texts::Calculator.UnitsConverter), "no Units Converter entry"),
            d.Until([units] { return units() && units()->IsWindowVisible(); }, "no units converter"),
            // A click on the quantity field opens its list.
            d.Do([&d, units] {
                plat::Window& field = units()->quantity;
                // The click is injected in desktop coordinates, so the field's client area is
                // converted first. Edges at 100 and 300 would give an x of 200, well inside the
                // field.
                const plat::Rect r = field.ClientToScreen(field.GetClientRect());
                const plat::Point centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
                d.desktop.InjectMouse(plat::WM_LBUTTONDOWN, centre, plat::MK_LBUTTON);
                d.desktop.InjectMouse(plat::WM_LBUTTONUP, centre);
            }),
            d.Until([&d] { return d.Modal<DlgSelect>() != nullptr; }, "no quantity list"),
            d.Do([&] { shown = rows_of(d.Modal<DlgSelect>()->List()); }),
        };
    });
    // Step failures come first: after a missed step the measures would still be -1 and say nothing
    // about the cause.
    ASSERT_TRUE(failures.empty()) << failures.front();
    expect_whole_rows(shown);
}

TEST(ListLayoutsProgram, NoticesPhraseListShowsWholeRows) {
    testsupport::TempDir dir;
    const std::string work = dir.File("work");
    programtest::DefaultWorkFolder(work);
    ListRows shown;
    const auto failures = programtest::RunProgram(work, [&](StepDriver& d) {
        // Points into the open main menu dialog, so the pointer is fetched again for each poll and
        // not kept.
        auto menu = [&d]() -> MyCellBox* {
            auto* m = d.Modal<MainMenuDialog>();
            return m ? &m->cellBox : nullptr;
        };
        // The choose_row step is made new at every poll, which works because it holds no progress
        // of its own. The menu text is thereby read when the menu is up, not when the steps are
        // built.
        return std::deque<StepDriver::Step>{
            d.Until([&d] { return home_shown(d); }, "no home screen"),
            d.Key(plat::VK_F11),
            d.Until([menu] { return menu() != nullptr; }, "no main menu"),
            d.Until([&d, menu] { return choose_row(d, menu, texts::NotesDlg.UserNotesList)(); },
                    "no User Notes list entry"),
            d.Until([&d] { return d.Modal<MyDialogNotices>() != nullptr; }, "no notices dialog"),
            d.Do([&] { shown = rows_of(d.Modal<MyDialogNotices>()->PhraseList()); }),
        };
    });
    ASSERT_TRUE(failures.empty()) << failures.front();
    expect_whole_rows(shown);
}

// Takes the window rectangles of the helper texts, the settings list and its choice list while all
// of them are up, and compares them after the run.
TEST(ListLayoutsProgram, IsoGroupTextsStayClearOfTheLists) {
    testsupport::TempDir dir;
    const std::string work = dir.File("work");
    programtest::DefaultWorkFolder(work);
    plat::Rect help, settings, choices;
    const auto failures = programtest::RunProgram(work, [&](StepDriver& d) {
        auto menu = [&d]() -> MyCellBox* {
            // Null until the home screen is a Screen with its menu box open, which is what the
            // step after F9 waits for.
            Screen* s = dynamic_cast<Screen*>(d.dialog.HomeScreen());
            return s ? s->MenuBox() : nullptr;
        };
        return std::deque<StepDriver::Step>{
            d.Until([&d] { return home_shown(d); }, "no home screen"),
            d.Key(plat::VK_F9),
            d.Until([menu] { return menu() != nullptr; }, "no sensors menu"),
            d.Until([&d, menu] { return choose_row(d, menu, texts::MenuSensors.AllIso)(); },
                    "no All ISO entry"),
            d.Until([] { return main_child<AcPointDialog>() != nullptr; }, "no ISO settings"),
            // Its one setting's choices open at once.
            d.Until([] { return main_child<HelperWindow>() != nullptr; }, "no machine-group texts"),
            d.Do([&] {
                // One step reads the three rectangles, so they belong to the same moment. Without
                // a submenu the choices stay empty and the test fails on that further down.
                AcPointDialog* dlg = main_child<AcPointDialog>();
                help = main_child<HelperWindow>()->GetWindowRect();
                settings = dlg->GetWindowRect();
                if (dlg->Submenu()) choices = dlg->Submenu()->GetWindowRect();
            }),
        };
    });
    ASSERT_TRUE(failures.empty()) << failures.front();
    // An empty rectangle could pass the overlap checks without its window ever having been seen,
    // so both are ruled out first.
    ASSERT_FALSE(help.IsEmpty());
    ASSERT_FALSE(choices.IsEmpty());
    // The comparisons are strict, so windows that merely touch do not meet: a right edge at 300
    // beside a left edge at 300 is still clear.
    auto meets = [](const plat::Rect& a, const plat::Rect& b) {
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    };
    EXPECT_FALSE(meets(help, settings)) << "texts " << help.left << "," << help.top << " settings right "
                                        << settings.right << " bottom " << settings.bottom;
    EXPECT_FALSE(meets(help, choices)) << "choice list bottom " << choices.bottom << ", texts top " << help.top;
}
