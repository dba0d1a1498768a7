#pragma once
// The base of every settings dialog: a list of settings (label, value text,
// item id and the address and size of the edited value in the caller's
// record) that runs itself modally over the main window. Right or Enter on a
// row opens the row's choice list beside it; choosing an entry copies the
// entry's value bytes into the setting (never more than the row declares); a
// free-entry row opens the text editor. Left, F2 or the closing "Save" row
// accept, Escape cancels. Every applied change is written at once into the
// caller's record; nothing is undone on cancel.
#include <memory>
#include <string>

#include "ui/lists/ListBox.h"

class EditStates;
class ModalParamDlg;
namespace k2200 {
class Unit;
}

// The choice list a parameter dialog opens beside its current row. It runs no
// loop of its own: it turns keys into notifications to the dialog.
class ModalParamSubmenu : public MyListBox {
public:
    explicit ModalParamSubmenu(ModalParamDlg* owner);
    ~ModalParamSubmenu() override;
    bool PreTranslateMessage(plat::Msg& msg) override;

    ModalParamDlg* ownerDialog;
};

class ModalParamDlg : public MyListBox {
public:
    // The id of a choice list's free-entry row.
    static constexpr int kFreeEntryId = 1;
    static constexpr int kConfirmedCode = 1;
    static constexpr int kCancelledCode = 2;

    ModalParamDlg();
    ~ModalParamDlg() override;

    // Runs the dialog; true when accepted. alignRight anchors the list at the
    // right edge of the content area.
    bool DoModal(bool alignRight = false);

    void MoveLeft() override;
    void MoveRight() override;
    void OnEnter() override;
    void OnEscape() override;
    bool PreTranslateMessage(plat::Msg& msg) override;
    plat::LResult WindowProc(std::uint32_t msg, plat::WParam wp, plat::LParam lp) override;

    // ---- what subclasses fill in ----
    virtual void BuildItems() {}
    virtual void FillSubmenu(int id) { (void)id; }
    virtual void ApplyText(const std::string& text, int id) { (void)text, (void)id; }
    virtual void ApplyChoice() {}
    virtual bool CanAccept() { return true; }
    virtual int GetSubmenuBottom(int id);
    virtual std::string GetEditTitle();
    virtual std::string GetEditText();
    virtual int GetEditMode() { return 1; }
    virtual int GetEditLimit(int id) { return (void)id, 0; }
    virtual bool IsTextEntry(int id) { return (void)id, false; }
    virtual void EditText();
    // A typed number whose leading number lies beyond a float's range (an
    // infinity or "1e999" among them) is refused before ApplyText with the
    // row's caption and the bound it passed; true when it was. The rows of
    // typed parameters refuse such numbers with their own limits instead.
    virtual bool RefuseBeyondRange(const std::string& text);
    virtual bool HasSubmenu(int id) { return (void)id, true; }
    virtual void OnSubmenuOpened() {}
    virtual void OnSubmenuClosed() {}
    virtual void OnSubmenuSelChanged() {}
    virtual void SelectCurrentChoice(int id);
    virtual void OnDelete() {}

    // ---- for subclasses ----
    void CopyChoiceToValue();
    std::string FormatValueText(int id, const std::string& text) const;
    // Choice lists of units: the first entry holding the unit (the free-entry
    // row for a user unit), else entry 0.
    void SelectUnitChoice(const k2200::Unit& unit);
    void ShowDeleteButton(bool enabled);
    void ReopenCurrentItem();
    bool IsReadOnly() const { return readOnly; }
    ModalParamSubmenu* Submenu() const { return submenu.get(); }
    bool IsAutoOpened() const { return autoOpened; }
    // Between the start and the end of DoModal's loop.
    bool IsInModalLoop() const { return inLoop_; }

    bool readOnly = false;
    EditStates* multiState = nullptr;

protected:
    void OnSetFocus(plat::Handle previous) override;
    // Closes the choice list; with keep the object stays for the next opening.
    void CloseSubmenu(bool keep);
    void Rebuild(bool first);

    std::unique_ptr<ModalParamSubmenu> submenu;
    bool autoOpened = false;
    bool applyRejected = false;
    unsigned submenuItem = 0;

private:
    void OpenSubmenu(int id);
    void ApplyCurrentChoice();
    void OnSubmenuNotify(plat::WParam code);
    void SetDialogKeys();
    void EndLoop(int code);
    bool inLoop_ = false;
};
