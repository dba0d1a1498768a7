/*
 * Helpers for the commands of a project list: which names a command applies to, how the user is
 * asked, which name is free and which row is selected afterwards. They keep no state of their own
 * and signal "nothing" by an empty result.
 */
#include "app/projectscreen/ProjectListCommands.h"
#include "app/screens/ScreenUtils.h"

#include <algorithm>

#include "app/analyser/ProjectList.h"
#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/log/Logger.h"
#include "core/text/Format.h"
#include "core/texts/MessagesSection.h"
#include "system/utils/UserPrompt.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/lists/SelectList.h"

namespace projectscreen {

bool IsStartProject(const std::string& argument) {
    if (argument.empty()) return false;
    if (k2200::is_safe_name(argument)) return true;
    std::string shown = argument;
    k2200::make_valid_file_name(shown);
    k2200::app_log().Logf(0, "project screen: start project name refused (%s)", shown.c_str());
    return false;
}

// Checked rows win; without any, the current row is used. The output first is the matching row
// index, or -1 when the list is missing or empty.
std::vector<std::string> ChosenNames(const MySelectDlg* list, int& first) {
    std::vector<std::string> names;
    first = -1;
    if (!list || list->GetCount() == 0) return names;
    list->GetCheckedTexts(names, first);
    if (names.empty()) {
        names.push_back(list->GetCurCellText());
        first = static_cast<int>(list->GetCurIndex());
    }
    return names;
}

std::string FreeName(const std::string& folder, const std::string& base) {
    if (!base.empty()) return screens::MakeUniqueName(folder, base);
    // Without a base the names are numbers: with 01 and 02 present the result is 03. When every
    // try is taken the result is empty.
    for (int counter = 1; counter < k2200::kUniqueNameTries; ++counter) {
        const std::string name = k2200::format("%02d", counter);
        if (!k2200::path_exists(k2200::path_join(folder, name))) return name;
    }
    return {};
}

std::string ItemsQuestion(const std::vector<std::string>& names, const std::string& verb, const std::string& many) {
    if (names.size() == 1) return k2200::format("%s %s?", verb.c_str(), names[0].c_str());
    std::string out = many;
    // Replaces the first %d by hand, so other percent signs in the text are not read as formats.
    if (const size_t at = out.find("%d"); at != std::string::npos) out.replace(at, 2, std::to_string(names.size()));
    return out;
}

bool AskYes(const std::string& question) {
    return CMsgDlg(question, msgbits::kYes | msgbits::kNo, 0, std::string()).DoModal() == msgbits::kYes;
}

std::string EnterNameUntil(const std::string& initial, const std::function<bool(const std::string&)>& attempt,
                           const std::string* title) {
    std::string name = initial;
    utils::UserPrompt& prompt = utils::GetUserPrompt();
    // A failed attempt asks again; cancelling returns an empty string.
    while (prompt.EditText(title ? *title : k2200::texts::Messages.EnterNewName, name, kNameLength,
                           analyser::kRefusedNameCharacters,
                           std::string())) {
        if (attempt(name)) return name;
    }
    return {};
}

void SelectRow(MySelectDlg* list, int position) {
    if (!list || list->GetCount() == 0) return;
    const unsigned last = list->GetCount() - 1;
    // Clamps to the list: position 4 after a deletion that left four rows selects row 3. Negative
    // positions are caught before the cast, which would turn them into huge numbers and select the
    // last row.
    list->SelectCell(position < 0 ? 0u : std::min(static_cast<unsigned>(position), last), true);
}

} // namespace projectscreen
