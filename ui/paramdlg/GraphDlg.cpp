/*
 * Builds and runs the modal dialog that shows and edits the parameters of one measurement record.
 * BuildItems copies the committed record into a working copy and adds a row for each field the
 * copy holds, and FillSubmenu lists the choices of one row. A picked choice goes through
 * ApplyChoice and a typed text through ApplyText. Both edit the working copy, bring dependent
 * fields into line and then call CommitWorkingRecord, which takes the copy over as the result if
 * the instrument's check accepts it. The helpers at the top turn fields into captions, values and
 * notes, and treat a null field pointer as a parameter the record does not have.
 */
#include "ui/paramdlg/GraphDlg.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <set>
#include <vector>

#include "core/numeric/WholeMultiple.h"
#include "core/params/ParamDstTemplate.h"
#include "core/params/ParamsConditions.h"
#include "core/params/Variable.h"
#include "core/texts/CommonSection.h"
#include "core/texts/MeasDlgSection.h"
#include "core/texts/MCADlgSection.h"
#include "core/texts/MessagesSection.h"
#include "core/texts/SpeedDetectionSection.h"
#include "core/numeric/SamplingTables.h"
#include "core/units/UnitConversion.h"
#include "core/units/UnitTable.h"
#include "ui/text/ChannelTexts.h"
#include "ui/text/DateTexts.h"
#include "ui/text/ValueTexts.h"
#include "settings/instrument/Instrument.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/paramdlg/ParamDlgRows.h"
#include "ui/text/CaptionTexts.h"
#include "ui/text/ParamTexts.h"
#include "ui/text/UnitTexts.h"

using k2200::DataCellTypeParam;
using k2200::texts::MeasDlg;
using k2200::texts::Messages;

