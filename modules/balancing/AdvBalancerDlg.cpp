#include "modules/balancing/AdvBalancerDlg.h"

#include <algorithm>
#include <ios>
#include <limits>
#include <optional>

#include "core/numeric/WholeMultiple.h"
#include "core/params/ParamsConditions.h"
#include "core/texts/BalancerBasicDlgSection.h"
#include "core/texts/BalancerSection.h"
#include "core/texts/CommonSection.h"
#include "core/texts/MeasDlgSection.h"
#include "core/texts/MenuBalancerSettingsSection.h"
#include "graphs/entry/SmartEntry.h"
#include "platform/Encoding.h"
#include "settings/instrument/ChannelNumberText.h"
#include "settings/instrument/Instrument.h"
#include "ui/paramdlg/BalancerDlgs.h"
#include "ui/paramdlg/ParamDlgRows.h"
#include "ui/text/BalancerTexts.h"
#include "ui/text/NumberFormat.h"
#include "ui/widgets/MyStatusBar.h"

using k2200::AdvBalancerSettings;
using k2200::texts::BalancerBasicDlg;
using k2200::texts::MeasDlg;

namespace {

std::string lower_speed_text() { return plat::utf8_to_lower(k2200::texts::Common.Speed); }

// The resolution is the rotation frequency divided by the value.
std::string adv_resolution_text(uint32_t n) { return lower_speed_text() + " / " + std::to_string(n); }

// The measurement lasts that many revolutions.
std::string adv_duration_text(uint32_t n) { return "t = " + std::to_string(n) + " " + k2200::texts::Common.Revs; }

std::string adv_meas_mode_text(uint32_t mode) {
    if (mode > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) return std::string(ui::UnknownValueText);
    const auto m = static_cast<int32_t>(mode);
    return ui::BalMeasModeToText(&m);
}

std::string point_label(uint32_t p) {
    return k2200::texts::Balancer.Point + " " + std::string(1, static_cast<char>('A' + p)) + " - " + MeasDlg.Channel;
}

std::string plane_label(uint32_t k) {
    return k2200::texts::Balancer.Plane + " " + std::to_string(k + 1) + " - " + BalancerBasicDlg.RemoveTrial;
}

// A typed whole number from min to max; none for any other text.
std::optional<uint32_t> typed_count(const std::string& text, uint32_t min, uint32_t max) {
    int v = 0;
    try {
        v = smart::StreamTextToInt(text);
    } catch (const std::ios_base::failure&) {
        return std::nullopt;
    }
    if (v < 0 || static_cast<uint32_t>(v) < min || static_cast<uint32_t>(v) > max) return std::nullopt;
    return static_cast<uint32_t>(v);
}

} // namespace

std::string AdvChannelText(int32_t channel) {
    if (channel < 0) return OnOffText(false);
    if (channel > UINT8_MAX) return std::string(ui::UnknownValueText);
    const auto c = static_cast<uint8_t>(channel);
    return ChannelNumberToText(&c, 1);
}

AdvBalancerDlg::AdvBalancerDlg(const AdvBalancerSettings& settings) : settings_(settings) {}

void AdvBalancerDlg::BuildItems() {
    AdvBalancerSettings& s = settings_;
    s.Normalise();
    const auto row = [this](const std::string& caption, const std::string& value, int id, void* field,
                            unsigned size, const std::string& third = {}) {
        AddFieldRow(*this, caption, value, id, field, size, true, third);
    };
    row(BalancerBasicDlg.Planes, std::to_string(s.planeCount), kPlanes, &s.planeCount, 4);
    row(BalancerBasicDlg.Points, std::to_string(s.pointCount), kPoints, &s.pointCount, 4);
    row(BalancerBasicDlg.Measmode, adv_meas_mode_text(s.measMode), kMeasMode, &s.measMode, 4);
    row(MeasDlg.Avg, BalancerAveragesText(s.averages), kAverages, &s.averages, 4);
    row(MeasDlg.Resolution, adv_resolution_text(s.resolution), kResolution, &s.resolution, 4,
        adv_duration_text(s.resolution));
    for (uint32_t p = 0; p < s.pointCount; ++p)
        row(point_label(p), AdvChannelText(s.channels[p]), kChannelBase + static_cast<int>(p), &s.channels[p], 4);
    for (uint32_t k = 0; k < s.planeCount; ++k)
        row(plane_label(k), YesNoText(s.removeTrial[k] != 0), kRemoveTrialBase + static_cast<int>(k),
            &s.removeTrial[k], 1);
    row(MeasDlg.Sampling, BalancerSamplingText(s.sampling), kSampling, &s.sampling, 4);
}

