#pragma once
// What the calculator tests share: a user that answers the entry editors,
// the selection lists and the message boxes from a script, and a host dialog
// run modally over the work area while a test body works the page.
#include <algorithm>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "graphs/entry/SmartEntry.h"
#include "modules/calculators/CalculatorLayer.h"
#include "system/utils/UserPrompt.h"
#include "tests/ui/dialogs/DialogFixture.h"

namespace calctest {

class ScriptedUser : public smart::EntryDialogs, public utils::UserPrompt {
public:
    ScriptedUser() {
        previous_ = smart::SetDialogs(this);
        utils::SetUserPrompt(this);
    }
    ~ScriptedUser() override {
        utils::SetUserPrompt(nullptr);
        smart::SetDialogs(previous_);
    }
    ScriptedUser(const ScriptedUser&) = delete;
    ScriptedUser& operator=(const ScriptedUser&) = delete;

    std::optional<std::string> TypeText(const std::string& title, const std::string& start, int, int,
                                        const std::string&) override {
        editors.emplace_back(title, start);
        if (typed.empty()) return std::nullopt;
        auto t = typed.front();
        typed.pop_front();
        return t;
    }
    void ShowError(const std::string& title, const std::string& text) override { messages.emplace_back(title, text); }
    std::optional<int> Select(const std::string& title, const std::vector<std::string>& items, int preselect) override {
        lists.push_back({title, items, preselect});
        if (picks.empty()) return std::nullopt;
        const std::string pick = picks.front();
        picks.pop_front();
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i] == pick) return static_cast<int>(i);
        return std::nullopt;
    }
    void ShowMessage(const std::string& caption, const std::string& text) override {
        messages.emplace_back(caption, text);
    }
    bool EditText(const std::string&, std::string&, int, const std::string&, const std::string&) override {
        return false;
    }

    // The text typed into the field's editor (none: cancel), as a user does.
    void Type(smart::Display& field, std::optional<std::string> text) {
        typed.push_back(std::move(text));
        field.Click();
    }
    template <typename T>
    void Type(smart::ValueEntry<T>& row, std::optional<std::string> text) {
        Type(row.number, std::move(text));
    }
    // The list item with that text picked in the field's list.
    void Pick(smart::Display& field, const std::string& item) {
        picks.push_back(item);
        field.Click();
    }
    // The unit picked in the row's unit list, by the text the list shows.
    template <typename T>
    void PickUnit(smart::ValueEntry<T>& row, const k2200::Unit& unit) {
        Pick(row.unit, row.unit.listText ? row.unit.listText(unit) : row.unit.displayText(unit));
    }

    struct List {
        std::string title;
        std::vector<std::string> items;
        int preselect;
    };
    std::deque<std::optional<std::string>> typed;
    std::deque<std::string> picks;
    std::vector<std::pair<std::string, std::string>> editors; // title, start text
    std::vector<List> lists;
    std::vector<std::pair<std::string, std::string>> messages; // caption, text

private:
    smart::EntryDialogs* previous_ = nullptr;
};

// A page in its host dialog on a laid-out screen of a display mode.
class CalculatorTest : public dialogtest::DialogTest {
protected:
    // Runs body while the host dialog's modal loop runs, then ends it; the
    // dialog's end code.
    int RunPage(CalculatorLayer& layer, const std::function<void(CalculatorDialog&)>& body) {
        CalculatorDialog dialog(&layer);
        script.At(10, [&] {
            body(dialog);
            dialog.EndModalIfRunning(MyDialog::kCancelled);
        });
        const int code = dialog.DoModal();
        return code;
    }
    // Steps at clock times after the dialog started; the dialog ends after
    // the last one.
    int RunSteps(CalculatorLayer& layer, const std::vector<std::pair<std::uint32_t, std::function<void()>>>& steps) {
        CalculatorDialog dialog(&layer);
        std::uint32_t last = 0;
        for (const auto& [ms, step] : steps) {
            script.At(ms, step);
            last = std::max(last, ms);
        }
        script.At(last + 1, [&] { dialog.EndModalIfRunning(MyDialog::kCancelled); });
        return dialog.DoModal();
    }
    // A mouse message at a point of the page's client area.
    void Mouse(plat::Window& page, std::uint32_t msg, plat::Point client) {
        desktop->InjectMouse(msg, page.ClientToScreen(client), msg == plat::WM_LBUTTONUP ? 0 : plat::MK_LBUTTON);
    }
    void Click(plat::Window& page, plat::Point client) {
        Mouse(page, plat::WM_LBUTTONDOWN, client);
        Mouse(page, plat::WM_LBUTTONUP, client);
    }
    static plat::Point Centre(const plat::Rect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
    // The page's child rectangle in the page's client coordinates.
    static plat::Rect ChildRect(const plat::Window& child) { return child.GetWindowRect(); }
    ScriptedUser user;
};

} // namespace calctest