namespace {

// The effective type as a plain number. It is read separately from the raw p.type, and BuildItems
// tests both, so check which of the two a condition needs before changing it.
int32_t type_of(const DataCellTypeParam& p) { return static_cast<int32_t>(p.GetEffectiveType()); }

bool one_of(int32_t v, std::initializer_list<int32_t> list) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

// The types offered by the Type and Subtype rows, in the menu's order.
constexpr int32_t kTypeChoices[] = {23, 1, 4, 2, 13, 14, 12, 10, 3, 28, 6, 7, 9,
                                    29, 24, 15, 11, 19, 16, 17, 33, 22, 27, 25, 34, 35};

// The overall-value types: only they can be entered by hand.
bool is_overall(int32_t rawType) { return one_of(rawType, {1, 6, 12, 15, 17, 20, 21, 26, 50, 51, 53}); }

// The smallest of 0, 1, 2 ... that no channel of used holds.
uint8_t lowest_free(std::initializer_list<const uint8_t*> used) {
    // Null entries are skipped, so a channel the record lacks blocks no number. With two channels
    // given the answer is at most 2: 0 and 1 in use give 2, while 0 and 2 in use give 1.
    for (uint8_t n = 0;; ++n)
        if (std::none_of(used.begin(), used.end(), [n](const uint8_t* c) { return c && *c == n; })) return n;
}

// The parameter of a list bound to field, searched through the rows shown
// beneath each parameter too.
template <class T>
const k2200::Param* find_bound(const k2200::ParamList& list, const T* field) {
    // Depth first: a parameter is tested before the rows beneath it, and the first match wins. The
    // match is by address, so the list must have been built from the very record that field points
    // into.
    for (const k2200::ParamPtr& param : list) {
        // The cast succeeds only for a parameter of exactly the value type T; one of another type
        // is passed over without comparing addresses.
        if (const auto* typed = dynamic_cast<const k2200::ParamDstTemplate<T>*>(param.get());
            typed && typed->Bound() == field)
            return param.get();
        if (const k2200::Param* sub = find_bound(param->GetSubParams(), field)) return sub;
    }
    // Null also ends each recursive call without a match, which lets the loop above go on to the
    // next parameter.
    return nullptr;
}

// The values first ... last of an enumeration.
template <class E>
std::vector<E> enum_range(int32_t first, int32_t last) {
    // Both ends are included: 0 and 3 give four values. A last below first gives an empty list.
    std::vector<E> out;
    for (int32_t v = first; v <= last; ++v) out.push_back(static_cast<E>(v));
    return out;
}

// The range of an envelope spectrum's own band.
float* env_range(DataCellTypeParam& p) {
    // Null when the record holds no such parameters, which makes BuildItems leave out the row and
    // FillSubmenu offer no values.
    auto* m = p.Member<k2200::DemodSpecParams>();
    return m ? &m->fmax : nullptr;
}

// The units a measurement may show, in the order they are offered.
const std::vector<k2200::Unit>& unit_candidates() {
    using namespace k2200;
    // Built once, on first use, and shared by reference afterwards. The order here is the menu
    // order, and a unit may appear with several prefixes, as the ampere does. FillUnitChoices does
    // the filtering by unit system and by input.
    static const std::vector<Unit> units = UnitList({
        {kUnitRpm, kNoPrefix}, {kUnitHertz, kNoPrefix}, {kUnitCpm, kNoPrefix}, {kUnitCps, kNoPrefix},
        {kUnitG, kNoPrefix}, {kUnitMeterPerSecond2, kNoPrefix}, {kUnitMeterPerSecond, kPrefixMilliIndex},
        {kUnitMeterPerSecond, kNoPrefix}, {kUnitIps, kNoPrefix}, {kUnitMeter, kPrefixMicroIndex},
        {kUnitMeter, kPrefixMilliIndex}, {kUnitMil, kNoPrefix}, {kUnitCelsius, kNoPrefix},
        {kUnitFahrenheit, kNoPrefix}, {kUnitKelvin, kNoPrefix}, {kUnitNewton, kNoPrefix}, {kUnitPascal, kNoPrefix},
        {kUnitWatt, kNoPrefix}, {kUnitTesla, kNoPrefix}, {kUnitPercent, kNoPrefix}, {kUnitAmpere, kPrefixMilliIndex},
        {kUnitAmpere, kNoPrefix}, {kUnitVolt, kPrefixMilliIndex}, {kUnitVolt, kNoPrefix},
    });
    return units;
}

// What a resolution divides: the analysis frequency, or the speed it follows.
std::string resolution_base(const DataCellTypeParam& p) {
    // A frequency of 0 or below, or none at all, means the resolution follows the speed.
    // BuildItems shows the order row on the same condition.
    const double* f = p.GetFrequency();
    return f && *f > 0 ? MeasDlg.ResolutionFrequency : MeasDlg.ResolutionSpeed;
}

// The caption and value texts of a row; the parameter texts cover every row
// but the extended averaging kind and the rate derived from the range.
std::string row_label(int id, const DataCellTypeParam& p) {
    // The extended averaging row borrows the caption of the plain averaging row.
    return ui::ParamLabelToText(id == CGraphDialog::kSpecAvgEx ? CGraphDialog::kSpecAvg : id, p);
}
// FillSubmenu also calls this, with a changed copy of the record, to label its choices. A text
// must therefore come from p and not from the state of the dialog. Where a special case finds its
// field missing, it breaks out to the general text at the end.
std::string row_value(int id, const DataCellTypeParam& p) {
    if (id == CGraphDialog::kSpecAvgEx) {
        const auto* kind = p.GetSpecAvgTypeEx();
        return kind ? ui::AvgTypeExToText(static_cast<int32_t>(*kind), !p.IsZoom()) : std::string();
    }
    switch (id) {
    case CGraphDialog::kDetectTolm:
        if (const uint32_t* scaling = p.GetTolmSpare()) return *scaling == 1 ? MeasDlg.DetectPEAK : MeasDlg.DetectRMS;
        break;
    case CGraphDialog::kDuration:
        // The cap comes before the cast to int, so a duration above INT_MAX cannot turn negative.
        if (const uint32_t* d = p.GetDensityDuration())
            return ui::SecondsToHourMinuteText(static_cast<int>(std::min<uint32_t>(*d, INT_MAX)));
        break;
    case CGraphDialog::kInterval:
        // Two intervals have names; any other value is shown as its number.
        if (const auto* i = p.GetDensityInterval())
            return *i == k2200::DensityInterval::Octave   ? MeasDlg.Octave
                   : *i == k2200::DensityInterval::Decade ? MeasDlg.Decade
                                                          : std::to_string(static_cast<int32_t>(*i));
        break;
    case CGraphDialog::kBandsPerInterval:
        if (const uint32_t* b = p.GetBandsPerInterval()) return std::to_string(*b);
        break;
    case CGraphDialog::kSpecAvg: return ui::AvgTypeToText(p.GetSpecAvgType());
    case CGraphDialog::kStatAvg: return ui::StatAvgTypeToText(p.GetStatAvgType());
    // The limit of 2.0e9 keeps the cast to int32_t in range, and a NaN fails the comparison too;
    // both then get the general text. The division works on whole numbers: 12.8 becomes 12, 12 / 5
    // gives 2, and 2 * 5 shows 10.
    case CGraphDialog::kOrderFmax:
        // Whole orders, down to a multiple of five (6.25 shows 5).
        if (const float* o = p.GetOrderFmax(); o && std::fabs(*o) < 2.0e9f)
            return std::to_string(static_cast<int32_t>(*o) / 5 * 5);
        break;
    case CGraphDialog::kResolution:
        if (const uint32_t* r = p.GetResolution()) return resolution_base(p) + " / " + std::to_string(*r);
        break;
    default: break;
    }
    // A rate derived from the range shows the rate it gives.
    if (id == CGraphDialog::kSamplingFreq)
        if (const float* fs = p.GetFsField(); fs && *fs == 0.0f) return ui::FrequencyValueToText(p.GetFs(), true);
    return ui::ParamValueToText(id, p, false);
}

// "fs = 25600 Hz": a rate in the frequency unit.
std::string fs_note(double hz) {
    return "fs = " + ui::FrequencyValueToText(hz, true) + " " + ui::GetFrequencyUnitName();
}
std::string seconds_text(double s) { return ParamsNumberText(s); }

// Overlap counts only where the averages can overlap: not for a time-synchronous
// spectrum, not when the first channel's trigger waits for a level, a tacho
// pulse or the next manual step.
bool overlap_allowed(const DataCellTypeParam& p) {
    const int32_t type = type_of(p);
    // The time-synchronous test is skipped while the spectrum is zoomed; only the trigger decides
    // then.
    if ((type == 4 || type == 54) && !p.IsZoom())
        if (const auto* kind = p.GetSpecAvgTypeEx(); kind && *kind == k2200::SpecAveragingTypesEx::TimeSynchro)
            return false;
    Instrument& instrument = Instrument::Global();
    const auto trigger = instrument.GetFirstChannelTrigger(instrument.GetFirstChannel(p));
    // A channel without a trigger allows overlap, and so do trigger modes 0, 1 and 2. Every other
    // mode rules it out.
    return !trigger || one_of(trigger->trigger.mode, {0, 1, 2});
}

// The note of a motor-current phase: the channel must carry a current sensor.
std::string phase_note(const DataCellTypeParam& p, const uint8_t* channel) {
    // An empty text means there is nothing to report, which is the case for every type but 32. The
    // line frequency note relies on this to decide whether it may name the channel instead.
    if (type_of(p) != 32 || !channel) return {};
    // The instrument answers beyond its inputs with its first one: test the count.
    Instrument& instrument = Instrument::Global();
    // A channel number at or above the input count gives null here and so the "invalid" text,
    // instead of a judgement on the first input's sensor.
    const k2200::Sensor* sensor =
        *channel < instrument.GetAcChannelTotal() ? instrument.GetAcChannel(*channel) : nullptr;
    if (!sensor) return k2200::texts::Common.Invalid;
    if (!k2200::units_compatible(sensor->GetUnit(), k2200::kAmpere, false, false))
        return k2200::texts::SpeedDetection.ImproperSensor;
    return {};
}

// The small note after a row's caption: what the value means in time,
// rate or revolutions.
std::string row_note(int id, const DataCellTypeParam& p) {
    // Frequencies are kept in hertz; multiplying by this factor gives the unit shown, and
    // ApplyText divides by it on the way back.
    const double factor = ui::GetFrequencyUnitFactor();
    const std::string revs = " " + k2200::texts::Common.Revs;
    switch (id) {
    // The index is the distance from kChannel1, so the three channel ids must stay consecutive.
    // KeepChannelsDistinct and FillSubmenu count on the same.
    case CGraphDialog::kChannel1:
    case CGraphDialog::kChannel2:
    case CGraphDialog::kChannel3: return phase_note(p, p.GetChannelByIndex(id - CGraphDialog::kChannel1));
    case CGraphDialog::kDemodFmax: return fs_note(p.GetFs());
    case CGraphDialog::kFmax: {
        // A record with a rate field of its own has a sampling frequency row, and that row carries
        // the note instead.
        if (p.GetFsField()) return {};
        const int32_t fs = p.GetFs();
        // With no rate of at least 1 Hz to show, the note falls back to the lowest speed. That
        // needs a positive sample count and a lowpass condition that supplies the speed; lacking
        // either, the row has no note.
        if (fs >= 1) return fs_note(fs);
        const int32_t* samples = p.GetNumSamples();
        if (!samples || *samples < 1) return {};
        const auto low = k2200::params_conditions().GetLowpassOrdSpecConditions(p).lowSpeed;
        if (!low) return {};
        return MeasDlg.Lospeed + " = " + ui::SpeedToText(low(), 4, true) + " " + ui::GetSpeedUnitName();
    }
    case CGraphDialog::kSamplingFreq: {
        const float* fs = p.GetFsField();
        if (!fs) return {};
        // A stored rate of 0 stands for a rate derived from the frequency range. The zero has to
        // be caught here, before it is used as a rate in the oversampling factor.
        if (*fs == 0.0f) return MeasDlg.Byfmax;
        const float* fmax = p.GetFmax();
        // Without an upper frequency the factor counts as 1, and factors below 2 give no note.
        const uint32_t k = fmax ? k2200::oversampling_factor(*fs, *fmax) : 1;
        return k >= 2 ? MeasDlg.Oversampling + ": " + std::to_string(k) + "x" : std::string();
    }
    case CGraphDialog::kSamples:
        // Under trigger control the row counts triggers and not samples, so no record time is
        // given.
        return p.IsTrigControl() ? std::string() : "t = " + seconds_text(p.GetRecordDuration()) + " s";
    case CGraphDialog::kLines: {
        const double t = p.GetRecordDuration();
        // Written as a negation so that a NaN is turned away together with 0 and negative times,
        // before the division below.
        if (!(t > 0)) return {};
        // The line spacing is the inverse of the record time. A record of 4 s gives 1 / 4 = 0.25
        // Hz, shown as 0.25 while the unit factor is 1.
        return "t = " + seconds_text(t) + " s,df = " + ParamsNumberText(factor / t) + " " +
               ui::GetFrequencyUnitName();
    }
    case CGraphDialog::kAvgNum: {
        Instrument& instrument = Instrument::Global();
        const auto trigger = instrument.GetFirstChannelTrigger(instrument.GetFirstChannel(p));
        // Trigger mode 0 is assumed where the first channel has no trigger.
        const double total = p.GetTotalDuration(trigger ? trigger->trigger.mode : 0);
        return total > 0 ? "total t = " + seconds_text(total) + " s" : std::string();
    }
    case CGraphDialog::kOrderFmax: return "t = " + std::to_string(p.GetLinesPerOrder()) + revs;
    case CGraphDialog::kOrder: {
        const float* order = p.GetOrder();
        if (!order) return {};
        const float nearest = static_cast<float>(p.GetRoundedOrder());
        // The two orders are compared as shown texts and not as floats, so a difference too small
        // to be seen gives no note.
        const std::string text = ui::OrderValueToText(&nearest);
        return text == ui::OrderValueToText(order) ? std::string() : MeasDlg.Nearestpossible + " = " + text;
    }
    case CGraphDialog::kResolution:
        // The divisor is also the record length in revolutions: a resolution of speed / 8 takes 8
        // revolutions.
        if (const uint32_t* r = p.GetResolution()) return "t = " + std::to_string(*r) + revs;
        return {};
    case CGraphDialog::kLineFreq: {
        const float* f = p.GetMcsaLineFreq();
        // A line frequency above 0 is a set value and needs no note. For the rest the note says
        // first what is wrong with the channel's sensor and, if there is nothing to say, which
        // channel the frequency comes from.
        if (!f || *f > 0) return {};
        std::string note = phase_note(p, p.GetChannel1());
        if (note.empty() && p.GetChannel1())
            note = k2200::texts::MCADlg.from + " " + ui::ChannelNameToText(*p.GetChannel1());
        return note;
    }
    default: return {};
    }
}

} // namespace

