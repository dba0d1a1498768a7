/*
 * Edits the keyboard backlight and the interface language, each on a dialog's own copy of the
 * globals. Load must run first, as it fills that copy and, for the language, the list of names
 * that the choices index. The backlight row edits its field directly, while the language row edits
 * an index that ApplyChoice turns back into a name.
 */
#include "ui/paramdlg/LanguageDlg.h"

#include <algorithm>

#include "core/text/StringUtils.h"
#include "core/texts/GlobalDlgSection.h"
#include "settings/instrument/Instrument.h"
#include "settings/paths/AppPaths.h"
#include "ui/paramdlg/GlobalSettingsDlg.h"
#include "ui/paramdlg/ParamDlgRows.h"

using k2200::texts::GlobalDlg;

void KeyboardDlg::BuildItems() {
    AddFieldRow(*this, GlobalDlg.KeyboardBacklight, OnOffText(globals_.keyboardBacklight), kBacklight,
                &globals_.keyboardBacklight, 1);
}

void KeyboardDlg::FillSubmenu(int id) {
    if (!submenu || id != kBacklight) return;
    AddOnOffChoices(*submenu);
}

void LanguageDlg::Load(const InstrumentGlobals& globals) {
    globals_ = globals;
    languages_.clear();
    for (const std::string& name : ListLanguageNames(AppPaths::LangDir())) {
        // Only the permission test uses lower case; the list keeps the folder's own spelling,
        // which is what ends up in the globals.
        if (Instrument::Global().IsLanguageAllowed(k2200::ascii_to_lower(name))) languages_.push_back(name);
    }
    const auto found = std::find(languages_.begin(), languages_.end(), globals_.language);
    // A current language missing from the list gives -1, and ApplyChoice then leaves the stored
    // name alone.
    languageIndex_ = found == languages_.end() ? -1 : static_cast<int32_t>(found - languages_.begin());
}

void LanguageDlg::BuildItems() {
    AddFieldRow(*this, GlobalDlg.Language, globals_.language, kLanguage, &languageIndex_, 4);
}

void LanguageDlg::FillSubmenu(int id) {
    if (!submenu || id != kLanguage) return;
    for (size_t i = 0; i < languages_.size(); ++i) AddValueChoice(*submenu, languages_[i], static_cast<int32_t>(i));
}

void LanguageDlg::ApplyChoice() {
    CopyChoiceToValue();
    if (GetCurCellId() == kLanguage && languageIndex_ >= 0 && static_cast<size_t>(languageIndex_) < languages_.size())
        globals_.language = languages_[static_cast<size_t>(languageIndex_)];
}

int RunKeyboardDialog(InstrumentGlobals& copy) { return RunDialogOnCopy<KeyboardDlg>(copy); }
int RunLanguageDialog(InstrumentGlobals& copy) { return RunDialogOnCopy<LanguageDlg>(copy); }
