/*
 * Edits the trigger and run-up settings that the instrument's source slots share.
 * RunMeasSettingsDialog loads the block of slot 0 into the dialog, whose rows point straight at
 * the placeOpt fields of its private copy, block_. The ms accessors read and write those same
 * fields under readable names, so a row's field and its accessor must stay paired. Choices come
 * from FillSubmenu and typed values pass through ApplyText, and nothing reaches the slots or the
 * settings store until the dialog is accepted.
 */
#include "ui/paramdlg/MeasSettingsDlg.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/params/LimitLists.h"
#include "core/params/ParamsConditions.h"
#include "core/sensors/Sensor.h"
#include "core/texts/CheckedFormat.h"
#include "core/texts/CommonSection.h"
#include "core/texts/MeasDlgSection.h"
#include "core/texts/TrigDlgSection.h"
#include "settings/instrument/Instrument.h"
#include "settings/instrument/SourceSlot.h"
#include "settings/store/InstrumentGlobals.h"
#include "settings/store/ModuleSettings.h"
#include "settings/store/SettingsStore.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/paramdlg/ParamDlgRows.h"
#include "ui/text/NumberFormat.h"
#include "ui/text/UnitTexts.h"

using ui::UnknownValueText;
using ui::GetSpeedUnitName;
using ui::GetSpeedUnitFactor;

using k2200::texts::MeasDlg;
using k2200::texts::TrigDlg;
namespace ms = meas_settings;

namespace {

const std::string& trigger_text(int32_t v) {
    // The text is returned by reference, so the fallback has to be static to outlive the call.
    static const std::string unknown(UnknownValueText);
    switch (v) {
    case 0: return TrigDlg.TriggerFreerun;
    case 1: return TrigDlg.TriggerExternal;
    case 2: return TrigDlg.TriggerManual;
    case 3: return TrigDlg.TriggerAmplitude;
    case 4: return TrigDlg.TriggerTacho;
    case 5: return TrigDlg.TriggerManualSequential;
    default: return unknown;
    }
}

const std::string& runup_text(int32_t v) {
    static const std::string unknown(UnknownValueText);
    const std::string* texts[] = {&TrigDlg.RunupModeAsap, &TrigDlg.RunupModeManual, &TrigDlg.RunupModeSpeed,
                                  &TrigDlg.RunupModeTime, &TrigDlg.RunupModeTimeOrSpeed, &TrigDlg.RunupModeAsapAll};
    // The bound of 6 must match both the table above and the loop in FillSubmenu; a number outside
    // it shows the unknown text instead of reading past the table.
    return v >= 0 && v < 6 ? *texts[v] : unknown;
}

const std::string& mode_text(int32_t v) {
    static const std::string unknown(UnknownValueText);
    return v == 0 ? TrigDlg.TrigmodeSingle : v == 1 ? TrigDlg.TrigmodeRetrig : unknown;
}

const std::string& yes_no(bool v) { return v ? k2200::texts::Common.Yes : k2200::texts::Common.No; }

std::string channel_text(uint8_t channel) {
    // Channels are stored from 0 and shown from 1, after 4 channels for each step of the module
    // offset: offset 1 and channel 2 show as 1 * 4 + 2 + 1 = 7.
    return std::to_string(InstrumentGlobals::Global().modulOffset * 4 + channel + 1);
}

std::string speed_caption(const std::string& name) { return name + " [" + GetSpeedUnitName() + "]"; }

} // namespace

void CMeasSettingsDialog::Load(const k2200::PlaceOptions& block, SourceSlot* firstSlot, uint32_t sources,
                               uint32_t acPerBoard) {
    block_ = block;
    // The slot is only borrowed, and must outlive the dialog because LevelCaption reads its
    // sensors. Null is allowed and makes the unit "-".
    firstSlot_ = firstSlot;
    sources_ = sources;
    acPerBoard_ = acPerBoard;
}

std::string CMeasSettingsDialog::LevelCaption(const std::string& name) const {
    // The trigger channel (placeOpt5) of slot 0.
    const k2200::Sensor* sensor = firstSlot_ ? firstSlot_->GetAcChannel(block_.placeOpt5) : nullptr;
    // The unit is read from the sensor on the channel currently in block_, so the level and
    // hysteresis captions follow a newly chosen trigger channel once the rows are rebuilt.
    return k2200::FormatChecked("%s [%s]", "%s [%s]", name, sensor ? sensor->unit.ToText() : std::string("-"));
}

