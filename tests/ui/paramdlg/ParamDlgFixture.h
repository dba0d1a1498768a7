#pragma once
// The parameter dialog tests: the list fixture's host and keys, a temporary
// work folder for the files a dialog reads, and helpers that run a dialog,
// answer its message boxes and read its rows.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/instrument/Instrument.h"
#include "settings/paths/AppPaths.h"
#include "tests/support/TempDir.h"
#include "tests/ui/lists/ListFixture.h"
#include "ui/dialogs/ModalParamDlg.h"
#include "ui/dialogs/MsgDlg.h"

namespace paramdlgtest {

// One board of four AC and four DC channels while it lives.
class OneBoardScope {
public:
    OneBoardScope() {
        Instrument::Global().InitCnt(1, 1);
        Instrument::Global().InitChannelsCnt(4, 4);
    }
    ~OneBoardScope() { Instrument::Global().ReleaseSlots(); }
    OneBoardScope(const OneBoardScope&) = delete;
    OneBoardScope& operator=(const OneBoardScope&) = delete;
};

struct Rows {
    std::vector<int> ids;
    std::vector<std::string> labels, values, units;
};

class ParamDlgTest : public listtest::DialogListTest {
protected:
    void StartDialogs() {
        AppPaths::Init(dir.File("work"), dir.File("bin/tandril"));
        StartMode(0);
    }
    static Rows RowsOf(const MyListBox& list) {
        Rows r;
        for (unsigned i = 0; i < list.GetCount(); ++i) {
            const MyListBoxCell* row = list.GetRow(i);
            r.ids.push_back(row->id);
            r.labels.push_back(row->label);
            r.values.push_back(row->value);
            r.units.push_back(row->unit);
        }
        return r;
    }
    // From the given time on, answers every message box with bit and records
    // "caption|text".
    void AnswerBoxes(std::uint32_t from, std::uint32_t to, int bit = msgbits::kOk) {
        for (std::uint32_t t = from; t <= to; t += 10)
            script.At(t, [this, bit] {
                for (plat::Window* w = desktop->GetFocus(); w; w = w->GetParent())
                    if (auto* box = dynamic_cast<CMsgDlg*>(w)) {
                        boxes.push_back(box->TitleStatic().GetWindowText() + "|" + box->TextStatic().GetWindowText());
                        box->EndModalLoop(bit);
                        break;
                    }
            });
    }
    // ApplyText inside the dialog's loop (its messages need one), then Escape.
    void TypeInto(ModalParamDlg& dlg, int row, const std::string& text) {
        boxes.clear();
        AnswerBoxes(15, 35);
        script.At(5, [&dlg, row, text] { dlg.ApplyText(text, row); });
        script.At(50, [this] { Key(plat::VK_ESCAPE); });
        dlg.DoModal();
    }

    // The user's way of typing into a row: the row whose label starts with
    // label (leading blanks aside) opened with Right; when it offers choices,
    // the one labelled choice (else the free entry) taken with Return; the
    // text typed into the editor and Return; every message box answered and
    // kept in boxes; then Left accepts (Escape with accept false). DoModal's
    // answer.
    bool TypeByKeys(ModalParamDlg& dlg, const std::string& label, const std::string& text,
                    const std::string& choice = {}, bool accept = true) {
        return TypeByKeysAt(dlg, [label](const MyListBoxCell& row) {
            const size_t start = row.label.find_first_not_of(' ');
            return start != std::string::npos && row.label.compare(start, label.size(), label) == 0;
        }, text, choice, accept);
    }
    // The same for the row with the id.
    bool TypeByKeys(ModalParamDlg& dlg, int id, const std::string& text, const std::string& choice = {},
                    bool accept = true) {
        return TypeByKeysAt(dlg, [id](const MyListBoxCell& row) { return row.id == id; }, text, choice, accept);
    }
    bool TypeByKeysAt(ModalParamDlg& dlg, const std::function<bool(const MyListBoxCell&)>& isRow,
                      const std::string& text, const std::string& choice, bool accept) {
        boxes.clear();
        script.At(5, [this, &dlg, isRow] {
            for (unsigned i = 0; i < dlg.GetCount(); ++i)
                if (isRow(*dlg.GetRow(i))) {
                    dlg.SelectCell(i, true);
                    break;
                }
            Key(plat::VK_RIGHT);
        });
        script.At(30, [this, &dlg, choice] {
            ModalParamSubmenu* menu = dlg.Submenu();
            if (!menu || !menu->IsWindowVisible()) return;  // a row of free entry only: the editor is open
            for (unsigned i = 0; i < menu->GetCount(); ++i)
                if (choice.empty() ? menu->GetRow(i)->id == ModalParamDlg::kFreeEntryId : menu->GetRow(i)->label == choice)
                    menu->SelectCell(i, true);
            Key(plat::VK_RETURN);
        });
        script.At(50, [this, text] {
            for (plat::Window* w : host.Children())
                for (plat::Window* c : w->Children())
                    if (std::string_view(c->ClassName()) == "Edit" && !desktop->GetFocus()) c->SetFocus();
            for (const char c : text) desktop->InjectChar(static_cast<unsigned char>(c));
            Key(plat::VK_RETURN);
        });
        AnswerBoxes(70, 150);
        script.At(160, [this, accept] { Key(accept ? plat::VK_LEFT : plat::VK_ESCAPE); });
        return dlg.DoModal();
    }