CGraphDialog::CGraphDialog() = default;
CGraphDialog::~CGraphDialog() = default;

// The record is copied, but the conditions are kept as a plain pointer: they are not owned, must
// outlive the dialog, and may be null, which the users of the pointer test for.
void CGraphDialog::Init(const k2200::DataCell& record, k2200::ParamsConditions* conditions_, bool viewOnly) {
    readOnly = viewOnly;
    resultRecord = record;
    conditions = conditions_;
    // The dialog keeps manual entry as a flag of its own, so that a Yes/No row can be bound to it.
    // ApplyChoice carries the flag back into the record's subtype.
    manualEntry = static_cast<int32_t>(record.typeParam.subtype) == DataCellTypeParam::kManualEntrySubtype;
    hideTypeItem = false;
}

// A type change passes true, so that the check context carries the unit system and the units of
// the channels. A trigger control change passes false, and the context then holds system 0 and an
// empty unit list.
void CGraphDialog::FixToConditions(bool withChannels) {
    DataCellTypeParam& p = workingRecord.typeParam;
    Instrument& instrument = Instrument::Global();
    const std::shared_ptr<k2200::ParamsConditions> limits = InstrumentConditions();
    // The record's own parameters repair what the instrument refuses; the
    // dialog's conditions then hold it to their lists and limits.
    p.FixParams(limits);
    // Without dialog conditions the repair by FixParams is all that happens.
    if (!conditions) return;
    k2200::ParamCheckContext context(nullptr, true, withChannels ? limits->unitSystem : 0,
                                     withChannels ? instrument.GetChannelUnits(p) : std::vector<const k2200::Unit*>{},
                                     instrument.IsDcInputInMilliamps());
    p.Validate(&context, conditions);
}

// The repair, the final check and the menus built from the record's own parameters all take their
// limits from here, so they share the same fixed-type flag.
std::shared_ptr<k2200::ParamsConditions> CGraphDialog::InstrumentConditions() const {
    std::shared_ptr<k2200::ParamsConditions> limits = Instrument::Global().CreateParamsConditions(false);
    // A type the caller fixed (the motor-current screen's) is not the user's to
    // judge or repair.
    limits->fixedType = hideTypeItem;
    return limits;
}

// The gate between an edit and the dialog's result. When the check fails, resultRecord keeps its
// last accepted state, while workingRecord holds the refused values until BuildItems or ApplyText
// copies the result over it again.
bool CGraphDialog::CommitWorkingRecord() {
    const std::shared_ptr<k2200::ParamsConditions> limits = InstrumentConditions();
    std::vector<std::string> errors;
    if (workingRecord.typeParam.CheckParams(limits, &errors)) {
        resultRecord = workingRecord;
        return true;
    }
    // Entries of the error list may be empty, so the first one with text is shown. If there is
    // none, the message box still opens, with an empty text.
    const auto first = std::find_if(errors.begin(), errors.end(), [](const std::string& e) { return !e.empty(); });
    MsgBox(Messages.Error, first != errors.end() ? *first : std::string());
    return false;
}

// The window is expected to lie inside workingRecord, which is not const; that is what makes it
// valid to cast the const away and give the rows writable fields. The shift and length rows must
// have the two ids that directly follow firstId.
void CGraphDialog::AddWindowItems(const k2200::SpecWindowSettings* window, int firstId, bool enabled) {
    DataCellTypeParam& p = workingRecord.typeParam;
    k2200::SpecWindowSettings* w = const_cast<k2200::SpecWindowSettings*>(window);
    AddFieldRow(*this, ui::ParamLabelToText(firstId, p), ui::ParamValueToText(firstId, p, false), firstId, &w->kind,
                sizeof w->kind, enabled);
    // Shift and length rows are added for these two kinds alone; for any other the row of the kind
    // itself is enough.
    if (w->kind != k2200::WinTransient && w->kind != k2200::WinExponential) return;
    for (int id : {firstId + 1, firstId + 2}) {
        float* field = id == firstId + 1 ? &w->shift : &w->length;
        AddFieldRow(*this, "  " + ui::ParamLabelToText(id, p), ui::ParamValueToText(id, p, false), id, field,
                    sizeof *field, enabled);
    }
}

