/*
 * Converts frequencies and speeds from hertz to the units chosen in the settings and builds the
 * texts for values, labels, axis units and hardware readings. Two caches, one for frequency and
 * one for speed, hold the factor, name and unit of the chosen id; they are refreshed on reading
 * when the setting has changed, under one shared mutex. The value and label functions take what
 * they need from these caches, and InstallUnitNames offers the same data to the processors through
 * the UnitNames interface. The remaining functions work on units passed in by the caller and do
 * not touch the caches.
 */
#include "ui/text/UnitTexts.h"

#include <cfloat>
#include <cmath>
#include <iterator>
#include <memory>
#include <mutex>

#include "core/balancer/BalancerSettings.h"
#include "core/cells/FrfFormatUnits.h"
#include "core/signals/SignalUnit.h"
#include "core/text/NumberText.h"
#include "core/text/UnitCaption.h"
#include "core/texts/BalancerSection.h"
#include "core/texts/CommonSection.h"
#include "core/texts/GraphPropertiesDlgSection.h"
#include "core/texts/MeasDlgSection.h"
#include "core/texts/MessagesSection.h"
#include "core/units/DbReference.h"
#include "core/units/UnitConversion.h"
#include "core/units/UnitTable.h"
#include "platform/Encoding.h"
#include "settings/instrument/InstrumentGlobalGraphProperties.h"
#include "settings/instrument/UnitNames.h"
#include "settings/store/InstrumentGlobals.h"
#include "ui/text/CaptionTexts.h"
#include "ui/text/ChannelTexts.h"
#include "ui/text/CheckedFormat.h"
#include "ui/text/NumberFormat.h"
#include "ui/text/TypeNames.h"

