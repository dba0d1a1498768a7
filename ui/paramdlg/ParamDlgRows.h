#pragma once
// What the fixed-row settings dialogs share: a row bound to a field of the
// working copy, a choice that stands for a value, and the reading of typed
// values.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "ui/dialogs/ModalParamDlg.h"

// A normal row editing size bytes at field; its value text is blanked when
// the item-state table says the records differ.
// labelSuffix is a small text after the caption.
void AddFieldRow(ModalParamDlg& dlg, const std::string& caption, const std::string& value, int id, void* field,
                 unsigned size, bool enabled = true, const std::string& unitText = {},
                 const std::string& labelSuffix = {});

// A choice standing for value (its bytes are copied into the row's field).
// A disabled choice is shown grey and cannot be taken.
template <class T>
void AddValueChoice(MyListBox& list, const std::string& label, T value, bool enabled = true) {
    MyListItem item;
    item.label = label;
    item.valueBytes = &value;
    item.valueSize = sizeof value;
    item.selectable = enabled;
    list.AddItem(item);
}

// The free-entry choice "user" that opens the text editor.
void AddFreeEntry(MyListBox& list);

// x with the given significant digits, trailing zeros dropped.
std::string DigitsText(double x, int digits);

// Unit records from (unit id, prefix index) pairs, in their order.
namespace k2200 {
class Unit;
}
std::vector<k2200::Unit> UnitList(std::initializer_list<std::pair<uint32_t, uint32_t>> rows);
// Prefix indices of the unit table that the sensor unit lists use.
constexpr uint32_t kPrefixMilliIndex = 5, kPrefixMicroIndex = 6;

// The C library's reading of a typed number: a leading number, the rest
// ignored; 0 when the text does not begin with one.
double LenientNumber(const std::string& text);

// What a user typed into an integer row: the whole text naming an integer
// exactly ("1e3" is 1000, "2.8e1" 28) in low..high, into out. Anything else
// is refused with the row's message (the caption and "Invalid value", or the
// bound passed) and gives false, out unchanged: no typed text is cut to its
// leading digits.
bool TypedInteger(const std::string& caption, const std::string& text, int64_t low, int64_t high, int64_t& out);

// A number with the digits of the "precision params" setting.
std::string ParamsNumberText(double x);
int ParamsPrecision();

// The file names of a folder in the file system's order, directories
// skipped, each cut before its first "." (unless that is its first
// character); with skipUnderscore the names holding "_" are left out.
std::vector<std::string> ListNameStems(const std::string& folder, bool skipUnderscore);

// The openers' pattern: the dialog loads a copy of the record, runs, and
// only on OK hands its result back into copy. 1 when accepted.
template <class Dialog, class Record>
int RunDialogOnCopy(Record& copy) {
    Dialog dlg;
    dlg.Load(copy);
    if (!dlg.DoModal()) return 0;
    copy = dlg.GetResult();
    return 1;
}

// x with the given decimals ("%.*f"), then trailing "0" characters, a
// trailing "." and a trailing "," removed.
std::string TrimmedFixed(double x, int decimals);
// A frequency in Hz as shown in the frequency unit: "%d" with a factor of 1,
// else TrimmedFixed with one decimal.
std::string FrequencyInUnitText(int32_t hz);

// "on"/"off" and "yes"/"no" (section Common), and the two choices standing
// for true and false, in that order.
const std::string& OnOffText(bool on);
const std::string& YesNoText(bool yes);
void AddOnOffChoices(MyListBox& list);
void AddYesNoChoices(MyListBox& list);