// The replacements at the start are made in the committed record, before it is copied. They are
// therefore part of the result even if the user changes nothing afterwards.
void CGraphDialog::BuildItems() {
    DataCellTypeParam& committed = resultRecord.typeParam;
    // Exponential averaging is not offered any more: such records open linear.
    if (auto* a = committed.GetSpecAvgType(); a && *a == k2200::SpecAveragingTypes::Exponential)
        *a = k2200::SpecAveragingTypes::Linear;
    if (auto* a = committed.GetSpecAvgTypeEx(); a && *a == k2200::SpecAveragingTypesEx::Exponential)
        *a = k2200::SpecAveragingTypesEx::Linear;
    // A lower band limit that integration cannot use opens at the nearest limit.
    if (conditions && committed.GetUnit())
        if (float* fmin = committed.GetFmin())
            conditions->ClampIntegratedFmin(type_of(committed), *fmin, *committed.GetUnit(),
                                            Instrument::Global().GetChannelUnits(committed));
    // Each build starts again from the accepted state, so values left over from a refused edit
    // disappear from the rows.
    workingRecord = resultRecord;

    DataCellTypeParam& p = workingRecord.typeParam;
    // Three different numbers steer the rows: the effective type, the raw type, and the subtype,
    // which only decides whether rows are enabled.
    const int32_t type = type_of(p);
    const int32_t rawType = static_cast<int32_t>(p.type);
    const int32_t subtype = static_cast<int32_t>(p.subtype);
    // For a subtype other than 0 or manual entry the measuring rows are disabled. Rows that pass
    // true below, such as the channels and the motor data, stay enabled. In a read-only dialog the
    // subtype disables nothing.
    const bool free = subtype == 0 || subtype == DataCellTypeParam::kManualEntrySubtype || readOnly;
    // A null field means the record lacks the parameter, and no row is added. That is why most
    // calls below need no type test. The size is given by hand and must match the field: 1 for a
    // channel, 2 for the pole pairs, 8 for the double of the analysis frequency.
    const auto row = [&](int id, void* field, unsigned size, bool enabled) {
        if (field) AddFieldRow(*this, row_label(id, p), row_value(id, p), id, field, size, enabled, row_note(id, p));
    };

    if (!hideTypeItem) {
        // The note names the trigger the measurement will wait for.
        Instrument& instrument = Instrument::Global();
        const auto trigger = instrument.GetFirstChannelTrigger(instrument.GetFirstChannel(p));
        AddFieldRow(*this, row_label(kType, p), row_value(kType, p), kType, &p.type, sizeof p.type, free,
                    trigger ? ui::TriggerSummaryToText(&trigger->trigger.mode, trigger->mode) : std::string());
    }
    // This type has a row set of its own, and none of the rows below apply to it.
    if (rawType == 25) {
        AddRecordItems();
        return;
    }
    // These types wrap another measurement: after their own rows comes the one that picks the
    // source, and the rows further down follow as for other types. Despite its id, kSubtype edits
    // sourcetype and not the subtype field tested above.
    if (rawType == 34 || rawType == 35) {
        row(kDuration, p.GetDensityDuration(), 4, free);
        if (rawType == 34) {
            row(kInterval, p.GetDensityInterval(), 4, free);
            row(kBandsPerInterval, p.GetBandsPerInterval(), 4, free);
        }
        row(kSubtype, &p.sourcetype, sizeof p.sourcetype, free);
    }
    // Type 15 gets the Yes/No row while it is still measured, so that it can be switched over.
    // Other types show the row only once they are manual.
    const bool manual = p.IsManualEntry();
    if (manual || rawType == 15)
        AddFieldRow(*this, ui::ParamLabelToText(kManualEntry, p),
                    manualEntry ? k2200::texts::Common.Yes : k2200::texts::Common.No, kManualEntry, &manualEntry,
                    sizeof manualEntry, free);
    // A value entered by hand has no measuring parameters; only its unit is left to choose.
    if (manual) {
        row(kUnit, p.GetUnit(), sizeof(k2200::Unit), free);
        return;
    }
    Instrument& instrument = Instrument::Global();
    // Three phases need three inputs, so the row appears from the third AC channel on.
    if (auto* mcsa = p.GetMcsaParams(); mcsa && instrument.GetAcChannelTotal() > 2)
        row(k3Phases, &mcsa->threephase, 1, true);
    // A speed measured by the only tacho of a single board has nothing to choose.
    const uint8_t* first = p.GetChannel1();
    if (!(type == 6 && first && *first == 0 && instrument.boardCount == 1))
        row(kChannel1, p.GetChannel1(), 1, true);
    if (const auto* w = p.GetWindow()) AddWindowItems(w, kWindow, free);
    row(kChannel2, p.GetChannel2(), 1, true);
    if (const auto* w = p.GetSecondWindow()) AddWindowItems(w, kWindow2, free);
    row(kChannel3, p.GetChannel3(), 1, true);
    row(kUnit, p.GetUnit(), sizeof(k2200::Unit), free);
    row(kDetect, p.GetDetectType(), 4, free);
    row(kDetectTolm, p.GetTolmSpare(), 4, free);
    row(kFrespResult, p.GetFrespResult(), 4, free);
    row(kOctResolution, p.GetOctResolution(), 4, free);
    row(kEqTime, p.GetEqTime(), 4, free);
    row(kOctRange, p.GetOctRange(), 4, free);
    if (type == 20 || type == 21 || (type == 19 && p.GetOctRange() && static_cast<int32_t>(*p.GetOctRange()) == 0))
        row(kWeighting, p.GetWeighting(), 4, free);
    if (type == 4 || type == 54) row(kZoom, p.GetTrueZoom(), 1, free);
    // Zoom works around a centre frequency, so the row for it and the one for the lower limit
    // exclude each other.
    if (p.IsZoom()) row(kCenterFreq, p.GetFcenter(), 4, free);
    row(kTolmFmin, p.GetTolmFmin(), 4, free);
    row(kDemodFmin, p.GetDemodFmin(), 4, free);
    if (!p.IsZoom()) row(kFmin, p.GetFmin(), 4, free);
    row(kDemodFmax, p.GetDemodFmax(), 4, free);
    row(kFmax, p.GetFmax(), 4, free);
    if (float* fs = p.GetFsField()) {
        // A wideband value is sampled as set only while its band is open.
        const float* fmax = committed.GetFmax();
        row(kSamplingFreq, fs, 4, free && (type != 1 || (fmax && *fmax == 0.0f)));
    }
    row(kRange, env_range(p), 4, free);
    row(kTolmFs, p.GetTolmFs(), 4, free);
    row(kTrigControl, p.GetTrigControl(), 1, free);
    row(kSamples, p.GetNumSamples(), 4, free);
    row(kLines, p.GetLines(), 4, free);
    if (type == 29) row(kOrderFmax, p.GetOrderFmax(), 4, free);
    row(kOrders, p.GetOrdersParam(), sizeof(k2200::OrdersParam), free);
    // Types 2 and 3 lose all averaging rows while they are under trigger control, and raw type 35
    // has none in any case.
    if (rawType != 35 && (!one_of(type, {2, 3}) || !p.IsTrigControl())) {
        row(kSpecAvg, p.GetSpecAvgType(), 4, free);
        row(kSpecAvgEx, p.GetSpecAvgTypeEx(), 4, free);
        row(kStatAvg, p.GetStatAvgType(), 4, free);
        row(kAvgNum, p.GetAvgNum(), 4, free);
        if (p.GetOverlap()) {
            if (overlap_allowed(committed))
                row(kOverlap, p.GetOverlap(), 1, free);
            else
                AddFieldRow(*this, row_label(kOverlap, p), "0%", kOverlap, nullptr, 0, false);
        }
    }
    row(kFrequency, p.GetFrequency(), 8, free);
    // The order counts only while no analysis frequency is set; a frequency above 0 hides the row.
    if (const double* f = p.GetFrequency(); f && *f <= 0) row(kOrder, p.GetOrder(), 4, free);
    row(kResolution, p.GetResolution(), 4, free);
    if (type == 4 || type == 29) row(kFull, p.GetFull(), 1, true);
    // Motor-current and fault-source parameters.
    row(kPoles, p.GetMcsaPoles(), 2, true);
    row(kRotorBars, p.GetMcsaRotorBars(), 2, true);
    row(kLineFreq, p.GetMcsaLineFreq(), 4, true);
    row(kSpeedFreq, p.GetMcsaSpeedFreq(), 4, true);
    row(kVelFmin, p.GetVelFmin(), 4, free);
    row(kVelMultiplier, p.GetVelLimitsMultiplier(), 4, true);
    row(kAccFmin, p.GetAccFmin(), 4, free);
    row(kAccMultiplier, p.GetAccLimitsMultiplier(), 4, true);
}

