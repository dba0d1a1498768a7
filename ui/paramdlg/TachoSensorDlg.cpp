/*
 * Builds the rows for editing a tacho input and turns menu choices and typed text back into the
 * working copy tacho. BuildItems ties each row to a field of that copy, FillSubmenu offers ready
 * values, and ApplyText checks typed text before it writes. RunTachoSensorDialog copies the record
 * in, runs the dialog and copies it back only when DoModal succeeds. The lowest speed is stored
 * without the unit factor, so it is multiplied for display and divided again when typed.
 */
#include "ui/paramdlg/TachoSensorDlg.h"

#include <cmath>
#include <cstdlib>

#include "core/params/ParamsConditions.h"
#include "core/text/NumberText.h"
#include "core/texts/CheckedFormat.h"
#include "core/texts/MeasDlgSection.h"
#include "core/texts/TachoSensorDlgSection.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/paramdlg/ParamDlgRows.h"
#include "ui/paramdlg/ParamErrors.h"
#include "ui/text/EnumTexts.h"
#include "ui/text/NumberFormat.h"
#include "ui/text/UnitTexts.h"

using ui::NumberToText;
using ui::UnknownValueText;
using ui::GetSpeedUnitName;
using ui::GetSpeedUnitFactor;

using k2200::texts::TachoSensorDlg;

namespace {

// Serves both the row and its error message, so the two name the same unit.
std::string min_speed_caption() {
    return k2200::FormatChecked("%s [%s]", "%s [%s]", TachoSensorDlg.MinSpeed, GetSpeedUnitName());
}

// A value other than 0 or 1 is shown as unknown instead of being taken for one of the edges.
std::string edge_text(int32_t edge) {
    if (edge == 0) return TachoSensorDlg.TrigEdgeRising;
    if (edge == 1) return TachoSensorDlg.TrigEdgeFalling;
    return std::string(UnknownValueText);
}

} // namespace

void CSensorTachoDlg::BuildItems() {
    const auto row = [this](const std::string& caption, const std::string& value, int id, void* field,
                            unsigned size) { AddFieldRow(*this, caption, value, id, field, size); };
    row(TachoSensorDlg.TrigLevel, ParamsNumberText(tacho.threshold), kTrigLevel, &tacho.threshold,
        sizeof tacho.threshold);
    row(TachoSensorDlg.TrigEdge, edge_text(tacho.edge), kTrigEdge, &tacho.edge, sizeof tacho.edge);
    row(TachoSensorDlg.TachoPulsesPerRotation, NumberToText(tacho.pulsesPerRevolution, 5, true, true, true, false),
        kPulses, &tacho.pulsesPerRevolution, sizeof tacho.pulsesPerRevolution);
    row(TachoSensorDlg.SpeedMul, NumberToText(tacho.speedCoefficient, ParamsPrecision(), true, false, false, false),
        kMultiplier, &tacho.speedCoefficient, sizeof tacho.speedCoefficient);
    // The text is scaled but the address is that of the unscaled field: with a factor of 60, a
    // stored 0.5 is shown as 30.
    row(min_speed_caption(), ParamsNumberText(tacho.lowestSpeed * GetSpeedUnitFactor()), kMinSpeed,
        &tacho.lowestSpeed, sizeof tacho.lowestSpeed);
}

void CSensorTachoDlg::FillSubmenu(int id) {
    if (!submenu) return;
    switch (id) {
    case kMinSpeed:
        // Only the name is scaled; the value stays 0.5 because the field is stored without the
        // factor.
        AddValueChoice(*submenu, ParamsNumberText(0.5 * GetSpeedUnitFactor()), 0.5);
        AddFreeEntry(*submenu);
        break;
    case kPulses:
        AddValueChoice(*submenu, "1", 1.0);
        AddFreeEntry(*submenu);
        break;
    case kMultiplier:
        AddValueChoice(*submenu, NumberToText(1.0, ParamsPrecision(), true, false, false, false), 1.0);
        AddFreeEntry(*submenu);
        break;
    case kTrigEdge:
        AddValueChoice(*submenu, edge_text(0), int32_t{0});
        AddValueChoice(*submenu, edge_text(1), int32_t{1});
        break;
    default: break;  // the level opens the editor
    }
}

// The edge has no case here because it is picked from its two menu choices and never typed.
void CSensorTachoDlg::ApplyText(const std::string& text, int id) {
    switch (id) {
    case kTrigLevel: {
        // Narrowed to float before the comparison, so that typing exactly the limit is not refused
        // over digits a float cannot hold.
        const float level = static_cast<float>(LenientNumber(text));
        const float maxLevel = k2200::params_conditions().maxTriggerLevel;
        if (level <= 0.0f) {
            ShowMustBeGreater(TachoSensorDlg.TrigLevel, text, "0");
        } else if (level > maxLevel) {
            ShowMustBeLessOrEq(TachoSensorDlg.TrigLevel, text, ParamsNumberText(maxLevel));
            // Too high a level is reported and then replaced by the limit, while a level of zero
            // or less leaves the old one in place. With a limit of 5, typing 7 stores 5 and typing
            // 0 changes nothing.
            tacho.threshold = maxLevel;
        } else {
            tacho.threshold = level;
        }
        break;
    }
    case kPulses: {
        // The sign is dropped; the value goes through a float as stored.
        int64_t typed = 0;
        if (!TypedInteger(TachoSensorDlg.TachoPulsesPerRotation, text, INT32_MIN, INT32_MAX, typed)) break;
        // The 64-bit absolute value also holds the magnitude of INT32_MIN. Typing -4 stores 4, and
        // above 16777216 the float rounds odd numbers.
        const float pulses = static_cast<float>(std::llabs(typed));
        if (pulses == 0.0f)
            ShowMustBeGreater(TachoSensorDlg.TachoPulsesPerRotation, text, NumberToText(0, 5, true, true, true, false));
        else
            tacho.pulsesPerRevolution = pulses;
        break;
    }
    case kMinSpeed: {
        const double factor = GetSpeedUnitFactor();
        const double hz = LenientNumber(text) / factor;
        constexpr float kLowest = 0.01f;
        // Compared in the stored unit, then scaled back for the message: with a factor of 60 the
        // limit reads 0.6. As a float, 0.01 lies just below the double 0.01, so a typed 0.01 at
        // factor 1 passes.
        if (hz < kLowest)
            ShowMustBeGreaterOrEq(min_speed_caption(), text, ParamsNumberText(static_cast<double>(kLowest) * factor));
        else
            tacho.lowestSpeed = hz;
        break;
    }
    case kMultiplier:
        RunParamChange([&] {
            const double value = k2200::text_to_double(text);
            // Accepts values above 0 up to and including kMaxMultiplier; both refusals keep the
            // old coefficient.
            if (value <= 0.0)
                ShowMustBeGreater(TachoSensorDlg.SpeedMul, text, "0");
            else if (value > kMaxMultiplier)
                ShowInvalidValue(TachoSensorDlg.SpeedMul, text);
            else
                tacho.speedCoefficient = value;
        });
        break;
    default: break;
    }
}

int RunTachoSensorDialog(k2200::TachoSettings& record, EditStates* changes) {
    CSensorTachoDlg dlg;
    dlg.SetTacho(record);
    dlg.multiState = changes;
    if (!dlg.DoModal()) return 0;
    record = dlg.tacho;
    return 1;
}
