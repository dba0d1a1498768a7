#include "graphs/entry/SpeedEntry.h"

#include <cmath>

#include "core/exceptions/TextConversionError.h"
#include "core/text/Format.h"
#include "core/text/NumberText.h"
#include "core/texts/CommonSection.h"
#include "core/texts/MenuAnalyzerSection.h"
#include "core/texts/MessagesSection.h"
#include "core/texts/SpeedDetectionSection.h"
#include "core/units/UnitConversion.h"
#include "core/units/UnitTable.h"
#include "core/records/MeasHeader.h"
#include "graphs/entry/SmartEntry.h"
#include "processing/peaks/SpeedCandidates.h"
#include "settings/store/InstrumentGlobals.h"
#include "ui/text/NumberFormat.h"
#include "ui/text/StatusTexts.h"
#include "ui/text/UnitTexts.h"
#include "ui/text/ValueTexts.h"

using namespace k2200::texts;

k2200::Unit RunningSpeedEntry::DialogUnit(bool isSpeed, bool linear) {
    const InstrumentGlobals& g = InstrumentGlobals::Global();
    if (!isSpeed) return k2200::Unit(static_cast<uint32_t>(g.frequencyUnit), k2200::kNoPrefix);
    if (linear) return g.GetLinearSpeedUnit();
    return k2200::Unit(static_cast<uint32_t>(g.speedUnit), k2200::kNoPrefix);
}

RunningSpeedEntry::Check RunningSpeedEntry::CheckTypedValue(const std::string& text, const k2200::Unit& unit,
                                                            const std::string& caption, const std::string& prompt) {
    Check out;
    double typed = 0;
    try {
        typed = k2200::text_to_double(text);
    } catch (const k2200::Exceptions::TextConversionError&) {
        return out;
    }
    out.value = std::fabs(typed);
    const k2200::Unit hz(k2200::kUnitHertz, k2200::kNoPrefix), ms(k2200::kUnitMeterPerSecond, k2200::kNoPrefix);
    double factor = 1, offset = 0;
    double limit = 0;
    std::string lead;
    k2200::Unit target;
    if (k2200::get_conversion(unit, hz, factor, offset)) {
        limit = kMaxHz;
        lead = caption;
        target = hz;
    } else if (k2200::get_conversion(unit, ms, factor, offset)) {
        limit = kMaxMetresPerSecond;
        lead = prompt;
        target = ms;
    } else {
        out.accepted = true; // nothing to check against
        return out;
    }
    if (out.value * factor + offset <= limit) {
        out.accepted = true;
        return out;
    }
    double back = 1, backOffset = 0;
    k2200::get_conversion(target, unit, back, backOffset);
    const std::string limitText = ui::NumberToText(limit * back + backOffset, 3, true, false, false, false) + " " +
                                  ui::UnitToText(&unit);
    if (!lead.empty() && !limitText.empty())
        out.message = k2200::format("%s: %s %s", lead.c_str(), Messages.MustBeLessOrEq.c_str(), limitText.c_str());
    return out;
}

bool RunningSpeedEntry::EnterValue(bool isSpeed, bool linear, k2200::ValueWithUnit& value, bool showWarning) {
    const std::string caption = !isSpeed ? Common.LineFrequency : linear ? Common.LinearSpeed : Common.Speed;
    const std::string prompt =
        !isSpeed ? SpeedDetection.EnterLineFreq : linear ? MenuAnalyzer.EnterLinearSpeed : MenuAnalyzer.EnterSpeed;
    const k2200::Unit unit = DialogUnit(isSpeed, linear);
    const std::string title = k2200::format("%s [%s]", prompt.c_str(), ui::UnitToText(&unit).c_str());
    const std::string hint = isSpeed && showWarning ? SpeedDetection.EnterSpeedWarning : std::string();
    for (;;) {
        const auto typed = smart::Dialogs().TypeText(title, "", 0, 1, hint);
        if (!typed) return false;
        const Check c = CheckTypedValue(*typed, unit, caption, MenuAnalyzer.EnterLinearSpeed);
        if (c.accepted) {
            value.Set(c.value, unit);
            return true;
        }
        // Unreadable text or a value over the limit: the dialog opens again.
        if (!c.message.empty()) smart::Dialogs().ShowError(Messages.Error, c.message);
    }
}

bool RunningSpeedEntry::SelectCandidate(bool isSpeed, bool linear, k2200::ValueWithUnit& value, bool& measured,
                                        const std::vector<double>& candidates) {
    const std::string title = isSpeed ? k2200::format("%s [%s]", SpeedDetection.SpeedEntryRequired.c_str(),
                                                      ui::GetSpeedUnitName().c_str())
                                      : k2200::format("%s [%s]", SpeedDetection.LineFreqEntryRequired.c_str(),
                                                      ui::GetFrequencyUnitName().c_str());
    std::vector<std::string> items;
    for (double hz : candidates)
        items.push_back(isSpeed ? ui::SpeedToText(hz, InstrumentGlobals::Global().precisionGraph, false)
                                : ui::FrequencyToText(hz, 3, false));
    items.push_back(Common.ManualEntry);
    const auto chosen = smart::Dialogs().Select(title, items, 0);
    if (!chosen) return false;
    measured = false;
    if (*chosen >= 0 && static_cast<size_t>(*chosen) < candidates.size()) {
        value.Set(candidates[static_cast<size_t>(*chosen)], k2200::Unit(k2200::kUnitHertz, k2200::kNoPrefix));
        return true;
    }
    value.Reset();
    return EnterValue(isSpeed, linear, value, true);
}

bool RunningSpeedEntry::Evaluate(bool isSpeed, bool linear, const DetectionRecord& record, k2200::ValueWithUnit& value,
                                 bool& measured) {
    if (!record.present) return false;
    const bool unusable = (record.statusFlags & k2200::MS_LOW_SPEED) != 0 || (record.isStatic && record.headerSpeed == 0);
    bool warning = true;
    if (!unusable && record.statusFlags == 0) {
        if (isSpeed && record.headerSpeed > 0) {
            value.Set(record.headerSpeed, k2200::Unit(k2200::kUnitHertz, k2200::kNoPrefix));
            measured = true;
            return true;
        }
        if (!record.isSpectrum) return false;
        const std::vector<double> candidates = SpeedCandidates(
            record.values, record.count, record.lineSpacing, InstrumentGlobals::Global().peakSchema, record.window);
        return SelectCandidate(isSpeed, linear, value, measured, candidates);
    }
    if (unusable) {
        smart::Dialogs().ShowError(SpeedDetection.SpeedCouldNotBeMeasured, "");
        warning = false;
    } else {
        const std::string& title =
            isSpeed ? SpeedDetection.SpeedCouldNotBeDetected : SpeedDetection.LineFreqCouldNotBeDetected;
        smart::Dialogs().ShowError(title, ui::StatusFlagsToText(record.statusFlags, record.statusDetails));
    }
    measured = false;
    value.Reset();
    return EnterValue(isSpeed, linear, value, warning);
}