// A choice carries the bytes of its value and their size, so each value is added in the C++ type
// of its field: uint16_t for pole pairs, uint8_t for channels and overlap. An id without a case
// gets at most a free entry.
void CGraphDialog::FillSubmenu(int id) {
    if (!submenu) return;
    DataCellTypeParam& p = workingRecord.typeParam;
    // A choice's label is the row's value text of the record holding it.
    const auto choice = [&](auto value, const std::function<void(DataCellTypeParam&)>& set) {
        // The setter works on this copy, so building a label never changes the working record.
        // Setters write through the getters without a null test, so they may be used only for
        // fields the current record has.
        DataCellTypeParam probe = p;
        set(probe);
        AddValueChoice(*submenu, row_value(id, probe), value);
    };
    // Each value, labelled as the row shows it while the field holds it.
    const auto values = [&](auto get, const auto& list) {
        // Without the field there is nothing to offer; the test also protects the setter, which
        // writes through the same getter.
        if (!get(p)) return;
        for (auto v : list) choice(v, [&](DataCellTypeParam& c) { *get(c) = v; });
    };
    // The values the record's own parameter for the field offers, and its
    // free entry where it takes one.
    const auto fromParams = [&](auto get) {
        auto* field = get(p);
        if (!field) return;
        using T = std::remove_pointer_t<decltype(field)>;
        // The list has to stay in scope for as long as param is used, because find_bound returns a
        // plain pointer into it. It is built from p itself, so that the address of the field can
        // be found in it.
        const k2200::ParamList params = p.BuildParamList(InstrumentConditions());
        const k2200::Param* param = find_bound(params, field);
        if (!param) return;
        for (const k2200::VariablePtr& v : param->GetChoices()) {
            // Fixed values become ordinary choices, and one that does not hold the field's type is
            // left out. The user variable becomes the free entry instead.
            if (!v->IsUser()) {
                if (const T* value = k2200::variable_value<T>(*v))
                    choice(*value, [&](DataCellTypeParam& c) { *get(c) = *value; });
            } else if (id == kResolution) {
                // The free entry of the resolution keeps the form of the row, with the base in
                // front, and so says what the typed number will divide.
                submenu->AddTextItem(resolution_base(p) + " / " + MeasDlg.User, kFreeEntryId, true);
            } else {
                AddFreeEntry(*submenu);
            }
        }
    };
    const auto numbers = [&](auto* field, auto values) {
        // Labels here are the bare numbers, unlike those of choice and values, which use the text
        // of the row.
        if (!field) return;
        using T = std::remove_pointer_t<decltype(field)>;
        for (auto v : values) AddValueChoice(*submenu, ParamsNumberText(static_cast<double>(v)), static_cast<T>(v));
    };
    if (static_cast<int32_t>(p.type) == 25) {
        FillRecordChoices(id);
        return;
    }
    switch (id) {
    // Both rows offer only what the instrument allows. The source row also asks the record whether
    // the type can serve as its source.
    case kType:
    case kSubtype:
        for (int32_t t : kTypeChoices)
            if (Instrument::Global().IsMeasAllowed(t) &&
                (id == kType || p.IsAllowedSourceType(static_cast<k2200::DataType>(t))))
                choice(t, [&](DataCellTypeParam& c) {
                    (id == kType ? c.type : c.sourcetype) = static_cast<k2200::DataType>(t);
                });
        break;
    case kChannel1:
    case kChannel2:
    case kChannel3: {
        // A channel is stored in one byte, so numbers beyond 255 cannot be offered.
        const uint32_t count = std::min<uint32_t>(Instrument::Global().GetChannelCount(p), 256);
        for (uint32_t n = 0; n < count; ++n)
            choice(static_cast<uint8_t>(n), [&](DataCellTypeParam& c) {
                *c.GetChannelByIndex(id - kChannel1) = static_cast<uint8_t>(n);
            });
        break;
    }
    case kWindow:
    case kWindow2: {
        // Type 29 is limited to the first two window kinds, 0 and 1; the other types get all five,
        // 0 to 4.
        const int last = type_of(p) == 29 ? 1 : 4;
        for (int k = 0; k <= last; ++k)
            choice(static_cast<k2200::SpecWindows>(k), [&](DataCellTypeParam& c) {
                (id == kWindow ? c.GetWindow() : c.GetSecondWindow())->kind = static_cast<k2200::SpecWindows>(k);
            });
        break;
    }
    case kZoom:
    case kManualEntry:
    case kFull:
    case k3Phases:
        AddValueChoice(*submenu, k2200::texts::Common.Yes, true);
        AddValueChoice(*submenu, k2200::texts::Common.No, false);
        break;
    case kTrigControl:
        for (bool on : {true, false}) choice(on, [&](DataCellTypeParam& c) { *c.GetTrigControl() = on; });
        break;
    case kSpecAvg:
        for (int32_t v : {0, 1})
            choice(static_cast<k2200::SpecAveragingTypes>(v),
                   [&](DataCellTypeParam& c) { *c.GetSpecAvgType() = static_cast<k2200::SpecAveragingTypes>(v); });
        break;
    case kSpecAvgEx:
        // Kind 3 is left out for a zoomed spectrum.
        for (int32_t v : {0, 1, 3})
            if (v != 3 || !p.IsZoom())
                choice(static_cast<k2200::SpecAveragingTypesEx>(v), [&](DataCellTypeParam& c) {
                    *c.GetSpecAvgTypeEx() = static_cast<k2200::SpecAveragingTypesEx>(v);
                });
        break;
    case kStatAvg:
        for (int32_t v : {0, 1, 2, 3})
            choice(static_cast<k2200::StatAveragingTypes>(v),
                   [&](DataCellTypeParam& c) { *c.GetStatAvgType() = static_cast<k2200::StatAveragingTypes>(v); });
        break;
    case kAvgNum:
        numbers(p.GetAvgNum(), std::initializer_list<uint32_t>{1, 2, 4, 8, 16, 32});
        AddFreeEntry(*submenu);
        break;
    case kOverlap:
        for (uint8_t v : {0, 25, 50, 75}) AddValueChoice(*submenu, std::to_string(v) + "%", v);
        break;
    case kRange:
        values(env_range, std::initializer_list<float>{6400, 3200, 1600, 800, 400, 200, 100, 50, 25});
        break;
    case kTolmFs: numbers(p.GetTolmFs(), std::initializer_list<float>{8192, 4096, 2048, 1024, 512, 256, 128, 64}); break;
    case kSamples:
        // Under trigger control the field counts triggers, so small counts and a free entry are
        // offered. Otherwise the list of the conditions is shown from its end to its start, and
        // free entry appears only where there is no such list.
        if (p.IsTrigControl()) {
            numbers(p.GetNumSamples(), std::initializer_list<int32_t>{1, 2, 4, 8, 16});
            AddFreeEntry(*submenu);
        } else if (const auto* list = conditions ? conditions->GetSamplesList(type_of(p)) : nullptr) {
            for (auto it = list->rbegin(); it != list->rend(); ++it)
                AddValueChoice(*submenu, std::to_string(*it), *it);
        } else {
            AddFreeEntry(*submenu);
        }
        break;
    case kLines:
        // Lines can only be picked: without conditions, or without a list for the type, the menu
        // stays empty.
        if (const auto* list = conditions ? conditions->GetLinesList(type_of(p)) : nullptr)
            for (auto it = list->rbegin(); it != list->rend(); ++it) AddValueChoice(*submenu, std::to_string(*it), *it);
        break;
    case kOrderFmax:
        if (conditions)
            for (float v : conditions->ordersList)
                choice(v, [&](DataCellTypeParam& c) { *c.GetOrderFmax() = v; });
        break;
    case kOrder:
        numbers(p.GetOrder(), std::initializer_list<float>{0.2f, 0.25f, 0.333333f, 0.5f, 1, 2, 3, 4, 5});
        AddFreeEntry(*submenu);
        break;
    case kFrequency: {
        // The first choice is 0, which makes the measurement follow the speed. After it come the
        // frequencies typed earlier, which ApplyText adds to the recent list.
        choice(0.0, [](DataCellTypeParam& c) { *c.GetFrequency() = 0.0; });
        const std::vector<double>& recent = Instrument::Global().recentFrequencies;
        for (auto it = recent.rbegin(); it != recent.rend(); ++it)
            choice(*it, [&](DataCellTypeParam& c) { *c.GetFrequency() = *it; });
        AddFreeEntry(*submenu);
        break;
    }
    case kSamplingFreq: {
        if (conditions) numbers(p.GetFsField(), conditions->fsList);
        // Deriving the rate needs a frequency range to derive it from.
        const float* fmax = resultRecord.typeParam.GetFmax();
        // This item carries the rate 0 that row_value and row_note read as derived from the range.
        // While the accepted record has no range, or a range of 0, the item is listed but cannot
        // be selected.
        MyListItem byFmax;
        byFmax.label = MeasDlg.Byfmax;
        const float zero = 0.0f;
        byFmax.valueBytes = &zero;
        byFmax.valueSize = sizeof zero;
        byFmax.selectable = fmax && *fmax != 0.0f;
        submenu->AddItem(byFmax);
        break;
    }
    case kUnit: FillUnitChoices(); break;
    case kDuration:
        values([](DataCellTypeParam& c) { return c.GetDensityDuration(); },
               std::initializer_list<uint32_t>{3600, 10800, 21600});
        AddFreeEntry(*submenu);
        break;
    case kInterval:
        values([](DataCellTypeParam& c) { return c.GetDensityInterval(); },
               std::initializer_list<k2200::DensityInterval>{k2200::DensityInterval::Octave,
                                                             k2200::DensityInterval::Decade});
        break;
    case kDetect: {
        using D = k2200::DetectTypes;
        std::vector<D> kinds{D::Rms, D::Scaled0P, D::ScaledPP, D::True0P, D::TruePP};
        // Averaged, crest and kurtosis values need the signal itself, not its envelope.
        if (type_of(resultRecord.typeParam) != 12) kinds.insert(kinds.end(), {D::Avg, D::Crest, D::Kurtosis});
        values([](DataCellTypeParam& c) { return c.GetDetectType(); }, kinds);
        break;
    }
    case kDetectTolm:
        values([](DataCellTypeParam& c) { return c.GetTolmSpare(); }, std::initializer_list<uint32_t>{0, 1});
        break;
    case kFrespResult:
        values([](DataCellTypeParam& c) { return c.GetFrespResult(); },
               enum_range<k2200::FrespResult>(0, 3));
        break;
    case kOctResolution:
        values([](DataCellTypeParam& c) { return c.GetOctResolution(); }, enum_range<k2200::OctResolutions>(0, 3));
        break;
    case kOctRange: fromParams([](DataCellTypeParam& c) { return c.GetOctRange(); }); break;
    case kWeighting:
        values([](DataCellTypeParam& c) { return c.GetWeighting(); }, enum_range<k2200::OctWeightings>(0, 4));
        break;
    case kFmin: fromParams([](DataCellTypeParam& c) { return c.GetFmin(); }); break;
    case kTolmFmin: fromParams([](DataCellTypeParam& c) { return c.GetTolmFmin(); }); break;
    case kDemodFmin: fromParams([](DataCellTypeParam& c) { return c.GetDemodFmin(); }); break;
    case kFmax: fromParams([](DataCellTypeParam& c) { return c.GetFmax(); }); break;
    case kDemodFmax: fromParams([](DataCellTypeParam& c) { return c.GetDemodFmax(); }); break;
    case kResolution: fromParams([](DataCellTypeParam& c) { return c.GetResolution(); }); break;
    case kOrders: {
        std::vector<k2200::OrdersParam> ranges;
        // Gives four ranges: up to order 5 with and without half orders, then the same up to order
        // 10.
        for (uint8_t highest : {5, 10})
            for (bool half : {true, false}) {
                k2200::OrdersParam o;
                o.halfOrder = half;
                o.maxOrder = highest;
                ranges.push_back(o);
            }
        values([](DataCellTypeParam& c) { return c.GetOrdersParam(); }, ranges);
        break;
    }
    // The label is twice the stored value: 1 to 10 pairs are offered as 2 to 20 poles.
    case kPoles:
        // Offered as poles, kept as pole pairs.
        if (p.GetMcsaPoles())
            for (uint16_t pairs = 1; pairs <= 10; ++pairs) AddValueChoice(*submenu, std::to_string(pairs * 2), pairs);
        AddFreeEntry(*submenu);
        break;
    case kRotorBars:
        values([](DataCellTypeParam& c) { return c.GetMcsaRotorBars(); }, std::initializer_list<uint16_t>{0});
        AddFreeEntry(*submenu);
        break;
    case kLineFreq:
        // The negative value means that no line frequency is set; row_note then names the channel
        // it comes from.
        values([](DataCellTypeParam& c) { return c.GetMcsaLineFreq(); }, std::initializer_list<float>{-1.0f});
        AddFreeEntry(*submenu);
        break;
    case kSpeedFreq:
        values([](DataCellTypeParam& c) { return c.GetMcsaSpeedFreq(); }, std::initializer_list<float>{-1.0f});
        AddFreeEntry(*submenu);
        break;
    case kVelFmin:
        values([](DataCellTypeParam& c) { return c.GetVelFmin(); }, std::initializer_list<float>{1, 2, 10});
        break;
    case kAccFmin:
        values([](DataCellTypeParam& c) { return c.GetAccFmin(); }, std::initializer_list<float>{500, 5000});
        AddFreeEntry(*submenu);
        break;
    // IsTextEntry decides which of the remaining rows can be typed into; for all others the menu
    // stays empty.
    default:
        // Rows with a free value and no list.
        if (IsTextEntry(id)) AddFreeEntry(*submenu);
        break;
    }
}

