#pragma once
// The calibration module's measurement settings (view, reference sensor,
// channel and its conditioning, sampling, lengths, the CSV output) edited on
// a copy of the calibration configuration.
#include <string>

#include "settings/store/KpConfig.h"
#include "ui/dialogs/ModalParamDlg.h"

class CalibDialog : public ModalParamDlg {
public:
    enum Row : int {
        kView = 1, kSensitivity = 2, kSensorUnit = 3, kMeasUnit = 4, kChannel = 5, kSampling = 6, kIcp = 7,
        kTurnOffHp = 8, kMeasCount = 9, kMeasNs = 10, kSettlingNs = 11, kSettlingHann = 12, kDcCanceller = 13,
        kFir = 14, kHighpass = 15, kLowpass = 16, kEnvelope = 17, kExportCsv = 18, kCsvPath = 19,
    };

    void Load(const k2200::KpConfig& config) { config_ = config; }
    const k2200::KpConfig& GetResult() const { return config_; }

    void BuildItems() override;
    void FillSubmenu(int id) override;
    void ApplyText(const std::string& text, int id) override;
    void ApplyChoice() override { CopyChoiceToValue(); }
    bool IsTextEntry(int id) override;
    bool HasSubmenu(int id) override;
    // The unit rows are free text and start from the text they hold.
    int GetEditMode() override;
    std::string GetEditText() override;

    // The path of the results file, typed in the text editor: a name without
    // extension gets ".csv"; taken only when its folder exists. A non-empty
    // file is offered to be emptied.
    void ChooseCsvFile();

private:
    k2200::KpConfig config_;
};

// The typed results path with ".csv" added to a name without extension;
// empty for an empty text.
std::string CsvPathFromTyped(const std::string& typed);

// Asks "Delete old data?" for a non-empty regular file and, on Yes, empties
// that file alone; a failure is reported. False when it was not emptied.
bool OfferToEmptyCsvFile(const std::string& path);

// The calibration screen's settings: on OK the copy is handed back; 1 when accepted.
int RunCalibDialog(k2200::KpConfig& copy);
