/*
 * Runs a modal menu made of one cell box that fills the dialog. The subclass adds its cells during
 * OnInitDialog; from then on the box reports Enter and selection changes as messages, which
 * WindowProc turns into a choice or a new state of the arrow keys. The panel's Enter command takes
 * the same way through Choose. MainMenuDialog fills the box from a list that the caller owns.
 */
#include "ui/dialogs/MenuDialog.h"

#include "core/texts/ButtonsSection.h"
#include "core/texts/MenuGlobalsSection.h"
#include "ui/keys/KeyPanel.h"
#include "ui/lists/TextCells.h"
#include "ui/text/TypeNames.h"
#include "ui/widgets/ScreenLayout.h"
#include "ui/widgets/SoftButtons.h"

MenuDialog::MenuDialog()
    : escapeCommand(this, &MenuDialog::OnCancel, false), homeCommand(this, &MenuDialog::OnHome, false),
      enterCommand(this, &MenuDialog::Choose, false) {}

// Destroyed here, while cellBox and this class's overrides still exist; in a base destructor
// virtual calls would no longer reach them.
MenuDialog::~MenuDialog() { Destroy(); }

void MenuDialog::OnCancel() { EndModalLoop(kCancelled); }

void MenuDialog::OnHome() {
    EndModalLoop(kCancelled);
    PostCloseIfIdle();
}

void MenuDialog::OnChoose() { EndModalLoop(kConfirmed); }

void MenuDialog::Choose() {
    // A counter, not a flag: when a nested choice returns, the outer one still holds the
    // notifications off.
    ++choosing_;
    OnChoose();
    --choosing_;
}

bool MenuDialog::OnInitDialog() {
    MyDialog::OnInitDialog();
    // The content area of the main window, below the top bars.
    const plat::Rect area = ScreenMetrics::Global().workArea;
    MoveWindow(area);
    // A quarter of the area for each column: 160 in an area 640 wide.
    cellBox.defaultColWidth = area.Width() / 4;
    BuildMenu();
    // The first cell after the heading, chosen before the window exists so
    // that no notification goes out.
    cellBox.SelectCell(1, false);
    const plat::Rect client = GetClientRect();
    cellBox.Create(this, client, plat::WS_CHILD | plat::WS_VISIBLE, 1);
    UpdateKeys();
    return true;
}

void MenuDialog::OnSize(int cx, int cy) {
    // The dialog can be sized before the box has a window, as OnInitDialog moves it first.
    if (cellBox.IsCreated()) cellBox.MoveWindow({0, 0, cx, cy});
}

plat::LResult MenuDialog::WindowProc(std::uint32_t msg, plat::WParam wp, plat::LParam lp) {
    if (msg == kListNotifyMessage) {
        if (choosing_ > 0) return 0; // stale: a dialog opened by the choice runs
        if (wp == listnotify::kEnter)
            Choose();
        else if (wp == listnotify::kCurChanged)
            UpdateKeys();
        return 0;
    }
    return MyDialog::WindowProc(msg, wp, lp);
}

void MenuDialog::UpdateKeys() {
    if (HardwareKeyMode) {
        KeyPanel& keys = KeyPanel::Global();
        keys.SetKey(KeyPanel::kEsc, nullptr, 1, nullptr, &escapeCommand);
        keys.SetKey(KeyPanel::kEnter, nullptr, 1, nullptr, &enterCommand);
        keys.SetKey(KeyPanel::kHome, nullptr, 1, nullptr, &homeCommand);
        // An arrow is enabled only where a move is possible from the current cell, so this runs
        // again after each change of selection.
        keys.SetKey(KeyPanel::kUp, nullptr, cellBox.CanMoveUp(), nullptr, &cellBox.cmdUp);
        keys.SetKey(KeyPanel::kDown, nullptr, cellBox.CanMoveDown(), nullptr, &cellBox.cmdDown);
        keys.SetKey(KeyPanel::kLeft, nullptr, cellBox.CanMoveLeft(), nullptr, &cellBox.cmdLeft);
        keys.SetKey(KeyPanel::kRight, nullptr, cellBox.CanMoveRight(), nullptr, &cellBox.cmdRight);
    } else {
        DialogBtnPanel.SetDialogButtons(false, false, false, false);
    }
}

MainMenuDialog::MainMenuDialog(const std::vector<MainMenuEntry>* e) : entries(e) {}

MainMenuDialog::~MainMenuDialog() { Destroy(); }

void MainMenuDialog::BuildMenu() {
    using k2200::texts::MenuGlobals;
    if (!entries) return;
    for (const MainMenuEntry& e : *entries) {
        // Command 0 stands for the SETTINGS heading, which spans two columns; the cells after it
        // start below, in column 0 and row 1.
        if (e.command == 0) {
            cellBox.SetNextCellPos(0, 0);
            cellBox.AddCell(new MyHeaderCell(MenuGlobals.SETTINGS), 2, 1);
            cellBox.SetNextCellPos(0, 1);
            continue;
        }
        // The second settings column and the RUN column start at fixed commands.
        if (e.command == 11) cellBox.SetNextCellPos(1, 1);
        // The column and its heading are set up even when entry 30 itself is hidden, so the
        // visible entries after it still land under RUN. A list without a 30 gets no such column.
        if (e.command == 30) {
            cellBox.SetNextCellPos(2, 0);
            cellBox.AddCell(new MyHeaderCell(MenuGlobals.RUN), 1, 1);
        }
        if (e.visible) cellBox.AddCell(new MyTextCell(ui::GlobalMenuItemToLine(e.command), e.command, e.selectable));
    }
    cellBox.AddSeparator(1, 1, -1);
    cellBox.AddSeparator(2, -1, -1);
}
