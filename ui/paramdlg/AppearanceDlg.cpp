/*
 * Fills two row-based dialogs that edit a private copy of the instrument globals and hand it back
 * through GetResult. Load takes the copy and the running state, BuildItems binds rows to the
 * address of the edited members, FillSubmenu offers the choices, and ApplyChoice or ApplyText
 * writes the picked or typed value into the copy. Some steps act at once and are not undone by
 * Cancel: writing or deleting a colour scheme file and resetting the running scheme after a
 * deletion. The display turn-off time reaches the system only in DisplayDlg::GetResult, so Load
 * must have read the old value before.
 */
#include "ui/paramdlg/AppearanceDlg.h"

#include <cctype>
#include <charconv>
#include <cstring>

#include "core/files/Disks.h"
#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/log/Logger.h"
#include "core/text/StringUtils.h"
#include "core/texts/CommonSection.h"
#include "core/texts/GlobalDlgSection.h"
#include "core/texts/MenuGlobalsSection.h"
#include "core/texts/RunupGlobalsTimeUnitsSection.h"
#include "settings/paths/AppPaths.h"
#include "system/power/SystemPowerManagement.h"
#include "system/utils/UserPrompt.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/dialogs/MyDialogBrightness.h"
#include "ui/paramdlg/ParamDlgRows.h"
#include "ui/text/EnumTexts.h"
#include "ui/text/NumberFormat.h"
#include "ui/widgets/DisplaySettings.h"
#include "ui/widgets/GuiResources.h"

using k2200::texts::GlobalDlg;

namespace {

std::string style_text(int32_t style) {
    switch (style) {
    case 0: return GlobalDlg.InterfaceStyleOld + " (QR7 I)";
    case 1: return GlobalDlg.InterfaceStyleOld + " (QR7 II)";
    case 2: return GlobalDlg.InterfaceStyleNew + " (QR8)";
    default: return std::string(ui::UnknownValueText);
    }
}

std::string scheme_text(int32_t scheme, const std::string& name) { return ui::ColorSchemeToText(&scheme, name); }

constexpr uint32_t kBlackText = 0, kWhiteText = 0x00FFFFFFu;

std::string button_text_colour(uint32_t colour) { return ui::ButtonTextColorToText(colour); }

// Scheme names compare without case, as the file system of the instrument did.
bool same_name(const std::string& a, const std::string& b) { return k2200::ascii_equal_no_case(a, b); }

// The style the interface runs with now, on the same 0 to 2 scale as interfaceStyle_, which holds
// the style chosen for later. Row conditions below use one or the other on purpose.
int running_mode() { return DisplaySettings::Global().GetDisplayType(); }

// The label of the open choice list's selected entry.
std::string chosen_label(const ModalParamSubmenu& list) {
    // GetRow may give null, for instance without a selected entry; the label is then empty.
    const MyListBoxCell* row = list.GetRow(list.GetCurIndex());
    return row ? row->label : std::string();
}

// Reads the selected entry's bytes as a T. The size must match exactly, so a list filled with
// int32_t values has to be read with an int32_t; on false, value is left untouched.
template <class T>
bool chosen_value(const ModalParamSubmenu& list, T& value) {
    const void* bytes = list.GetCurValueBytes();
    if (!bytes || list.GetCurValueSize() != sizeof value) return false;
    std::memcpy(&value, bytes, sizeof value);
    return true;
}

} // namespace

std::vector<std::string> ListSchemeNames(const std::string& folder) { return ListNameStems(folder, false); }

// ---- appearance ----

void CAppearanceDlg::Load(const InstrumentGlobals& globals) {
    globals_ = globals;
    // The style starts from the running display, not from the globals, which is why it travels
    // back separately in GetResult.
    interfaceStyle_ = running_mode();
    runningRightButtons_ = DisplaySettings::Global().useRightButtons;
    useRightButtons_ = runningRightButtons_;
    schemeNames_ = ListSchemeNames(AppPaths::ColorsDir());
}

