#pragma once
// The tacho (external speed) input of a signal source: trigger level and edge,
// pulses per rotation, speed multiplier and the lowest speed, shown in the
// instrument's speed unit. Edits a copy; the caller takes `tacho` after OK.
#include "core/sensors/TachoSettings.h"
#include "ui/dialogs/ModalParamDlg.h"

class CSensorTachoDlg : public ModalParamDlg {
public:
    enum Row : int { kTrigLevel = 75, kTrigEdge = 76, kPulses = 77, kMinSpeed = 79, kMultiplier = 80 };
    // The highest trigger level the inputs take, in volts.
    static constexpr float kMaxTriggerLevel = 10.0f;
    static constexpr double kMaxMultiplier = 100000.0;

    void SetTacho(const k2200::TachoSettings& record) { tacho = record; }

    void BuildItems() override;
    void FillSubmenu(int id) override;
    void ApplyChoice() override { CopyChoiceToValue(); }
    void ApplyText(const std::string& text, int id) override;
    bool IsTextEntry(int id) override { return id == kTrigLevel; }

    k2200::TachoSettings tacho;
};
