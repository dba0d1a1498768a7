#pragma once
// Full-area menus: a dialog over the content area of the main window filled
// by one cell box of menu cells that the subclass builds. DoModal returns 1
// with the picked cell current in the cell box, else 2. The main menu of the
// large display is one: the global menu commands in a SETTINGS section of two
// columns and a RUN column.
#include <vector>

#include "ui/dialogs/MyDialog.h"
#include "ui/lists/CellBox.h"

class MenuDialog : public MyDialog {
public:
    MenuDialog();
    ~MenuDialog() override;

    MyCellBox cellBox;
    FtionVoid<MenuDialog> escapeCommand;
    FtionVoid<MenuDialog> homeCommand;
    FtionVoid<MenuDialog> enterCommand;

    plat::LResult WindowProc(std::uint32_t msg, plat::WParam wp, plat::LParam lp) override;

protected:
    // Adds the cells to cellBox (once, before its window exists).
    virtual void BuildMenu() = 0;
    virtual void OnCancel();
    virtual void OnHome();
    virtual void OnChoose();

    bool OnInitDialog() override;
    void OnSize(int cx, int cy) override;

private:
    void UpdateKeys();
    // OnChoose with the cell box's notifications held off: one posted before
    // the choice (Down and Enter in one pump) reaches this dialog while the
    // dialog the choice opened runs, and must not take that dialog's keys.
    void Choose();
    int choosing_ = 0;
};

struct MainMenuEntry {
    int command = 0;
    bool visible = true;
    bool selectable = true;
};

class MainMenuDialog : public MenuDialog {
public:
    // The caller keeps the entries alive while the dialog exists.
    explicit MainMenuDialog(const std::vector<MainMenuEntry>* entries);
    ~MainMenuDialog() override;

protected:
    void BuildMenu() override;

private:
    const std::vector<MainMenuEntry>* entries;
};