void CGraphDialog::FillUnitChoices() {
    DataCellTypeParam& p = workingRecord.typeParam;
    if (!submenu || !p.GetUnit()) return;
    Instrument& instrument = Instrument::Global();
    const auto system = static_cast<uint32_t>(instrument.CreateParamsConditions(false)->unitSystem);
    const bool manual = p.IsManualEntry();
    const std::vector<const k2200::Unit*> inputs = instrument.GetChannelUnits(p);
    for (const k2200::Unit& unit : unit_candidates()) {
        if (!unit.BelongsToSystem(system)) continue;
        // A value entered by hand has no input to convert from, so it may take every unit of the
        // system. A measured one must also be reachable from the units of its channels.
        if (!manual && conditions &&
            !conditions->IsUnitAllowed(type_of(p), instrument.IsDcInputInMilliamps(), inputs, unit))
            continue;
        AddValueChoice(*submenu, unit.ToText(), unit);
    }
    // Only a manual value lets the user type a unit name; ApplyText stores it as a user unit.
    if (manual) {
        AddFreeEntry(*submenu);
        return;
    }
    // A sensor that measures in its own unit offers that unit too.
    const std::vector<const k2200::Sensor*> sensors = instrument.GetChannelDescriptions(p);
    // Only the first channel's sensor counts here. Its unit is added without the checks for system
    // and input made above, and only if it is a user unit, since the standard ones come from the
    // candidate list.
    if (!sensors.empty() && sensors.front())
        if (const k2200::Unit own = sensors.front()->GetUnit(); own.IsUser())
            AddValueChoice(*submenu, own.ToText(), own);
}

