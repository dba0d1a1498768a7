#pragma once
// The advanced balancer's basic settings: planes, measuring points, the
// measurement (mode, averages, resolution, sampling), each point's input
// channel and, per plane, whether its trial weight comes off after its trial
// run. The dialog edits a copy; the window takes the result only on OK.
#include <cstdint>
#include <string>

#include "modules/balancing/AdvBalancerProject.h"
#include "ui/dialogs/ModalParamDlg.h"

// A point's input channel as the user counts it; a negative one is "off".
std::string AdvChannelText(int32_t channel);

class AdvBalancerDlg : public ModalParamDlg {
public:
    enum Row : int {
        kResolution = 32, kPlanes = 117, kPoints = 118, kSampling = 128, kMeasMode = 129, kAverages = 137,
        kChannelBase = 1000, kRemoveTrialBase = 2000,
    };
    // What the lists offer and a typed count may be (the window's grid holds
    // that many planes and points).
    static constexpr uint32_t kMaxCount = 8;

    explicit AdvBalancerDlg(const k2200::AdvBalancerSettings& settings);

    const k2200::AdvBalancerSettings& GetResult() const { return settings_; }

    void BuildItems() override;
    void FillSubmenu(int id) override;
    // Counts outside 1..kMaxCount, averages or a resolution below 1 and texts
    // that are no number are refused: the field keeps its value.
    void ApplyText(const std::string& text, int id) override;
    void ApplyChoice() override;
    std::string GetEditText() override;

private:
    k2200::AdvBalancerSettings settings_;
};

// The basic settings over a copy of settings, handed back only on OK. 1 when
// accepted.
int RunAdvBalancerDialog(k2200::AdvBalancerSettings& settings);
