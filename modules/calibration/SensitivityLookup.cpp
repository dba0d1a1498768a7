/*
 * Converts a bench channel's raw signal to an output unit by means of a coefficient and an
 * exponent of the angular frequency. Compute relates the sensor's unit to the output unit, carries
 * the given amplitude back into the sensor's unit, and divides the coefficient by the sensitivity.
 * That sensitivity is the configured one or, when a file is named, the table entry nearest in
 * frequency and then in amplitude. Failures are left as text in errorText, and the coefficient is
 * meant for use only while that text is empty.
 */
#include "modules/calibration/SensitivityLookup.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/exceptions/TextConversionError.h"
#include "core/text/Format.h"
#include "core/text/NumberText.h"
#include "settings/store/KpConfig.h"

namespace calibration {

namespace {

// The exponent is the n for IntegrationFactor: mm/s has -1 because multiplying by 2 pi f once
// turns a velocity into an acceleration, and the displacements have -2 because they need it twice.
constexpr UnitTableEntry kBenchUnits[] = {
    {"V", "V", 1.0, 0},
    {"mV", "V", 0.001, 0},
    {"g", "m/s2", 9.81, 0},
    {"m/s2", "m/s2", 1.0, 0},
    {"mm/s", "m/s2", 0.001, -1},
    {"um", "m/s2", 1e-06, -2},
    {"\xC2\xB5m", "m/s2", 1e-06, -2},
    {"in/s", "m/s2", 0.0254, -1},
    {"mil", "m/s2", 2.54e-05, -2},
    {"???", "???", 1.0, 0},
};

constexpr double kTwoPi = 6.283185307179586;
// At a frequency of 0, IntegrationFactor would be infinite for a positive exponent and 0 for a
// negative one, so Compute never goes below this.
constexpr double kLowestLookupFrequency = 0.1;

std::string SensitivitySystemText(int code) { return std::strerror(code); }

struct SensitivityFileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};

// One number of a sensitivities line starting at pos; false when there is none.
bool ReadSensitivityNumber(std::string_view line, size_t pos, double& value) {
    // An empty rest is no number; this is how a blank line and a missing field are caught.
    if (pos >= line.size()) return false;
    try {
        value = k2200::text_to_double(line.substr(pos));
    } catch (const k2200::Exceptions::TextConversionError&) {
        return false;
    }
    // Text that converts to infinity or to not-a-number is refused as well, so neither can become
    // a key or a sensitivity.
    return std::isfinite(value);
}

// Past the next ';' from pos, or the end of the line.
size_t SkipPastSemicolon(std::string_view line, size_t pos) {
    const size_t at = line.find(';', pos);
    return at == std::string_view::npos ? line.size() : at + 1;
}

} // namespace

std::optional<UnitTableEntry> FindUnit(std::string_view unit) {
    for (const UnitTableEntry& entry : kBenchUnits)
        if (unit == entry.unit) return entry;
    return std::nullopt;
}

// Equal names relate even if the table lacks them. Otherwise both must be listed with the same
// base: g in mm/s gives 9.81 / 0.001 = 9810 with exponent 0 - (-1) = 1, that is, one integration.
std::optional<UnitRelationResult> UnitRelation(std::string_view unit1, std::string_view unit2) {
    if (unit1 == unit2) return UnitRelationResult{};
    const auto a = FindUnit(unit1);
    const auto b = FindUnit(unit2);
    if (!a || !b || std::string_view(a->base) != b->base) return std::nullopt;
    return UnitRelationResult{a->factor / b->factor, a->exponent - b->exponent};
}

double IntegrationFactor(int32_t n, double f) { return std::pow(kTwoPi * f, -static_cast<double>(n)); }

template <class Value>
double NearestKey(const std::map<double, Value>& map, double x) {
    double best = 0;
    double bestDistance = 0;
    bool first = true;
    for (const auto& [key, value] : map) {
        const double distance = std::fabs(key - x);
        if (first || distance < bestDistance) {
            best = key;
            bestDistance = distance;
            first = false;
        }
    }
    return best;
}
// The template's body is only in this source file, so other files can link only against the key
// maps instantiated here.
template double NearestKey(const std::map<double, double>&, double);
template double NearestKey(const std::map<double, std::map<double, double>>&, double);

