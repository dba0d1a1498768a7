#pragma once
// How the interface looks (style, right-hand buttons, background colour
// scheme, button text colour) and how the display behaves (brightness,
// touchscreen, turn-off time), each edited on a copy of the globals. The
// style and the right-button switch take effect at the next start only.
#include <cstdint>
#include <string>
#include <vector>

#include "settings/store/InstrumentGlobals.h"
#include "ui/dialogs/ModalParamDlg.h"

class CAppearanceDlg : public ModalParamDlg {
public:
    enum Row : int { kScheme = 21, kStyle = 22, kRightButtons = 23, kButtonText = 24 };
    // The choice of the scheme row that writes the running colours to the disc.
    static constexpr int32_t kCreateScheme = 3;

    // Takes a copy of globals, the running style and right-button switch, and
    // lists the colours folder.
    void Load(const InstrumentGlobals& globals);
    // The copy; style and rightButtons as chosen (the right-button choice only
    // counts with the new style, else the running switch stays).
    const InstrumentGlobals& GetResult(int& style, bool& rightButtons) const;
    const std::vector<std::string>& SchemeNames() const { return schemeNames_; }

    void BuildItems() override;
    void FillSubmenu(int id) override;
    void ApplyChoice() override;
    void OnSubmenuSelChanged() override;
    void OnSubmenuClosed() override;
    void SelectCurrentChoice(int id) override;
    void OnDelete() override;

private:
    // Writes the running colours as "<label>.col.cpy" in the disc's root.
    void CreateSchemeFile() const;

    InstrumentGlobals globals_;
    int32_t interfaceStyle_ = 0;
    bool useRightButtons_ = false;
    bool runningRightButtons_ = false;
    std::vector<std::string> schemeNames_;
};

class DisplayDlg : public ModalParamDlg {
public:
    enum Row : int { kTouchscreen = 30, kTurnOff = 34, kBrightness = 35 };
    static constexpr uint32_t kMaxTurnOffMinutes = 600;

    // Takes a copy of globals and reads the brightness and, where the system
    // has it, the display turn-off time.
    void Load(const InstrumentGlobals& globals);
    // Sets a changed turn-off time in the system; the copy.
    const InstrumentGlobals& GetResult();
    int32_t Brightness() const { return brightness_; }

    void BuildItems() override;
    void FillSubmenu(int id) override;
    void ApplyText(const std::string& text, int id) override;
    void ApplyChoice() override { CopyChoiceToValue(); }
    bool IsTextEntry(int id) override { return id == kTurnOff; }
    bool HasSubmenu(int id) override;

private:
    InstrumentGlobals globals_;
    int32_t brightness_ = 100;
    int32_t readTurnOff_ = 0;
};

// A typed display turn-off time: an unsigned decimal number (leading blanks
// skipped, the rest after the digits ignored) of at most 600 minutes.
enum class TurnOffRead { kOk, kNotNumber, kTooLarge };
TurnOffRead ReadTurnOffMinutes(const std::string& text, int32_t& minutes);

// The colour-scheme names of a folder in the file system's order:
// directories skipped, each cut before its first "." (unless that is its
// first character).
std::vector<std::string> ListSchemeNames(const std::string& folder);

// The settings menu's "Appearance" and "Display" over a copy of the globals:
// on OK the copy (and the style and right-button switch chosen) is handed
// back; 1 when accepted.
int RunAppearanceDialog(InstrumentGlobals& copy, int& style, bool& rightButtons);
int RunDisplayDialog(InstrumentGlobals& copy);
