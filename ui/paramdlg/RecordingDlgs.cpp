/*
 * Shows the properties of a recording as read-only text rows and edits the settings of a WAV
 * export. RecordingPropertiesOf copies a setup into a plain value struct, and SetData must hand
 * that struct over before DoModal, because BuildItems reads only the stored members. The export
 * dialog works on its own settings_: BuildItems shows them, FillSubmenu offers values, and
 * ApplyChoice or ApplyText writes the answer back. The range row is treated apart throughout,
 * since it stands for two fields where the other rows stand for one.
 */
#include "ui/paramdlg/RecordingDlgs.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/numeric/SamplingTables.h"
#include "core/recordings/ProjectRecorder.h"
#include "core/texts/CheckedFormat.h"
#include "core/texts/CommonSection.h"
#include "core/texts/MeasDlgSection.h"
#include "core/texts/MenuSensorsSection.h"
#include "core/texts/RecordDlgSection.h"
#include "core/texts/RecorderSection.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/paramdlg/ParamDlgRows.h"
#include "ui/text/ChannelTexts.h"
#include "ui/text/DateTexts.h"
#include "ui/text/NumberFormat.h"
#include "ui/text/SensorTexts.h"
#include "ui/text/UnitTexts.h"
#include "ui/widgets/MyStatusBar.h"

using k2200::texts::RecordDlg;

