/*
 * Turns unit objects and status words into display text. Each Format function overwrites out, and
 * its ToText partner hands that same function to NewText, so both forms follow one set of rules.
 * The unit formatters build on FormatUnit, whose short text the other forms fall back on or embed.
 * StatusFlagsToText tests masks from the top down and returns at the first hit, so the order of
 * its tests is its ranking.
 */
#include "ui/text/StatusTexts.h"

#include "core/records/MeasHeader.h"
#include "core/text/UnitCaption.h"
#include "core/texts/ErrorSection.h"
#include "core/texts/GraphPropertiesDlgSection.h"
#include "core/units/DbReference.h"
#include "core/units/Unit.h"
#include "core/units/UnitTable.h"
#include "ui/text/CheckedFormat.h"
#include "ui/text/NumberFormat.h"

namespace ui {

namespace {

// The search resumes behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty: it would match at every position and
// the loop would not end.
void replace_all(std::string& text, std::string_view from, std::string_view to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The status bits of channels 0-3, in channel order.
constexpr k2200::MeasStatus kIcpBits[] = {k2200::MS_ICP_CH1, k2200::MS_ICP_CH2, k2200::MS_ICP_CH3,
                                          k2200::MS_ICP_CH4};
constexpr k2200::MeasStatus kOverloadBits[] = {k2200::MS_OVERLOAD_CH1, k2200::MS_OVERLOAD_CH2,
                                               k2200::MS_OVERLOAD_CH3, k2200::MS_OVERLOAD_CH4};

// The text and the numbers of the listed channels whose bit is set.
std::string with_channels(const std::string& text, uint32_t flags, const k2200::MeasStatus (&bits)[4],
                          std::span<const uint8_t> channels) {
    std::string out = text;
    bool first = true;
    // The index picks the bit and the entry picks the printed number, so the two need not agree:
    // channels {4, 5, 6} with the first and third bit set append " 5, 7". Entries past the fourth
    // have no bit and are skipped.
    for (size_t i = 0; i < channels.size() && i < 4; ++i) {
        if (!(flags & bits[i])) continue;
        out += first ? " " : ", ";
        out += std::to_string(int(channels[i]) + 1);
        first = false;
    }
    return out;
}

} // namespace

void FormatUnit(std::string& out, const k2200::Unit* unit) { out = k2200::format_unit(unit); }
std::string UnitToText(const k2200::Unit* unit) { return NewText(FormatUnit, unit); }

void FormatGraphUnit(std::string& out, const k2200::Unit* unit) {
    // Only a unit object that carries the none id is renamed; a null pointer takes the FormatUnit
    // path.
    if (unit && unit->id == k2200::kUnitNone)
        out = k2200::texts::GraphPropertiesDlg.sameAsMeas;
    else
        FormatUnit(out, unit);
}
std::string GraphUnitToText(const k2200::Unit* unit) { return NewText(FormatGraphUnit, unit); }

void FormatUnitLongName(std::string& out, const k2200::Unit* unit) {
    if (!unit) {
        out = NoValueText;
        return;
    }
    if (unit->IsNone()) {
        out.clear();
        return;
    }
    if (unit->IsUser()) {
        FormatUnit(out, unit);
        return;
    }
    // Id and prefix are checked separately against their table sizes, so one out of range puts the
    // unknown text in its own half and the other half stays readable.
    const std::string name =
        unit->id < k2200::kUnitCount ? k2200::unit_names()[unit->id] : std::string(UnknownValueText);
    if (unit->prefix == k2200::kNoPrefix)
        out = name;
    else
        out = (unit->prefix < k2200::kPrefixCount ? k2200::prefix_names()[unit->prefix]
                                                  : std::string(UnknownValueText)) +
              name;
    // Runs on the joined name, so "mili" and "meter^2" come out as "milimeter²".
    replace_all(out, "^2", "\u00B2");
    replace_all(out, "^3", "\u00B3");
}
std::string UnitLongNameToText(const k2200::Unit* unit) { return NewText(FormatUnitLongName, unit); }

void FormatUnitDescription(std::string& out, const k2200::Unit* unit) {
    const std::string longName = UnitLongNameToText(unit);
    const std::string shortText = UnitToText(unit);
    // A user unit gets both texts from FormatUnit, so they are equal and the bracket is dropped.
    out = longName == shortText ? longName : FormatChecked("%s [%s]", "%s [%s]", longName, shortText);
}
std::string UnitDescriptionToText(const k2200::Unit* unit) { return NewText(FormatUnitDescription, unit); }

void FormatUnitIdName(std::string& out, const uint32_t* unitId) {
    out = unitId ? std::string(k2200::get_unit_row(*unitId).display) : std::string(NoValueText);
}
std::string UnitIdNameToText(const uint32_t* unitId) { return NewText(FormatUnitIdName, unitId); }

void FormatUnitWithReference(std::string& out, const k2200::Unit* unit) {
    if (!unit) {
        out.clear();
        return;
    }
    out = FormatChecked("%s / %s", "%s / %s", UnitToText(unit),
                        NumberToText(k2200::db_reference(*unit), 3, true, true, true, false));
}
std::string UnitWithReferenceToText(const k2200::Unit* unit) { return NewText(FormatUnitWithReference, unit); }

std::string StatusFlagsToText(int32_t flags, std::span<const uint8_t> channels) {
    using namespace k2200;
    const auto& t = texts::Error;
    const uint32_t f = uint32_t(flags);
    if (f == 0) return {};
    if (f & MS_STREAM_ERROR) return t.Stream;
    if (f & MS_NOT_AVAILABLE) return t.NotAvailable;
    if (f & MS_END_OF_RECORD) return t.EndOfRec;
    // ICP is tested ahead of overload; when both groups are set, only the ICP channels are named.
    if (f & MS_ICP_BITS) return with_channels(t.Icp, f, kIcpBits, channels);
    if (f & MS_OVERLOAD_BITS) return with_channels(t.Overload, f, kOverloadBits, channels);
    struct Rule {
        MeasStatus bit;
        const std::string& text;
    };
    // The row order is the ranking: low speed together with unstable phase gives the low speed
    // text. A new condition has to be inserted at its rank.
    const Rule rules[] = {
        {MS_HIGH_SPEED, t.HiSpeed},
        {MS_LOW_SPEED, t.LoSpeed},
        {MS_LINE_FREQ_ERROR, t.LineFreqError},
        {MS_UNSTABLE_LINE_FREQ, t.UnstableLineFreq},
        {MS_UNSTABLE_AMPLITUDE, t.UnstableAmplitude},
        {MS_UNSTABLE_PHASE, t.UnstablePhase},
        {MS_UNSTABLE_SPEED, t.UnstableSpeed},
        {MS_MACHINE_NOT_RUNNING, t.MachineNotRunning},
        {MS_CONDITION_NOT_MET, t.ConditionNotMet},
        {MS_SPEED_CONDITION_NOT_MET, t.SpeedConditionNotMet},
        {MS_NO_TRIGGER, t.NoTrig},
        {MS_CONTROL_CELL_ERROR, t.ControllCellError},
    };
    for (const Rule& r : rules)
        if (f & r.bit) return r.text;
    // Reached when the set bits are covered by no test above.
    return std::string(UnknownValueText);
}

} // namespace ui
