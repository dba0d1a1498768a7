// The recording's rows of the measurement dialog: the recorder's sampling,
// group, channel switches, length and start condition.
#include <algorithm>
#include <string>
#include <vector>

#include "core/cells/CellMembers.h"
#include "core/numeric/SamplingTables.h"
#include "core/params/ParamsConditions.h"
#include "core/recordings/RecordParamsConditions.h"
#include "core/texts/CommonSection.h"
#include "core/texts/MessagesSection.h"
#include "core/texts/RecordDlgSection.h"
#include "settings/instrument/Instrument.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/paramdlg/GraphDlg.h"
#include "ui/paramdlg/ParamDlgRows.h"
#include "ui/text/CaptionTexts.h"
#include "ui/text/ChannelTexts.h"
#include "ui/text/EnumTexts.h"
#include "ui/text/ParamTexts.h"
#include "ui/text/UnitTexts.h"

using k2200::texts::Common;
using k2200::texts::RecordDlg;

namespace {

// Group 0 gives A and 25 gives Z; the modulo starts over at A for 26, so the character stays a
// capital letter for every number.
std::string group_letter(uint32_t group) { return std::string(1, static_cast<char>('A' + group % 26)); }

// AC inputs a recorder of one group can switch.
uint32_t recorder_ac_count() {
    // The rows and choices index source.acEnabled with numbers below this count, so it is capped
    // at kAcSlots even if a board reports more inputs.
    return std::min<uint32_t>(Instrument::Global().acPerBoard, k2200::SignalSourceSettings::kAcSlots);
}
uint32_t recorder_dc_count() {
    return std::min<uint32_t>(Instrument::Global().dcPerBoard, k2200::SignalSourceSettings::kDcSlots);
}

// The global number of a group's AC input.
int global_ac(uint32_t group, uint32_t index) {
    // Both numbers count from zero: with 4 inputs per board, input 1 of group 2 is 2 * 4 + 1 = 9.
    return static_cast<int>(group * Instrument::Global().acPerBoard + index);
}

// The unit the trigger channel's sensor measures in; empty without one.
std::string trigger_unit_text(const k2200::RecordParams& r) {
    Instrument& instrument = Instrument::Global();
    // The record keeps the trigger channel as a number within its group, while the instrument
    // looks sensors up by global number, hence the conversion. The range test comes before the
    // lookup, so a channel beyond the instrument's total yields the empty text and the level
    // caption ends in "[]".
    const auto channel = static_cast<uint32_t>(global_ac(r.source.group, r.recording.triggerChannel));
    const k2200::Sensor* sensor = channel < instrument.GetAcChannelTotal() ? instrument.GetAcChannel(channel) : nullptr;
    return sensor ? sensor->GetUnit().ToText() : std::string();
}

} // namespace

// Does nothing unless the working record holds recording parameters. Each row is given the address
// and size of its own field inside workingRecord, so the shown text and the edited value come from
// the same place.
void CGraphDialog::AddRecordItems() {
    auto* r = workingRecord.typeParam.Member<k2200::RecordParams>();
    if (!r) return;
    k2200::SignalSourceSettings& source = r->source;
    k2200::RecordSettings& rec = r->recording;
    const auto add = [&](const std::string& caption, const std::string& value, int id, void* field, unsigned size,
                         const std::string& note = {}) {
        AddFieldRow(*this, caption, value, id, field, size, true, note);
    };

    // The sampling rate is signed but the table lookup takes an unsigned one. Without the floor at
    // 0, a stored -1 would be looked up as 4294967295.
    add(ui::RecParamLabelToText(kRecFs), ui::RecSamplingParamValueText(source, kRecFs), kRecFs, &source.fs,
        sizeof source.fs,
        RecordDlg.FrequencyRange + "=" +
            ui::FrequencyValueToText(k2200::fmax_for_fs(static_cast<uint32_t>(std::max(source.fs, 0))), true) +
            ui::GetFrequencyUnitName());
    // A single source normally needs no group row. It still appears when the record names another
    // group, for example one set on a larger instrument, so that the group can be seen and put
    // back to A.
    if (Instrument::Global().sourceCount > 1 || source.group != 0)
        add(RecordDlg.Group, group_letter(source.group), kRecGroup, &source.group, sizeof source.group);
    // All AC rows share the id kRecAc, and the DC rows likewise share kRecDc. What tells one
    // switch from another is the field address, not the id, so code that sees only the id cannot
    // know which input is meant.
    for (uint32_t i = 0; i < recorder_ac_count(); ++i)
        add(ui::ChannelNameToText(global_ac(source.group, i)), ui::OnOffToText(&source.acEnabled[i]), kRecAc,
            &source.acEnabled[i], 1);
    for (uint32_t i = 0; i < recorder_dc_count(); ++i)
        add(ui::DcChannelNameToText(static_cast<int>(source.group * Instrument::Global().dcPerBoard + i)),
            ui::OnOffToText(&source.dcEnabled[i]), kRecDc, &source.dcEnabled[i], 1);
    add(ui::RecParamLabelToText(kRecSpeed), ui::OnOffToText(&source.tachoEnabled), kRecSpeed, &source.tachoEnabled, 1);
    add(ui::RecParamLabelToText(kRecTime), ui::RecParamValueToText(rec, kRecTime), kRecTime, &rec.length,
        sizeof rec.length);
    add(ui::RecParamLabelToText(kRecStart), ui::RecParamValueToText(rec, kRecStart), kRecStart, &rec.triggerMode,
        sizeof rec.triggerMode);
    // The start mode decides which rows follow: free run adds none, an amplitude start adds
    // channel, level and pretrigger, and the remaining mode adds the pretrigger alone.
    if (rec.triggerMode == k2200::QR7_RecorderTrigger::Amplitude) {
        add(ui::RecParamLabelToText(kRecChannel), ui::ChannelNameToText(global_ac(source.group, rec.triggerChannel)),
            kRecChannel, &rec.triggerChannel, sizeof rec.triggerChannel);
        add(ui::RecParamLabelToText(kRecLevel) + " [" + trigger_unit_text(*r) + "]",
            ui::RecParamValueToText(rec, kRecLevel), kRecLevel, &rec.triggerLevel, sizeof rec.triggerLevel);
    }
    if (rec.triggerMode != k2200::QR7_RecorderTrigger::Freerun)
        add(ui::RecParamLabelToText(kRecPretrig), ui::RecParamValueToText(rec, kRecPretrig), kRecPretrig,
            &rec.pretrigger, sizeof rec.pretrigger);
}

