#pragma once
// The settings of a balancing job, edited on a copy of the whole record in
// three dialogs: the basic settings (arrangement, planes and their measuring
// points, correction weights, measurement), the rotor data for the
// permissible unbalance, and the units.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/balancer/BalancerSettings.h"
#include "core/balancer/ProjectBalancer.h"
#include "ui/dialogs/ModalParamDlg.h"
#include "ui/paramdlg/BalancerPictureWnd.h"

// The measurement rows both balancers share: averages ("off" up to one), the
// sampling, and their choice lists (averages 1 to 32 and a typed number).
std::string BalancerAveragesText(uint32_t n);
std::string BalancerSamplingText(uint32_t v);
void AddBalancerAveragesChoices(MyListBox& list);
void AddBalancerSamplingChoices(MyListBox& list);

class BalBasicDialog : public ModalParamDlg {
public:
    enum Row : int {
        kPlanes = 117, kPointA = 119, kPointB = 120, kImage = 121, kRotation = 122, kLook = 123, kRemoveTrial = 124,
        kWeights = 126, kSlidingBlocks = 127, kSampling = 128, kMeasMode = 129, kComponents1 = 135,
        kComponents2 = 136, kAverages = 137, kResolution = 144,
    };

    // Copies the settings and the plane records the kind has (at most two);
    // the picture (the stand-in when null) is created hidden on the main
    // window over the work area and redrawn at every rebuild.
    void SetData(const k2200::BalancerSettings& settings, const std::vector<k2200::PlaneMapEntry>& planes,
                 std::unique_ptr<BalancerPictureWnd> picture = nullptr);
    const k2200::BalancerSettings& GetResult() const { return settings_; }
    const std::vector<k2200::PlaneMapEntry>& GetPlanes() const { return planes_; }

    void BuildItems() override;
    void FillSubmenu(int id) override;
    void ApplyText(const std::string& text, int id) override;
    void ApplyChoice() override { CopyChoiceToValue(); }
    std::string GetEditText() override;
    void OnSubmenuSelChanged() override;
    void OnSubmenuClosed() override;

private:
    void ShowPicture(const k2200::BalancerSettings& settings);

    k2200::BalancerSettings settings_;
    std::vector<k2200::PlaneMapEntry> planes_;
    int32_t planeCount_ = 1;
    bool removeTrial_[2] = {true, true};
    std::unique_ptr<BalancerPictureWnd> picture_;
};

class BalRotorDialog : public ModalParamDlg {
public:
    enum Row : int { kMass = 145, kRadius1 = 146, kRadius2 = 147, kSpeed = 148, kGrade = 149 };

    // Copies the job's settings; the job stays for the permissible unbalance.
    void SetData(const k2200::ProjectBalancer& job);
    const k2200::BalancerSettings& GetResult() const { return settings_; }

    void BuildItems() override;
    void FillSubmenu(int id) override;
    void ApplyText(const std::string& text, int id) override;
    void ApplyChoice() override { CopyChoiceToValue(); }
    std::string GetEditText() override;

private:
    const k2200::ProjectBalancer* job_ = nullptr;
    k2200::BalancerSettings settings_;
};

class BalUnitsDialog : public ModalParamDlg {
public:
    enum Row : int {
        kDetection = 130, kAmplitude = 138, kSpeed = 139, kMass = 140, kRotorMass = 141, kRadius = 142,
        kUnbalance = 143,
    };

    // showRotorUnits: the balancer screen's form (the advanced balancer has none).
    void SetData(const k2200::BalancerSettings& settings, bool showRotorUnits);
    const k2200::BalancerSettings& GetResult() const { return settings_; }

    void BuildItems() override;
    void FillSubmenu(int id) override;
    void ApplyChoice() override { CopyChoiceToValue(); }
    void SelectCurrentChoice(int id) override;

private:
    k2200::BalancerSettings settings_;
    bool showRotorUnits_ = true;
};

// The balancer screen's settings menu; each runs over a copy and hands the
// result back only on OK. 1 when accepted.
int RunBalBasicDialog(k2200::BalancerSettings& settings, std::vector<k2200::PlaneMapEntry>& planes,
                      std::unique_ptr<BalancerPictureWnd> picture = nullptr);
int RunBalRotorDialog(const k2200::ProjectBalancer& job, k2200::BalancerSettings& settings);
int RunBalUnitsDialog(k2200::BalancerSettings& settings, bool showRotorUnits);