const InstrumentGlobals& CAppearanceDlg::GetResult(int& style, bool& rightButtons) const {
    style = interfaceStyle_;
    // With the running switch off, choosing style 2, setting the switch to yes and then going back
    // to style 1 still returns off.
    rightButtons = interfaceStyle_ >= 2 ? useRightButtons_ : runningRightButtons_;
    return globals_;
}

void CAppearanceDlg::BuildItems() {
    InstrumentGlobals& g = globals_;
    // The last two arguments are the edited member's address and its size in bytes: 4 for the
    // 32-bit values, 1 for a bool. They must agree with the type of the values offered in
    // FillSubmenu.
    AddFieldRow(*this, GlobalDlg.InterfaceStyle, style_text(interfaceStyle_), kStyle, &interfaceStyle_, 4);
    // Depends on the chosen style, while the button text colour row below depends on the running
    // one.
    if (g.IsFullScreen() && interfaceStyle_ >= 2)
        AddFieldRow(*this, GlobalDlg.UseRightButtons, YesNoText(useRightButtons_), kRightButtons,
                    &useRightButtons_, 1);
    AddFieldRow(*this, GlobalDlg.ColorScheme, scheme_text(g.colorScheme, g.colorSchemeName), kScheme,
                &g.colorScheme, 4);
    if (running_mode() < 2)
        AddFieldRow(*this, GlobalDlg.ButtonTextColor, button_text_colour(g.buttonTextColor), kButtonText,
                    &g.buttonTextColor, 4);
}

void CAppearanceDlg::FillSubmenu(int id) {
    if (!submenu) return;
    MyListBox& list = *submenu;
    switch (id) {
    case kStyle:
        for (int32_t style = 0; style <= 2; ++style) AddValueChoice(list, style_text(style), style);
        break;
    case kRightButtons:
        AddYesNoChoices(list);
        break;
    case kScheme:
        AddValueChoice(list, GlobalDlg.ColorSchemeBlack, int32_t{0});
        AddValueChoice(list, GlobalDlg.ColorSchemeWhite, int32_t{1});
        // Every scheme file carries the same value 2, so only the label tells them apart.
        // Selecting, applying and deleting therefore all go through the label.
        for (const std::string& name : schemeNames_) AddValueChoice(list, name, int32_t{2});
        if (running_mode() < 2) AddValueChoice(list, GlobalDlg.ColorSchemeCreate, kCreateScheme);
        break;
    case kButtonText:
        AddValueChoice(list, GlobalDlg.ButtonTextColorBlack, kBlackText);
        AddValueChoice(list, GlobalDlg.ButtonTextColorWhite, kWhiteText);
        break;
    default: break;
    }
}

void CAppearanceDlg::SelectCurrentChoice(int id) {
    // The value 2 alone cannot identify a scheme file, so this case is searched by name;
    // everything else is left to the base class.
    if (id != kScheme || globals_.colorScheme != 2 || !submenu) return ModalParamDlg::SelectCurrentChoice(id);
    unsigned index = 0;
    // Rows 0 and 1 are the built-in black and white schemes, so files start at 2. With files
    // "blue" and "green", "green" selects row 3; a name no longer listed falls back to row 0,
    // black.
    for (unsigned i = 2; i < submenu->GetCount(); ++i) {
        const MyListBoxCell* row = submenu->GetRow(i);
        if (row && row->label == globals_.colorSchemeName) {
            index = i;
            break;
        }
    }
    submenu->SelectCell(index, true);
}

void CAppearanceDlg::OnSubmenuSelChanged() {
    if (GetCurCellId() != kScheme || !submenu) return;
    int32_t value = -1;
    // Only scheme files can be deleted, not the built-in schemes or the create entry.
    ShowDeleteButton(chosen_value(*submenu, value) && value == 2);
}

void CAppearanceDlg::OnSubmenuClosed() { ShowDeleteButton(false); }

