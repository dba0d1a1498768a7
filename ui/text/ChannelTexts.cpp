/*
 * Builds the texts shown for channel numbers, channel and sensor names, sensitivity labels, angles
 * and signal properties. Many texts come as a pair: a Format function that overwrites the caller's
 * string, and a ToText function that returns one, often by passing the Format function to NewText.
 * Numbers worked out here start from a zero-based index, add the module offset times the channels
 * per module, then add 1. Settings and translated texts are read from shared global objects at
 * each call and nothing is cached, so the same arguments can give another text after a settings
 * change.
 */
#include "ui/text/ChannelTexts.h"

#include <algorithm>
#include <cmath>

#include "core/cells/DataCellTypeParam.h"
#include "core/sensors/SensorHelpers.h"
#include "core/text/Format.h"
#include "core/text/UnitCaption.h"
#include "core/texts/CommonSection.h"
#include "core/texts/GlobalDlgSection.h"
#include "core/texts/MCADlgSection.h"
#include "core/texts/MeasDlgSection.h"
#include "core/texts/MenuSensorsSection.h"
#include "core/texts/MessagesSection.h"
#include "core/texts/SensorDlgSection.h"
#include "core/units/Unit.h"
#include "settings/instrument/ChannelNumberText.h"
#include "settings/instrument/Instrument.h"
#include "settings/store/InstrumentGlobals.h"
#include "settings/store/ModuleSettings.h"
#include "platform/Encoding.h"
#include "ui/text/CheckedFormat.h"
#include "ui/text/EncodingTexts.h"
#include "ui/text/NumberFormat.h"

