#pragma once
// One value array of a data buffer as a column of numbers in display units,
// with its name and unit text, for the text outputs (the CSV export and the
// result texts of the processors). Each value is converted in two steps: a
// unit transform from the cell's unit to the display unit, then a scale
// transform for decibels or for the display detection type. A column set
// holds one column for each value array of a buffer.
//
// A column whose buffer has no such value array reads as the no-value marker.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/units/Unit.h"

namespace k2200 {
class DataBuffer;
class Transform;
} // namespace k2200

namespace SignalAnalysis {

// The cell's two value offsets: added to the current values of the first two
// arrays, and projected on the machine axes for the further ones.
struct ExportValueOffsets {
    double first = 0.0;
    double second = 0.0;
};

// The unit transform: for an angle source the phase fold when the instrument
// shows phases in 0-360 (else identity); otherwise the conversion between the
// units, or identity when there is none or a unit is missing.
std::unique_ptr<k2200::Transform> MakeUnitTransform(const k2200::Unit* source, const k2200::Unit* display);
// The scale transform: amplitude mode 2 gives 20 log10(x / the display unit's
// 0 dB reference); else a detection mode whose factor from RMS is not 1 gives
// that factor; else identity.
std::unique_ptr<k2200::Transform> MakeScaleTransform(const k2200::Unit* display, const int32_t* amplitudeMode,
                                                     const int32_t* detectionMode);
// The two offsets x, y of sensors at a1 and a2 degrees projected on the
// machine axes (u, v). False when the angles allow no projection (the
// offsets then stay 0); u and v are the no-value marker when both angles are
// 0 or an offset has no value.
bool ProjectValueOffsets(double a1, double a2, double x, double y, double& u, double& v);

class ExportColumn {
public:
    ExportColumn(const k2200::DataBuffer& buffer, unsigned index, bool currentValues, bool display,
                 const ExportValueOffsets& offsets = {});
    ~ExportColumn();
    ExportColumn(const ExportColumn&) = delete;
    ExportColumn& operator=(const ExportColumn&) = delete;

    void Init(const k2200::DataBuffer& buffer, unsigned index, bool currentValues, bool display,
              const ExportValueOffsets& offsets = {});

    // scale(unit(values[i] + offset)).
    double GetValue(uint32_t i) const;
    // values[i] + offset.
    double GetRawValue(uint32_t i) const;
    // unit(values[i] + offset).
    double GetUnitValue(uint32_t i) const;
    double Convert(double x) const;
    double ConvertUnit(double x) const;
    double ConvertScale(double x) const;

    const std::string& GetName() const { return name; }
    const std::string& GetUnitText() const { return unitText; }
    uint32_t GetKind() const { return kind; }
    bool HasValues() const { return values != nullptr; }
    double GetOffset() const { return offset; }
    const k2200::Transform& GetUnitTransform() const { return *unitTransform; }
    const k2200::Transform& GetScaleTransform() const { return *scaleTransform; }

private:
    const double* values = nullptr;
    uint32_t kind = 0;
    std::optional<int32_t> amplitudeMode;
    std::optional<int32_t> detectionMode;
    std::optional<k2200::Unit> sourceUnit;
    std::optional<k2200::Unit> displayUnit;
    double offset = 0.0;
    std::unique_ptr<k2200::Transform> unitTransform;
    std::unique_ptr<k2200::Transform> scaleTransform;
    std::string name;
    std::string unitText;
};

class ExportColumnSet {
public:
    // One column per value array of the buffer.
    void Build(const k2200::DataBuffer& buffer, bool currentValues, bool display,
               const ExportValueOffsets& offsets = {});
    size_t Count() const { return columns.size(); }
    const ExportColumn& At(size_t c) const { return *columns.at(c); }
    const std::string& GetName(size_t c) const { return At(c).GetName(); }
    const std::string& GetUnitText(size_t c) const { return At(c).GetUnitText(); }
    double GetValue(size_t c, uint32_t i) const { return At(c).GetValue(i); }
    double GetRawValue(size_t c, uint32_t i) const { return At(c).GetRawValue(i); }
    double GetUnitValue(size_t c, uint32_t i) const { return At(c).GetUnitValue(i); }
    // The old column goes; c beyond the set changes nothing.
    void Replace(size_t c, std::unique_ptr<ExportColumn> column);
    void Clear() { columns.clear(); }

private:
    std::vector<std::unique_ptr<ExportColumn>> columns;
};

} // namespace SignalAnalysis
