#pragma once
// What the two project screens share around their project lists: the rows
// a command acts on, the proposed names, the questions and the name entry
// that is offered again until a name is taken or the user cancels.
#include <functional>
#include <string>
#include <vector>

class MySelectDlg;

namespace projectscreen {

// The longest project name the entry takes.
inline constexpr int kNameLength = 49;

// The start argument names a project to open: not empty and one safe entry
// of the projects folder; a refused one is logged (made printable).
bool IsStartProject(const std::string& argument);

// The checked rows' texts in list order, else the current row's text alone;
// first: the index of the first of them (-1 for an empty or missing list).
std::vector<std::string> ChosenNames(const MySelectDlg* list, int& first);

// The first base + "01", base + "02", ... that names no entry of the folder;
// an empty base gives "01", "02", ...; empty when base is not a safe name.
std::string FreeName(const std::string& folder, const std::string& base);

// "Delete Pump?" for one name, the many-text with the count in place of its
// "%d" for more (the text is never used as a format).
std::string ItemsQuestion(const std::vector<std::string>& names, const std::string& verb, const std::string& many);
// A Yes/No box; true for Yes.
bool AskYes(const std::string& question);

// The name entry starting with initial, offered again with the entered text
// while attempt refuses it; the name attempt took, empty when the user
// cancelled. Titled by title, the new-name text ("Enter the name.") when null.
std::string EnterNameUntil(const std::string& initial, const std::function<bool(const std::string&)>& attempt,
                           const std::string* title = nullptr);

// Row position made current, clamped to the last row; nothing for no rows.
void SelectRow(MySelectDlg* list, int position);

} // namespace projectscreen