void CMeasSettingsDialog::BuildItems() {
    k2200::PlaceOptions& o = block_;
    // With several sources one source's channel cannot trigger the others.
    if (sources_ > 1 && ms::Trig(o) == 3) ms::Trig(o) = 0;
    const auto row = [this](const std::string& caption, const std::string& value, int id, void* field,
                            unsigned size, bool enabled) {
        AddFieldRow(*this, caption, value, id, field, size, enabled);
    };
    // Speeds are stored in a base unit, multiplied by this factor for display and divided by it in
    // ApplyText. With a factor of 60, a stored 25 shows as 1500, and typing 1500 stores 25 again.
    const double factor = GetSpeedUnitFactor();
    const int32_t runup = ms::RunupMode(o);
    const int32_t trig = ms::Trig(o);
    const bool tacho = ms::UseAmplTacho(o) != 0;
    row(TrigDlg.AnalyzerTriggerMode, mode_text(ms::TrigMode(o)), kAnalyzerMode, &o.placeOpt1, 4, true);
    row(TrigDlg.RunupTriggerMode, runup_text(runup), kRunupMode, &o.placeOpt6, 4, true);
    // Run-up mode 4 reacts to time or speed, so it enables both step rows; mode 2 enables only the
    // speed step and mode 3 only the time step.
    row(k2200::FormatChecked(TrigDlg.RunupSpeed, "Speed Change[%s]", GetSpeedUnitName()),
        ParamsNumberText(ms::RunupSpeed(o) * factor), kSpeedChange, &o.placeOpt7, 4, runup == 2 || runup == 4);
    row(TrigDlg.RunupTime, ParamsNumberText(ms::RunupTime(o)), kTimeChange, &o.placeOpt8, 4, runup == 3 || runup == 4);
    // A minimum of 0 and a maximum of FLT_MAX mean that no limit is set. The exact comparisons
    // work because FillSubmenu stores these very constants, and they are made on the stored value,
    // before the unit factor is applied.
    const float minSpeed = ms::RunupMinSpeed(o);
    row(speed_caption(TrigDlg.RunupMinimumSpeed), minSpeed == 0.0f ? MeasDlg.Undef : ParamsNumberText(minSpeed * factor),
        kMinSpeed, &o.placeOpt13, 4, true);
    const float maxSpeed = ms::RunupMaxSpeed(o);
    row(speed_caption(TrigDlg.RunupMaximumSpeed), maxSpeed == FLT_MAX ? MeasDlg.Undef : ParamsNumberText(maxSpeed * factor),
        kMaxSpeed, &o.placeOpt14, 4, true);
    row(TrigDlg.Trigger, trigger_text(trig), kTrigger, &o.placeOpt2, 4, true);
    // Amplitude settings refer to one source's channel, so they are left out with several sources.
    // Channel and level serve both the amplitude trigger and the amplitude tacho, hysteresis only
    // the tacho, and negative averaging only the trigger.
    if (sources_ <= 1) {
        row(TrigDlg.UseAmplTacho, yes_no(tacho), kUseAmplTacho, &o.placeOpt11, 1, true);
        const bool amplitude = trig == 3 || tacho;
        row(TrigDlg.TresholdChannel, channel_text(ms::ThresholdChannel(o)), kChannel, &o.placeOpt5, 1, amplitude);
        row(LevelCaption(TrigDlg.TresholdLevel), ParamsNumberText(ms::ThresholdLevel(o)), kLevel, &o.placeOpt4, 4, amplitude);
        row(LevelCaption(TrigDlg.AmplTachoHysteresis), ParamsNumberText(ms::AmplTachoHysteresis(o)), kHysteresis,
            &o.placeOpt12, 4, tacho);
        row(TrigDlg.NegativeAveraging, yes_no(ms::NegAveraging(o) != 0), kNegAveraging, &o.placeOpt15, 1, trig == 3);
    }
    row(TrigDlg.Pretrig, std::to_string(ms::Pretrig(o)), kPretrig, &o.placeOpt3, 4, trig != 0);
}

void CMeasSettingsDialog::FillSubmenu(int id) {
    if (!submenu) return;
    switch (id) {
    case kAnalyzerMode:
        AddValueChoice(*submenu, mode_text(1), int32_t{1});
        AddValueChoice(*submenu, mode_text(0), int32_t{0});
        break;
    case kRunupMode:
        for (int32_t v = 0; v < 6; ++v) AddValueChoice(*submenu, runup_text(v), v);
        break;
    case kTrigger:
        // The list sets the display order, which puts the two manual modes next to each other.
        // Amplitude (3) is withheld from two sources upwards, matching the reset in BuildItems.
        for (int32_t v : {0, 1, 2, 5, 3, 4})
            if (v != 3 || sources_ < 2) AddValueChoice(*submenu, trigger_text(v), v);
        break;
    case kPretrig:
        for (int32_t v : {100, 50, 25, 10, 0, -10, -25, -50, -100}) AddValueChoice(*submenu, std::to_string(v), v);
        AddFreeEntry(*submenu);
        break;
    case kChannel:
        // The channel is stored in one byte; without the bound of 256, channel 256 would be stored
        // as 0.
        for (uint32_t c = 0; c < acPerBoard_ && c < 256; ++c)
            AddValueChoice(*submenu, channel_text(static_cast<uint8_t>(c)), static_cast<uint8_t>(c));
        break;
    case kMinSpeed:
        AddValueChoice(*submenu, MeasDlg.Undef, 0.0f);
        AddFreeEntry(*submenu);
        break;
    case kMaxSpeed:
        AddValueChoice(*submenu, MeasDlg.Undef, FLT_MAX);
        AddFreeEntry(*submenu);
        break;
    case kUseAmplTacho:
    case kNegAveraging:
        AddValueChoice(*submenu, yes_no(true), uint8_t{1});
        AddValueChoice(*submenu, yes_no(false), uint8_t{0});
        break;
    default: break;
    }
}

