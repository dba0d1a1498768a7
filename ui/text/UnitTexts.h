#pragma once
// Frequency and speed units as the user chose them, and the texts of values in
// them. Frequencies and speeds are stored in hertz; the chosen units convert
// them for display. The two unit caches are shared with the data processors:
// each refresh happens under one lock and readers get a consistent copy.
#include <cstdint>
#include <string>

#include "core/units/Unit.h"

namespace k2200 {
enum class DataType : int32_t;
class SignalUnit;
} // namespace k2200

namespace ui {

// One cache's state: the unit id it follows, the factor from hertz, the
// display name and the unit (the setting's id, no prefix).
struct UnitCacheCopy {
    int32_t id = 0;
    double factor = 1.0;
    std::string name;
    k2200::Unit unit = k2200::kHz;
};

// Consistent copies, refreshed from the settings first.
UnitCacheCopy FrequencyUnitCopy();
UnitCacheCopy SpeedUnitCopy();

double GetFrequencyUnitFactor();
std::string GetFrequencyUnitName();
k2200::Unit GetFrequencyUnit();
double GetSpeedUnitFactor();
std::string GetSpeedUnitName();
k2200::Unit GetSpeedUnit();

// Changes the unit settings under the caches' lock, so that threads that read
// the caches never see a half-written choice. Settings code calls this rather
// than writing the two ids directly while processors may run.
void ChangeFrequencyAndSpeedUnits(int32_t frequencyUnit, int32_t speedUnit);

// Factor and display name of any unit id, with the caches' fallback to hertz;
// false (factor 1, name empty) when not even hertz has a row.
bool GetFrequencyUnitInfo(int32_t unitId, std::string& name, double& factor);

// Fills the processors' unit-name seam with these caches. Called at start.
void InstallUnitNames();

// ---- frequency values ----
std::string FrequencyToText(double hz, int digits, bool trimZeros);
void FormatFrequency(std::string& out, double hz, int digits, bool trimZeros);
// 0 without force: "none"; else "%.1f" in the frequency unit, trimmed.
std::string FrequencyValueToText(double hz, bool force);
void FormatFrequencyValue(std::string& out, double hz, bool force);
std::string FrequencyPtrToText(const float* hz, bool force);
void FormatOptionalFrequency(std::string& out, const float* hz, bool force);
// 0 without force: "by fmax".
std::string FrequencyOrByFmaxToText(double hz, bool force);
void FormatFrequencyOrByFmax(std::string& out, double hz, bool force);
void FormatOptionalFrequencyOrByFmax(std::string& out, const float* hz, bool force);
// The value and the unit name without a blank ("750RPM").
std::string FrequencyWithUnitToText(const float* hz);
void FormatFrequencyWithUnit(std::string& out, const float* hz);
// Whole hertz stay whole when the factor is 1.
std::string FrequencyIntToText(const int32_t* hz);
void FormatFrequencyInt(std::string& out, const int32_t* hz);

// ---- labels ----
std::string SamplingFreqLabelToText();
void FormatSamplingFreqLabel(std::string& out);
std::string FrequencyMaxLabelToText(int32_t dataType);
void FormatFrequencyMaxLabel(std::string& out, int32_t dataType);
std::string FrequencyMinLabelToText(int32_t dataType);
void FormatFrequencyMinLabel(std::string& out, int32_t dataType);
std::string WithSpeedUnitToText(const std::string& text);
// "undef" when the speed equals the mark exactly.
std::string SpeedOrUndefToText(float hz, float undefinedMark);
// "frequency / 16" for code 2.
std::string ResolutionToText(const uint8_t* code, bool speed);
void FormatResolution(std::string& out, const uint8_t* code, bool speed);

// ---- values by unit ----
std::string ValueToTextByUnit(double value, const k2200::Unit& unit);
std::string LengthToTextByUnit(double value, const k2200::Unit& unit);
std::string UnitByUnitsTypeToText(const k2200::Unit& metric, const k2200::Unit& imperial);
double ValueByUnitsType(double value, const k2200::Unit& metric, const k2200::Unit& imperial);

// ---- units with detection, physical quantities ----
// The text (or, when it is empty, the unit's text) followed by the detection
// type's name when one is given; empty without a unit.
std::string UnitWithDetectToText(const k2200::Unit* unit, const int32_t* detection, const std::string& text);
void FormatUnitWithDetect(std::string& out, const k2200::Unit* unit, const int32_t* detection,
                          const std::string& text);
// The name of a physical quantity kind ("Velocity", "Unbalance" ...); 0 and
// 1 "-", unknown kinds "???". Unit dialogs take it as their callback.
std::string QuantityToText(const int32_t* kind);

// ---- axis units ----
// Empty with hide. In dB (db set, or scale 2): "dB", or with a unit and
// withReference "dB (<text> / <reference>)". Otherwise the text (or, when it
// is empty, the unit's text) and the detection kind as the spectrum settings
// resolve it; empty without a unit.
std::string AxisUnitToText(const k2200::Unit* unit, const int32_t* detection, const int32_t* scale, bool hide,
                           bool db, bool withReference, const std::string& text);
void FormatAxisUnit(std::string& out, const k2200::Unit* unit, const int32_t* detection, const int32_t* scale,
                    bool hide, bool db, bool withReference, const std::string& text);
// The unit of a signal's values ("mm/s RMS", "g / N", "dB (g RMS / 1e-06)").
std::string AmplitudeAxisUnitText(const k2200::SignalUnit& unit);

// ---- unit availability messages ----
// "<type> in <unit> is not available".
std::string UnitNotAvailableToText(const k2200::DataType* type, const k2200::Unit& unit);
void FormatUnitNotAvailable(std::string& out, const k2200::DataType* type, const k2200::Unit& unit);
// "... is not available for sensor unit (<sensor unit>-ch<channel + 1>)".
std::string UnrelatedUnitsToText(const k2200::DataType* type, const k2200::Unit& unit, const k2200::Unit& sensorUnit,
                                 uint8_t channel);
void FormatUnrelatedUnits(std::string& out, const k2200::DataType* type, const k2200::Unit& unit,
                          const k2200::Unit& sensorUnit, uint8_t channel);

// ---- FRF display formats ----
std::string FrfFormatToText(const int32_t* format);
void FormatFrfFormat(std::string& out, const int32_t* format);

// ---- hardware readings ----
struct BatteryReading {
    double voltage = 0.0;
};
struct BoardTemperatureReading {
    uint16_t status = 0;
    double temperature = 0.0;
    bool error = false;
    bool busError = false;
};
std::string BatteryVoltageToText(const BatteryReading& reading);
std::string BoardTemperatureToText(const BoardTemperatureReading& reading);

} // namespace ui
