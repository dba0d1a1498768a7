#pragma once
// Enumerated settings and small lists as text. A null value gives
// NoValueText, a value outside a table UnknownValueText; texts are copies of
// the section members at the call, so the active language applies.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/status/EngineTexts.h"
#include "ui/text/ValueTexts.h"

namespace k2200 {
struct BearingParams;
class MeasHeader;
} // namespace k2200

namespace ui {

std::string YesNoToText(const bool* value);
void FormatYesNo(std::string& out, const bool* value);
std::string OnOffToText(const bool* value);
void FormatOnOff(std::string& out, const bool* value);

// 0 "no"; anything else UnknownValueText.
std::string NoOnlyToText(const int32_t* value);
void FormatNoOnly(std::string& out, const int32_t* value);
// Counts above 1 as "%d"; 0 and 1 "off".
std::string CountToText(const uint8_t* count);
void FormatCount(std::string& out, const uint8_t* count);
std::string IntCountToText(const uint32_t* count);
void FormatIntCount(std::string& out, const uint32_t* count);
// 0 "undef", else "%d".
std::string IntToTextOrUndef(const int32_t* value);
void FormatIntOrUndef(std::string& out, const int32_t* value);
// "%d": the one whole-number converter.
inline std::string IntValueToText(int32_t value) { return IntToText(value); }
// 2 "octave", 10 "decade", else "%d".
std::string OctaveKindToText(const int32_t* kind);
// 0 "amplitude", 1 "frequency" (fixed words).
std::string AmplitudeFrequencyToText(const int32_t* value);
void FormatAmplitudeFrequency(std::string& out, const int32_t* value);

// ---- graph and display settings ----
std::string AxisZKindToText(const int32_t* kind);
void FormatAxisZKind(std::string& out, const int32_t* kind);
std::string OrderZToText(const int32_t* order);
void FormatOrderZ(std::string& out, const int32_t* order);
std::string SpectrumKindToText(const int32_t* kind);
void FormatSpectrumKind(std::string& out, const int32_t* kind);
std::string FrespResultTypeToText(const int32_t* type);
void FormatFrespResultType(std::string& out, const int32_t* type);
std::string TrigEdgeToText(const int32_t* edge);
void FormatTrigEdge(std::string& out, const int32_t* edge);
std::string TrigEdgeLabelToText();
void FormatTrigEdgeLabel(std::string& out);
std::string CursorTypeToText(const int32_t* type);
void FormatCursorType(std::string& out, const int32_t* type);
// 2 is the user's own scheme, shown by its name.
std::string ColorSchemeToText(const int32_t* scheme, const std::string& userName);
void FormatColorScheme(std::string& out, const int32_t* scheme, const std::string& userName);
// Pure black and pure white (0x00BBGGRR); any other colour UnknownValueText.
std::string ButtonTextColorToText(uint32_t color);
std::string InterfaceStyleToText(const int32_t* style);
void FormatInterfaceStyle(std::string& out, const int32_t* style);
// Minutes; 0 "never".
std::string DisplayTurnOffToText(int32_t minutes);
std::string IrColorSpectrumToText(const int32_t* spectrum);
void FormatIrColorSpectrum(std::string& out, const int32_t* spectrum);
std::string KorimUseTachoToText(const bool* use);
void FormatKorimUseTacho(std::string& out, const bool* use);

// ---- bearings ----
// 1 "outer"; any other value "inner".
std::string BearingRaceToText(const uint8_t* race);
void FormatBearingRace(std::string& out, const uint8_t* race);
std::string BearingTypeToText(const uint8_t* type);
void FormatBearingType(std::string& out, const uint8_t* type);
// No bearing "undef", a user geometry "user", else the bearing's own name.
std::string BearingNameToText(const k2200::BearingParams* bearing);
void FormatBearingName(std::string& out, const k2200::BearingParams* bearing);

// ---- errors ----
// Codes 0-11 of the measurement buffers; others "Unknown Error".
std::string BufferErrorToText(const int32_t* code);
void FormatBufferError(std::string& out, const int32_t* code);
// The device error texts are the engine's own.
inline std::string DeviceErrorToText(int32_t code) { return engine_texts::ErrorCodeToText(code); }
inline void FormatDeviceError(std::string& out, int32_t code) { out = engine_texts::ErrorCodeToText(code); }

// The text of a record's status flags, without channel numbers.
std::string StatusToText(uint32_t flags);
void FormatStatus(std::string& out, uint32_t flags);
std::string HeaderStatusToText(const k2200::MeasHeader* header);
void FormatHeaderStatus(std::string& out, const k2200::MeasHeader* header);

// "(N)", the first character of "Notices", when set; else empty.
std::string NoticesMarkToText(bool notices);
void FormatNoticesMark(std::string& out, bool notices);

// What the preset list needs of an analyser preset until the parameter
// dialogs define the preset itself: its own name when it carries one, else
// its subtype number 0-15.
struct AnalyserPresetView {
    bool hasOwnName = false;
    std::string name;  // UTF-8
    int32_t subtype = 0;
};
// The own name, or the subtype's name from the "Subtypes" section.
std::string PresetNameToText(const AnalyserPresetView* preset);

// Items joined by line feeds (none after the last).
std::string TextListToText(const std::vector<std::string>* items);
void FormatTextList(std::string& out, const std::vector<std::string>* items);
// A tab, the item and a line feed for each item.
void FormatTabbedTextList(std::string& out, const std::vector<std::string>* items);
void AppendBlankIfNotEmpty(std::string& text);

} // namespace ui
