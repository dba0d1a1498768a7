#pragma once
// The one-row dialogs of the settings menu over a copy of the globals: the
// keyboard backlight and the interface language. A single row opens its
// choice list at once.
#include <cstdint>
#include <string>
#include <vector>

#include "settings/store/InstrumentGlobals.h"
#include "ui/dialogs/ModalParamDlg.h"

class KeyboardDlg : public ModalParamDlg {
public:
    static constexpr int kBacklight = 31;
    void Load(const InstrumentGlobals& globals) { globals_ = globals; }
    const InstrumentGlobals& GetResult() const { return globals_; }

    void BuildItems() override;
    void FillSubmenu(int id) override;
    void ApplyChoice() override { CopyChoiceToValue(); }

private:
    InstrumentGlobals globals_;
};

class LanguageDlg : public ModalParamDlg {
public:
    static constexpr int kLanguage = 12;
    // Takes a copy of globals and lists the language folder's usable names
    // that the instrument allows.
    void Load(const InstrumentGlobals& globals);
    const InstrumentGlobals& GetResult() const { return globals_; }
    const std::vector<std::string>& Languages() const { return languages_; }

    void BuildItems() override;
    void FillSubmenu(int id) override;
    void ApplyChoice() override;

private:
    InstrumentGlobals globals_;
    std::vector<std::string> languages_;
    int32_t languageIndex_ = -1;
};

// The settings menu's "Keyboard" and "Language": on OK the copy is handed
// back; 1 when accepted.
int RunKeyboardDialog(InstrumentGlobals& copy);
int RunLanguageDialog(InstrumentGlobals& copy);
