/*
 * Turns parameter ids into display text in four parallel families: label, value, lower and upper
 * limit, and problem message. The Format functions switch on the id and overwrite the whole output
 * string, and their ToText partners return the same text through NewText. Labels, channel texts
 * and frequency limits also depend on the cell's effective data type, so one id can read
 * differently from cell to cell. Problem messages are assembled last, from the label and limit
 * texts, by a helper that cells and the recorder share. The recorder's ids have their own smaller
 * switches, fed from RecordSettings, the signal source or a passed maximum.
 */
#include "ui/text/ParamTexts.h"

#include <algorithm>

#include "core/cells/DataCellTypeParam.h"
#include "core/params/ParamsConditions.h"
#include "core/recordings/RecordSettings.h"
#include "core/recordings/SignalSourceSettings.h"
#include "core/text/NumberText.h"
#include "core/text/UnitCaption.h"
#include "core/texts/CommonSection.h"
#include "core/texts/KorimDlgSection.h"
#include "core/texts/MCADlgSection.h"
#include "core/texts/MeasDlgSection.h"
#include "core/texts/MenuSensorsSection.h"
#include "core/texts/MessagesSection.h"
#include "core/texts/RecordDlgSection.h"
#include "core/texts/RunupGlobalsTimeUnitsSection.h"
#include "core/texts/TrigDlgSection.h"
#include "settings/store/InstrumentGlobals.h"
#include "ui/text/CaptionTexts.h"
#include "ui/text/ChannelTexts.h"
#include "ui/text/CheckedFormat.h"
#include "ui/text/DateTexts.h"
#include "ui/text/EnumTexts.h"
#include "ui/text/NumberFormat.h"
#include "ui/text/StatusTexts.h"
#include "ui/text/TypeNames.h"
#include "ui/text/UnitTexts.h"
#include "ui/text/ValueTexts.h"

