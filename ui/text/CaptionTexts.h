#pragma once
// Enumerated settings as their section texts and the fixed captions of the
// parameter rows. A null value gives NoValueText and a value outside a table
// UnknownValueText unless said otherwise; texts are read at the call, so the
// active language applies.
#include <cstdint>
#include <string>

namespace k2200 {
class Unit;
enum class OctResolutions : int32_t;
enum class OctWeightings : int32_t;
enum class QR7_RecorderTrigger : int32_t;
enum class SpecAveragingTypes : int32_t;
enum class StatAveragingTypes : int32_t;
enum class Sampling : int32_t;
}

namespace ui {

// ---- two-state and small enumerations ----
std::string GraphLinesToText(const int32_t* value);
void FormatGraphLines(std::string& out, const int32_t* value);
std::string GraphLinesExToText(const int32_t* value);
void FormatGraphLinesEx(std::string& out, const int32_t* value);
// A byte flag: 0 "auto", else "user".
std::string ScaleAutoToText(const uint8_t* value);
void FormatScaleAuto(std::string& out, const uint8_t* value);
std::string ScaleModeToText(const int32_t* value);
void FormatScaleMode(std::string& out, const int32_t* value);
std::string AxisScaleToText(const int32_t* value);
void FormatAxisScale(std::string& out, const int32_t* value);
// Null gives UnknownValueText.
std::string IsoFilteringOrderToText(const int32_t* value);
std::string FoundationToText(const uint8_t* value);
void FormatFoundation(std::string& out, const uint8_t* value);
std::string MachineGroupToText(const uint8_t* value);
void FormatMachineGroup(std::string& out, const uint8_t* value);
std::string OctaveResolutionToText(const k2200::OctResolutions* value);
void FormatOctaveResolution(std::string& out, const k2200::OctResolutions* value);
std::string OctWeightingToText(const k2200::OctWeightings* value);
void FormatOctWeighting(std::string& out, const k2200::OctWeightings* value);
std::string PhaseRangeToText(const int32_t* value);
void FormatPhaseRange(std::string& out, const int32_t* value);
std::string RecPlaySpeedToText(const int32_t* value);
void FormatRecPlaySpeed(std::string& out, const int32_t* value);
std::string RecAnalysisStartToText(const int32_t* value);
void FormatRecAnalysisStart(std::string& out, const int32_t* value);
std::string RecTriggerToText(const k2200::QR7_RecorderTrigger* value);
void FormatRecTrigger(std::string& out, const k2200::QR7_RecorderTrigger* value);
std::string RouteStartButtonToText(const int32_t* value);
void FormatRouteStartButton(std::string& out, const int32_t* value);
std::string UnitsSystemToText(const int32_t* value);
void FormatUnitsSystem(std::string& out, const int32_t* value);
// Null gives UnknownValueText.
std::string TwoStateMeasText(const k2200::Sampling* value);
std::string WiredToText(const int32_t* value);
std::string WiredValueToText(int32_t value);
std::string PhaseAxisUnitToText(const int32_t* value);
std::string BalanceCorrectionToText(const int32_t* value);
// 1 "outer", any other value "inner".
std::string RaceToText(int32_t value);
std::string DisplayModeToText(const int32_t* value);
void FormatDisplayMode(std::string& out, const int32_t* value);
std::string TimeViewToText(const int32_t* value);
void FormatTimeView(std::string& out, const int32_t* value);
std::string PhaseShiftViewToText(const int32_t* value);
void FormatPhaseShiftView(std::string& out, const int32_t* value);
std::string OrbitViewToText(const int32_t* value);
void FormatOrbitView(std::string& out, const int32_t* value);

// ---- measurement enumerations ----
std::string SpecWindowToText(const int32_t* kind);
void FormatSpecWindow(std::string& out, const int32_t* kind);
std::string AvgTypeToText(const k2200::SpecAveragingTypes* value);
void FormatAvgType(std::string& out, const k2200::SpecAveragingTypes* value);
// extended: the four extended kinds; else mapped to the basic kinds first.
std::string AvgTypeExToText(int32_t value, bool extended);
void FormatAvgTypeEx(std::string& out, int32_t value, bool extended);
std::string StatAvgTypeToText(const k2200::StatAveragingTypes* value);
void FormatStatAvgType(std::string& out, const k2200::StatAveragingTypes* value);
// 0 follows the spectrum settings' default kind; 1 "0-P", 2 "P-P", 3 "RMS".
std::string DetectKindToText(const int32_t* kind);
std::string DetectKindToText(int32_t kind);
void FormatDetectKind(std::string& out, const int32_t* kind);

// ---- trigger and run-up enumerations ----
std::string TrigModeToText(const int32_t* value);
void FormatTrigMode(std::string& out, const int32_t* value);
std::string TrigModeShortToText(const int32_t* value);
void FormatTrigModeShort(std::string& out, const int32_t* value);
std::string RunupModeToText(const int32_t* value);
void FormatRunupMode(std::string& out, const int32_t* value);
std::string TriggerSourceToText(const int32_t* value);
void FormatTriggerSource(std::string& out, const int32_t* value);
// "source, mode"; the trigger settings are given by their source (null: "???").
std::string TriggerSummaryToText(const int32_t* source, int32_t mode);
void FormatTriggerSummary(std::string& out, const int32_t* source, int32_t mode);

// ---- graph-property enumerations ----
std::string CursorKindToText(const int32_t* value);
void FormatCursorKind(std::string& out, const int32_t* value);
std::string CursorKindExToText(const int32_t* value);
void FormatCursorKindEx(std::string& out, const int32_t* value);
std::string CursorValueKindToText(int32_t view, uint8_t kind);
void FormatCursorValueKind(std::string& out, int32_t view, uint8_t kind);
std::string CursorLetterToText(int32_t view, uint8_t kind);
void FormatCursorLetter(std::string& out, int32_t view, uint8_t kind);
std::string ApsViewToText(const int32_t* value);
void FormatApsView(std::string& out, const int32_t* value);
std::string FrespViewToText(const int32_t* value);
void FormatFrespView(std::string& out, const int32_t* value);
std::string OrbitDisplayToText(int32_t dataType, const int32_t* view);
void FormatOrbitDisplay(std::string& out, int32_t dataType, const int32_t* view);
std::string SpecViewToText(const int32_t* value);
void FormatSpecView(std::string& out, const int32_t* value);
std::string SpecViewExToText(const int32_t* value);
void FormatSpecViewEx(std::string& out, const int32_t* value);

// Bits 0-5 the machine group (5 and above as 0), bit 6 the foundation:
// "Group2, Flexible"; group 0 "not used".
std::string IsoClassToText(const uint8_t* value);
void FormatIsoClass(std::string& out, const uint8_t* value);

// ---- fixed captions ----
std::string IcpCaptionToText();
void FormatIcpCaption(std::string& out);
std::string FoundationCaptionToText();
void FormatFoundationCaption(std::string& out);
std::string GroupCaptionToText();
void FormatGroupCaption(std::string& out);
std::string PulsesPerRotationCaptionToText();
void FormatPulsesPerRotationCaption(std::string& out);
std::string PretrigCaptionToText();
void FormatPretrigCaption(std::string& out);
std::string RunupTriggerModeCaptionToText();
void FormatRunupTriggerModeCaption(std::string& out);
// "Speed Change[RPM]" with the speed unit.
std::string RunupSpeedCaptionToText();
void FormatRunupSpeedCaption(std::string& out);
std::string RunupTimeCaptionToText();
void FormatRunupTimeCaption(std::string& out);
std::string TriggerChannelCaptionToText();
void FormatTriggerChannelCaption(std::string& out);
std::string TachoTrigLevelCaptionToText();
void FormatTachoTrigLevelCaption(std::string& out);
std::string AnalyzerTriggerModeCaptionToText();
void FormatAnalyzerTriggerModeCaption(std::string& out);
std::string TriggerSourceCaptionToText();
void FormatTriggerSourceCaption(std::string& out);
std::string SensorUnitCaptionToText();
void FormatSensorUnitCaption(std::string& out);
// "Offset [mA]" or "Offset [mV]" by the DC input setting.
std::string OffsetCaptionToText();
void FormatOffsetCaption(std::string& out);
// "Power/Line Frequency[text]"; without a text the frequency unit's name.
std::string PowerFrequencyCaptionToText(const std::string& text);
std::string PowerFrequencyCaptionToText();
// "Ampl Trig Level [unit]"; "[-]" without a unit or for an empty unit text.
std::string TriggerLevelCaptionToText(const std::string* unitText);
void FormatTriggerLevelCaption(std::string& out, const std::string* unitText);
std::string TriggerLevelCaptionToText(const k2200::Unit* unit);
void FormatTriggerLevelCaption(std::string& out, const k2200::Unit* unit);
// "label [unit]"; "label [-]" without a unit.
void LabelWithUnit(std::string& out, const std::string& label, const k2200::Unit* unit);

} // namespace ui