// The C++ type of each choice matters as well as its number: rows are registered with the size of
// their field, so a choice must keep that width, such as uint8_t for the trigger channel and float
// for the length.
void CGraphDialog::FillRecordChoices(int id) {
    const auto* r = workingRecord.typeParam.Member<k2200::RecordParams>();
    if (!submenu || !r) return;
    switch (id) {
    case kRecFs:
        // The rates a measurement may be sampled at, highest first.
        for (float rate : k2200::params_conditions().fsList) {
            // The list holds floats while the record keeps whole numbers, so a fraction is dropped
            // here, and the text is made from the converted value that will be stored.
            const auto fs = static_cast<int32_t>(rate);
            AddValueChoice(*submenu, ui::FrequencyIntToText(&fs), fs);
        }
        break;
    case kRecGroup:
        // The lower bound of 1 keeps group A on offer even when the source count is 0.
        for (uint32_t g = 0; g < std::max<uint32_t>(Instrument::Global().sourceCount, 1); ++g)
            AddValueChoice(*submenu, group_letter(g), g);
        break;
    case kRecAc:
    case kRecDc:
    case kRecSpeed:
        AddValueChoice(*submenu, Common.On, true);
        AddValueChoice(*submenu, Common.Off, false);
        break;
    case kRecTime:
        // A length of 0 stands for a recording that runs until it is stopped by hand. Other
        // lengths are typed through the free entry and arrive in ApplyRecordText.
        AddValueChoice(*submenu, RecordDlg.RequiredTimeManuallyStopped, 0.0f);
        AddValueChoice(*submenu, "10", 10.0f);
        AddFreeEntry(*submenu);
        break;
    case kRecStart:
        // The loop runs over the enum's numbers, so a mode numbered above 2 would not be offered
        // until the bound is raised.
        for (int32_t m = 0; m <= 2; ++m) {
            const auto mode = static_cast<k2200::QR7_RecorderTrigger>(m);
            AddValueChoice(*submenu, ui::RecTriggerToText(&mode), mode);
        }
        break;
    case kRecChannel:
        // The caption shows the global channel but the stored value is the number within the
        // group. With 4 inputs per board, input 1 of group 1 is captioned from global number 5 and
        // stored as 1.
        for (uint32_t i = 0; i < recorder_ac_count(); ++i)
            AddValueChoice(*submenu, ui::ChannelNameToText(global_ac(r->source.group, i)), static_cast<uint8_t>(i));
        break;
    case kRecPretrig:
        AddValueChoice(*submenu, ParamsNumberText(0.0), 0.0f);
        AddFreeEntry(*submenu);
        break;
    default: break;
    }
}

// The typed value goes into a copy of the recording settings, and the copy replaces the original
// only after the recorder check accepts it. A refused value therefore leaves the working record as
// it was.
void CGraphDialog::ApplyRecordText(const std::string& text, int id) {
    auto* r = workingRecord.typeParam.Member<k2200::RecordParams>();
    if (!r) return;
    k2200::RecordSettings changed = r->recording;
    const float value = static_cast<float>(LenientNumber(text));
    switch (id) {
    case kRecLevel: changed.triggerLevel = value; break;
    case kRecTime: changed.length = value; break;
    case kRecPretrig: changed.pretrigger = value; break;
    default: return;
    }
    const std::shared_ptr<k2200::ParamsConditions> limits = Instrument::Global().CreateParamsConditions(false);
    // The check works on a copy of the source settings that is never written back, so typing a
    // level, time or pretrigger cannot change the sampling rate, group or switches.
    k2200::SignalSourceSettings source = r->source;
    std::vector<std::string> errors;
    if (k2200::DataCellTypeParam::CheckRecorderParams(source, changed,
                                                      k2200::DataCellTypeParam::MakeRecorderConditions(*limits),
                                                      &errors, false)) {
        r->recording = changed;
        return;
    }
    // Blank messages are removed first so that the box shows no empty lines.
    std::erase_if(errors, [](const std::string& e) { return e.empty(); });
    MsgBoxLines(k2200::texts::Messages.RecordError, errors);
}
