#pragma once
// The instrument-wide preferences (route behaviour, units, power-line
// frequency, phase range, date format, language, graph and recording
// options) edited on a copy of the globals. Nothing here needs a restart.
#include <string>
#include <vector>

#include "settings/store/InstrumentGlobals.h"
#include "ui/dialogs/ModalParamDlg.h"

class CGlobalSettingsDialog : public ModalParamDlg {
public:
    enum Row : int {
        kRouteValues = 2, kSmallValues = 3, kStopIcp = 4, kRouteSave = 5, kRouteForward = 6, kCheckSensors = 8,
        kUnits = 9, kCascade = 10, kDateFormat = 11, kLanguage = 12, kSpeedUnit = 15, kFreqUnit = 16,
        kPowerFreq = 17, kPhaseRange = 18, kAlignGraphs = 19, kGrid = 20, kCursorType = 25, kRecSpeed = 26,
        kRecStart = 27, kWavEncoding = 32, kAngles = 33, kIsoOrder = 36,
    };
    // Takes a copy of globals and lists the language folder's usable names.
    void Load(const InstrumentGlobals& globals);
    const InstrumentGlobals& GetResult() const { return globals_; }
    const std::vector<std::string>& Languages() const { return languages_; }

    void BuildItems() override;
    void FillSubmenu(int id) override;
    void ApplyChoice() override;
    void ApplyText(const std::string& text, int id) override;

private:
    std::string PowerFrequencyText(double hz) const;

    InstrumentGlobals globals_;
    std::vector<std::string> languages_;
    int32_t languageIndex_ = -1;
    // The frequency unit chosen in the copy, taken at every build.
    std::string freqName_;
    double freqFactor_ = 1.0;
};

// The usable names of a language folder in the file system's order:
// directories and names with "_" skipped, each cut before its first "."
// (unless that is its first character).
std::vector<std::string> ListLanguageNames(const std::string& folder);

// The settings menu's "Global Settings": runs the dialog over copy and, on
// OK, writes the edited settings back into it. 1 when accepted.
int RunGlobalSettingsDialog(InstrumentGlobals& copy);