namespace ui {

namespace {

using k2200::format;
using k2200::texts::MenuSensors;
using k2200::texts::SensorDlg;

// Counted in modules, not channels: callers multiply it by the channels per module (4, 8 or 1)
// before adding it to an index, or add it directly to a board index to get the letter.
int offset() { return int(InstrumentGlobals::Global().modulOffset); }

// A width beyond any channel number would only pad.
int bounded_width(int width) { return std::clamp(width, 0, 16); }

// Pads with leading zeros up to the width: number 7 gives "07" at width 2 and "7" at width 0 or 1.
// A longer number is not cut.
std::string number_text(int number, int width) { return format("%0*d", bounded_width(width), number); }

uint32_t source_count() { return Instrument::Global().sourceCount; }

// DC inputs follow the slots when DC and tacho go through the multiplexer,
// else the boards.
uint32_t dc_count() {
    return ModuleSettings::Global().multiplexer.dcAndTachoMultiplexed ? Instrument::Global().sourceCount
                                                                       : Instrument::Global().boardCount;
}

// Indexes past 25 all give 'Z' and negative ones 'A', so the result stays a capital letter even
// with a large module offset.
char board_letter(int index) { return char('A' + std::clamp(index, 0, 25)); }

// The channel counts within its board here, unlike in channel_name. With letters, offset 1,
// channel 2 and board 1 give n = 2 + 4 * 2 + 1 = 11 and letter C, so the text is the prefix
// followed by " C11", or just "C11" as a code.
std::string board_channel(const std::string& prefix, bool letters, int channel, int board, bool code) {
    const int o = offset();
    // Without letters the board is ignored and no space follows the prefix; the lettered form and
    // channel_name both put one there.
    if (!letters) {
        const int n = channel + 4 * o + 1;
        return code ? format("%d", n) : format("%s%d", prefix.c_str(), n);
    }
    const int n = channel + 4 * (board + o) + 1;
    const char letter = board_letter(board + o);
    return code ? format("%c%d", letter, n) : format("%s %c%d", prefix.c_str(), letter, n);
}

// The channel runs on across the boards, so the board is found by dividing by 4. With offset 0,
// channel 5 gives letter B and number 6, the same as channel 1 on board 1 in board_channel.
std::string channel_name(const std::string& prefix, bool letters, int channel) {
    const int o = offset();
    const int n = channel + 4 * o + 1;
    if (!letters) return format("%s %d", prefix.c_str(), n);
    return format("%s %c%d", prefix.c_str(), board_letter(channel / 4 + o), n);
}

// Gives a text such as "Sensitivity [mV / -]", with the first word taken from the active language.
// Callers put the dash in for a missing unit beforehand.
std::string sensitivity_label(const std::string& numerator, const std::string& denominator) {
    return FormatChecked("%s [%s / %s]", "%s [%s / %s]", SensorDlg.Sensitivity, numerator, denominator);
}

// Only a null pointer gives the dash; an empty string is passed on and leaves its side of the
// label blank.
std::string text_or_dash(const std::string* text) { return text ? *text : std::string("-"); }
std::string unit_or_dash(const k2200::Unit* unit) { return unit ? k2200::format_unit(unit) : std::string("-"); }

bool dc_in_milliamps() { return Instrument::Global().IsDcInputInMilliamps(); }

// Superscript-style capitals AR, and WR below, put after a degree sign to tell the direction in
// which angles count.
const char kAgainst[] = "\u1D2C\u1D3F";
const char kWith[] = "\u1D42\u1D3F";

} // namespace

// ---- numbers ----

// The numbering itself lives with the instrument settings, which the
// processors' messages use too.
// no program calls this: the screens use its ToText form
void FormatChannelNumber(std::string& out, const uint8_t* channel, int width) {
    // The leading :: is needed: inside this namespace the plain name finds the ui function of the
    // same name. In ChannelNumberToText and DcChannelNumberToText below, dropping it would make
    // the function call itself without end.
    out = ::ChannelNumberToText(channel, width);
}
std::string ChannelNumberToText(const uint8_t* channel, int width) { return ::ChannelNumberToText(channel, width); }

// no program calls this: the screens use its ToText form
void FormatDcChannelNumber(std::string& out, const uint8_t* channel, int width) {
    out = ::DcChannelNumberToText(channel, width);
}
std::string DcChannelNumberToText(const uint8_t* channel, int width) { return ::DcChannelNumberToText(channel, width); }

// Eight inputs per module: with offset 1, input 0 is shown as 9.
void FormatBinaryInputNumber(std::string& out, const uint8_t* input, int width) {
    out = input ? number_text(*input + 8 * offset() + 1, width) : std::string(NoValueText);
}
std::string BinaryInputNumberToText(const uint8_t* input, int width) { return NewText(FormatBinaryInputNumber, input, width); }

// The data type picks the channels per module, and the results agree with FormatBinaryInputNumber
// for type 18 and FormatTachoChannelNumber for type 6. With offset 2, channel 0 becomes 17 for
// type 18, 3 for type 6 and 9 for the others. Type 26 has no channel number and is treated like a
// null channel.
void FormatChannelNumberByType(std::string& out, const uint8_t* channel, int32_t dataType, int width) {
    if (!channel || dataType == 26) {
        out = NoValueText;
        return;
    }
    const int perBoard = dataType == 18 ? 8 : dataType == 6 ? 1 : 4;
    out = number_text(*channel + perBoard * offset() + 1, width);
}
std::string ChannelNumberByTypeToText(const uint8_t* channel, int32_t dataType, int width) { return NewText(FormatChannelNumberByType, channel, dataType, width); }

std::string ChannelOrOffToText(const int32_t* value) {
    if (!value) return std::string(NoValueText);
    if (*value < 0) return k2200::texts::Common.Off;
    // ChannelNumberToText takes a pointer to a byte, so the value is narrowed into a local first.
    // Only the low eight bits count: 0 to 255 pass unchanged.
    const uint8_t low = uint8_t(*value & 0xFF);
    return ChannelNumberToText(&low, 1);
}

// The value 255 is reserved for "no gap channel chosen" and must be tested before the number is
// worked out. Otherwise four channels per module apply: offset 1 and channel 3 give 8.
void FormatDcGapChannel(std::string& out, const uint8_t* channel) {
    if (!channel)
        out = NoValueText;
    else if (*channel == 255)
        out = SensorDlg.DcGapChannelUndef;
    else
        out = number_text(*channel + 4 * offset() + 1, 1);
}
std::string DcGapChannelToText(const uint8_t* channel) { return NewText(FormatDcGapChannel, channel); }
void FormatDcGapChannelLabel(std::string& out) { out = SensorDlg.DcGapChannel; }
std::string DcGapChannelLabelToText() { return SensorDlg.DcGapChannel; }

// ---- names ----

void FormatAcBoardChannelName(std::string& out, int channel, int board) {
    // The board letter appears only when there is more than one source; the DC names below decide
    // by dc_count instead, so AC and DC names can differ in style on the same instrument.
    out = board_channel(MenuSensors.Ac, source_count() > 1, channel, board, false);
}
std::string AcBoardChannelNameToText(int channel, int board) { return NewText(FormatAcBoardChannelName, channel, board); }
// no program calls this: no screen shows a board channel code without its prefix
void FormatAcBoardChannelCode(std::string& out, int channel, int board) {
    out = board_channel(MenuSensors.Ac, source_count() > 1, channel, board, true);
}

void FormatDcBoardChannelName(std::string& out, int channel, int board) {
    out = board_channel(MenuSensors.Dc, dc_count() > 1, channel, board, false);
}
std::string DcBoardChannelNameToText(int channel, int board) { return NewText(FormatDcBoardChannelName, channel, board); }
// no program calls this: no screen shows a board channel code without its prefix
void FormatDcBoardChannelCode(std::string& out, int channel, int board) {
    out = board_channel(MenuSensors.Dc, dc_count() > 1, channel, board, true);
}

void FormatChannelName(std::string& out, int channel) {
    out = channel_name(MenuSensors.Ac, source_count() > 1, channel);
}
std::string ChannelNameToText(int channel) { return NewText(FormatChannelName, channel); }
void FormatDcChannelName(std::string& out, int channel) { out = channel_name(MenuSensors.Dc, dc_count() > 1, channel); }
std::string DcChannelNameToText(int channel) { return NewText(FormatDcChannelName, channel); }

// ---- channels of a measurement ----

k2200::DataType EffectiveDataType(const k2200::DataCellTypeParam& cell) { return cell.GetEffectiveType(); }

// Without a first channel the result is empty, even if a second one is set. Both numbers use the
// cell's effective type and the same width, and the separator is added only when there is a second
// channel.
std::string ChannelPairToText(const k2200::DataCellTypeParam& cell, int width, const std::string& separator) {
    const uint8_t* first = cell.GetChannel1();
    if (!first) return std::string();
    const int32_t type = int32_t(EffectiveDataType(cell));
    std::string out = ChannelNumberByTypeToText(first, type, width);
    if (const uint8_t* second = cell.GetChannel2()) out += separator + ChannelNumberByTypeToText(second, type, width);
    return out;
}

// no program calls this: no dialog names its channel rows through it
void FormatFirstChannelLabel(std::string& out, const k2200::DataCellTypeParam& cell) {
    using k2200::texts::MeasDlg;
    switch (int32_t(EffectiveDataType(cell))) {
    case 3: case 5: case 8: case 16: case 17: case 24: case 28: case 33:
        out = MeasDlg.ChannelA;
        break;
    // These types can be measured on one or two channels, so the cell itself decides whether the
    // row is called channel A or simply channel.
    case 4: case 29: case 54:
        out = cell.IsDualChannel() ? MeasDlg.ChannelA : MeasDlg.Channel;
        break;
    case 11:
        out = MeasDlg.FrespInput;
        break;
    case 32:
        out = k2200::texts::MCADlg.Phase + " 1";
        break;
    default:
        out = MeasDlg.Channel;
    }
}

// no program calls this: no dialog names its channel rows through it
void FormatSecondChannelLabel(std::string& out, const k2200::DataCellTypeParam& cell) {
    using k2200::texts::MeasDlg;
    // The default also covers types with a single channel, so this label does not tell whether a
    // second channel exists; the cell's GetChannel2 does.
    switch (int32_t(EffectiveDataType(cell))) {
    case 11: out = MeasDlg.FrespOutput; break;
    case 32: out = k2200::texts::MCADlg.Phase + " 2"; break;
    default: out = MeasDlg.ChannelB;
    }
}

// no program calls this: no dialog names its channel rows through it
void FormatThirdChannelLabel(std::string& out, const k2200::DataCellTypeParam& cell) {
    // For other data types the string is left as it was, unlike in the two functions above, which
    // always assign it. A caller that reuses a string must expect its old content to remain.
    if (EffectiveDataType(cell) == k2200::DataType::Mcsa) out = k2200::texts::MCADlg.Phase + " 3";
}

// ---- sensor channels and inputs ----

std::string TriaxPrefix(const std::string& name) {
    // Avoids saying "triax" twice. The search ignores case: "Triax 100" gets no prefix, while
    // "ACC" gets "triax " and ends up as "ACC triax X" for direction 3.
    return plat::utf8_to_lower(name).find("triax") == std::string::npos ? "triax " : "";
}

std::string ChannelDirectionName(const std::string& name, int32_t direction) {
    std::string out = Utf8ToCString(name);
    // An unnamed sensor stays empty rather than becoming a lone " A" or " X";
    // ChannelDirectionNameOrUndef relies on this to put in its own text.
    if (out.empty()) return out;
    switch (direction) {
    case 1: out += " A"; break;
    case 2: out += " B"; break;
    // The prefix is worked out before anything is appended, so only the sensor's own name is
    // searched. Directions outside 1 to 5 add nothing.
    case 3: out += " " + TriaxPrefix(out) + "X"; break;
    case 4: out += " " + TriaxPrefix(out) + "Y"; break;
    case 5: out += " " + TriaxPrefix(out) + "Z"; break;
    default: break;
    }
    return out;
}

std::string ChannelDirectionNameOrUndef(const std::string& name, int32_t direction) {
    std::string out = ChannelDirectionName(name, direction);
    return out.empty() ? k2200::texts::MeasDlg.Undef : out;
}

void FormatChannelLetter(std::string& out, const uint16_t* channel) {
    // The channel index is used as a board index, one letter per channel: offset 1 and channel 2
    // give 'D'.
    out = channel ? std::string(1, board_letter(offset() + *channel)) : std::string(NoValueText);
}
std::string ChannelLetterToText(const uint16_t* channel) { return NewText(FormatChannelLetter, channel); }

void FormatTachoChannelNumber(std::string& out, const uint8_t* channel, int width) {
    // One tacho channel per module, so the offset is added without a factor: offset 1 and channel
    // 0 give 2.
    out = channel ? number_text(*channel + offset() + 1, width) : std::string(NoValueText);
}
std::string TachoChannelNumberToText(const uint8_t* channel, int width) { return NewText(FormatTachoChannelNumber, channel, width); }

void FormatInputName(std::string& out, int index) {
    // With fewer than two boards the input is numbered, otherwise lettered. Both count from the
    // same position: with offset 0, index 1 would be "2" or "B".
    if (Instrument::Global().boardCount < 2)
        out = format("%s %d", MenuSensors.TachoExternal.c_str(), index + offset() + 1);
    else
        out = format("%s %c", MenuSensors.TachoExternal.c_str(), board_letter(offset() + index));
}
std::string InputNameText(int index) { return NewText(FormatInputName, index); }

// ---- sensitivity and position ----

void FormatSensitivityLabel(std::string& out, const std::string* numerator, const std::string* denominator) {
    out = sensitivity_label(text_or_dash(numerator), text_or_dash(denominator));
}
std::string SensitivityLabelToText(const std::string* numerator, const std::string* denominator) { return NewText(FormatSensitivityLabel, numerator, denominator); }
void FormatUnitSensitivityLabel(std::string& out, const k2200::Unit* numerator, const k2200::Unit* denominator) {
    out = sensitivity_label(unit_or_dash(numerator), unit_or_dash(denominator));
}
std::string UnitSensitivityLabelToText(const k2200::Unit* numerator, const k2200::Unit* denominator) { return NewText(FormatUnitSensitivityLabel, numerator, denominator); }

void FormatMvSensitivityLabel(std::string& out, const std::string* unit) {
    out = sensitivity_label("mV", text_or_dash(unit));
}
std::string MvSensitivityLabelToText(const std::string* unit) { return NewText(FormatMvSensitivityLabel, unit); }
void FormatMvUnitSensitivityLabel(std::string& out, const k2200::Unit* unit) {
    out = sensitivity_label("mV", unit_or_dash(unit));
}
std::string MvUnitSensitivityLabelToText(const k2200::Unit* unit) { return NewText(FormatMvUnitSensitivityLabel, unit); }
void FormatDcSensitivityLabel(std::string& out, const std::string* unit) {
    // The numerator follows the DC input setting at the time of the call, so a label kept by a
    // caller goes stale when that setting changes.
    out = sensitivity_label(dc_in_milliamps() ? "mA" : "mV", text_or_dash(unit));
}
std::string DcSensitivityLabelToText(const std::string* unit) { return NewText(FormatDcSensitivityLabel, unit); }
void FormatDcUnitSensitivityLabel(std::string& out, const k2200::Unit* unit) {
    out = sensitivity_label(dc_in_milliamps() ? "mA" : "mV", unit_or_dash(unit));
}
std::string DcUnitSensitivityLabelToText(const k2200::Unit* unit) { return NewText(FormatDcUnitSensitivityLabel, unit); }

std::string PositionToText(float angle) {
    // An invalid angle has its own "undefined" text; FormatPosition uses NoValueText only for a
    // null pointer, so the two cases look different to the user.
    if (!k2200::is_valid_angle(angle)) return SensorDlg.PositionUndef;
    return NumberToText(angle, InstrumentGlobals::Global().precisionParams, true, true, true, false);
}
// no program calls this: the screens use its ToText form
void FormatPosition(std::string& out, const float* angle) {
    out = angle ? PositionToText(*angle) : std::string(NoValueText);
}
std::string PositionLabelToText() { return SensorDlg.Position; }
void FormatPositionLabel(std::string& out) { out = SensorDlg.Position; }

void FormatSensorPositionsError(std::string& out, float angleA, float angleB) {
    // Angles outside an int (a missing position) are shown as 0 rather than
    // overflowing the conversion.
    auto whole = [](float a) { return std::isfinite(a) && std::fabs(a) < 2e9f ? int(a) : 0; };
    // The conversion drops the fraction instead of rounding, so 89.9 is shown as 89.
    out = FormatText(k2200::texts::Messages, k2200::texts::Messages.SensorPositionsError, whole(angleA),
                     whole(angleB));
}
std::string SensorPositionsErrorToText(float angleA, float angleB) { return NewText(FormatSensorPositionsError, angleA, angleB); }

// ---- rotation ----

std::string RotationMarkToText(bool against) { return against ? kAgainst : kWith; }
std::string DegreeRotationMarkToText(bool against) { return std::string("\u00b0") + (against ? kAgainst : kWith); }
// Plain small letters replace the superscript marks, for output that cannot show those; the degree
// sign is still a non-ASCII character.
std::string DegreeRotationAsciiToText(bool against) { return against ? "\u00b0" "ar" : "\u00b0" "wr"; }
std::string AmplitudeKindToText(bool against) { return DegreeRotationMarkToText(against); }

void FormatAnglesCounting(std::string& out, const bool* against) {
    using k2200::texts::GlobalDlg;
    if (!against) {
        out = NoValueText;
        return;
    }
    // Joins the translated wording with the short mark in brackets, so the mark is explained next
    // to its meaning.
    out = (*against ? GlobalDlg.againstrotation : GlobalDlg.withrotation) + " (" +
          DegreeRotationMarkToText(*against) + ")";
}
std::string AnglesCountingToText(const bool* against) { return NewText(FormatAnglesCounting, against); }

// ---- signal properties ----

void FormatAxis(std::string& out, int32_t axis) {
    // The numbering runs backwards through the letters: 0 is Z and 2 is X.
    switch (axis) {
    case 0: out = "Z"; break;
    case 1: out = "Y"; break;
    case 2: out = "X"; break;
    default: out = UnknownValueText;
    }
}
std::string AxisToText(int32_t axis) { return NewText(FormatAxis, axis); }
// no program calls this: no dialog shows an optional axis
void FormatOptionalAxis(std::string& out, const int32_t* axis) {
    if (axis)
        FormatAxis(out, *axis);
    else
        out = NoValueText;
}

void FormatDetectType(std::string& out, const int32_t* type) {
    using k2200::texts::MeasDlg;
    if (!type) {
        out = NoValueText;
        return;
    }
    // The order must match the numeric detection types, as the value is used directly as the
    // index: 3 gives the crest text. Pointers are stored so that only the chosen text is copied.
    const std::string* texts[] = {&MeasDlg.DetectRMS,     &MeasDlg.DetectTrue0P,   &MeasDlg.DetectTruePP,
                                  &MeasDlg.DetectCrest,   &MeasDlg.DetectKurtosis, &MeasDlg.DetectAvg,
                                  &MeasDlg.DetectScaled0P, &MeasDlg.DetectScaledPP};
    // The bound 8 must equal the number of entries above; a new type needs both changed together.
    out = (*type >= 0 && *type < 8) ? *texts[*type] : std::string(UnknownValueText);
}
std::string DetectTypeToText(const int32_t* type) { return NewText(FormatDetectType, type); }

void FormatRmsPeak(std::string& out, const int32_t* value) {
    if (!value)
        out = NoValueText;
    else if (*value == 0)
        out = "RMS";
    else if (*value == 1)
        out = "PEAK";
    else
        out = UnknownValueText;
}
std::string RmsPeakToText(const int32_t* value) { return NewText(FormatRmsPeak, value); }

// Norm 0 is L2 and 1 the maximum norm, written with the infinity sign here and as "Linf" in
// NormNameToText. Other values give "L?" instead of UnknownValueText.
std::string NormSymbolToText(int32_t norm) { return norm == 0 ? "L2" : norm == 1 ? "L\u221e" : "L?"; }
std::string NormNameToText(int32_t norm) { return norm == 0 ? "L2" : norm == 1 ? "Linf" : "L?"; }

} // namespace ui
