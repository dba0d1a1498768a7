/*
 * Fills a pick list through one common path and runs a child window modally. The AddItem and
 * AddItemWithData forms end in AddEntry, which packs the texts into a MyListItem for the base
 * list. RunWindowModal stands apart from the list: it disables the other tab stops, runs the loop
 * and then restores them.
 */
#include "ui/lists/SelectList.h"

#include <algorithm>

#include "platform/gui/Desktop.h"
#include "system/text/TextLines.h"

MySelectDlg::MySelectDlg() {
    notifyMessage = kSelectNotifyMessage;
    doubleClickActivates = true;
    clickEnters = false;
    clickMovesRight = true;
}

MySelectDlg::~MySelectDlg() { Destroy(); }

void MySelectDlg::AddItem(const std::string& text) { AddItem(text, 0); }

void MySelectDlg::AddItem(const std::string& label, int id, const std::string& prefix, const std::string& unit,
                          const std::string& note, const std::string& labelSuffix) {
    AddEntry(label, 0, id, prefix, unit, note, labelSuffix);
}

void MySelectDlg::AddItemWithData(const std::string& label, std::int64_t data, int id, const std::string& prefix,
                                  const std::string& unit, const std::string& note, const std::string& labelSuffix) {
    // Set by the first entry that comes with data and never cleared here; entries from AddItem
    // carry data 0.
    hasItemData = true;
    AddEntry(label, data, id, prefix, unit, note, labelSuffix);
}

void MySelectDlg::AddEntry(const std::string& label, std::int64_t data, int id, const std::string& prefix,
                           const std::string& unit, const std::string& note, const std::string& labelSuffix) {
    MyListItem item;
    item.label = label;
    item.id = id;
    item.prefix = prefix;
    item.unit = unit;
    item.note = note;
    item.labelSuffix = labelSuffix;
    item.userData = data;
    MyListBox::AddItem(item);
}

void MySelectDlg::AddItems(std::vector<std::string>& texts, bool sort) {
    // The sort works on the caller's vector itself, so its order stays changed after the call.
    if (sort) utils::SortStrings(texts);
    for (const std::string& t : texts) AddItem(t, 0);
}

int RunWindowModal(plat::Window* wnd) {
    plat::Desktop* desktop = plat::Desktop::Current();
    if (!desktop || !wnd || !wnd->IsCreated()) return -1;
    plat::Window* parent = wnd->GetParent();
    const bool parentWasDisabled = parent && !parent->IsWindowEnabled();
    // A disabled parent is enabled just for the loop and disabled again at the end.
    if (parentWasDisabled) parent->EnableWindow(true);
    // The walk ends when it comes back to the window, when there is no next
    // tab stop, or after one full cycle (a window outside the tab ring never
    // comes back).
    std::vector<plat::Window*> disabled;
    for (plat::Window* w = desktop->NextTabStop(wnd); w && w != wnd; w = desktop->NextTabStop(w)) {
        // With tab stops A, B, C and the window outside their ring, the walk stops when A comes up
        // again, so nothing is recorded twice.
        if (std::find(disabled.begin(), disabled.end(), w) != disabled.end()) break;
        disabled.push_back(w);
        w->EnableWindow(false);
    }
    wnd->BringToTop();
    const int code = desktop->RunModalLoop(*wnd);
    // The vector holds plain pointers, so these windows must outlive the modal loop.
    for (plat::Window* w : disabled) w->EnableWindow(true);
    if (parentWasDisabled) parent->EnableWindow(false);
    return code;
}
