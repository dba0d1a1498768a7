#include "ui/paramdlg/TachoSensorDlg.h"

#include <cmath>
#include <cstdlib>

#include "core/text/NumberText.h"
#include "core/texts/CheckedFormat.h"
#include "core/texts/MeasDlgSection.h"
#include "core/texts/TachoSensorDlgSection.h"
#include "settings/store/InstrumentGlobals.h"
#include "ui/dialogs/MsgDlg.h"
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

int precision() { return InstrumentGlobals::Global().precisionParams; }

std::string params_number(double x) { return NumberToText(x, precision(), true, true, true, false); }

std::string min_speed_caption() {
    return k2200::FormatChecked("%s [%s]", "%s [%s]", TachoSensorDlg.MinSpeed, GetSpeedUnitName());
}

std::string edge_text(int32_t edge) {
    if (edge == 0) return TachoSensorDlg.TrigEdgeRising;
    if (edge == 1) return TachoSensorDlg.TrigEdgeFalling;
    return std::string(UnknownValueText);
}

// The C library's reading: what is no number reads as 0.
double lenient_number(const std::string& text) {
    try {
        return k2200::text_to_double(text);
    } catch (...) {
        return 0.0;
    }
}

int32_t lenient_integer(const std::string& text) {
    try {
        return k2200::text_to_int(text);
    } catch (...) {
        return 0;
    }
}

template <class T>
void add_choice(MyListBox& list, const std::string& label, T value) {
    MyListItem item;
    item.label = label;
    item.valueBytes = &value;
    item.valueSize = sizeof value;
    list.AddItem(item);
}

} // namespace

void CSensorTachoDlg::BuildItems() {
    const auto row = [this](const std::string& caption, const std::string& value, int id, void* field,
                            unsigned size) {
        MyListItem item;
        item.label = caption;
        item.value = FormatValueText(id, value);
        item.id = id;
        item.valueAddr = field;
        item.valueSize = size;
        AddItem(item);
    };
    row(TachoSensorDlg.TrigLevel, params_number(tacho.threshold), kTrigLevel, &tacho.threshold,
        sizeof tacho.threshold);
    row(TachoSensorDlg.TrigEdge, edge_text(tacho.edge), kTrigEdge, &tacho.edge, sizeof tacho.edge);
    row(TachoSensorDlg.TachoPulsesPerRotation, NumberToText(tacho.pulsesPerRevolution, 5, true, true, true, false),
        kPulses, &tacho.pulsesPerRevolution, sizeof tacho.pulsesPerRevolution);
    row(TachoSensorDlg.SpeedMul, NumberToText(tacho.speedCoefficient, precision(), true, false, false, false),
        kMultiplier, &tacho.speedCoefficient, sizeof tacho.speedCoefficient);
    row(min_speed_caption(), params_number(tacho.lowestSpeed * GetSpeedUnitFactor()), kMinSpeed,
        &tacho.lowestSpeed, sizeof tacho.lowestSpeed);
}

void CSensorTachoDlg::FillSubmenu(int id) {
    if (!submenu) return;
    const auto free_entry = [this] { submenu->AddTextItem(k2200::texts::MeasDlg.User, kFreeEntryId, true); };
    switch (id) {
    case kMinSpeed:
        add_choice(*submenu, params_number(0.5 * GetSpeedUnitFactor()), 0.5);
        free_entry();
        break;
    case kPulses:
        add_choice(*submenu, "1", 1.0);
        free_entry();
        break;
    case kMultiplier:
        add_choice(*submenu, NumberToText(1.0, precision(), true, false, false, false), 1.0);
        free_entry();
        break;
    case kTrigEdge:
        add_choice(*submenu, edge_text(0), int32_t{0});
        add_choice(*submenu, edge_text(1), int32_t{1});
        break;
    default: break;  // the level opens the editor
    }
}

void CSensorTachoDlg::ApplyText(const std::string& text, int id) {
    switch (id) {
    case kTrigLevel: {
        const float level = static_cast<float>(lenient_number(text));
        if (level <= 0.0f) {
            ShowMustBeGreater(TachoSensorDlg.TrigLevel, text, "0");
        } else if (level > kMaxTriggerLevel) {
            ShowMustBeLessOrEq(TachoSensorDlg.TrigLevel, text, params_number(kMaxTriggerLevel));
            tacho.threshold = kMaxTriggerLevel;
        } else {
            tacho.threshold = level;
        }
        break;
    }
    case kPulses: {
        // The sign is dropped; the value goes through a float as stored.
        const float pulses = static_cast<float>(std::abs(static_cast<int64_t>(lenient_integer(text))));
        if (pulses == 0.0f)
            ShowMustBeGreater(TachoSensorDlg.TachoPulsesPerRotation, text, NumberToText(0, 5, true, true, true, false));
        else
            tacho.pulsesPerRevolution = pulses;
        break;
    }
    case kMinSpeed: {
        const double factor = GetSpeedUnitFactor();
        const double hz = lenient_number(text) / factor;
        constexpr float kLowest = 0.01f;
        if (hz < kLowest)
            ShowMustBeGreaterOrEq(min_speed_caption(), text, params_number(static_cast<double>(kLowest) * factor));
        else
            tacho.lowestSpeed = hz;
        break;
    }
    case kMultiplier:
        RunParamChange([&] {
            const double value = k2200::text_to_double(text);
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