// An error ends the parse at once and leaves the lines before it in the table. A final newline
// adds no line, but a blank line in between is an error.
std::string ParseSensitivities(std::string_view text, SensitivityTable& table) {
    table.clear();
    int lineNumber = 0;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        const std::string_view line =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        start = end == std::string_view::npos ? text.size() : end + 1;
        ++lineNumber;
        double frequency = 0, amplitude = 0, sensitivity = 0;
        size_t pos = 0;
        if (!ReadSensitivityNumber(line, pos, frequency)) return k2200::format("Error format sensitivities (line %d)", lineNumber);
        // In "80;0.5;98.7" the reads start at positions 0, 3 and 7; whatever follows a further
        // semicolon is ignored.
        pos = SkipPastSemicolon(line, pos);
        if (!ReadSensitivityNumber(line, pos, amplitude)) return k2200::format("Error format sensitivities (line %d)", lineNumber);
        pos = SkipPastSemicolon(line, pos);
        if (!ReadSensitivityNumber(line, pos, sensitivity)) return k2200::format("Error format sensitivities (line %d)", lineNumber);
        // A repeated pair of frequency and amplitude overwrites the earlier sensitivity.
        table[frequency][amplitude] = sensitivity;
    }
    if (table.empty()) return "Error no sensitivities";
    return {};
}

SensitivityLookup::SensitivityLookup(const k2200::KpSensorSettings& sensor, const std::string& outputUnit,
                                     double frequency, double amplitude) {
    Compute(sensor, outputUnit, frequency, amplitude);
}

void SensitivityLookup::Compute(const k2200::KpSensorSettings& sensor, const std::string& outputUnit,
                                double frequencyIn, double amplitudeIn) {
    errorText.clear();
    const auto relation = UnitRelation(sensor.unit, outputUnit);
    if (!relation) {
        errorText = "Error unit relation";
        return;
    }
    coefficient = relation->factor;
    exponent = relation->exponent;

    frequency = std::max(frequencyIn, kLowestLookupFrequency);
    // Undoes the conversion to get the amplitude at the sensor: 10 mm/s at 80 Hz from a g sensor
    // is 10 / 9810 x 502.65, about 0.512 g.
    amplitude = (amplitudeIn / coefficient) / IntegrationFactor(exponent, frequency);
    frequencyKey = frequency;
    amplitudeKey = amplitude;
    sensitivity = sensor.sensitivity;
    fromFile = false;
    sensorUnit = sensor.unit;

    if (sensor.file.empty()) {
        // With the name forgotten, a later return to the same file reads it again.
        cachedFile.clear();
    } else {
        if (sensor.file != cachedFile && !LoadFile(sensor)) return;
        cachedFile = sensor.file;
        // The frequency is settled first and the amplitude is then sought in that row alone;
        // nothing is interpolated.
        frequencyKey = NearestKey(table, frequency);
        const auto& row = table[frequencyKey];
        amplitudeKey = NearestKey(row, amplitude);
        sensitivity = row.at(amplitudeKey);
        fromFile = true;
    }
    // A zero or broken sensitivity would make every level infinite.
    if (sensitivity == 0.0 || !std::isfinite(sensitivity)) {
        errorText = k2200::format("Error sensitivity (%g)", sensitivity);
        return;
    }
    coefficient /= sensitivity;
}

bool SensitivityLookup::LoadFile(const k2200::KpSensorSettings& sensor) {
    table.clear();
    std::unique_ptr<std::FILE, SensitivityFileCloser> file(std::fopen(sensor.file.c_str(), "rbe"));
    if (!file) {
        errorText = "Error open sensitivities\n" + SensitivitySystemText(errno);
        return false;
    }
    std::string text;
    char buffer[8192];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) text.append(buffer, got);
    // fread returns 0 at the end of the file and on an error alike, so only ferror tells a
    // complete text from a broken one.
    if (std::ferror(file.get())) {
        errorText = "Error read sensitivities\n" + SensitivitySystemText(errno);
        return false;
    }
    // Released first, so that the deleter does not close the file a second time.
    if (std::fclose(file.release()) != 0) {
        errorText = "Error close sensitivities\n" + SensitivitySystemText(errno);
        return false;
    }
    errorText = ParseSensitivities(text, table);
    return errorText.empty();
}

} // namespace calibration
