#pragma once
// Channel numbers and names as the user sees them, sensitivity and position
// labels, rotation marks and small signal-property texts. Channel c of board b
// is number 4b + c + 1, shifted by the "modul offset" setting (the first
// board's number); with more than one signal source a board letter comes first.
#include <cstdint>
#include <string>

namespace k2200 {
class Unit;
class DataCellTypeParam;
enum class DataType : int32_t;
}

namespace ui {

// ---- numbers ("%0*d" with at least width digits) ----
std::string ChannelNumberToText(const uint8_t* channel, int width);
void FormatChannelNumber(std::string& out, const uint8_t* channel, int width);
std::string DcChannelNumberToText(const uint8_t* channel, int width);
void FormatDcChannelNumber(std::string& out, const uint8_t* channel, int width);
std::string BinaryInputNumberToText(const uint8_t* input, int width);
void FormatBinaryInputNumber(std::string& out, const uint8_t* input, int width);
// Binary inputs (18) count 8 per board, tachos (6) one, type 26 has none.
std::string ChannelNumberByTypeToText(const uint8_t* channel, int32_t dataType, int width);
void FormatChannelNumberByType(std::string& out, const uint8_t* channel, int32_t dataType, int width);
// "off" for a negative value.
std::string ChannelOrOffToText(const int32_t* value);
// "undef" for 255.
std::string DcGapChannelToText(const uint8_t* channel);
void FormatDcGapChannel(std::string& out, const uint8_t* channel);
std::string DcGapChannelLabelToText();
void FormatDcGapChannelLabel(std::string& out);

// ---- names ----
// "AC9" with one source; "AC B7" with more.
std::string AcBoardChannelNameToText(int channel, int board);
void FormatAcBoardChannelName(std::string& out, int channel, int board);
void FormatAcBoardChannelCode(std::string& out, int channel, int board);
std::string DcBoardChannelNameToText(int channel, int board);
void FormatDcBoardChannelName(std::string& out, int channel, int board);
void FormatDcBoardChannelCode(std::string& out, int channel, int board);
// "AC 9" with one source; "AC B7" with more.
std::string ChannelNameToText(int channel);
void FormatChannelName(std::string& out, int channel);
std::string DcChannelNameToText(int channel);
void FormatDcChannelName(std::string& out, int channel);

// ---- channels of a measurement ----
// The cell's type, or for a density or min/max cell the type it collects.
k2200::DataType EffectiveDataType(const k2200::DataCellTypeParam& cell);
// The first channel's number by the effective type, then the separator and
// the second channel's number when the cell has one; empty without a first.
std::string ChannelPairToText(const k2200::DataCellTypeParam& cell, int width, const std::string& separator);
// The labels of a cell's channels ("Channel A", "Input", "Phase 1" ...); the
// third label exists only for the three-phase motor current and leaves out
// unchanged for any other cell.
void FormatFirstChannelLabel(std::string& out, const k2200::DataCellTypeParam& cell);
void FormatSecondChannelLabel(std::string& out, const k2200::DataCellTypeParam& cell);
void FormatThirdChannelLabel(std::string& out, const k2200::DataCellTypeParam& cell);

// ---- sensor channels and inputs ----
// The channel name (UTF-8) with a direction letter: 1 " A", 2 " B", 3-5
// " X", " Y", " Z" after the triax prefix; an empty name stays empty.
std::string ChannelDirectionName(const std::string& name, int32_t direction);
// As ChannelDirectionName; "undef" for an empty result.
std::string ChannelDirectionNameOrUndef(const std::string& name, int32_t direction);
// "triax " unless the name already says triax (in any case).
std::string TriaxPrefix(const std::string& name);
// The letter "A" + offset + index.
std::string ChannelLetterToText(const uint16_t* channel);
void FormatChannelLetter(std::string& out, const uint16_t* channel);
// Tacho inputs count the offset once: channel + offset + 1.
std::string TachoChannelNumberToText(const uint8_t* channel, int width);
void FormatTachoChannelNumber(std::string& out, const uint8_t* channel, int width);
// "Tacho / External 1" with fewer than two boards, else "Tacho / External A".
std::string InputNameText(int index);
void FormatInputName(std::string& out, int index);

// ---- sensitivity and position ----
// "Sensitivity [num / den]"; a missing text shows "-".
std::string SensitivityLabelToText(const std::string* numerator, const std::string* denominator);
void FormatSensitivityLabel(std::string& out, const std::string* numerator, const std::string* denominator);
std::string UnitSensitivityLabelToText(const k2200::Unit* numerator, const k2200::Unit* denominator);
void FormatUnitSensitivityLabel(std::string& out, const k2200::Unit* numerator, const k2200::Unit* denominator);
// "Sensitivity [mV / unit]"; DC forms write mA when the DC input is in mA.
std::string MvSensitivityLabelToText(const std::string* unit);
void FormatMvSensitivityLabel(std::string& out, const std::string* unit);
std::string MvUnitSensitivityLabelToText(const k2200::Unit* unit);
void FormatMvUnitSensitivityLabel(std::string& out, const k2200::Unit* unit);
std::string DcSensitivityLabelToText(const std::string* unit);
void FormatDcSensitivityLabel(std::string& out, const std::string* unit);
std::string DcUnitSensitivityLabelToText(const k2200::Unit* unit);
void FormatDcUnitSensitivityLabel(std::string& out, const k2200::Unit* unit);
// "undef" outside [-360, 360].
std::string PositionToText(float angle);
void FormatPosition(std::string& out, const float* angle);
std::string PositionLabelToText();
void FormatPositionLabel(std::string& out);
std::string SensorPositionsErrorToText(float angleA, float angleB);
void FormatSensorPositionsError(std::string& out, float angleA, float angleB);

// ---- rotation direction (true: against rotation) ----
std::string RotationMarkToText(bool againstRotation);
std::string DegreeRotationMarkToText(bool againstRotation);
std::string DegreeRotationAsciiToText(bool againstRotation);
// The unit text of a record's phases: the degree mark of the direction they
// count in (the record's phase-direction bit).
std::string AmplitudeKindToText(bool againstRotation);
std::string AnglesCountingToText(const bool* againstRotation);
void FormatAnglesCounting(std::string& out, const bool* againstRotation);

// ---- signal properties ----
std::string AxisToText(int32_t axis);
void FormatAxis(std::string& out, int32_t axis);
void FormatOptionalAxis(std::string& out, const int32_t* axis);
std::string DetectTypeToText(const int32_t* type);
void FormatDetectType(std::string& out, const int32_t* type);
std::string RmsPeakToText(const int32_t* value);
void FormatRmsPeak(std::string& out, const int32_t* value);
std::string NormSymbolToText(int32_t norm);
std::string NormNameToText(int32_t norm);

} // namespace ui