void CGraphDialog::SelectCurrentChoice(int id) {
    if (id == kUnit && workingRecord.typeParam.GetUnit())
        SelectUnitChoice(*workingRecord.typeParam.GetUnit());
    else
        ModalParamDlg::SelectCurrentChoice(id);
}

// Lists the rows whose only menu item is the free entry. Rows that combine choices with typing add
// the entry in their own case of FillSubmenu, so they do not belong here. A new id also needs a
// case in ApplyText.
bool CGraphDialog::IsTextEntry(int id) {
    if (type_of(workingRecord.typeParam) == 25) return id == kTriggerLevelRow;
    return one_of(id, {kCenterFreq, kWinShift, kWinLength, kWinShift2, kWinLength2, kEqTime, kVelMultiplier,
                       kAccMultiplier, kBandsPerInterval});
}

// The listed rows are those that ApplyText reads through its integer helper, which refuses a bad
// text with a message of its own. Returning false leaves the decision to that helper; keep the two
// places in step.
bool CGraphDialog::RefuseBeyondRange(const std::string& text) {
    if (type_of(workingRecord.typeParam) != 25 &&
        one_of(GetCurCellId(), {kSamples, kAvgNum, kResolution, kEqTime, kBandsPerInterval, kPoles, kRotorBars}))
        return false;
    return ModalParamDlg::RefuseBeyondRange(text);
}

// The mode follows the way ApplyText reads the row: a duration is parsed as a time, a unit is
// taken as free text, and the rest are numbers.
int CGraphDialog::GetEditMode() {
    const int id = GetCurCellId();
    return id == kDuration ? 2 : id == kUnit ? 0 : 1;
}

void CGraphDialog::KeepChannelsDistinct(int id) {
    DataCellTypeParam& p = workingRecord.typeParam;
    uint8_t* c[3] = {p.GetChannel1(), p.GetChannel2(), p.GetChannel3()};
    if (id < kChannel1 || id > kChannel3) return;
    // The chosen channel stays; the next one round moves first, then the last.
    const int a = id - kChannel1, b = (a + 1) % 3, d = (a + 2) % 3;
    // Example: the channels are 0, 1 and 2, and the second is set to 0. The next one round is the
    // third, and its 2 does not clash. The first still holds 0, so it gets the lowest number free
    // beside 0 and 2, which is 1. The result is 1, 0, 2.
    if (c[a] && c[b] && *c[a] == *c[b]) *c[b] = lowest_free({c[a]});
    // This test must come after the one above, because it compares with the number the neighbour
    // may just have been given.
    if (c[d] && ((c[a] && *c[d] == *c[a]) || (c[b] && *c[d] == *c[b]))) *c[d] = lowest_free({c[a], c[b]});
}

void CGraphDialog::KeepLinesForOrders(int id) {
    DataCellTypeParam& p = workingRecord.typeParam;
    int32_t* lines = p.GetLines();
    float* orderFmax = type_of(p) == 29 ? p.GetOrderFmax() : nullptr;
    // A spectrum of type 29 needs at least four lines for each order. Records without both fields,
    // and those already within the limit, are left alone.
    if (!lines || !orderFmax || *orderFmax * 4 <= static_cast<float>(*lines)) return;
    // The value just chosen wins and the other one gives way. With 800 lines, choosing 250 orders
    // raises the lines to 1000; with 250 orders, choosing 400 lines lowers the orders to 100.
    if (id == kOrderFmax)
        *lines = static_cast<int32_t>(*orderFmax * 4);
    else
        *orderFmax = static_cast<float>(*lines) * 0.25f;
}

// Derives the resolution from the orders. A resolution that was itself picked or typed matches
// neither branch below and stays as entered.
void CGraphDialog::ApplyDependentParams(int id) {
    DataCellTypeParam& p = workingRecord.typeParam;
    uint32_t* resolution = p.GetResolution();
    if (!resolution) return;
    if (id == kOrders) {
        // Half orders get 8 revolutions, whole orders 4.
        if (const k2200::OrdersParam* orders = p.GetOrdersParam()) *resolution = orders->halfOrder ? 8 : 4;
    } else if (id == kOrder || id == kFrequency) {
        if (const float* order = p.GetOrder()) *resolution = k2200::find_whole_multiple(*order);
    }
}

// Works directly on the working record that the rows are bound to, whereas ApplyText first copies
// the accepted record. The type rows, raw type 25 and all other rows take different paths, then
// meet at the manual-entry handling and the commit.
void CGraphDialog::ApplyChoice() {
    DataCellTypeParam& p = workingRecord.typeParam;
    const int id = GetCurCellId();
    if (id == kType || id == kSubtype) {
        int32_t value = 0;
        // If no item is selected, or its value is not four bytes long, the method returns before
        // anything is changed or committed.
        if (!submenu || submenu->GetCurValueSize() != sizeof value || !submenu->GetCurValueBytes()) return;
        std::memcpy(&value, submenu->GetCurValueBytes(), sizeof value);
        std::shared_ptr<k2200::ParamsConditions> limits = Instrument::Global().CreateParamsConditions(false);
        // The type goes through SetType instead of a plain byte copy, because the parameters a
        // record holds depend on it. The last argument tells the record's own type from that of
        // its source. The repair that follows fits the new parameters to the instrument.
        p.SetType(static_cast<k2200::DataType>(value), limits->unitSystem, id == kType);
        FixToConditions(true);
    } else if (static_cast<int32_t>(p.type) == 25) {
        CopyChoiceToValue();
    } else {
        // The rate must be read before the choice is copied in, because ReconcileFsWithFmax below
        // needs the one that applied before the range changed.
        const int32_t fs0 = p.GetFs();
        CopyChoiceToValue();
        // From here on the order matters: channels and line counts are settled first, then the
        // rate and range, and last the resolution derived from them, so that the commit checks a
        // consistent record.
        KeepChannelsDistinct(id);
        KeepLinesForOrders(id);
        // Counting triggers instead of samples changes what the counts may be.
        if (id == kTrigControl) FixToConditions(false);
        if (id == kSamplingFreq) p.LimitFmaxToFs();
        if (id == kFmax) p.ReconcileFsWithFmax(fs0);
        ApplyDependentParams(id);
    }
    // Leaving an overall type clears the flag; without this a spectrum chosen next would still
    // count as entered by hand.
    if (!is_overall(static_cast<int32_t>(p.type))) {
        manualEntry = false;
    } else if (manualEntry) {
        // The commit is made here, ahead of the line below, which would turn the subtype straight
        // back to measured.
        p.subtype = static_cast<k2200::QR7_Subtype>(DataCellTypeParam::kManualEntrySubtype);
        CommitWorkingRecord();
        return;
    }
    // Only the manual subtype is reset once the flag is off; any other subtype keeps its value.
    if (static_cast<int32_t>(p.subtype) == DataCellTypeParam::kManualEntrySubtype) p.subtype = k2200::QR7_Subtype::Measured;
    CommitWorkingRecord();
}