void CAppearanceDlg::ApplyChoice() {
    if (GetCurCellId() != kScheme || !submenu) return CopyChoiceToValue();
    int32_t value = 0;
    if (!chosen_value(*submenu, value)) return;
    // This entry is an action, not a scheme: returning here keeps its value 3 out of
    // globals_.colorScheme.
    if (value == kCreateScheme) return CreateSchemeFile();
    globals_.colorScheme = value;
    // The name is kept only together with value 2 and cleared for the built-in schemes.
    globals_.colorSchemeName = value == 2 ? chosen_label(*submenu) : std::string();
}

void CAppearanceDlg::CreateSchemeFile() const {
    const std::string root = utils::WaitForDataDisc();
    if (root.empty()) return;
    // The label comes from the running globals, not from the edited copy, because the file
    // describes the colours in use now.
    const InstrumentGlobals& running = InstrumentGlobals::Global();
    const std::string label = scheme_text(running.colorScheme, running.colorSchemeName);
    // The label of a scheme file comes from a file name, but it is joined to
    // the disc's root: it must stay one name there.
    const std::string file = label + ".col.cpy";
    if (!k2200::is_safe_name(file)) {
        k2200::app_log().Log(0, "CAppearanceDlg: colour scheme not written, not a plain file name: " + label);
        return;
    }
    if (!GuiResources::Global().SaveColorFile(k2200::path_join(root, file)))
        k2200::app_log().Log(0, "CAppearanceDlg: colour scheme not written: " + file);
}

void CAppearanceDlg::OnDelete() {
    if (GetCurCellId() != kScheme || !submenu) return;
    int32_t value = 0;
    if (!chosen_value(*submenu, value) || value != 2) return;
    // Copied before the list is rebuilt, since the selected row does not outlast
    // ReopenCurrentItem.
    const std::string name = chosen_label(*submenu);
    if (!AskDelete(name)) return;
    // Neither the copy nor the running globals may go on naming a deleted file, so both fall back
    // to scheme 0. The running ones change even if the dialog is cancelled later.
    if (globals_.colorScheme == 2 && same_name(globals_.colorSchemeName, name)) {
        globals_.colorScheme = 0;
        globals_.colorSchemeName.clear();
    }
    InstrumentGlobals& running = InstrumentGlobals::Global();
    if (running.colorScheme == 2 && same_name(running.colorSchemeName, name)) {
        running.colorScheme = 0;
        running.colorSchemeName.clear();
    }
    // Only a name the folder listed, so one plain name inside it.
    if (k2200::is_safe_name(name + ".col"))
        k2200::remove_file(k2200::path_join(AppPaths::ColorsDir(), name + ".col"), nullptr);
    // Read again from the folder, so a file that could not be removed shows up in the list again.
    schemeNames_ = ListSchemeNames(AppPaths::ColorsDir());
    ReopenCurrentItem();
}

int RunAppearanceDialog(InstrumentGlobals& copy, int& style, bool& rightButtons) {
    CAppearanceDlg dlg;
    dlg.Load(copy);
    // On Cancel the caller's copy, style and rightButtons stay as they were.
    if (!dlg.DoModal()) return 0;
    copy = dlg.GetResult(style, rightButtons);
    return 1;
}

// ---- display ----

void DisplayDlg::Load(const InstrumentGlobals& globals) {
    globals_ = globals;
    utils::SystemPowerManagement& power = utils::GetPowerManagement();
    if (power.HasActiveScheme()) {
        uint32_t percent = 100;
        power.GetBrightness(percent);
        brightness_ = static_cast<int32_t>(percent);
    }
    if (power.IsSupported()) {
        readTurnOff_ = static_cast<int32_t>(power.GetDisplayTurnoffMinutes());
        // The system's value replaces the stored one, and readTurnOff_ remembers it so that
        // GetResult can tell whether the user changed it.
        globals_.turnOffDisplayAfter = readTurnOff_;
    }
}

