#include "ui/text/EnumTexts.h"

#include "core/records/BearingParams.h"
#include "core/records/MeasHeader.h"
#include "core/texts/BearingSettingsDlgSection.h"
#include "core/texts/BufferErrorSection.h"
#include "core/texts/CommonSection.h"
#include "core/texts/GlobalDlgSection.h"
#include "core/texts/GraphPropertiesDlgSection.h"
#include "core/texts/IRCameraSection.h"
#include "core/texts/KorimDlgSection.h"
#include "core/texts/MeasDlgSection.h"
#include "core/texts/MenuProjectSection.h"
#include "core/texts/RunupGlobalsSection.h"
#include "core/texts/SubtypesSection.h"
#include "core/texts/TachoSensorDlgSection.h"
#include "platform/Encoding.h"
#include "platform/gui/Geometry.h"
#include "ui/text/CaptionTexts.h"
#include "ui/text/EnumTable.h"
#include "ui/text/NumberFormat.h"
#include "ui/text/StatusTexts.h"

namespace ui {

namespace {

using k2200::texts::Common;
using k2200::texts::GlobalDlg;
using k2200::texts::GraphPropertiesDlg;
using k2200::texts::MeasDlg;

// A count: above 1 the number, 0 and 1 "off".
std::string count_text(uint64_t count) { return count > 1 ? std::to_string(count) : Common.Off; }

} // namespace

void FormatYesNo(std::string& out, const bool* value) {
    out = value ? (*value ? Common.Yes : Common.No) : std::string(NoValueText);
}
std::string YesNoToText(const bool* value) { return NewText(FormatYesNo, value); }

void FormatOnOff(std::string& out, const bool* value) {
    out = value ? (*value ? Common.On : Common.Off) : std::string(NoValueText);
}
std::string OnOffToText(const bool* value) { return NewText(FormatOnOff, value); }

void FormatNoOnly(std::string& out, const int32_t* value) { FormatFromTable(out, value, {&Common.No}); }
std::string NoOnlyToText(const int32_t* value) { return NewText(FormatNoOnly, value); }

void FormatCount(std::string& out, const uint8_t* count) {
    out = count ? count_text(*count) : std::string(NoValueText);
}
std::string CountToText(const uint8_t* count) { return NewText(FormatCount, count); }
void FormatIntCount(std::string& out, const uint32_t* count) {
    out = count ? count_text(*count) : std::string(NoValueText);
}
std::string IntCountToText(const uint32_t* count) { return NewText(FormatIntCount, count); }

void FormatIntOrUndef(std::string& out, const int32_t* value) {
    if (!value)
        out = NoValueText;
    else
        out = *value == 0 ? k2200::texts::RunupGlobals.LengthUndef : std::to_string(*value);
}
std::string IntToTextOrUndef(const int32_t* value) { return NewText(FormatIntOrUndef, value); }

// no program calls this: no dialog shows the octave kind as a word
std::string OctaveKindToText(const int32_t* kind) {
    if (!kind) return std::string(NoValueText);
    if (*kind == 2) return MeasDlg.Octave;
    if (*kind == 10) return MeasDlg.Decade;
    return std::to_string(*kind);
}

void FormatAmplitudeFrequency(std::string& out, const int32_t* value) {
    static const std::string amplitude = "amplitude", frequency = "frequency";
    FormatFromTable(out, value, {&amplitude, &frequency});
}
std::string AmplitudeFrequencyToText(const int32_t* value) { return NewText(FormatAmplitudeFrequency, value); }

// ---- graph and display settings ----

void FormatAxisZKind(std::string& out, const int32_t* kind) {
    FormatFromTable(out, kind, {&GraphPropertiesDlg.AxisZTime, &GraphPropertiesDlg.AxisZSpeed,
                                &GraphPropertiesDlg.AxisZRegular});
}
std::string AxisZKindToText(const int32_t* kind) { return NewText(FormatAxisZKind, kind); }

void FormatOrderZ(std::string& out, const int32_t* order) {
    FormatFromTable(out, order, {&GraphPropertiesDlg.OrderZFirstInFront, &GraphPropertiesDlg.OrderZLastInFront});
}
std::string OrderZToText(const int32_t* order) { return NewText(FormatOrderZ, order); }

void FormatSpectrumKind(std::string& out, const int32_t* kind) {
    FormatFromTable(out, kind, {&GraphPropertiesDlg.AmplitudeSpectrum, &GraphPropertiesDlg.PowerSpectrum,
                                &GraphPropertiesDlg.AmplitudeSpectralDensity,
                                &GraphPropertiesDlg.PowerSpectralDensity,
                                &GraphPropertiesDlg.EnergySpectralDensity});
}
std::string SpectrumKindToText(const int32_t* kind) { return NewText(FormatSpectrumKind, kind); }

void FormatFrespResultType(std::string& out, const int32_t* type) {
    FormatFromTable(out, type, {&MeasDlg.FrespResultTypeH1, &MeasDlg.FrespResultTypeH2, &MeasDlg.FrespResultTypeH3,
                                &MeasDlg.FrespResultTypePAS});
}
std::string FrespResultTypeToText(const int32_t* type) { return NewText(FormatFrespResultType, type); }

void FormatTrigEdge(std::string& out, const int32_t* edge) {
    using k2200::texts::TachoSensorDlg;
    FormatFromTable(out, edge, {&TachoSensorDlg.TrigEdgeRising, &TachoSensorDlg.TrigEdgeFalling});
}
std::string TrigEdgeToText(const int32_t* edge) { return NewText(FormatTrigEdge, edge); }
void FormatTrigEdgeLabel(std::string& out) { out = k2200::texts::TachoSensorDlg.TrigEdge; }
std::string TrigEdgeLabelToText() { return k2200::texts::TachoSensorDlg.TrigEdge; }

void FormatCursorType(std::string& out, const int32_t* type) {
    FormatFromTable(out, type, {&GlobalDlg.CursorTypeLinear, &GlobalDlg.CursorTypeMaxs});
}
std::string CursorTypeToText(const int32_t* type) { return NewText(FormatCursorType, type); }

void FormatColorScheme(std::string& out, const int32_t* scheme, const std::string& userName) {
    FormatFromTable(out, scheme, {&GlobalDlg.ColorSchemeBlack, &GlobalDlg.ColorSchemeWhite, &userName});
}
std::string ColorSchemeToText(const int32_t* scheme, const std::string& userName) {
    return NewText(FormatColorScheme, scheme, userName);
}

std::string ButtonTextColorToText(uint32_t color) {
    if (color == 0) return GlobalDlg.ButtonTextColorBlack;
    if (plat::GetRValue(color) == 255 && plat::GetGValue(color) == 255 && plat::GetBValue(color) == 255)
        return GlobalDlg.ButtonTextColorWhite;
    return std::string(UnknownValueText);
}

void FormatInterfaceStyle(std::string& out, const int32_t* style) {
    if (!style) {
        out = NoValueText;
        return;
    }
    switch (*style) {
    case 0: out = GlobalDlg.InterfaceStyleOld + " (QR7 I)"; break;
    case 1: out = GlobalDlg.InterfaceStyleOld + " (QR7 II)"; break;
    case 2: out = GlobalDlg.InterfaceStyleNew + " (QR8)"; break;
    default: out = UnknownValueText;
    }
}
std::string InterfaceStyleToText(const int32_t* style) { return NewText(FormatInterfaceStyle, style); }

std::string DisplayTurnOffToText(int32_t minutes) {
    return minutes == 0 ? GlobalDlg.DisplayTurnoffNever : std::to_string(minutes);
}

void FormatIrColorSpectrum(std::string& out, const int32_t* spectrum) {
    using k2200::texts::IRCamera;
    FormatFromTable(out, spectrum, {&IRCamera.ColorSpectrumColored, &IRCamera.ColorSpectrumBaW});
}
std::string IrColorSpectrumToText(const int32_t* spectrum) { return NewText(FormatIrColorSpectrum, spectrum); }

void FormatKorimUseTacho(std::string& out, const bool* use) {
    using k2200::texts::KorimDlg;
    out = use ? (*use ? KorimDlg.UseTachoYes : KorimDlg.UseTachoNo) : std::string(NoValueText);
}
std::string KorimUseTachoToText(const bool* use) { return NewText(FormatKorimUseTacho, use); }

// ---- bearings ----

void FormatBearingRace(std::string& out, const uint8_t* race) {
    out = race ? RaceToText(*race) : std::string(NoValueText);
}
std::string BearingRaceToText(const uint8_t* race) { return NewText(FormatBearingRace, race); }

void FormatBearingType(std::string& out, const uint8_t* type) {
    FormatFromTable(out, type, {&k2200::texts::BearingSettingsDlg.BearingTypeDatabase, &MeasDlg.User, &MeasDlg.Undef});
}
std::string BearingTypeToText(const uint8_t* type) { return NewText(FormatBearingType, type); }

void FormatBearingName(std::string& out, const k2200::BearingParams* bearing) {
    if (!bearing)
        out = NoValueText;
    else if (bearing->kind == k2200::BearingParams::kKindNone)
        out = MeasDlg.Undef;
    else if (bearing->kind == k2200::BearingParams::kKindGeometry)
        out = MeasDlg.User;
    else
        out = bearing->bearing.name;
}
std::string BearingNameToText(const k2200::BearingParams* bearing) { return NewText(FormatBearingName, bearing); }

// ---- errors ----

void FormatBufferError(std::string& out, const int32_t* code) {
    using k2200::texts::BufferError;
    if (code && (*code < 0 || *code > 11)) {
        out = BufferError.Eunknown;
        return;
    }
    FormatFromTable(out, code, {&BufferError.E1, &BufferError.E2, &BufferError.E3, &BufferError.E4, &BufferError.E5,
                                &BufferError.E6, &BufferError.E7, &BufferError.E8, &BufferError.E9, &BufferError.E10,
                                &BufferError.E11, &BufferError.E12});
}
std::string BufferErrorToText(const int32_t* code) { return NewText(FormatBufferError, code); }

void FormatStatus(std::string& out, uint32_t flags) { out = StatusFlagsToText(int32_t(flags)); }
std::string StatusToText(uint32_t flags) { return NewText(FormatStatus, flags); }

void FormatHeaderStatus(std::string& out, const k2200::MeasHeader* header) {
    out = header ? StatusFlagsToText(int32_t(header->status)) : std::string(NoValueText);
}
std::string HeaderStatusToText(const k2200::MeasHeader* header) { return NewText(FormatHeaderStatus, header); }

void FormatNoticesMark(std::string& out, bool notices) {
    out.clear();
    if (!notices) return;
    const std::string& word = k2200::texts::MenuProject.Notices;
    char32_t first = 0;
    const size_t length = plat::utf8_decode_char(word, 0, first);
    out = "(" + word.substr(0, length) + ")";
}
std::string NoticesMarkToText(bool notices) { return NewText(FormatNoticesMark, notices); }

std::string PresetNameToText(const AnalyserPresetView* preset) {
    using k2200::texts::Subtypes;
    if (!preset) return std::string(NoValueText);
    if (preset->hasOwnName) return preset->name;
    const std::string* names[] = {
        &Subtypes.GENERAL,      &Subtypes.SPEED,        &Subtypes.ISO_RMS,      &Subtypes.BEARING_RMS,
        &Subtypes.LBEARING_RMS, &Subtypes.OVERALL_RMS,  &Subtypes.ISO_0P,       &Subtypes.BEARING_0P,
        &Subtypes.LBEARING_0P,  &Subtypes.OVERALL_0P,   &Subtypes.ISO_TIME,     &Subtypes.BEARING_TIME,
        &Subtypes.LBEARING_TIME, &Subtypes.OVERALL_TIME, &Subtypes.ISO_SPEC,    &Subtypes.OVERALL_SPEC,
    };
    if (preset->subtype < 0 || preset->subtype > 15) return std::string(UnknownValueText);
    return *names[preset->subtype];
}

void FormatTextList(std::string& out, const std::vector<std::string>* items) {
    if (!items) {
        out = NoValueText;
        return;
    }
    out.clear();
    for (size_t i = 0; i < items->size(); ++i) {
        if (i) out += '\n';
        out += (*items)[i];
    }
}
std::string TextListToText(const std::vector<std::string>* items) { return NewText(FormatTextList, items); }

// no program calls this: no message lists its items with tabs
void FormatTabbedTextList(std::string& out, const std::vector<std::string>* items) {
    if (!items) {
        out = NoValueText;
        return;
    }
    out.clear();
    for (const std::string& item : *items) out += '\t' + item + '\n';
}

// no program calls this: no caption is joined through it
void AppendBlankIfNotEmpty(std::string& text) {
    if (!text.empty()) text += ' ';
}

} // namespace ui
