#pragma once
// The tacho (external speed) input of a signal source: trigger level and edge,
// pulses per rotation, speed multiplier and the lowest speed, shown in the
// instrument's speed unit. Edits a copy; the caller takes `tacho` after OK.
#include "core/sensors/TachoSettings.h"
#include "ui/dialogs/ModalParamDlg.h"

class CSensorTachoDlg : public ModalParamDlg {
public:
    enum Row : int { kTrigLevel = 75, kTrigEdge = 76, kPulses = 77, kMinSpeed = 79, kMultiplier = 80 };
    static constexpr double kMaxMultiplier = 100000.0;

    void SetTacho(const k2200::TachoSettings& record) { tacho = record; }

    void BuildItems() override;
    void FillSubmenu(int id) override;
    void ApplyChoice() override { CopyChoiceToValue(); }
    void ApplyText(const std::string& text, int id) override;
    bool IsTextEntry(int id) override { return id == kTrigLevel; }

    k2200::TachoSettings tacho;
};

// The sensors menu's opener: one input (changes null) or the template of all
// inputs over their compared states; the record is replaced only on OK (1).
int RunTachoSensorDialog(k2200::TachoSettings& record, EditStates* changes);