void AdvBalancerDlg::FillSubmenu(int id) {
    if (!submenu) return;
    MyListBox& list = *submenu;
    switch (id) {
    case kPlanes:
        for (uint32_t n = 1; n <= kMaxCount; ++n) AddValueChoice(list, std::to_string(n), n);
        break;
    case kPoints:
        for (uint32_t n = settings_.planeCount; n <= kMaxCount; ++n) AddValueChoice(list, std::to_string(n), n);
        break;
    case kMeasMode:
        AddValueChoice(list, adv_meas_mode_text(1), uint32_t{1});
        AddValueChoice(list, adv_meas_mode_text(0), uint32_t{0});
        break;
    case kAverages: AddBalancerAveragesChoices(list); break;
    case kResolution:
        for (uint32_t n : k2200::whole_multiple_list(1.0f, k2200::params_conditions()))
            AddValueChoice(list, adv_resolution_text(n), n);
        list.AddTextItem(lower_speed_text() + " / " + MeasDlg.User, kFreeEntryId, true);
        break;
    case kSampling: AddBalancerSamplingChoices(list); break;
    default:
        if (id >= kChannelBase && id < kRemoveTrialBase) {
            const uint32_t total = Instrument::Global().GetAcChannelTotal();
            for (uint32_t c = 0; c < total && c <= UINT8_MAX; ++c)
                AddValueChoice(list, AdvChannelText(static_cast<int32_t>(c)), static_cast<int32_t>(c));
            AddValueChoice(list, AdvChannelText(-1), int32_t{-1});
        } else if (id >= kRemoveTrialBase) {
            AddYesNoChoices(list);
        }
        break;
    }
}

void AdvBalancerDlg::ApplyText(const std::string& text, int id) {
    uint32_t* field = nullptr;
    uint32_t max = std::numeric_limits<int32_t>::max();
    switch (id) {
    case kResolution: field = &settings_.resolution; break;
    case kAverages: field = &settings_.averages; break;
    case kPlanes: field = &settings_.planeCount, max = kMaxCount; break;
    case kPoints: field = &settings_.pointCount, max = kMaxCount; break;
    default: return;
    }
    const auto v = typed_count(text, 1, max);
    if (!v) {
        applyRejected = true;
        return;
    }
    *field = *v;
}

void AdvBalancerDlg::ApplyChoice() {
    CopyChoiceToValue();
    AdvBalancerSettings& s = settings_;
    if (s.pointCount >= s.planeCount) return;
    const int id = GetCurCellId();
    if (id == kPlanes)
        s.pointCount = s.planeCount;
    else if (id == kPoints)
        s.planeCount = s.pointCount;
}

std::string AdvBalancerDlg::GetEditText() {
    switch (GetCurCellId()) {
    case kAverages: return std::to_string(std::max<uint32_t>(settings_.averages, 1));
    case kResolution: return std::to_string(settings_.resolution);
    default: return ModalParamDlg::GetEditText();
    }
}

int RunAdvBalancerDialog(AdvBalancerSettings& settings) {
    StatusMessageScope status(k2200::texts::MenuBalancerSettings.BasicSettings);
    AdvBalancerDlg dlg(settings);
    if (!dlg.DoModal()) return 0;
    settings = dlg.GetResult();
    return 1;
}
