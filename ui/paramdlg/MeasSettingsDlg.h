#pragma once
// The trigger and run-up settings every measurement uses: edited on a copy of
// source slot 0's place options; the opener writes the accepted copy into
// every counted slot and saves their "meas settings" sections.
#include "core/records/MeasPlaceSettings.h"
#include "ui/dialogs/ModalParamDlg.h"

class SourceSlot;

class CMeasSettingsDialog : public ModalParamDlg {
public:
    enum Row : int {
        kTrigger = 81, kAnalyzerMode = 82, kPretrig = 83, kLevel = 84, kChannel = 85, kRunupMode = 86,
        kSpeedChange = 87, kTimeChange = 88, kMinSpeed = 89, kMaxSpeed = 90, kUseAmplTacho = 91,
        kHysteresis = 92, kNegAveraging = 93,
    };
    // firstSlot (not owned, may be null) names the trigger channel's sensor;
    // sources is the instrument's number of signal sources.
    void Load(const k2200::PlaceOptions& block, SourceSlot* firstSlot, uint32_t sources, uint32_t acPerBoard);
    const k2200::PlaceOptions& Block() const { return block_; }

    void BuildItems() override;
    void FillSubmenu(int id) override;
    void ApplyChoice() override { CopyChoiceToValue(); }
    void ApplyText(const std::string& text, int id) override;
    bool IsTextEntry(int id) override;

private:
    std::string LevelCaption(const std::string& name) const;

    k2200::PlaceOptions block_;
    SourceSlot* firstSlot_ = nullptr;
    uint32_t sources_ = 1;
    uint32_t acPerBoard_ = 4;
};

// The menu's "Trigger Settings": runs the dialog over slot 0's settings and,
// on OK, writes them into every counted slot and saves the sections. True
// when accepted.
bool RunMeasSettingsDialog();