    // The rows a dialog shows when it opens; then Escape.
    Rows RowsAtOpen(ModalParamDlg& dlg) {
        Rows rows;
        script.At(5, [&] {
            rows = RowsOf(dlg);
            Key(plat::VK_ESCAPE);
        });
        dlg.DoModal();
        return rows;
    }
    // Opens the row at index, moves steps down (up when negative) from its
    // selected choice and takes it; then inspect (when given) and Left accepts. DoModal's answer.
    bool ChooseIn(ModalParamDlg& dlg, int index, int steps, const std::function<void()>& inspect = {}) {
        std::vector<int> keys(static_cast<size_t>(index), plat::VK_DOWN);
        keys.push_back(plat::VK_RIGHT);
        Keys(5, keys);
        const std::uint32_t at = 5 + 10 * static_cast<std::uint32_t>(keys.size()) + 20;
        script.At(at, [this, steps] {
            for (int i = 0; i < (steps < 0 ? -steps : steps); ++i) Key(steps < 0 ? plat::VK_UP : plat::VK_DOWN);
            Key(plat::VK_RETURN);
        });
        script.At(at + 30, [this, inspect] {
            if (inspect) inspect();
            Key(plat::VK_LEFT);
        });
        return dlg.DoModal();
    }
    // The labels of the choice list that the row at index opens; then Escape twice.
    std::vector<std::string> ChoicesOf(ModalParamDlg& dlg, int index) {
        std::vector<int> keys(static_cast<size_t>(index), plat::VK_DOWN);
        keys.push_back(plat::VK_RIGHT);
        Keys(5, keys);
        std::vector<std::string> labels;
        const std::uint32_t at = 5 + 10 * static_cast<std::uint32_t>(keys.size()) + 20;
        script.At(at, [&] {
            if (dlg.Submenu() && dlg.Submenu()->IsWindowVisible())
                for (unsigned i = 0; i < dlg.Submenu()->GetCount(); ++i) labels.push_back(dlg.Submenu()->GetRow(i)->label);
            Key(plat::VK_ESCAPE);
        });
        script.At(at + 20, [this] { Key(plat::VK_ESCAPE); });
        dlg.DoModal();
        return labels;
    }

    // Where the open choice list stands beside its dialog.
    struct ChoicePlace {
        plat::Rect list{}, dialog{}, row{};
        unsigned choices = 0;
    };
    static ChoicePlace PlaceOf(ModalParamDlg& dlg) {
        ChoicePlace p;
        if (!dlg.Submenu()) return p;
        p.list = dlg.Submenu()->GetWindowRect();
        p.dialog = dlg.GetWindowRect();
        p.row = dlg.GetCellRect(dlg.GetCurIndex());
        p.choices = dlg.Submenu()->GetCount();
        return p;
    }

    testsupport::TempDir dir;
    std::vector<std::string> boxes;
};

} // namespace paramdlgtest
