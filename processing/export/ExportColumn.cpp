/*
 * Turns the value arrays of a data buffer into columns of converted numbers with a name and a unit
 * text. The kind of an array decides which of the cell's display settings apply; from these come a
 * unit transform and a scale transform, which are applied in that order after the column's offset
 * is added. Columns hold a bare pointer into the buffer's arrays, so the buffer must outlive them,
 * and values are read and converted only when asked for.
 */
#include "processing/export/ExportColumn.h"

#include <cmath>

#include "core/buffers/DataBuffer.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/numeric/NumericHelpers.h"
#include "core/params/catalogue/CatalogueTexts.h"
#include "core/records/MeasHeader.h"
#include "core/scales/Transform.h"
#include "core/sensors/SensorHelpers.h"
#include "core/units/DbReference.h"
#include "core/units/UnitConversion.h"
#include "core/units/UnitTable.h"
#include "settings/store/InstrumentGlobals.h"

namespace SignalAnalysis {

namespace {

// Which display settings a value kind takes.
enum class Settings { Both, DetectionOnly, None, Degree, Hertz };

// Both takes the amplitude axis mode and the detection type, DetectionOnly leaves out the axis
// mode and so can never come out in decibels, and None gets neither modes nor units. Degree and
// Hertz have a fixed unit and no modes. An unlisted kind is treated as Both.
Settings settings_of(uint32_t kind) {
    switch (kind) {
        case 6: case 20: case 21: return Settings::Both;
        case 7: case 11: case 12: case 22: case 23: return Settings::DetectionOnly;
        case 0: case 8: case 17: case 18: case 19: return Settings::None;
        case 9: return Settings::Degree;
        case 10: return Settings::Hertz;
        default: return Settings::Both;
    }
}

// Kind 1 has no entry, because the constructor names it after the cell's detection type.
const char* name_of(uint32_t kind) {
    switch (kind) {
        case 2: return "X";
        case 3: return "Y";
        case 4: case 6: case 7: case 8: return "A";
        case 5: return "B";
        case 9: return "P";
        case 10: return "S";
        case 11: case 13: return "Re";
        case 12: case 14: return "Im";
        case 15: return "Min";
        case 16: return "Max";
        case 17: return "dB";
        case 18: return "Coh";
        case 19: return "Crest";
        case 20: case 22: return "Amin";
        case 21: case 23: return "Amax";
        default: return "";
    }
}

// The detection type's text, in the order of its values.
std::string detection_text(k2200::DetectTypes d) {
    const k2200::CatalogueTexts& t = k2200::catalogue_texts();
    const k2200::TrText* texts[] = {&t.DetectRMS,      &t.DetectTrue0P, &t.DetectTruePP,  &t.DetectCrest,
                                    &t.DetectKurtosis, &t.DetectAvg,    &t.DetectScaled0P, &t.DetectScaledPP};
    // The table is indexed by the enum's value, so its order must follow the enum; a value past
    // its end reads as "Y".
    const auto i = size_t(d);
    return i < std::size(texts) ? texts[i]->Get() : std::string("Y");
}

} // namespace

std::unique_ptr<k2200::Transform> MakeUnitTransform(const k2200::Unit* source, const k2200::Unit* display) {
    if (source && display) {
        // Angles are settled before any conversion is looked up: for them only the phase range of
        // the instrument counts, and the display unit is not consulted.
        if (source->QuantityClass() == k2200::kQuantityAngle) {
            if (::InstrumentGlobals::Global().IsPhaseRange360()) return std::make_unique<k2200::TransformPhase>();
            return std::make_unique<k2200::TransformIdentity>();
        }
        double factor = 1.0, offset = 0.0;
        if (k2200::get_conversion(*source, *display, factor, offset))
            return std::make_unique<k2200::TransformLin1>(nullptr, factor, offset);
    }
    return std::make_unique<k2200::TransformIdentity>();
}

std::unique_ptr<k2200::Transform> MakeScaleTransform(const k2200::Unit* display, const int32_t* amplitudeMode,
                                                     const int32_t* detectionMode) {
    // Decibels win over the detection type: in this mode the detection factor is not applied. With
    // a reference of 1, a value of 10 gives 20 dB. Without a display unit the reference is 1.
    if (amplitudeMode && *amplitudeMode == int32_t(k2200::AxeMetrics::Db))
        return std::make_unique<k2200::TransformLog1>(nullptr, 20.0, display ? k2200::db_reference(*display) : 1.0);
    if (detectionMode) {
        const double factor = k2200::detect_factor(k2200::kDetectRms, *detectionMode);
        if (factor != 1.0) return std::make_unique<k2200::TransformLin1>(nullptr, factor, 0.0);
    }
    return std::make_unique<k2200::TransformIdentity>();
}

// Solves the two sensor equations for the machine axes by dividing by the sine of the angle
// between the sensors. Both outputs are zeroed first, so a false return leaves no offset behind.
bool ProjectValueOffsets(double a1, double a2, double x, double y, double& u, double& v) {
    u = v = 0.0;
    double s = 0.0, s1 = 0.0, c1 = 0.0, s2 = 0.0, c2 = 0.0;
    // Two zero angles skip this block and leave s at 0, which leads to the no-value marker below
    // and a true return, not to a refusal.
    if (!(a1 == 0.0 && a2 == 0.0)) {
        if (!k2200::is_valid_angle(a1) || !k2200::is_valid_angle(a2)) return false;
        const double r1 = a1 * M_PI / 180.0, r2 = a2 * M_PI / 180.0;
        s = std::sin(r1 - r2);
        // A sine below 0.5 means the sensors are less than 30 degrees from lying on one line, and
        // the division would magnify the offsets. Sensors at 45 and -45 degrees give 1 and pass;
        // 20 and 0 give 0.34 and are refused.
        if (std::fabs(s) < 0.5) return false;
        s1 = std::sin(r1);
        c1 = std::cos(r1);
        s2 = std::sin(r2);
        c2 = std::cos(r2);
    }
    if (k2200::is_invalid_value(x) || k2200::is_invalid_value(y) || std::fabs(s) < 0.5) {
        u = v = k2200::invalid_value();
        return true;
    }
    u = (c1 * y - c2 * x) / s;
    v = (s2 * x - s1 * y) / s;
    return true;
}

// Init has to come first, since the name depends on kind and the unit text on the display unit and
// amplitude mode it sets. Without display the amplitude mode is empty, so the text is then the
// source unit and never "dB".
ExportColumn::ExportColumn(const k2200::DataBuffer& buffer, unsigned index, bool currentValues, bool display,
                           const ExportValueOffsets& offsets) {
    Init(buffer, index, currentValues, display, offsets);
    const k2200::DataCellTypeParam& cell = buffer.CellParams();
    if (kind == 1) {
        k2200::DetectTypes d{};
        name = cell.GetDetectType(d) ? detection_text(d) : std::string("Y");
    } else {
        name = name_of(kind);
    }
    unitText.clear();
    if (displayUnit)
        unitText = amplitudeMode && *amplitudeMode == int32_t(k2200::AxeMetrics::Db) ? std::string("dB")
                                                                                    : displayUnit->ToText();
}

ExportColumn::~ExportColumn() = default;

void ExportColumn::Init(const k2200::DataBuffer& buffer, unsigned index, bool currentValues, bool display,
                        const ExportValueOffsets& offsets) {
    offset = 0.0;
    // The buffer's arrays show its current record, or the record last read
    // from its data file when one was selected.
    values = index < buffer.GetColumnCount(true) ? buffer.GetColumnData(index) : nullptr;
    // Offsets apply to current values only. Arrays 0 and 1 take theirs directly, 2 and 3 take the
    // projected u and v, and later arrays keep 0. A refused projection also leaves 0, while a
    // marker from it makes the whole column read as having no value.
    if (currentValues) {
        if (index == 0) {
            offset = offsets.first;
        } else if (index == 1) {
            offset = offsets.second;
        } else if (index <= 3) {
            double u = 0.0, v = 0.0;
            if (ProjectValueOffsets(buffer.GetSensor(0).GetAngle(), buffer.GetSensor(1).GetAngle(), offsets.first,
                                    offsets.second, u, v))
                offset = index == 2 ? u : v;
        }
    }
    kind = buffer.GetColumnKind(index);
    const k2200::GraphSettings& graph = buffer.Item().Cell().graph;
    const k2200::Unit* cellUnit = buffer.CellParams().GetUnit();
    // Cleared so that a repeated Init keeps nothing of the kind or cell before it.
    amplitudeMode.reset();
    detectionMode.reset();
    sourceUnit.reset();
    displayUnit.reset();
    const Settings settings = settings_of(kind);
    if (settings == Settings::Both) amplitudeMode = int32_t(graph.axeY);
    if (settings == Settings::Both || settings == Settings::DetectionOnly) {
        detectionMode = int32_t(graph.valueType);
        if (cellUnit) {
            sourceUnit = *cellUnit;
            // The graph's own unit is preferred; when it has none, the cell's unit serves as
            // source and display. Without a cell unit both stay empty and the unit step becomes
            // identity.
            displayUnit = graph.unit.id != k2200::kUnitNone ? graph.unit : *cellUnit;
        }
    } else if (settings == Settings::Degree) {
        sourceUnit = displayUnit = k2200::Unit(k2200::kUnitDegree, k2200::kNoPrefix);
    } else if (settings == Settings::Hertz) {
        sourceUnit = displayUnit = k2200::Unit(k2200::kUnitHertz, k2200::kNoPrefix);
    }
    if (display) {
        unitTransform = MakeUnitTransform(sourceUnit ? &*sourceUnit : nullptr, displayUnit ? &*displayUnit : nullptr);
        scaleTransform = MakeScaleTransform(displayUnit ? &*displayUnit : nullptr,
                                            amplitudeMode ? &*amplitudeMode : nullptr,
                                            detectionMode ? &*detectionMode : nullptr);
    } else {
        // Identity objects rather than null pointers, because the conversion methods and the
        // getters dereference both transforms unchecked.
        unitTransform = std::make_unique<k2200::TransformIdentity>();
        scaleTransform = std::make_unique<k2200::TransformIdentity>();
        amplitudeMode.reset();
        detectionMode.reset();
        // The numbers stay in the source unit, so the unit text has to name that one.
        displayUnit = sourceUnit;
    }
}

// The index is not checked against the length of the array; the caller keeps i within it.
double ExportColumn::GetRawValue(uint32_t i) const {
    if (!values) return k2200::invalid_value();
    const double x = values[i];
    // Tested before the addition, since the marker plus an offset could pass for a real value.
    if (k2200::is_invalid_value(x) || k2200::is_invalid_value(offset)) return k2200::invalid_value();
    return x + offset;
}

double ExportColumn::GetUnitValue(uint32_t i) const { return ConvertUnit(GetRawValue(i)); }

double ExportColumn::GetValue(uint32_t i) const { return Convert(GetRawValue(i)); }

// The unit step must come first: the decibel reference belongs to the display unit, so the
// logarithm needs a value already converted to it.
double ExportColumn::Convert(double x) const { return scaleTransform->Apply(unitTransform->Apply(x)); }

double ExportColumn::ConvertUnit(double x) const { return unitTransform->Apply(x); }

double ExportColumn::ConvertScale(double x) const { return scaleTransform->Apply(x); }

void ExportColumnSet::Build(const k2200::DataBuffer& buffer, bool currentValues, bool display,
                            const ExportValueOffsets& offsets) {
    // Destroys the old columns, so references obtained from At end here. Each new column gets the
    // same pair of offsets and picks its own by index.
    columns.clear();
    const uint32_t n = buffer.GetColumnCount(true);
    for (uint32_t k = 0; k < n; ++k)
        columns.push_back(std::make_unique<ExportColumn>(buffer, k, currentValues, display, offsets));
}

void ExportColumnSet::Replace(size_t c, std::unique_ptr<ExportColumn> column) {
    // A null column is ignored too, which keeps each entry safe for At to dereference.
    if (c < columns.size() && column) columns[c] = std::move(column);
}

} // namespace SignalAnalysis