namespace ui {

namespace {

using k2200::texts::MeasDlg;

constexpr uint32_t kFrequencyClass = 7;

// One lock for both caches and the two settings they follow: a refresh reads
// the id and fills factor, name and unit as one step.
std::mutex& cache_lock() {
    // A static inside the function is constructed on first use, so the lock is ready even for a
    // caller that runs during static initialisation. The mutex is not recursive: code that holds
    // it must use the _locked functions below, since the public getters would lock it again.
    static std::mutex lock;
    return lock;
}

UnitCacheCopy g_frequency;
UnitCacheCopy g_speed;

// Fills factor and name of the id's row, or of hertz when the row is none or
// not a frequency; false when not even hertz has a row.
bool lookup(int32_t id, std::string& name, double& factor) {
    // A pointer is used because the row may be exchanged for the one of hertz. The test is on the
    // row's quantity, so the id of a mass unit, for example, yields the factor and name of hertz
    // instead of a meaningless conversion.
    const k2200::UnitRow* row = &k2200::get_unit_row(uint32_t(id));
    if (row->quantity != kFrequencyClass) row = &k2200::get_unit_row(k2200::kUnitHertz);
    if (row->quantity != kFrequencyClass) {
        factor = 1.0;
        name.clear();
        return false;
    }
    factor = row->factor;
    name = row->display;
    return true;
}

// Called with the lock held.
void refresh(UnitCacheCopy& cache, int32_t id) {
    // The id is the only thing compared, so the table is searched once per change of the setting
    // and not on each read.
    if (cache.id == id) return;
    cache.id = id;
    // The result can be ignored because lookup fills both outputs even when it fails, with factor
    // 1 and an empty name.
    lookup(id, cache.name, cache.factor);
    // The unit keeps the setting's id even where hertz stood in for it.
    cache.unit = k2200::Unit(uint32_t(id), k2200::kNoPrefix);
}

UnitCacheCopy frequency_copy_locked() {
    refresh(g_frequency, InstrumentGlobals::Global().frequencyUnit);
    return g_frequency;
}

UnitCacheCopy speed_copy_locked() {
    // The old id is kept to notice a change, so the balancer's default speed unit is set only when
    // the unit has really switched. This happens on the first read after the change, not at the
    // moment the setting is written. The call runs with the lock held and so must not lead back
    // into SpeedUnitCopy.
    const int32_t before = g_speed.id;
    refresh(g_speed, InstrumentGlobals::Global().speedUnit);
    if (g_speed.id != before) k2200::set_balancer_default_speed_unit(g_speed.unit);
    return g_speed;
}

// Adapter that passes the processors' requests on to the functions of this namespace. The ui::
// prefix is essential: without it each method would find its own name first and call itself
// without end.
class TextUnitNames final : public UnitNames {
public:
    double GetFrequencyUnitFactor() override { return ui::GetFrequencyUnitFactor(); }
    std::string GetFrequencyUnitName() override { return ui::GetFrequencyUnitName(); }
    double GetSpeedUnitFactor() override { return ui::GetSpeedUnitFactor(); }
    std::string GetSpeedUnitName() override { return ui::GetSpeedUnitName(); }
    k2200::Unit GetSpeedUnit() override { return ui::GetSpeedUnit(); }
};

// "%.1f" with trailing "0", then ".", then "," removed.
std::string one_decimal_trimmed(double v) {
    std::string t = k2200::fixed_text(v, 1);
    TrimFractionZeros(t);
    while (!t.empty() && t.back() == ',') t.pop_back();
    return t;
}

std::string with_frequency_unit(const std::string& label) {
    return FormatChecked("%s [%s]", "%s [%s]", label, GetFrequencyUnitName());
}

// Recognises the marks for "no valid value": DBL_MAX and above, which includes positive infinity,
// and exactly FLT_MAX, which is what a float mark becomes when widened to double. NaN needs its
// own test because comparisons with it are false. Large negative numbers count as valid.
bool is_invalid_value(double v) { return v >= DBL_MAX || v == double(FLT_MAX) || std::isnan(v); }

} // namespace

// The copy is made before the guard releases the lock, so factor, name and unit belong to the same
// setting. Callers that need more than one of them should take one copy; two separate getter calls
// can fall on either side of a unit change.
UnitCacheCopy FrequencyUnitCopy() {
    std::lock_guard<std::mutex> guard(cache_lock());
    return frequency_copy_locked();
}

UnitCacheCopy SpeedUnitCopy() {
    std::lock_guard<std::mutex> guard(cache_lock());
    return speed_copy_locked();
}

double GetFrequencyUnitFactor() { return FrequencyUnitCopy().factor; }
std::string GetFrequencyUnitName() { return FrequencyUnitCopy().name; }
k2200::Unit GetFrequencyUnit() { return FrequencyUnitCopy().unit; }
double GetSpeedUnitFactor() { return SpeedUnitCopy().factor; }
std::string GetSpeedUnitName() { return SpeedUnitCopy().name; }
k2200::Unit GetSpeedUnit() { return SpeedUnitCopy().unit; }

// no program calls this: the units change through the settings dialogs; the tests switch them with this
void ChangeFrequencyAndSpeedUnits(int32_t frequencyUnit, int32_t speedUnit) {
    // Only the two ids are written here. The caches notice the difference at the next read and
    // refill themselves then.
    std::lock_guard<std::mutex> guard(cache_lock());
    InstrumentGlobals::Global().frequencyUnit = frequencyUnit;
    InstrumentGlobals::Global().speedUnit = speedUnit;
}

bool GetFrequencyUnitInfo(int32_t unitId, std::string& name, double& factor) {
    // No lock is needed: lookup reads the unit table and writes to the caller's variables, without
    // touching the caches or the settings.
    return lookup(unitId, name, factor);
}

void InstallUnitNames() { SetUnitNames(std::make_shared<TextUnitNames>()); }

// ---- frequency values ----

void FormatFrequency(std::string& out, double hz, int digits, bool trimZeros) {
    FormatNumber(out, hz * GetFrequencyUnitFactor(), digits, trimZeros, true, true, false);
}
std::string FrequencyToText(double hz, int digits, bool trimZeros) { return NewText(FormatFrequency, hz, digits, trimZeros); }

void FormatFrequencyValue(std::string& out, double hz, bool force) {
    // Zero is tested exactly and before conversion, so a tiny non-zero frequency is still printed
    // as a number. With RPM chosen the factor is 60, and 12.5 Hz becomes 750.0, shown as "750".
    // With force, a zero is printed as a number too.
    out = force || hz != 0 ? one_decimal_trimmed(hz * GetFrequencyUnitFactor()) : MeasDlg.FminNone;
}
std::string FrequencyValueToText(double hz, bool force) { return NewText(FormatFrequencyValue, hz, force); }

void FormatOptionalFrequency(std::string& out, const float* hz, bool force) {
    // A missing value and a zero are different cases: null gives NoValueText, while a zero without
    // force gives the word for none.
    out = hz ? FrequencyValueToText(*hz, force) : std::string(NoValueText);
}
std::string FrequencyPtrToText(const float* hz, bool force) { return NewText(FormatOptionalFrequency, hz, force); }

void FormatFrequencyOrByFmax(std::string& out, double hz, bool force) {
    // Works like FormatFrequencyValue, except that a zero here means that the limit follows from
    // fmax.
    out = force || hz != 0 ? one_decimal_trimmed(hz * GetFrequencyUnitFactor()) : MeasDlg.Byfmax;
}
std::string FrequencyOrByFmaxToText(double hz, bool force) { return NewText(FormatFrequencyOrByFmax, hz, force); }
// no program calls this: no dialog shows an optional frequency
void FormatOptionalFrequencyOrByFmax(std::string& out, const float* hz, bool force) {
    out = hz ? FrequencyOrByFmaxToText(*hz, force) : std::string(NoValueText);
}

void FormatFrequencyWithUnit(std::string& out, const float* hz) {
    // One copy serves both the number and the name, so a unit change in between cannot pair a
    // value in RPM with the name of hertz. The name is appended for a null value as well, after
    // NoValueText.
    const UnitCacheCopy unit = FrequencyUnitCopy();
    out = hz ? one_decimal_trimmed(*hz * unit.factor) : std::string(NoValueText);
    out += unit.name;
}
std::string FrequencyWithUnitToText(const float* hz) { return NewText(FormatFrequencyWithUnit, hz); }

void FormatFrequencyInt(std::string& out, const int32_t* hz) {
    if (!hz) {
        out = NoValueText;
        return;
    }
    const double factor = GetFrequencyUnitFactor();
    // With factor 1 the integer is printed directly and needs no rounding or trimming. Otherwise
    // the product is a double, so a large value cannot overflow an int: 50 Hz at factor 60 gives
    // 3000.
    out = factor == 1.0 ? std::to_string(*hz) : one_decimal_trimmed(*hz * factor);
}
std::string FrequencyIntToText(const int32_t* hz) { return NewText(FormatFrequencyInt, hz); }

// ---- labels ----

void FormatSamplingFreqLabel(std::string& out) { out = with_frequency_unit(MeasDlg.SamplingFreq); }
std::string SamplingFreqLabelToText() { return NewText(FormatSamplingFreqLabel); }

// Picks the word for the upper frequency limit by data type number. Types 12 to 14 use the
// demodulation wording, and FormatFrequencyMinLabel tests the same range, so the two must be
// changed together. The types labelled as a range here have no counterpart there and get the plain
// Fmin label.
void FormatFrequencyMaxLabel(std::string& out, int32_t dataType) {
    switch (dataType) {
    case 4: case 5: case 11: case 22:
        out = with_frequency_unit(MeasDlg.Range);
        break;
    case 12: case 13: case 14:
        out = with_frequency_unit(MeasDlg.DemodFmax);
        break;
    default:
        out = with_frequency_unit(MeasDlg.Fmax);
    }
}
std::string FrequencyMaxLabelToText(int32_t dataType) { return NewText(FormatFrequencyMaxLabel, dataType); }

void FormatFrequencyMinLabel(std::string& out, int32_t dataType) {
    out = with_frequency_unit(dataType >= 12 && dataType <= 14 ? MeasDlg.DemodFmin : MeasDlg.Fmin);
}
std::string FrequencyMinLabelToText(int32_t dataType) { return NewText(FormatFrequencyMinLabel, dataType); }

std::string WithSpeedUnitToText(const std::string& text) { return text + " [" + GetSpeedUnitName() + "]"; }

// no program calls this: no screen shows a speed against an undefined mark
std::string SpeedOrUndefToText(float hz, float undefinedMark) {
    // The comparison is exact and in hertz, before conversion, so the mark has to be the very
    // value that was stored. A NaN mark would never match.
    if (hz == undefinedMark) return MeasDlg.Undef;
    return NumberToText(hz * GetSpeedUnitFactor(), 3, true, true, true, false);
}

// The number of lines is 4 doubled code times: code 0 gives 4, code 2 gives 16 and code 8 gives
// 1024. Codes from 28 up all give 1073741824.
void FormatResolution(std::string& out, const uint8_t* code, bool speed) {
    if (!code) {
        out = NoValueText;
        return;
    }
    // The section texts are written as captions, so the word is put in lower case to read like
    // "frequency / 16".
    const std::string what = plat::utf8_to_lower(speed ? k2200::texts::Common.Speed : MeasDlg.Frequency);
    // Codes above 28 would leave an int; they are not stored, but a damaged
    // record must not overflow.
    const int64_t lines = int64_t(4) << (*code < 29 ? *code : 28);
    out = FormatChecked("%s / %d", "%s / %d", what, lines);
}
std::string ResolutionToText(const uint8_t* code, bool speed) { return NewText(FormatResolution, code, speed); }

// ---- values by unit ----

std::string ValueToTextByUnit(double value, const k2200::Unit& unit) {
    using namespace k2200;
    // Marks must be caught before formatting, or they would be printed as very long numbers.
    if (is_invalid_value(value)) return std::string(InvalidValueText);
    struct Row {
        Unit unit;
        int decimals;
    };
    // Decimals follow the size of the unit: 0.012 mm keeps three, while the same length as 12.0 µm
    // needs one. The comparison is on the whole unit including its prefix, so mm and µm are
    // separate rows.
    static const Row rows[] = {
        {kG, 2}, {kMPerS2, 1}, {kMmPerS, 1}, {kIps, 3}, {kMm, 3}, {kUm, 1}, {kMil, 2}, {kInch, 1},
    };
    for (const Row& r : rows)
        if (unit == r.unit) return fixed_text(value, r.decimals);
    if (unit == kDegree) {
        // A phase is first brought into the range set in the settings and then always carries a
        // sign: 30 degrees, if left unchanged by that step, reads "+30.0". Zero gets a plus as
        // well.
        std::string t = fixed_text(InstrumentGlobals::Global().NormalizePhase(value), 1);
        if (t[0] != '-') t.insert(t.begin(), '+');
        return t;
    }
    static const Row later[] = {
        {kGram, 1}, {kKg, 3}, {kOz, 3}, {kHz, 1}, {kCPS, 1}, {kRPM, 0}, {kCPM, 0},
    };
    for (const Row& r : later)
        if (unit == r.unit) return fixed_text(value, r.decimals);
    // Units without a row use the number of digits set for graphs.
    return NumberToText(value, InstrumentGlobals::Global().precisionGraph, false, true, true, false);
}

// no program calls this: no screen shows a length by its unit's decimals
std::string LengthToTextByUnit(double value, const k2200::Unit& unit) {
    using namespace k2200;
    struct Row {
        Unit unit;
        int decimals;
    };
    // Prefix indices of "TGMk mµnpdcDh".
    constexpr uint32_t kDeci = 9, kCenti = 10;
    // The metric rows all resolve one millimetre: 1234 mm, 123.4 cm, 12.34 dm and 1.234 m show the
    // same length equally finely. This is coarser than ValueToTextByUnit, which gives mm three
    // decimals. Lengths without a row, such as µm, fall through to that function.
    static const Row lengths[] = {
        {kMm, 0},
        {Unit(kUnitMeter, kCenti), 1},
        {Unit(kUnitMeter, kDeci), 2},
        {kMeter, 3},
        {kMil, 0},
        {kInch, 1},
        {Unit(kUnitFoot, kNoPrefix), 2},
        {Unit(kUnitYard, kNoPrefix), 3},
    };
    if (is_invalid_value(value)) return ValueToTextByUnit(value, unit);
    for (const Row& r : lengths)
        if (unit == r.unit) return fixed_text(value, r.decimals);
    return ValueToTextByUnit(value, unit);
}

// no program calls this: no dialog picks its metric or imperial unit through it
std::string UnitByUnitsTypeToText(const k2200::Unit& metric, const k2200::Unit& imperial) {
    return k2200::format_unit(InstrumentGlobals::Global().unitsType == 1 ? &imperial : &metric);
}

// no program calls this: no dialog picks its metric or imperial unit through it
double ValueByUnitsType(double value, const k2200::Unit& metric, const k2200::Unit& imperial) {
    // Units type 1 is imperial; any other number counts as metric. The value is expected in the
    // metric unit, so in that case it is returned as it came.
    if (InstrumentGlobals::Global().unitsType != 1) return value;
    // The result starts as the input, so if the conversion writes nothing the caller gets the
    // unconverted value back.
    double out = value;
    k2200::try_recalc_value(value, &metric, &imperial, out);
    return out;
}

// ---- units with detection, physical quantities ----

void FormatUnitWithDetect(std::string& out, const k2200::Unit* unit, const int32_t* detection,
                          const std::string& text) {
    // Without a unit the result is empty even when a text or a detection is given.
    if (!unit) {
        out.clear();
        return;
    }
    out = text.empty() ? k2200::format_unit(unit) : text;
    if (detection) out += " " + DetectTypeToText(detection);
}
// no program calls this: no screen shows a unit with its detection through it
std::string UnitWithDetectToText(const k2200::Unit* unit, const int32_t* detection, const std::string& text) {
    return NewText(FormatUnitWithDetect, unit, detection, text);
}

std::string QuantityToText(const int32_t* kind) {
    using k2200::texts::Common;
    if (!kind) return std::string(NoValueText);
    static const std::string dash = "-";
    // Kind 15 (percentage) is a member that is never registered: empty text.
    const std::string* names[] = {
        &dash,          &dash,         &Common.DisplacementLength, &Common.Velocity, &Common.Acceleration,
        &Common.Temperature, &Common.Voltage, &Common.Speed,       &Common.Mass,     &Common.Time,
        &Common.Pressure, &Common.Force, &Common.Power,             &Common.Current,  &Common.Angle,
        &Common.Percentage, &Common.Area, &Common.Volume,           &Common.VolumetricFlow, &Common.Torque,
        &Common.Energy,
    };
    if (*kind >= 0 && *kind < int32_t(std::size(names))) return *names[*kind];
    if (*kind == 22) return k2200::texts::Balancer.Unbalance;
    return "???";
}

// ---- axis units ----

void FormatAxisUnit(std::string& out, const k2200::Unit* unit, const int32_t* detection, const int32_t* scale,
                    bool hide, bool db, bool withReference, const std::string& text) {
    out.clear();
    if (hide) return;
    // A given text wins over the unit's own. With neither, this is empty, and format_unit is not
    // called with a null unit.
    const std::string shown = !text.empty() || !unit ? text : k2200::format_unit(unit);
    // Decibels are decided before the check for a unit, because an axis can read "dB" without one.
    // The detection is not added in this branch.
    if (db || (scale && *scale == k2200::SignalUnit::kScaleDb)) {
        if (unit && withReference)
            out = "dB (" + shown + " / " +
                  NumberToText(k2200::db_reference(*unit), 3, true, true, true, false) + ")";
        else
            out = "dB";
        return;
    }
    if (!unit) return;
    out = shown;
    if (detection) {
        // The detection is first resolved through the graph settings, so the name shown can differ
        // from the one passed in. FormatUnitWithDetect names the given detection directly.
        const int32_t kind = InstrumentGlobalGraphProperties::Global().ResolveDetectType(*detection);
        out += " " + DetectKindToText(kind);
    }
}
std::string AxisUnitToText(const k2200::Unit* unit, const int32_t* detection, const int32_t* scale, bool hide,
                           bool db, bool withReference, const std::string& text) {
    return NewText(FormatAxisUnit, unit, detection, scale, hide, db, withReference, text);
}

std::string AmplitudeAxisUnitText(const k2200::SignalUnit& unit) {
    // No output unit means a plain signal with one unit. Otherwise the values are a ratio, written
    // output over input as in "g / N".
    const bool single = unit.GetOutputUnit().IsNone();
    std::string out = single ? unit.GetUnit().ToText()
                             : unit.GetOutputUnit().ToText() + " / " + unit.GetInputUnit().ToText();
    if (unit.GetDetection() != 0) out += " " + DetectKindToText(unit.GetDetection());
    if (unit.GetScale() != k2200::SignalUnit::kScaleDb) return out;
    // The reference is added for a single unit only; a ratio in decibels shows just its units, as
    // in "dB (g / N)". For g with RMS detection and a reference of 1e-06 the steps build "g RMS",
    // then "g RMS / 1e-06", then "dB (g RMS / 1e-06)".
    if (single) out += " / " + NumberToText(unit.GetReference(), 3, true, true, true, false);
    return "dB (" + out + ")";
}

// ---- unit availability messages ----

void FormatUnitNotAvailable(std::string& out, const k2200::DataType* type, const k2200::Unit& unit) {
    using k2200::texts::Messages;
    out = FormatText(Messages, Messages.InAdmissibleUnit, MeasQuantityToText(type), k2200::format_unit(&unit));
}
// no program calls this: no dialog refuses a unit with this message
std::string UnitNotAvailableToText(const k2200::DataType* type, const k2200::Unit& unit) {
    return NewText(FormatUnitNotAvailable, type, unit);
}

void FormatUnrelatedUnits(std::string& out, const k2200::DataType* type, const k2200::Unit& unit,
                          const k2200::Unit& sensorUnit, uint8_t channel) {
    using k2200::texts::Messages;
    // Channels are counted from 0 inside and from 1 in the message. The sum is an int, so channel
    // 255 becomes 256 and does not wrap to 0.
    out = FormatText(Messages, Messages.UnrelatedUnits, MeasQuantityToText(type), k2200::format_unit(&unit),
                     k2200::format_unit(&sensorUnit), int(channel) + 1);
}
// no program calls this: no dialog refuses a unit with this message
std::string UnrelatedUnitsToText(const k2200::DataType* type, const k2200::Unit& unit, const k2200::Unit& sensorUnit,
                                 uint8_t channel) {
    return NewText(FormatUnrelatedUnits, type, unit, sensorUnit, channel);
}

// ---- FRF display formats ----

void FormatFrfFormat(std::string& out, const int32_t* format) {
    using k2200::texts::GraphPropertiesDlg;
    if (!format) {
        out = NoValueText;
        return;
    }
    const std::string* names[] = {
        &GraphPropertiesDlg.Default,     &GraphPropertiesDlg.accelerance,
        &GraphPropertiesDlg.mobility,    &GraphPropertiesDlg.compliance,
        &GraphPropertiesDlg.dynamicmass, &GraphPropertiesDlg.mechanicalimpedance,
        &GraphPropertiesDlg.dynamicstiffness,
    };
    // The limit 6 is the last index of the table above; both have to change together.
    if (*format < 0 || *format > 6) {
        out = UnknownValueText;
        return;
    }
    out = *names[*format];
    const auto [first, second] =
        k2200::GetFrfFormatUnits(*format, k2200::kNoUnit, k2200::kNoUnit, InstrumentGlobals::Global());
    // The pair is printed in reverse, second over first. When the first unit is none there is no
    // ratio to show, and the name stands without brackets.
    if (!first.IsNone())
        out += " [" + k2200::format_unit(&second) + " / " + k2200::format_unit(&first) + "]";
}
std::string FrfFormatToText(const int32_t* format) { return NewText(FormatFrfFormat, format); }

// ---- hardware readings ----

std::string BatteryVoltageToText(const BatteryReading& reading) {
    return k2200::fixed_text(reading.voltage, 2) + " V";
}

std::string BoardTemperatureToText(const BoardTemperatureReading& reading) {
    char code[16];
    // A 16-bit status needs at most "0xffff" and the terminating zero, seven characters, so the
    // buffer has room to spare.
    snprintf(code, sizeof code, "0x%x", unsigned(reading.status));
    // The bus error is tested first and hides the general error when both are set. The temperature
    // is printed only when neither flag is set; a status of 26 with a bus error reads "error I2C
    // (0x1a)".
    if (reading.busError) return std::string("error I2C (") + code + ")";
    if (reading.error) return std::string("error (") + code + ")";
    return k2200::fixed_text(reading.temperature, 1) + " \u00b0C";
}

} // namespace ui