// Typed text starts from the accepted record, so leftovers of a refused edit cannot slip in along
// with the new value.
void CGraphDialog::ApplyText(const std::string& text, int id) {
    workingRecord = resultRecord;
    DataCellTypeParam& p = workingRecord.typeParam;
    const double factor = ui::GetFrequencyUnitFactor();
    const double number = LenientNumber(text);
    // Only the first character is tested: a digit, a sign, a point or a comma. Rows that ask for
    // this keep their old value when a text such as "abc" is typed. The cast to unsigned char is
    // needed because isdigit is undefined for negative values.
    const bool isNumber = !text.empty() && (std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-' ||
                                            text[0] == '+' || text[0] == '.' || text[0] == ',');
    // Turns the unit shown back into hertz: with a unit factor of 60, a typed 3000 is stored as
    // 50.
    const auto hz = [&](float* field) {
        if (field) *field = static_cast<float>(number / factor);
    };
    if (static_cast<int32_t>(p.type) == 25) {
        ApplyRecordText(text, id);
        CommitWorkingRecord();
        return;
    }
    // A typed frequency goes through the record's own setter, as a chosen one
    // does (an upper band edge is raised to the standard list); one below 0
    // or no number at all is refused and the record stays as it was.
    const auto typedFrequency = [&](bool (DataCellTypeParam::*setter)(const float*)) {
        const double value = number / factor;
        // The negated comparison also catches a NaN. The upper limit is tested on the double,
        // before the value is narrowed to a float. After a refusal the caller returns without
        // committing.
        if (!(value >= 0.0) || value > FLT_MAX) {
            ShowMustBeGreaterOrEq(row_label(id, p), text, "0");
            return false;
        }
        const float stored = static_cast<float>(value);
        (p.*setter)(&stored);
        return true;
    };
    const int32_t fs0 = p.GetFs();
    // An integer row takes only a text that names an integer of its field's
    // range whole; any other is refused with the row's message.
    int64_t whole = 0;
    // The variable whole is to be read only after this returns true. It has 64 bits so that the
    // full range of an unsigned 32-bit field and the doubled pole limit both fit.
    const auto integer = [&](int64_t low, int64_t high) { return TypedInteger(row_label(id, p), text, low, high, whole); };
    switch (id) {
    case kFmin:
    case kTolmFmin:
    case kDemodFmin:
    case kFmax:
    case kDemodFmax:
    case kVelFmin:
    case kAccFmin: {
        using Setter = bool (DataCellTypeParam::*)(const float*);
        // All these setters share one signature, so the row id only has to pick the member
        // function; the check and the conversion are the same for each.
        const Setter setter = id == kFmin        ? &DataCellTypeParam::SetHighpass
                              : id == kTolmFmin  ? &DataCellTypeParam::SetTolmHighpass
                              : id == kDemodFmin ? &DataCellTypeParam::SetDemodHighpass
                              : id == kFmax      ? &DataCellTypeParam::SetLowpass
                              : id == kDemodFmax ? &DataCellTypeParam::SetDemodLowpass
                              : id == kVelFmin   ? &DataCellTypeParam::SetVelFmin
                                                 : &DataCellTypeParam::SetAccFmin;
        if (!typedFrequency(setter)) return;
        if (id == kFmax) p.ReconcileFsWithFmax(fs0);
        break;
    }
    case kDuration: {
        const uint32_t seconds = ui::DurationTextToSeconds(text);
        p.SetDuration(&seconds);
        break;
    }
    case kCenterFreq: hz(p.GetFcenter()); break;
    case kRange: hz(env_range(p)); break;
    case kSamples:
        if (int32_t* s = p.GetNumSamples(); s && integer(INT32_MIN, INT32_MAX)) *s = static_cast<int32_t>(whole);
        break;
    case kAvgNum:
        // A typed 0 is accepted and raised to 1, so at least one average remains.
        if (uint32_t* n = p.GetAvgNum(); n && integer(0, UINT32_MAX))
            *n = static_cast<uint32_t>(std::max<int64_t>(whole, 1));
        break;
    case kUnit:
        if (k2200::Unit* unit = p.GetUnit()) unit->SetUser(text);
        break;
    case kOrder:
        if (float* order = p.GetOrder(); order && isNumber) *order = static_cast<float>(number);
        break;
    case kResolution:
        if (uint32_t* r = p.GetResolution(); r && integer(0, UINT32_MAX)) *r = static_cast<uint32_t>(whole);
        break;
    case kWinShift:
    case kWinLength:
    case kWinShift2:
    case kWinLength2:
        if (float* f = id == kWinShift ? p.GetWindowShift()
                       : id == kWinLength ? p.GetWindowLength()
                       : id == kWinShift2 ? p.GetSecondWindowShift()
                                          : p.GetSecondWindowLength();
            f && isNumber)
            *f = static_cast<float>(number);
        break;
    case kFrequency:
        // A typed 0 is meaningful here: it gives up the fixed frequency and makes the measurement
        // follow the speed.
        if (double* f = p.GetFrequency()) *f = number / factor;
        break;
    case kEqTime:
        // Values below 1 become 1 without a message. A value above the maximum shows one and is
        // then set to the maximum, so the edit still goes on to the commit instead of being
        // dropped.
        if (int32_t* t = p.GetEqTime(); t && integer(INT32_MIN, INT32_MAX)) {
            *t = static_cast<int32_t>(std::max<int64_t>(whole, 1));
            if (*t > kEqTimeMax) {
                ShowMustBeLessOrEq(row_label(kEqTime, p), text, std::to_string(kEqTimeMax));
                *t = kEqTimeMax;
            }
        }
        break;
    case kVelMultiplier:
    case kAccMultiplier:
        if (float* m = id == kVelMultiplier ? p.GetVelLimitsMultiplier() : p.GetAccLimitsMultiplier(); m && isNumber)
            *m = static_cast<float>(number);
        break;
    case kBandsPerInterval:
        if (uint32_t* b = p.GetBandsPerInterval(); b && integer(0, UINT32_MAX)) *b = static_cast<uint32_t>(whole);
        break;
    // The upper limit is 131071, and half of it, 65535, just fits the 16-bit field. An odd count
    // is rounded down: 7 poles are kept as 3 pairs.
    case kPoles:
        // Typed as poles, kept as pole pairs.
        if (uint16_t* pairs = p.GetMcsaPoles(); pairs && integer(0, 2 * int64_t(UINT16_MAX) + 1))
            *pairs = static_cast<uint16_t>(whole / 2);
        break;
    case kRotorBars:
        if (uint16_t* bars = p.GetMcsaRotorBars(); bars && integer(0, UINT16_MAX)) *bars = static_cast<uint16_t>(whole);
        break;
    case kLineFreq:
        if (float* f = p.GetMcsaLineFreq(); f && isNumber) *f = static_cast<float>(number / factor);
        break;
    case kSpeedFreq:
        // This frequency is typed as a speed, so it is converted with the speed factor and not the
        // frequency factor used elsewhere.
        if (float* f = p.GetMcsaSpeedFreq(); f && isNumber) *f = static_cast<float>(number / ui::GetSpeedUnitFactor());
        break;
    default: break;
    }
    // Must come before the commit, so that the check sees the resolution that belongs to the new
    // order or frequency.
    ApplyDependentParams(id);
    CommitWorkingRecord();
    // Typed analysis frequencies are offered again, even a refused one.
    if (const double* f = p.GetFrequency(); f && *f > 0) Instrument::Global().AddRecentFrequency(*f);
}

// Returns true and updates the record only when the dialog is accepted; after a cancel the
// caller's record is untouched.
bool RunGraphDialog(k2200::DataCell& record, bool viewOnly, bool hideType) {
    CGraphDialog dlg;
    dlg.Init(record, &k2200::params_conditions(), viewOnly);
    // Has to be set after Init, which resets the flag to false.
    dlg.hideTypeItem = hideType;
    if (!dlg.DoModal()) return false;
    dlg.GetResult(record);
    return true;
}
