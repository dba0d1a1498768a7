// Export columns over real buffers and the real unit table: names, unit and
// scale transforms by value kind, offsets projected on the machine axes, and
// a column without its value array.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "core/buffers/LineBuffers.h"
#include "core/buffers/SignalBuffers.h"
#include "core/buffers/TrendBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/records/ProjectItem.h"
#include "core/scales/Transform.h"
#include "core/units/DbReference.h"
#include "core/units/UnitTable.h"
#include "processing/export/ExportColumn.h"
#include "settings/store/InstrumentGlobals.h"

using namespace SignalAnalysis;

namespace {

// Prefix index that turns metres per second into millimetres per second; the first test checks the
// resulting factor of 1000.
constexpr uint32_t kMilli = 5;

// Builds a buffer of type B from a default measurement item. The data type is set before the unit,
// and a null unit leaves whatever unit SetType put there. The item is complete before SetItem
// hands it over, so the buffer receives type and unit together.
template <class B>
std::unique_ptr<k2200::FinalBuffer<B>> MakeBuffer(k2200::DataType type, const k2200::Unit* unit = nullptr) {
    k2200::k2200_item item;
    k2200::make_default_measurement_item(item);
    item.id = 5;
    item.Cell().typeParam.SetType(type, 0, true);
    if (unit) item.Cell().typeParam.SetUnit(unit);
    auto b = std::make_unique<k2200::FinalBuffer<B>>();
    b->SetItem(item);
    return b;
}

// Swaps the global phase range for the life of a scope. The restore sits in the destructor, so a
// failed ASSERT that leaves the test early still puts the old range back for the tests that
// follow.
class PhaseRangeScope {
public:
    // The old range is saved in the initialiser list, before the body overwrites the global.
    explicit PhaseRangeScope(int32_t range) : saved_(::InstrumentGlobals::Global().phaseRange) {
        ::InstrumentGlobals::Global().phaseRange = range;
    }
    ~PhaseRangeScope() { ::InstrumentGlobals::Global().phaseRange = saved_; }

private:
    int32_t saved_;
};

// The source holds RMS values in m/s, 0.001 to 0.008, and the graph asks for zero-peak values in
// mm/s. Index 2 is followed through every stage: raw 0.003, then 3.0 after the unit, then 3.0 x
// 1.4142 = 4.2426 after the detection.
TEST(ExportColumn, SpectrumAmplitudeInDisplayUnitAndDetection) {
    const k2200::Unit metresPerSecond(k2200::kUnitMeterPerSecond, k2200::kNoPrefix);
    const k2200::Unit millimetresPerSecond(k2200::kUnitMeterPerSecond, kMilli);
    auto b = MakeBuffer<k2200::DataBufferSpec>(k2200::DataType::Spec, &metresPerSecond);
    // Stops the test when the unit did not reach the buffer, because the next check dereferences
    // the pointer and the factor of 1000 rests on this source unit.
    ASSERT_NE(b->CellParams().GetUnit(), nullptr);
    ASSERT_TRUE(b->CellParams().GetUnit()->Is(k2200::kUnitMeterPerSecond, k2200::kNoPrefix));
    // A reference into the buffer's own item: settings changed through it later are seen by the
    // columns built after the change.
    k2200::GraphSettings& graph = b->Item().Cell().graph;
    graph.unit = millimetresPerSecond;
    graph.valueType = k2200::ValueTypes::ZeroPeak;
    b->Allocate(8);
    for (int i = 0; i < 8; ++i) b->GetData()[i] = 0.001 * (i + 1);

    // The second argument picks the value array of the buffer, and the last one is the display
    // flag, which turns the unit and scale transforms on.
    const ExportColumn peak(*b, 0, true, true);
    EXPECT_EQ(peak.GetKind(), 6u);
    EXPECT_EQ(peak.GetName(), "A");
    EXPECT_EQ(peak.GetUnitText(), millimetresPerSecond.ToText());
    EXPECT_NEAR(peak.GetUnitTransform().Apply(1.0), 1000.0, 1e-9) << "m/s to mm/s";
    EXPECT_NEAR(peak.GetScaleTransform().Apply(1.0), std::sqrt(2.0), 1e-12) << "RMS to peak";
    EXPECT_NEAR(peak.GetValue(2), 3.0 * std::sqrt(2.0), 1e-9);
    // GetUnitValue stops after the unit transform, so the factor of the detection is absent here.
    EXPECT_NEAR(peak.GetUnitValue(2), 3.0, 1e-9);
    EXPECT_DOUBLE_EQ(peak.GetRawValue(2), 0.003);

    graph.axeY = k2200::AxeMetrics::Db;
    const ExportColumn db(*b, 0, true, true);
    const double reference = k2200::db_reference(millimetresPerSecond);
    // The reference is a divisor inside a logarithm below, so it has to be positive before the
    // expected level can be computed.
    ASSERT_GT(reference, 0.0);
    // The level compares 3.0 mm/s with the reference, not 4.2426: the peak factor does not enter
    // the decibel value, although the graph still asks for zero-peak.
    EXPECT_NEAR(db.GetValue(2), 20.0 * std::log10(3.0 / reference), 1e-9);
    // A zero amplitude has no finite logarithm, so the scale transform answers with the missing
    // marker instead of minus infinity.
    EXPECT_EQ(db.GetScaleTransform().Apply(0.0), k2200::Transform::kMissing);

    const ExportColumn plain(*b, 0, true, false);
    EXPECT_DOUBLE_EQ(plain.GetValue(2), 0.003) << "without the display flag both transforms are identities";
    EXPECT_EQ(plain.GetUnitText(), metresPerSecond.ToText()) << "the display unit is the source unit";
}

TEST(ExportColumn, PhaseFoldFollowsTheInstrumentsRange) {
    auto b = MakeBuffer<k2200::DataBufferAps>(k2200::DataType::Aps);
    b->amplitude = 2.0;
    b->phase = -90.0;
    struct Case {
        int32_t range;
        double shown;
    };
    // A stored phase of -90 degrees reads as -90 + 360 = 270 with range 1 and stays -90 with range
    // 0.
    for (const Case& c : {Case{1, 270.0}, Case{0, -90.0}}) {
        // The range is set before the column is built and holds until its value is read; it is
        // restored at the end of each pass, so the amplitude column below runs under the original
        // range.
        PhaseRangeScope scope(c.range);
        const ExportColumn phase(*b, 1, true, true);
        EXPECT_EQ(phase.GetKind(), 9u);
        EXPECT_EQ(phase.GetName(), "P");
        EXPECT_DOUBLE_EQ(phase.GetValue(0), c.shown) << c.range;
    }
    const ExportColumn amplitude(*b, 0, true, true);
    EXPECT_EQ(amplitude.GetName(), "A");
    EXPECT_DOUBLE_EQ(amplitude.GetValue(0), 2.0);
}

TEST(ExportColumn, DecibelColumnHasNoUnitAndIdentities) {
    auto b = MakeBuffer<k2200::DataBufferCeps>(k2200::DataType::Cepstrum);
    b->Allocate(4);
    const ExportColumn c(*b, 0, true, true);
    EXPECT_EQ(c.GetKind(), 17u);
    EXPECT_EQ(c.GetName(), "dB");
    EXPECT_EQ(c.GetUnitText(), "");
    // Even with the display flag on, a value already in decibels passes through Convert unchanged.
    EXPECT_DOUBLE_EQ(c.Convert(-12.5), -12.5);
}

TEST(ExportColumn, OverallValueNamedByTheCellsDetection) {
    auto b = MakeBuffer<k2200::DataBufferStatic>(k2200::DataType::Wideband);
    const k2200::DetectTypes kurtosis = k2200::DetectTypes::Kurtosis;
    // The detection is changed on a separate item, which is then given back through SetItem, so
    // the buffer takes the change by the same way as at its creation.
    k2200::k2200_item item = b->Item();
    item.Cell().typeParam.SetDetectType(&kurtosis);
    b->SetItem(item);
    b->value = 4.5;
    ExportColumnSet set;
    set.Build(*b, true, true, {0.25, 0.0});
    ASSERT_EQ(set.Count(), 1u);
    EXPECT_EQ(set.GetName(0), "Kurtosis");
    // 4.5 + 0.25 = 4.75: the offset is already part of the raw value, ahead of the unit and scale
    // transforms.
    EXPECT_DOUBLE_EQ(set.GetRawValue(0, 0), 4.75) << "the first value offset";
    // Building again replaces the earlier columns. If it appended, index 0 would still read 4.75.
    set.Build(*b, false, true, {0.25, 0.0});
    EXPECT_DOUBLE_EQ(set.GetRawValue(0, 0), 4.5) << "values read from the file take no offset";
}

TEST(ExportColumn, MissingValueArrayReadsAsNoValue) {
    auto b = MakeBuffer<k2200::DataBufferStatic>(k2200::DataType::Wideband);
    // The buffer has no value array 7. The column can still be built, and its getters then return
    // the no-value marker at the indices tried instead of failing.
    const ExportColumn c(*b, 7, true, true);
    EXPECT_FALSE(c.HasValues());
    EXPECT_TRUE(k2200::is_invalid_value(c.GetValue(0)));
    EXPECT_TRUE(k2200::is_invalid_value(c.GetRawValue(3)));
    EXPECT_TRUE(k2200::is_invalid_value(c.GetUnitValue(0)));
}

// Two sensor offsets, 1.0 and 0.0, are turned into offsets on the machine axes by the sensor
// angles. The return value and the outputs have to be read together: equal angles return true yet
// give the no-value marker, while sensors 10 degrees apart or an angle of 400 return false with
// zeros.
TEST(ExportColumn, OffsetsProjectedOnTheMachineAxes) {
    struct Case {
        double a1, a2;
        bool projected;
        double u, v;  // DBL_MAX: the no-value marker
    };
    const double r = std::sqrt(0.5);
    const Case cases[] = {
        {45.0, -45.0, true, -r, -r},
        {0.0, 10.0, false, 0.0, 0.0},
        {0.0, 0.0, true, DBL_MAX, DBL_MAX},
        {400.0, 0.0, false, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a1 << " " << c.a2);
        // Starting at -1, which no case expects, shows that both outputs are written even when the
        // function returns false.
        double u = -1, v = -1;
        EXPECT_EQ(ProjectValueOffsets(c.a1, c.a2, 1.0, 0.0, u, v), c.projected);
        EXPECT_NEAR(u, c.u, 1e-12);
        EXPECT_NEAR(v, c.v, 1e-12);
    }
    double u = 0, v = 0;
    // A missing input offset makes the result missing as well, though the function still returns
    // true.
    EXPECT_TRUE(ProjectValueOffsets(45.0, -45.0, k2200::invalid_value(), 0.0, u, v));
    EXPECT_TRUE(k2200::is_invalid_value(u));

    // Through the columns of an orbit buffer whose sensors stand at 45 and -45 degrees.
    auto b = MakeBuffer<k2200::DataBufferOrbit>(k2200::DataType::Orbit);
    b->Allocate(4);
    k2200::Sensor s;
    s.angle = 45.0f;
    b->SetSensor(0, s);
    s.angle = -45.0f;
    b->SetSensor(1, s);
    ExportColumnSet set;
    // The offsets match the first case above, so the X and Y columns must carry -0.7071 each. A
    // and B are the two sensor channels, and the projected columns come after them.
    set.Build(*b, true, false, {1.0, 0.0});
    ASSERT_EQ(set.Count(), 4u);
    EXPECT_EQ(set.GetName(0), "A");
    EXPECT_EQ(set.GetName(1), "B");
    EXPECT_EQ(set.GetName(2), "X");
    EXPECT_EQ(set.GetName(3), "Y");
    EXPECT_NEAR(set.At(2).GetOffset(), -r, 1e-6);
    EXPECT_NEAR(set.At(3).GetOffset(), -r, 1e-6);
    // Replace takes ownership of the new column and puts it at index 3, where Y stood.
    set.Replace(3, std::make_unique<ExportColumn>(*b, 0, true, false));
    EXPECT_EQ(set.GetName(3), "A");
    set.Clear();
    EXPECT_EQ(set.Count(), 0u);
}

} // namespace
