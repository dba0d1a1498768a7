/*
 * Provides the helpers that the settings dialogs build their rows, choices and value texts from. A
 * row made here borrows the address of a field, and a choice carries bytes meant for such a field,
 * so their sizes must agree. For typed text there are two readers: TypedInteger refuses bad input
 * with a message, while LenientNumber falls back to 0 silently and leaves any checking to its
 * caller.
 */
#include "ui/paramdlg/ParamDlgRows.h"

#include <cstdio>

#include "core/files/FileSystem.h"
#include "core/text/NumberText.h"
#include "core/texts/CommonSection.h"
#include "core/texts/MeasDlgSection.h"
#include "core/cells/CellMembers.h"
#include "core/units/UnitTable.h"
#include "settings/store/InstrumentGlobals.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/text/NumberFormat.h"
#include "ui/text/UnitTexts.h"

void AddFieldRow(ModalParamDlg& dlg, const std::string& caption, const std::string& value, int id, void* field,
                 unsigned size, bool enabled, const std::string& unitText, const std::string& labelSuffix) {
    MyListItem item;
    item.label = caption;
    item.value = dlg.FormatValueText(id, value);
    item.id = id;
    // The address is borrowed: the field must outlive the row. The size has to be that of the
    // field, since it tells how many bytes belong to it.
    item.valueAddr = field;
    item.valueSize = size;
    item.selectable = enabled;
    item.unit = unitText;
    item.labelSuffix = labelSuffix;
    dlg.AddItem(item);
}

// The result cannot tell a typed 0 from unreadable text, so a caller for which 0 is not valid has
// to test for it, as the playback speed does.
double LenientNumber(const std::string& text) {
    try {
        return k2200::text_to_double(text);
    } catch (...) {
        return 0.0;  // no leading number
    }
}

bool TypedInteger(const std::string& caption, const std::string& text, int64_t low, int64_t high, int64_t& out) {
    int64_t value = 0;
    // The value is kept local until it passes both checks, so out stays unchanged on refusal.
    if (k2200::text_to_exact_int64(text, value) && value >= low && value <= high) {
        out = value;
        return true;
    }
    // Reached only after a refusal, to pick the message. With a range of 0 to 100, "250" names the
    // upper bound, while "abc" is reported as an invalid value. The bounds become doubles here,
    // which is exact for 32-bit limits but not for every integer beyond 2^53.
    const int side = k2200::number_beyond(text, double(low), double(high), true);
    if (side > 0)
        ShowMustBeLessOrEq(caption, text, std::to_string(high));
    else if (side < 0)
        ShowMustBeGreaterOrEq(caption, text, std::to_string(low));
    else
        ShowInvalidValue(caption, text);
    return false;
}

int ParamsPrecision() { return InstrumentGlobals::Global().precisionParams; }

// Uses the same formatting flags as DigitsText; only the source of the digit count differs.
std::string ParamsNumberText(double x) { return ui::NumberToText(x, ParamsPrecision(), true, true, true, false); }

void AddFreeEntry(MyListBox& list) {
    list.AddTextItem(k2200::texts::MeasDlg.User, ModalParamDlg::kFreeEntryId, true);
}

std::string DigitsText(double x, int digits) { return ui::NumberToText(x, digits, true, true, true, false); }

std::vector<k2200::Unit> UnitList(std::initializer_list<std::pair<uint32_t, uint32_t>> rows) {
    std::vector<k2200::Unit> units;
    for (const auto& [id, prefix] : rows) units.push_back(k2200::member_unit(id, prefix));
    return units;
}

std::vector<std::string> ListNameStems(const std::string& folder, bool skipUnderscore) {
    std::vector<k2200::DirEntry> entries;
    k2200::list_dir(entries, folder, "*");
    std::vector<std::string> names;
    for (const k2200::DirEntry& e : entries) {
        if (k2200::is_dir_entry(e)) continue;
        std::string name = e.name;
        // The name is cut at the first dot, not the last: "pump.v2.cfg" becomes "pump", while
        // ".cfg" stays whole. Files that differ only after the dot give the same stem more than
        // once.
        const size_t dot = name.find('.');
        if (dot != std::string::npos && dot > 0) name.resize(dot);
        // The test runs on the shortened name, so an underscore after the first dot does not
        // exclude the file.
        if (skipUnderscore && name.find('_') != std::string::npos) continue;
        names.push_back(name);
    }
    return names;
}

std::string TrimmedFixed(double x, int decimals) {
    // The largest double has 309 digits before the decimal point, so the buffer leaves room for
    // far more decimals than a display needs. snprintf would cut a longer text rather than
    // overrun.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, x);
    std::string text(buffer);
    // Only zeros of the decimals: without any there is nothing to drop.
    if (decimals <= 0) return text;
    while (!text.empty() && text.back() == '0') text.pop_back();
    // The separator goes after the zeros: "3.000" becomes "3." and then "3", while "2.50" ends as
    // "2.5".
    if (!text.empty() && text.back() == '.') text.pop_back();
    // "%f" writes the decimal separator of the C locale in force, which may be a comma.
    if (!text.empty() && text.back() == ',') text.pop_back();
    return text;
}

std::string FrequencyInUnitText(int32_t hz) {
    const double factor = ui::GetFrequencyUnitFactor();
    // A factor of exactly 1 keeps whole hertz without any rounding. Otherwise, with a factor of
    // 60, 25 Hz is formatted as "1500.0" and shown as "1500".
    if (factor == 1.0) return std::to_string(hz);
    return TrimmedFixed(factor * hz, 1);
}

const std::string& OnOffText(bool on) { return on ? k2200::texts::Common.On : k2200::texts::Common.Off; }
const std::string& YesNoText(bool yes) { return yes ? k2200::texts::Common.Yes : k2200::texts::Common.No; }

// The choices carry bool values, so the row's field should be a bool or a flag of the same size.
void AddOnOffChoices(MyListBox& list) {
    AddValueChoice(list, OnOffText(true), true);
    AddValueChoice(list, OnOffText(false), false);
}

void AddYesNoChoices(MyListBox& list) {
    AddValueChoice(list, YesNoText(true), true);
    AddValueChoice(list, YesNoText(false), false);
}
