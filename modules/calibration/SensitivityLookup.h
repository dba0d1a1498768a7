#pragma once
// The bench's conversion from the raw channel signal to the output unit: a
// unit table of its own (kept apart from the program's unit system, since the
// bench names units as the calibrator sends them), and the sensor's
// sensitivity, configured or looked up by frequency and amplitude in a
// sensitivities file ("80;0.5;98.7" per line).
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace k2200 {
struct KpSensorSettings;
}

namespace calibration {

struct UnitTableEntry {
    const char* unit;
    const char* base;
    double factor;    // to the base unit
    int32_t exponent; // minus the differentiations to the base quantity
};

std::optional<UnitTableEntry> FindUnit(std::string_view unit);

struct UnitRelationResult {
    double factor = 1.0;
    int32_t exponent = 0;
};
// unit1 expressed in unit2; nothing when the units do not relate.
std::optional<UnitRelationResult> UnitRelation(std::string_view unit1, std::string_view unit2);

// (2 pi f) to the power -n.
double IntegrationFactor(int32_t n, double f);

// The key nearest to x; of equal distances the smaller key; 0 for an empty map.
template <class Value>
double NearestKey(const std::map<double, Value>& map, double x);

// Sensitivity by frequency, then amplitude (in the sensor's unit).
using SensitivityTable = std::map<double, std::map<double, double>>;

// Parses the text of a sensitivities file into the table. Returns the error
// text, empty on success.
std::string ParseSensitivities(std::string_view text, SensitivityTable& table);

class SensitivityLookup {
public:
    SensitivityLookup(const k2200::KpSensorSettings& sensor, const std::string& outputUnit,
                      double frequency, double amplitude);

    void Compute(const k2200::KpSensorSettings& sensor, const std::string& outputUnit, double frequency,
                 double amplitude);
    bool LoadFile(const k2200::KpSensorSettings& sensor);

    double coefficient = 1.0;
    int32_t exponent = 0;
    std::string errorText;
    SensitivityTable table;
    std::string cachedFile;
    double frequency = 0;
    double amplitude = 0; // in the sensor quantity
    double frequencyKey = 0;
    double amplitudeKey = 0;
    double sensitivity = 0;
    bool fromFile = false;
    std::string sensorUnit;
};

} // namespace calibration