const InstrumentGlobals& DisplayDlg::GetResult() {
    utils::SystemPowerManagement& power = utils::GetPowerManagement();
    // Has an effect on the system, so call it only for an accepted dialog. Read 10 and left at 10,
    // nothing is set; changed to 20, 20 is set.
    if (power.IsSupported() && globals_.turnOffDisplayAfter != readTurnOff_)
        power.SetDisplayTurnoffMinutes(static_cast<uint32_t>(globals_.turnOffDisplayAfter));
    return globals_;
}

void DisplayDlg::BuildItems() {
    InstrumentGlobals& g = globals_;
    utils::SystemPowerManagement& power = utils::GetPowerManagement();
    if (power.HasActiveScheme())
        AddFieldRow(*this, k2200::texts::MenuGlobals.Brightness + " [%]", std::to_string(brightness_), kBrightness,
                    &brightness_, 4);
    if (g.IsFullScreen() && running_mode() >= 2)
        AddFieldRow(*this, GlobalDlg.EnableTouchscreen, YesNoText(g.enableTouchscreen), kTouchscreen,
                    &g.enableTouchscreen, 1);
    if (power.IsSupported())
        AddFieldRow(*this, GlobalDlg.DisplayTurnoff + " [" + k2200::texts::RunupGlobalsTimeUnits.minutes + "]",
                    ui::DisplayTurnOffToText(g.turnOffDisplayAfter),
                    kTurnOff, &g.turnOffDisplayAfter, 4);
}

bool DisplayDlg::HasSubmenu(int id) {
    // Brightness has its own dialog instead of a choice list: it runs inside this query, and false
    // then keeps a list from opening. The percentage is taken over however that dialog ended.
    if (id != kBrightness) return true;
    MyDialogBrightness dlg;
    dlg.DoModal();
    brightness_ = dlg.GetPercent();
    return false;
}

void DisplayDlg::FillSubmenu(int id) {
    if (!submenu) return;
    if (id == kTouchscreen) {
        AddYesNoChoices(*submenu);
    } else if (id == kTurnOff) {
        // Never is stored as 0, so typing 0 as free text gives the same result.
        AddValueChoice(*submenu, GlobalDlg.DisplayTurnoffNever, int32_t{0});
        AddFreeEntry(*submenu);
    }
}

// Examples: " 15 min" gives 15, "601" and "-5" are too large, "abc" and an empty text are not
// numbers. minutes is written only for kOk.
TurnOffRead ReadTurnOffMinutes(const std::string& text, int32_t& minutes) {
    const size_t start = text.find_first_not_of(" \t");
    const std::string_view digits = start == std::string::npos ? std::string_view() : std::string_view(text).substr(start);
    // A sign makes a value beyond any limit, as the unsigned reading wraps it.
    const bool negative = !digits.empty() && digits.front() == '-';
    const std::string_view number = negative ? digits.substr(1) : digits;
    uint64_t value = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    (void)end;
    // Tested before the sign, so a lone "-" counts as not a number rather than too large.
    if (ec == std::errc::invalid_argument) return TurnOffRead::kNotNumber;
    // The overflow code needs its own test: from_chars leaves value at 0 for a number beyond 64
    // bits, which would pass the limit.
    if (negative || ec == std::errc::result_out_of_range || value > DisplayDlg::kMaxTurnOffMinutes)
        return TurnOffRead::kTooLarge;
    minutes = static_cast<int32_t>(value);
    return TurnOffRead::kOk;
}

void DisplayDlg::ApplyText(const std::string& text, int id) {
    if (id != kTurnOff) return;
    int32_t minutes = 0;
    // After either message the previous turn-off time stays in the copy.
    switch (ReadTurnOffMinutes(text, minutes)) {
    case TurnOffRead::kNotNumber: return ShowInvalidValue(GetEditTitle(), text);
    case TurnOffRead::kTooLarge: return ShowMustBeLess(GetEditTitle(), text, std::to_string(kMaxTurnOffMinutes));
    case TurnOffRead::kOk: globals_.turnOffDisplayAfter = minutes; break;
    }
}

int RunDisplayDialog(InstrumentGlobals& copy) { return RunDialogOnCopy<DisplayDlg>(copy); }