namespace ui {

namespace {

using k2200::DataCellTypeParam;
using k2200::DataType;
using k2200::ParamsConditions;
using k2200::texts::Common;
using k2200::texts::KorimDlg;
using k2200::texts::MCADlg;
using k2200::texts::MeasDlg;
using k2200::texts::MenuSensors;
using k2200::texts::Messages;
using k2200::texts::RecordDlg;
using k2200::texts::RunupGlobalsTimeUnits;
using k2200::texts::TrigDlg;

std::string unknown() { return std::string(UnknownValueText); }

std::string with_unit(const std::string& label, const std::string& unit) {
    return FormatChecked("%s [%s]", "%s [%s]", label, unit);
}
std::string freq_label(const std::string& label) { return with_unit(label, GetFrequencyUnitName()); }

// The cell getters return pointers, and null means the cell has no such parameter. Taking any
// pointer type lets one helper serve integer fields of different widths.
std::string count(const auto* v) { return v ? std::to_string(*v) : std::string(NoValueText); }

// A frequency value; 0 prints "none" unless forced.
std::string freq(const float* hz, bool force) { return FrequencyPtrToText(hz, force); }
// This overload always forces, so a limit of 0 is printed as a number and not as "none". The limit
// texts use it; the value rows use the pointer overload, which also accepts a missing field.
std::string freq(double hz) { return FrequencyValueToText(hz, true); }

// The parameter precision, trimmed, small values in engineering notation.
std::string param_number(double v) {
    // ParamFloatToText takes a pointer to float, so the value is narrowed into a local whose
    // address stays valid for the call.
    const float f = float(v);
    return ParamFloatToText(&f);
}

std::string yes_no(const bool* v) { return YesNoToText(v); }

// The label of the duration: hh:mm:ss unless a whole number of minutes
// within the default conditions.
std::string duration_label(const DataCellTypeParam& cell) {
    // Built once, on the first call. A label request brings no conditions with it, so the default
    // ones decide the format, whatever conditions the caller later uses for the limits.
    static const ParamsConditions defaults;
    const uint32_t* d = cell.GetDensityDuration();
    // A cell without a duration counts as 0 seconds and goes through the same test as a real
    // value.
    const uint32_t seconds = d ? *d : 0;
    const std::string& h = Common.HourShortcut;
    const std::string& m = Common.MinuteShortcut;
    const std::string& s = Common.SecondShortcut;
    // Seconds appear for a duration below the minimum, or for one below the maximum that is not a
    // whole minute. If both lie between the default bounds, 90 leaves 30 after the division by 60
    // and gets the long form, while 120 leaves 0 and gets hours and minutes. From durationMax
    // upwards the short form is used even when seconds are left over.
    if (seconds < defaults.durationMin || (seconds % 60 != 0 && seconds < defaults.durationMax))
        return FormatChecked("%s [%s%s:%s%s:%s%s]", "%s [%s%s:%s%s:%s%s]", MeasDlg.Duration, h, h, m, m, s, s);
    return FormatChecked("%s [%s%s:%s%s]", "%s [%s%s:%s%s]", MeasDlg.Duration, h, h, m, m);
}

// Picks the caption for channel ids 7, 8 and 9. The order of the tests matters: id 9 is settled
// first, then the two types with captions of their own, then id 8, so the switch at the end sees
// nothing but id 7.
std::string channel_label(uint32_t id, int32_t type, const DataCellTypeParam& cell) {
    const bool mcsa = type == int32_t(DataType::Mcsa);
    // The third channel has a caption for Mcsa alone. The empty label for other types also
    // suppresses those issue messages that need a label.
    if (id == 9) return mcsa ? MCADlg.Phase + " 3" : std::string();
    if (type == int32_t(DataType::Fresp)) return id == 7 ? MeasDlg.FrespInput : MeasDlg.FrespOutput;
    if (mcsa) return MCADlg.Phase + (id == 7 ? " 1" : " 2");
    if (id == 8) return MeasDlg.ChannelB;
    switch (type) {
    case 3: case 5: case 8: case 16: case 17: case 24: case 28: case 33: return MeasDlg.ChannelA;
    // These types can run with one or two channels, so the first is called A only when the cell
    // really has a second one to tell it from.
    case 4: case 29: case 54: return cell.IsDualChannel() ? MeasDlg.ChannelA : MeasDlg.Channel;
    default: return MeasDlg.Channel;
    }
}

const uint8_t* channel_of(uint32_t id, const DataCellTypeParam& cell) {
    // Any id other than 7 or 8 falls through to the third channel, so callers must pass just 7, 8
    // or 9.
    return id == 7 ? cell.GetChannel1() : id == 8 ? cell.GetChannel2() : cell.GetChannel3();
}

// The number of inputs the conditions allow for a type's channels.
uint32_t channel_count(int32_t type, const ParamsConditions& c) {
    // The result is a count, not the highest index; limit_text subtracts one. Types without a test
    // here are treated as AC inputs.
    if (type == int32_t(DataType::BinaryInput)) return c.maxBinaryInputs;
    if (type == int32_t(DataType::Dc) || type == int32_t(DataType::CenterLine)) return c.maxDcChannels;
    if (type == int32_t(DataType::Speed)) return uint32_t(c.tachoInputs.size());
    return c.maxAcChannels;
}

const k2200::DemodSpecParams* demod_spec(const DataCellTypeParam& cell) {
    // Null when the cell holds no DemodSpecParams, so each use has to test the result before
    // reading a field.
    return cell.Member<k2200::DemodSpecParams>();
}

// Which bounds a frequency id is checked against, by the effective type.
struct FloatBounds {
    // Both stay null for an id that has no frequency bounds. Otherwise they point into the
    // ParamsConditions passed to frequency_bounds and are valid only as long as that object lives.
    const float* min = nullptr;
    const float* max = nullptr;
};

FloatBounds frequency_bounds(uint32_t id, int32_t type, const ParamsConditions& c) {
    // The effective type matters for id 11 alone, where the two VFD bearing types have their own
    // lower and upper bound.
    const bool vfd = type == int32_t(DataType::VfdBearing) || type == int32_t(DataType::VfdBearingSpec);
    switch (id) {
    case 11: return vfd ? FloatBounds{&c.vfdFminMin, &c.vfdFminMax} : FloatBounds{&c.fminMin, &c.fminMax};
    // Has a lower bound of its own but shares the upper bound with the general minimum frequency
    // of id 11.
    case 12: return {&c.tolmFminMin, &c.fminMax};
    case 13: return {&c.demodFminMin, &c.demodFminMax};
    case 14: return {&c.demodLowMin, &c.demodLowMax};
    case 15: return {&c.fmaxMin, &c.fmaxMax};
    case 16: return {&c.demodFmaxMin, &c.demodFmaxMax};
    case 19: return {&c.centerFreqMin, &c.centerFreqMax};
    case 56: return {&c.velFminMin, &c.velFminMax};
    case 57: return {&c.fminMin, &c.fminMax};
    default: return {};
    }
}

// The label of an issue's parameter; "" for none.
std::string issue_label(uint32_t id, const DataCellTypeParam& cell) { return ParamLabelToText(id, cell); }

// The messages shared by cell and recorder issues.
struct IssueTexts {
    // label and other name the two parameters of an issue, min and max are the limits of the first
    // one. An empty string means there is no text, and a message that tests for it is then
    // dropped.
    std::string label, other, min, max;
};

std::string colon_message(const std::string& label, const std::string& word, const std::string& limit) {
    // Half a sentence is never shown: without a label or a limit the whole message becomes empty,
    // which callers take as nothing to show.
    if (label.empty() || limit.empty()) return {};
    return FormatChecked("%s: %s %s", "%s: %s %s", label, word, limit);
}

// Chooses the wording by issue kind for both cells and the recorder. The "greater" kinds quote the
// lower limit and the "less" kinds the upper one, while the kinds that compare two parameters
// quote the other label instead. The recorder flag changes punctuation in one kind and decides in
// two others whether there is a message at all.
std::string issue_message(uint32_t kind, const IssueTexts& t, bool recorder) {
    switch (kind) {
    case k2200::kIssueInvalidValue:
        return t.label.empty() ? std::string() : FormatChecked("%s: %s", "%s: %s", t.label, Messages.InvalidValue);
    case k2200::kIssueMustBeGreater: return colon_message(t.label, Messages.MustBeGreater, t.min);
    case k2200::kIssueMustBeLess: return colon_message(t.label, Messages.MustBeLess, t.max);
    case k2200::kIssueMustBeLessOrEq: return colon_message(t.label, Messages.MustBeLessOrEq, t.max);
    case k2200::kIssueMustBeGreaterOrEq: return colon_message(t.label, Messages.MustBeGreaterOrEq, t.min);
    case k2200::kIssueMustBeLessThanOther:
        // The recorder form has a colon after the label; the cell form reads as one running
        // sentence.
        if (recorder) return FormatChecked("%s: %s %s", "%s: %s %s", t.label, Messages.MustBeLess, t.other);
        return FormatChecked("%s %s %s", "%s %s %s", t.label, Messages.MustBeLess, t.other);
    // The bound is part of the kind itself, so a literal 0 is used and the parameter's configured
    // minimum plays no part.
    case k2200::kIssueMustBePositive: return colon_message(t.label, Messages.MustBeGreater, "0");
    case k2200::kIssueMustBeNonNegative: return colon_message(t.label, Messages.MustBeGreaterOrEq, "0");
    case k2200::kIssueMustNotBeZero:
        // Only the recorder reports a zero, and it does so with the general invalid-value wording.
        // For a cell the result is empty.
        if (recorder && !t.label.empty()) return FormatChecked("%s: %s", "%s: %s", t.label, Messages.InvalidValue);
        return {};
    case k2200::kIssueMustBeGreaterOrEqOther: return colon_message(t.label, Messages.MustBeGreaterOrEq, t.other);
    case k2200::kIssueAtLeastFourTimesOther:
        if (recorder) return {};
        // The two labels swap places: the issue's own parameter is the one multiplied. With label
        // A and other B the line says that B must be greater than or equal to 4 * A.
        return FormatChecked("%s %s 4 * %s", "%s %s 4 * %s", t.other, Messages.MustBeGreaterOrEq, t.label);
    default: return {};
    }
}

} // namespace

// ---- labels ----

void FormatParamLabel(std::string& out, uint32_t id, const DataCellTypeParam& cell) {
    // The effective type, not the stored cell.type, selects the channel and frequency captions,
    // the same choice the value and limit functions make. All three must agree, or a row would mix
    // the wording of one type with the limits of another.
    const int32_t type = int32_t(EffectiveDataType(cell));
    switch (id) {
    case 1: out = MeasDlg.DataType; break;
    case 2: out = MeasDlg.DataSubtype; break;
    case 3: out = duration_label(cell); break;
    case 5: case 6: out = MeasDlg.Detect; break;
    case 7: case 8: case 9: out = channel_label(id, type, cell); break;
    // Three ids share one caption chosen by type, though their values come from different fields
    // of the cell. The same holds for the maximum frequency ids 15 and 16.
    case 11: case 12: case 13: out = FrequencyMinLabelToText(type); break;
    case 14: out = freq_label(MeasDlg.Fmin); break;
    case 15: case 16: out = FrequencyMaxLabelToText(type); break;
    case 17: out = freq_label(MeasDlg.Range); break;
    case 18: out = MeasDlg.ZoomSpec; break;
    case 19: out = freq_label(MeasDlg.CenterFreq); break;
    case 20: out = freq_label(MeasDlg.TolmSampling); break;
    // The same sample count is captioned as a number of triggers when the cell is trigger
    // controlled.
    case 21: out = cell.IsTrigControl() ? MeasDlg.Triggers : MeasDlg.Samples; break;
    case 22: out = MeasDlg.Lines; break;
    case 23: case 25: out = MeasDlg.AvgType; break;
    case 26: out = MeasDlg.Avg; break;
    case 27: out = MeasDlg.Overlap; break;
    case 28: out = MeasDlg.Unit; break;
    case 29: case 30: out = MeasDlg.Orders; break;
    case 31: out = MeasDlg.Order; break;
    case 32: case 42: out = MeasDlg.Resolution; break;
    case 33: out = MeasDlg.FrespResultType; break;
    case 34: case 37: out = MeasDlg.Win; break;
    case 35: case 38: out = FormatChecked("%s [ms]", "%s [ms]", MeasDlg.WinShift); break;
    case 36: case 39: out = FormatChecked("%s [ms]", "%s [ms]", MeasDlg.WinLength); break;
    case 40: out = MeasDlg.TriggerControled; break;
    case 41: out = MeasDlg.ManualEntry; break;
    case 43: out = MeasDlg.OctResolution; break;
    case 44: out = freq_label(MeasDlg.OctFreqRange); break;
    case 45: out = MeasDlg.OctFrequencyWeighting; break;
    case 46: out = k2200::label_with_unit(MeasDlg.EqLevelTime, RunupGlobalsTimeUnits.seconds); break;
    // The unit is added only for a fixed frequency.
    case 47: out = cell.HasFixedFrequency() ? freq_label(MeasDlg.Frequency) : MeasDlg.Frequency; break;
    case 48: out = MeasDlg.FullSpectrum; break;
    // Deliberately blank rather than the unknown text: this id is known but has no caption.
    case 49: out.clear(); break;
    case 51: out = MCADlg.Poles; break;
    case 52: out = MCADlg.RotorBars; break;
    case 53: out = freq_label(MCADlg.LineFreq); break;
    case 54: out = with_unit(MCADlg.SpeedFreq, GetSpeedUnitName()); break;
    case 55: out = MCADlg._3Phases; break;
    case 56: out = freq_label(KorimDlg.Velfmin); break;
    case 57: out = freq_label(KorimDlg.Accfmin); break;
    case 58: out = KorimDlg.VelLimitsMultiplier; break;
    case 59: out = KorimDlg.AccLimitsMultiplier; break;
    case 60: out = MeasDlg.Interval; break;
    case 61: {
        const k2200::DensityInterval* i = cell.GetDensityInterval();
        // A missing interval becomes 0, which matches neither 2 (octave) nor 10 (decade) and so
        // gets the general per-interval caption.
        const int32_t kind = i ? int32_t(*i) : 0;
        out = kind == 2 ? MeasDlg.BandsPerOctave : kind == 10 ? MeasDlg.BandsPerDecade : MeasDlg.BandsPerInterval;
        break;
    }
    case 62: out = freq_label(MeasDlg.SamplingFreq); break;
    default: out = unknown(); break;
    }
}
std::string ParamLabelToText(uint32_t id, const DataCellTypeParam& cell) { return NewText(FormatParamLabel, id, cell); }

// ---- values ----

void FormatParamValue(std::string& out, uint32_t id, const DataCellTypeParam& cell, bool forceZero) {
    // Needed for the channel ids only, because the way an input is written depends on the type.
    // Most other cases hand the getter's pointer straight to a text helper, null included.
    const int32_t type = int32_t(EffectiveDataType(cell));
    switch (id) {
    // Ids 1 and 2 print the stored type and source type as they are, not the effective type used
    // for captions and limits.
    case 1: out = MeasQuantityToText(&cell.type); break;
    case 2: out = MeasQuantityToText(&cell.sourcetype); break;
    case 5: {
        const k2200::DetectTypes* d = cell.GetDetectType();
        // The enum is copied into an int32_t because the helper takes a pointer to one. Null is
        // passed on separately, so that a missing setting is not mistaken for value 0. The window
        // kinds below follow the same pattern.
        const int32_t v = d ? int32_t(*d) : 0;
        out = DetectTypeToText(d ? &v : nullptr);
        break;
    }
    case 7: case 8: case 9: out = ChannelNumberByTypeToText(channel_of(id, cell), type, 1); break;
    case 11: out = freq(cell.GetFmin(), forceZero); break;
    case 12: out = freq(cell.GetTolmFmin(), forceZero); break;
    case 13: out = freq(cell.GetDemodFmin(), forceZero); break;
    // Ids 14 and 17 read the band directly from DemodSpecParams, unlike ids 13 and 16, which use
    // the cell's demodulation getters. The test keeps a cell without that block from being
    // dereferenced.
    case 14: out = freq(demod_spec(cell) ? &demod_spec(cell)->fmin : nullptr, forceZero); break;
    case 15: out = freq(cell.GetFmax(), forceZero); break;
    case 16: out = freq(cell.GetDemodFmax(), forceZero); break;
    case 17: out = freq(demod_spec(cell) ? &demod_spec(cell)->fmax : nullptr, forceZero); break;
    case 18: out = yes_no(cell.GetTrueZoom()); break;
    // A center frequency of 0 is always printed as a number, whatever forceZero says.
    case 19: out = freq(cell.GetFcenter(), true); break;
    case 20: out = freq(cell.GetTolmFs(), forceZero); break;
    case 21: out = count(cell.GetNumSamples()); break;
    case 22: out = count(cell.GetLines()); break;
    case 26: {
        const uint32_t* n = cell.GetAvgNum();
        // An average over 0 or 1 measurements is no averaging, so both print as off; 2 is the
        // first count shown as a number.
        out = !n ? std::string(NoValueText) : *n > 1 ? std::to_string(*n) : Common.Off;
        break;
    }
    case 27: {
        const uint8_t* o = cell.GetOverlap();
        // to_string promotes the uint8_t to int, so 50 gives "50%" and not the character with that
        // code.
        out = o ? std::to_string(*o) + "%" : std::string(NoValueText);
        break;
    }
    case 28: out = UnitToText(cell.GetUnit()); break;
    case 29: out = OrdersToText(cell.GetOrdersParam()); break;
    case 31: out = OrderValueToText(cell.GetOrder()); break;
    case 32: out = count(cell.GetResolution()); break;
    case 33: {
        const k2200::FrespResult* r = cell.GetFrespResult();
        // Indexed by the enum's numeric value, so the order must follow FrespResult from 0 to 3.
        // Pointers avoid copying four strings to use one.
        const std::string* results[] = {&MeasDlg.FrespResultTypeH1, &MeasDlg.FrespResultTypeH2,
                                        &MeasDlg.FrespResultTypeH3, &MeasDlg.FrespResultTypePAS};
        const int32_t v = r ? int32_t(*r) : -1;
        // A missing result gives the no-value text, and a stored number outside 0 to 3 gives the
        // unknown text. The range test must come before the array access.
        out = !r ? std::string(NoValueText) : v >= 0 && v < 4 ? *results[v] : unknown();
        break;
    }
    case 34: case 37: {
        const k2200::SpecWindowSettings* w = id == 34 ? cell.GetWindow() : cell.GetSecondWindow();
        const int32_t kind = w ? int32_t(w->kind) : 0;
        out = SpecWindowToText(w ? &kind : nullptr);
        break;
    }
    case 35: out = ParamFloatToText(cell.GetWindowShift()); break;
    case 36: out = ParamFloatToText(cell.GetWindowLength()); break;
    case 38: out = ParamFloatToText(cell.GetSecondWindowShift()); break;
    case 39: out = ParamFloatToText(cell.GetSecondWindowLength()); break;
    case 40: out = OnOffToText(cell.GetTrigControl()); break;
    case 43: out = OctaveResolutionToText(cell.GetOctResolution()); break;
    case 44: out = OctaveRangeToText(cell.GetOctRange()); break;
    case 45: out = OctWeightingToText(cell.GetWeighting()); break;
    case 46: out = count(cell.GetEqTime()); break;
    case 47: out = AnalysisFrequencyToText(cell.GetFrequency()); break;
    case 48: out = yes_no(cell.GetFull()); break;
    case 51: out = DoubledUShortToText(cell.GetMcsaPoles()); break;
    case 52: out = NonZeroUShortToText(cell.GetMcsaRotorBars()); break;
    case 53: out = LineFrequencyToText(cell.GetMcsaLineFreq()); break;
    case 54: out = SpeedFrequencyToText(cell.GetMcsaSpeedFreq()); break;
    case 55: {
        const k2200::McsaParams* m = cell.GetMcsaParams();
        out = yes_no(m ? &m->threephase : nullptr);
        break;
    }
    case 56: out = freq(cell.GetVelFmin(), forceZero); break;
    case 57: out = freq(cell.GetAccFmin(), forceZero); break;
    case 58: out = Float3ToText(cell.GetVelLimitsMultiplier()); break;
    case 59: out = Float3ToText(cell.GetAccLimitsMultiplier()); break;
    case 62: out = freq(cell.GetFsField(), forceZero); break;
    default: out = unknown(); break;
    }
}
std::string ParamValueToText(uint32_t id, const DataCellTypeParam& cell, bool forceZero) {
    return NewText(FormatParamValue, id, cell, forceZero);
}

// ---- limits ----

namespace {

// The limit text of an id: min true for the lower limit.
std::string limit_text(uint32_t id, const DataCellTypeParam& cell, const ParamsConditions* conditions, bool min) {
    // Tested before anything else, since every case below may read the conditions through the
    // reference.
    if (!conditions) return std::string(NoValueText);
    const ParamsConditions& c = *conditions;
    const int32_t type = int32_t(EffectiveDataType(cell));
    switch (id) {
    // The seconds are unsigned but the helper is given an int. Capping at INT32_MAX first keeps a
    // huge limit from turning negative in the conversion.
    case 3: return SecondsToHourMinuteText(int(std::min<uint32_t>(min ? c.durationMin : c.durationMax, INT32_MAX)));
    case 7: case 8: {
        if (min) return unknown();
        const uint32_t n = channel_count(type, c);
        // Turns a count into the highest zero-based index: 4 inputs give 3. The cap of 255 keeps
        // it within uint8_t, and a count of 0 stays at 0 instead of wrapping around. The index
        // then goes through the same helper as the value row, so both use one numbering.
        const uint8_t highest = uint8_t(n > 0 ? std::min<uint32_t>(n - 1, 255) : 0);
        return ChannelNumberByTypeToText(&highest, type, 1);
    }
    case 11: case 12: case 13: case 14: case 15: case 16: case 19: case 56: case 57: {
        const FloatBounds b = frequency_bounds(id, type, c);
        // The chosen pointer is read without a test. Every id in this case list therefore needs
        // its own case in frequency_bounds; adding one here alone would dereference null.
        return freq(double(*(min ? b.min : b.max)));
    }
    case 17:
        // The range has no upper limit text. The first list entry stands for the lowest, which
        // relies on the list being in ascending order, as does samplesList for id 21.
        if (!min || c.demodRangeList.empty()) return unknown();
        return freq(double(c.demodRangeList.front()));
    case 21:
        if (min) return c.samplesList.empty() ? unknown() : std::to_string(c.samplesList.front());
        return std::to_string(c.maxSamples);
    case 27: return min ? unknown() : std::to_string(c.maxOverlapPercent) + "%";
    case 31: return NumberToText(min ? c.orderMin : c.orderMax, 6, true, false, false, false);
    case 32: return std::to_string(min ? c.resolutionMin : c.resolutionMax);
    // Shift is captioned in ms, hence the factor of 1000: a record duration of 0.5 gives an upper
    // limit of 500. This limit comes from the cell, not from the conditions.
    case 35: case 38: return min ? unknown() : param_number(cell.GetRecordDuration() * 1000.0);
    case 36: case 39: return min ? param_number(c.windowLengthMin) : unknown();
    case 47: {
        const double hz = min ? c.frequencyMin : c.frequencyMax;
        return AnalysisFrequencyToText(&hz);
    }
    // Doubled to match the value row, which prints the stored number times two: a polesMax of 4 is
    // shown as 8.
    case 51: return std::to_string(2 * uint32_t(min ? c.polesMin : c.polesMax));
    case 52: {
        const uint16_t bars = min ? c.rotorBarsMin : c.rotorBarsMax;
        return NonZeroUShortToText(&bars);
    }
    case 53: return min ? unknown() : LineFrequencyToText(&c.lineFreqMax);
    case 54: return min ? unknown() : SpeedFrequencyToText(&c.speedFreqMax);
    case 61: return std::to_string(min ? c.bandsPerIntervalMin : c.bandsPerIntervalMax);
    default: return unknown();
    }
}

} // namespace

void FormatParamMinLimit(std::string& out, uint32_t id, const DataCellTypeParam& cell,
                         const ParamsConditions* conditions) {
    out = limit_text(id, cell, conditions, true);
}
std::string ParamMinLimitToText(uint32_t id, const DataCellTypeParam& cell, const ParamsConditions* conditions) {
    return NewText(FormatParamMinLimit, id, cell, conditions);
}

void FormatParamMaxLimit(std::string& out, uint32_t id, const DataCellTypeParam& cell,
                         const ParamsConditions* conditions) {
    out = limit_text(id, cell, conditions, false);
}
std::string ParamMaxLimitToText(uint32_t id, const DataCellTypeParam& cell, const ParamsConditions* conditions) {
    return NewText(FormatParamMaxLimit, id, cell, conditions);
}

// ---- issues ----

void FormatParamIssue(std::string& out, const k2200::ParamIssue& issue, const DataCellTypeParam& cell,
                      const ParamsConditions* conditions) {
    // All four texts are prepared whatever the kind, and issue_message picks the ones it needs.
    // Both limits belong to paramId; otherParamId supplies only a label.
    IssueTexts t;
    t.label = issue_label(issue.paramId, cell);
    t.other = issue_label(issue.otherParamId, cell);
    t.min = ParamMinLimitToText(issue.paramId, cell, conditions);
    t.max = ParamMaxLimitToText(issue.paramId, cell, conditions);
    out = issue_message(issue.kind, t, false);
}
std::string ParamIssueToText(const k2200::ParamIssue& issue, const DataCellTypeParam& cell,
                             const ParamsConditions* conditions) {
    return NewText(FormatParamIssue, issue, cell, conditions);
}

// no program calls this: no dialog lists its parameter issues through it
std::vector<std::string> ParamIssuesToTexts(const std::vector<k2200::ParamIssue>& issues,
                                            const DataCellTypeParam& cell, const ParamsConditions* conditions) {
    std::vector<std::string> texts;
    texts.reserve(issues.size());
    for (const k2200::ParamIssue& issue : issues) texts.push_back(ParamIssueToText(issue, cell, conditions));
    return texts;
}

// ---- recorder ----

void FormatRecParamLabel(std::string& out, uint32_t id) {
    switch (id) {
    case 106: out = freq_label(MeasDlg.SamplingFreq); break;
    case 108: out = MenuSensors.Ac; break;
    case 109: out = MenuSensors.Dc; break;
    case 110: out = Common.Speed; break;
    case 112: out = RecordDlg.RequiredTime; break;
    case 113: out = RecordDlg.RecTrigger; break;
    case 114: out = TrigDlg.TresholdLevel; break;
    case 115: out = TrigDlg.TresholdChannel; break;
    case 116: out = RecordDlg.Pretrig; break;
    default: out = unknown(); break;
    }
}
std::string RecParamLabelToText(uint32_t id) { return NewText(FormatRecParamLabel, id); }

void FormatRecParamValue(std::string& out, const k2200::RecordSettings& settings, uint32_t id) {
    switch (id) {
    // These ids live in RecordSettings. The sampling frequency, id 106, belongs to the signal
    // source and is written by RecSamplingParamValueText instead.
    case 112: out = RequiredTimeToText(&settings.length); break;
    case 113: out = RecTriggerToText(&settings.triggerMode); break;
    case 114: out = ParamFloatToText(&settings.triggerLevel); break;
    case 115: out = ChannelNumberToText(&settings.triggerChannel, 1); break;
    case 116: out = ParamFloatToText(&settings.pretrigger); break;
    default: out = unknown(); break;
    }
}
std::string RecParamValueToText(const k2200::RecordSettings& settings, uint32_t id) {
    return NewText(FormatRecParamValue, settings, id);
}

void FormatRecParamMinLimit(std::string& out, uint32_t id) {
    switch (id) {
    // The lowest recording time is not a number but the text for a recording that runs until it is
    // stopped by hand.
    case 112: out = RecordDlg.RequiredTimeManuallyStopped; break;
    case 116: out = param_number(0.0); break;
    default: out = unknown(); break;
    }
}
std::string RecParamMinLimitToText(uint32_t id) { return NewText(FormatRecParamMinLimit, id); }

void FormatRecParamMaxLimit(std::string& out, uint32_t id, float maxValue) {
    if (id == 116)
        out = maxValue == 0 ? RecordDlg.RequiredTimeManuallyStopped : param_number(maxValue);
    else
        out = unknown();
}
std::string RecParamMaxLimitToText(uint32_t id, float maxValue) { return NewText(FormatRecParamMaxLimit, id, maxValue); }

void FormatRecParamIssue(std::string& out, const k2200::ParamIssue& issue, float maxValue) {
    IssueTexts t;
    t.label = RecParamLabelToText(issue.paramId);
    t.other = RecParamLabelToText(issue.otherParamId);
    t.min = RecParamMinLimitToText(issue.paramId);
    t.max = RecParamMaxLimitToText(issue.paramId, maxValue);
    out = issue_message(issue.kind, t, true);
}
// no program calls this: no recorder dialog lists its issues through it
std::string RecParamIssueToText(const k2200::ParamIssue& issue, float maxValue) {
    return NewText(FormatRecParamIssue, issue, maxValue);
}

// no program calls this: no recorder dialog lists its issues through it
std::string RecParamInvalidValueText(uint32_t kind, uint32_t id) {
    // Other kinds would need limits or a second label, and neither is available here. The
    // invalid-value message reads nothing but the label, so the remaining fields can stay empty.
    if (kind != k2200::kIssueInvalidValue) return {};
    IssueTexts t;
    t.label = RecParamLabelToText(id);
    return issue_message(kind, t, true);
}

std::string RecSamplingParamValueText(const k2200::SignalSourceSettings& source, uint32_t id) {
    if (id != 106) return unknown();
    const double factor = GetFrequencyUnitFactor();
    // With a factor of exactly 1 the stored rate is printed directly, without the rounding to one
    // decimal below.
    if (factor == 1.0) return std::to_string(source.fs);
    // Scaled to the display unit with one decimal, then freed of a zero fraction. With a factor of
    // 0.001, 44100 becomes "44.1", and 48000 becomes "48.0" and then "48".
    std::string t = k2200::fixed_text(source.fs * factor, 1);
    TrimFractionZeros(t);
    return t;
}

} // namespace ui
