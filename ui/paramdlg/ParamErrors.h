#pragma once
// Runs one change of a parameter dialog and reports what a parameter refused
// in a message box: a text a row cannot read as "<caption>: invalid value", as
// the dialogs' own rows say it; a parameter error as "Error" (or "Warning" when it says it
// is not an error) with its message, a limit-setup error or warning likewise,
// any other standard error with its message as the caption, anything else as
// "Error". The field keeps its value; the caller rebuilds the rows either way.
#include <functional>
#include <string>

// False when the change threw. row: the caption of the row the text was
// typed into, which names a limit setup's unreadable text ("<row>: invalid
// value") and a value not above its bound ("<row>: must be greater than
// <bound>"); without it they say their own message.
bool RunParamChange(const std::function<void()>& change, const std::string& row = {});