namespace {

// A range choice: its kind and volts together.
struct RangeChoice {
    // 0 is a fixed range in volts, 1 is "max" and 2 is "auto"; volts counts only for 0.
    int32_t type;
    double volts;
};

// Hours are not wrapped into days, and a negative length counts as 0. For example 3725 s gives
// "01:02:05" and 360000 s gives "100:00:00".
std::string length_text(int64_t seconds) {
    if (seconds < 0) seconds = 0;
    char text[64];
    std::snprintf(text, sizeof text, "%02lld:%02d:%02d", static_cast<long long>(seconds / 3600),
                  static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    return text;
}

// The sensor description appears only for a channel that is on; an off channel shows the off text
// alone.
std::string on_with(bool on, const std::string& description) {
    return on ? OnOffText(true) + "/" + description : OnOffText(false);
}

std::string factor_text(double v) { return DigitsText(v, 3); }

} // namespace

std::string WavRangeText(int32_t type, double volts) {
    // A fixed range without positive volts falls through to the last line, so (0, 0.0) reads
    // "auto" just as kind 2 does.
    if (type == 0 && volts > 0) return DigitsText(volts, 3);
    return type == 1 ? "max" : "auto";
}

// ---- properties ----

void RecPropertiesDlg::SetData(const RecordingProperties* properties, int64_t lengthSeconds, bool lostTriggers) {
    readOnly = true;
    // Null leaves properties_ as it was, which in a fresh dialog means the defaults: fs 0, no
    // start time and all channels off.
    if (properties) properties_ = *properties;
    length_ = lengthSeconds;
    lostTriggers_ = lostTriggers;
}

void RecPropertiesDlg::BuildItems() {
    // The rows share one id and carry no value address, as nothing here is edited. A row that
    // could be edited would need its own id and field.
    const auto row = [this](const std::string& caption, const std::string& value, const std::string& unit = {}) {
        AddFieldRow(*this, caption, value, kRowId, nullptr, 0, true, unit);
    };
    // Exactly 0 seconds means there is nothing to describe, so the "no data" row stands alone and
    // the properties are not read.
    if (length_ == 0) return row(RecordDlg.NoData, std::string());
    const RecordingProperties& p = properties_;
    const std::string unit = ui::GetFrequencyUnitName();
    // A negative fs is turned into 0 before the cast; converted directly it would become a huge
    // unsigned rate.
    const uint32_t fmax = k2200::fmax_for_fs(p.fs > 0 ? static_cast<uint32_t>(p.fs) : 0u);
    row(k2200::FormatChecked("%s [%s]", "%s [%s]", k2200::texts::MeasDlg.SamplingFreq, unit),
        FrequencyInUnitText(p.fs),
        k2200::FormatChecked("%s=%s%s", "%s=%s%s", RecordDlg.FrequencyRange,
                             FrequencyInUnitText(static_cast<int32_t>(fmax)), unit));
    if (p.start != 0) {
        row(RecordDlg.Date, ui::FileTimeToDateText(p.start));
        row(RecordDlg.Time, ui::FileTimeToTimeText(p.start));
    }
    row(RecordDlg.Length, length_text(length_));
    // The loop index is both the channel number for the name and the index into the on flags and
    // sensors, so the arrays must keep channel order.
    for (int c = 0; c < 4; ++c)
        row(ui::AcBoardChannelNameToText(c, p.board),
            on_with(p.acOn[c], ui::SensorAcToText(p.acSensors[c], nullptr, false)));
    for (int c = 0; c < 4; ++c)
        row(ui::DcBoardChannelNameToText(c, p.board), on_with(p.dcOn[c], ui::SensorDcToText(p.dcChannels[c], false)));
    row(k2200::texts::Common.Speed, OnOffText(p.speedOn));
    if (lostTriggers_) row(RecordDlg.TrigsLost, std::string());
}

RecordingProperties RecordingPropertiesOf(const k2200::ProjectRecorder& record) {
    return RecordingPropertiesOf(record.GetHeader().setup);
}

// Arrays are copied by value, so the result stays valid after the setup is gone. The overload for
// a stored recording passes its header's setup through here, which keeps both sources alike.
RecordingProperties RecordingPropertiesOf(const k2200::SignalSourceSetup& setup) {
    RecordingProperties p;
    p.fs = setup.settings.fs;
    p.start = setup.startTime;
    p.board = uint8_t(setup.settings.group);
    p.acOn = setup.settings.acEnabled;
    p.dcOn = setup.settings.dcEnabled;
    p.speedOn = setup.settings.tachoEnabled;
    p.acSensors = setup.sensors;
    p.dcChannels = setup.dcChannels;
    return p;
}

void ShowRecordingProperties(const std::string& name, const RecordingProperties* properties,
                             int64_t lengthSeconds, bool lostTriggers) {
    // A named local, so it lives until DoModal has returned; an unnamed temporary would be
    // destroyed before the dialog opens.
    StatusMessageScope status(name);
    RecPropertiesDlg dlg;
    dlg.SetData(properties, lengthSeconds, lostTriggers);
    dlg.DoModal();
}

// ---- WAV export ----

void WavExportDlg::BuildItems() {
    WavExportSettings& s = settings_;
    // Row ids run on from kFirstAc, so id 6 is s.ac[2], captioned with number 3. kFirstAc has to
    // stay the highest fixed id, because FillSubmenu takes any id from there up as an AC factor.
    for (size_t i = 0; i < s.ac.size(); ++i)
        AddFieldRow(*this, k2200::texts::MenuSensors.Ac + std::to_string(i + 1), factor_text(s.ac[i]),
                    kFirstAc + static_cast<int>(i), &s.ac[i], sizeof(double));
    AddFieldRow(*this, k2200::texts::MenuSensors.TachoExternal, OnOffText(s.tacho), kTacho, &s.tacho, 1);
    AddFieldRow(*this, k2200::texts::Recorder.Mixer, OnOffText(s.mixer), kMixer, &s.mixer, 1);
    // No field address is given: one choice sets both rangeType and rangeValue, which a copy into
    // a single field cannot do.
    AddFieldRow(*this, k2200::texts::Recorder.Range + " [V]", WavRangeText(s.rangeType, s.rangeValue), kRange,
                nullptr, 0);
}

void WavExportDlg::FillSubmenu(int id) {
    if (!submenu) return;
    MyListBox& list = *submenu;
    if (id == kRange) {
        AddValueChoice(list, WavRangeText(0, 1.5), RangeChoice{0, 1.5});
        AddValueChoice(list, WavRangeText(1, 0), RangeChoice{1, 0.0});
        AddValueChoice(list, WavRangeText(2, 0), RangeChoice{2, 0.0});
        AddFreeEntry(list);
    } else if (id == kTacho || id == kMixer) {
        AddOnOffChoices(list);
    } else if (id >= kFirstAc) {
        AddValueChoice(list, factor_text(1.0), 1.0);
        AddValueChoice(list, factor_text(0.0), 0.0);
        AddFreeEntry(list);
    }
}

// Starts from the last row, where FillSubmenu puts the free entry, and moves only if an offered
// range matches. A fixed 1.5 V selects the first row, while a typed 2.0 V matches none and stays
// on the free entry.
void WavExportDlg::SelectCurrentChoice(int id) {
    if (id != kRange || !submenu) return ModalParamDlg::SelectCurrentChoice(id);
    // The range is two fields: kind, and the volts of a fixed range.
    unsigned index = submenu->GetCount() > 0 ? submenu->GetCount() - 1 : 0;
    for (unsigned i = 0; i < submenu->GetCount(); ++i) {
        const void* bytes = submenu->GetValueBytes(i);
        // The size is checked before the copy, so a row holding some other value is not read as a
        // RangeChoice.
        if (!bytes || submenu->GetValueSize(i) != sizeof(RangeChoice)) continue;
        RangeChoice c{};
        std::memcpy(&c, bytes, sizeof c);
        // Volts are compared only for a fixed range, since rangeValue may still hold old volts
        // under "max" or "auto". Fields are compared singly because padding bytes between them may
        // differ.
        if (c.type == settings_.rangeType && (c.type != 0 || c.volts == settings_.rangeValue)) {
            index = i;
            break;
        }
    }
    submenu->SelectCell(index, true);
}

void WavExportDlg::ApplyChoice() {
    if (GetCurCellId() != kRange || !submenu) return CopyChoiceToValue();
    const void* bytes = submenu->GetCurValueBytes();
    if (!bytes || submenu->GetCurValueSize() != sizeof(RangeChoice)) return;
    RangeChoice c{};
    std::memcpy(&c, bytes, sizeof c);
    settings_.rangeType = c.type;
    // "max" and "auto" leave the earlier volts in place; the kind alone tells whether they apply.
    if (c.type == 0) settings_.rangeValue = c.volts;
}

void WavExportDlg::ApplyText(const std::string& text, int id) {
    const double v = LenientNumber(text);
    if (id == kRange) {
        const std::string caption = k2200::texts::Recorder.Range + " [V]";
        if (v > kMaxRangeV) return ShowMustBeLessOrEq(caption, text, ParamsNumberText(kMaxRangeV));
        // Written as a negation so that a NaN, which passes the test above, is refused here. Both
        // limits themselves are accepted: 0.1 and 12.0 go through.
        if (!(v >= kMinRangeV)) return ShowMustBeGreaterOrEq(caption, text, ParamsNumberText(kMinRangeV));
        // Typed volts also switch the kind to fixed; otherwise a row on "max" or "auto" would
        // ignore the number.
        settings_.rangeType = 0;
        settings_.rangeValue = v;
        return;
    }
    // For an id below kFirstAc the subtraction wraps to a huge index, so the next line tests the
    // id as well as the array size. The sign of a typed factor is dropped: -2 is stored as 2.
    const size_t index = static_cast<size_t>(id - kFirstAc);
    if (id >= kFirstAc && index < settings_.ac.size()) settings_.ac[index] = std::fabs(v);
}

// The result is the dialog's int, not a bool, and the caller's settings are passed by reference to
// receive the accepted values.
int RunWavExportDialog(WavExportSettings& copy) {
    StatusMessageScope status(k2200::texts::Recorder.ExportToWavSettings);
    return RunDialogOnCopy<WavExportDlg>(copy);
}