// These rows are typed directly. Pretrigger and the two speed limits also accept typed values, but
// through the free entry of their choice lists, so ApplyText has to handle them too.
bool CMeasSettingsDialog::IsTextEntry(int id) {
    return id == kLevel || id == kSpeedChange || id == kTimeChange || id == kHysteresis;
}

void CMeasSettingsDialog::ApplyText(const std::string& text, int id) {
    k2200::PlaceOptions& o = block_;
    const double factor = GetSpeedUnitFactor();
    // The instrument's limits live in the global conditions record.
    const k2200::ParamsConditions& limits = k2200::params_conditions();
    switch (id) {
    case kPretrig: {
        int64_t v = 0;
        // Text that fails the integer check leaves the old value. The 32-bit bounds given here
        // also make the later cast to int32_t lossless, whatever the instrument's own limits are.
        if (!TypedInteger(TrigDlg.Pretrig, text, INT32_MIN, INT32_MAX, v)) break;
        if (v < limits.pretrigMin)
            ShowMustBeGreaterOrEq(TrigDlg.Pretrig, text, std::to_string(limits.pretrigMin));
        else if (v > limits.pretrigMax)
            ShowMustBeLessOrEq(TrigDlg.Pretrig, text, std::to_string(limits.pretrigMax));
        else
            ms::Pretrig(o) = static_cast<int32_t>(v);
        break;
    }
    case kLevel: ms::ThresholdLevel(o) = static_cast<float>(LenientNumber(text)); break;
    case kSpeedChange:
        // The sign is dropped and a step that is too small is raised to the minimum without a
        // message, unlike the pretrigger, which is refused. With a factor of 60, typing -120 gives
        // 2, or the minimum if that is larger.
        ms::RunupSpeed(o) = std::max(static_cast<float>(std::fabs(LenientNumber(text)) / factor), limits.runupSpeedStepMin);
        break;
    case kTimeChange:
        ms::RunupTime(o) = std::max(static_cast<float>(std::fabs(LenientNumber(text))), limits.runupTimeStepMin);
        break;
    case kMinSpeed:
    case kMaxSpeed: {
        // The value stays a double until it has passed the range test, because converting one
        // beyond FLT_MAX to float is undefined. The bound in the message is multiplied by the
        // factor again, so the user reads it in the unit they typed.
        const double hz = LenientNumber(text) / factor;
        const std::string caption =
            speed_caption(id == kMinSpeed ? TrigDlg.RunupMinimumSpeed : TrigDlg.RunupMaximumSpeed);
        if (hz > FLT_MAX)
            ShowMustBeLessOrEq(caption, text, k2200::format_limit_bound(FLT_MAX * factor));
        else if (hz < 0)
            ShowMustBeGreaterOrEq(caption, text, "0");
        else if (id == kMinSpeed)
            ms::SetRunupMinSpeed(o, static_cast<float>(hz));
        else
            ms::RunupMaxSpeed(o) = static_cast<float>(hz);
        break;
    }
    case kHysteresis: {
        const double v = LenientNumber(text);
        // Zero is refused as well as negative numbers, and the previous hysteresis then stays.
        if (v > 0)
            ms::AmplTachoHysteresis(o) = static_cast<float>(v);
        else
            ShowMustBeGreater(TrigDlg.AmplTachoHysteresis, text, "0");
        break;
    }
    default: break;
    }
}

// Returns false, with nothing stored, when slot 0 does not exist or the dialog is cancelled. The
// values shown are those of slot 0; on acceptance they replace whatever the other counted slots
// held.
bool RunMeasSettingsDialog() {
    Instrument& instrument = Instrument::Global();
    SourceSlot* first = instrument.GetSlot(0);
    if (!first) return false;
    CMeasSettingsDialog dlg;
    dlg.Load(first->settings.pointOptions, first, instrument.sourceCount, instrument.acPerBoard);
    if (!dlg.DoModal()) return false;
    // Every counted slot gets the same block.
    const bool multiplexed = ModuleSettings::Global().multiplexer.dcAndTachoMultiplexed;
    // With multiplexing every source is counted, otherwise no more than there are boards: 8
    // sources on 2 boards give 8 or 2 slots. The loop runs at least once, so slot 0 is updated
    // even if a count is 0.
    const uint32_t count = std::min(instrument.sourceCount, multiplexed ? instrument.sourceCount : instrument.boardCount);
    for (uint32_t i = 0; i < std::max<uint32_t>(count, 1); ++i)
        if (SourceSlot* slot = instrument.GetSlot(i)) slot->settings.pointOptions = dlg.Block();
    // Saving comes after the loop so that the store sees the new block in all the updated slots.
    SettingsStore::Global().SaveMeasSettings();
    return true;
}
