/*
 * Checks how two cell records compare under IsEqual, IsEqualEx and IsCompatible, and how SetType
 * swaps a record's parameter member. The first test is driven by a table: a row names a cell type
 * and two small edits, one applied to both records and one to the second alone, followed by the
 * three expected answers. The remaining tests cover what such a row can't express: NaN values,
 * records whose type and member disagree, and the switch between main and source type.
 */
#include "core/cells/DataCellTypeParam.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "tests/core/cells/CellTestSupport.h"

namespace {

using namespace k2200;
using celltest::cell_of_type;

using Change = std::function<void(DataCellTypeParam&)>;

// Turns a setter for one member struct into a Change on the whole record. std::get throws if the
// record holds another struct, so M must be the member that belongs to the row's cell type. M is
// spelled out at the call because it can't be deduced from a lambda.
template <class M>
Change member(std::function<void(M&)> f) {
    return [f](DataCellTypeParam& p) { f(std::get<M>(p.params)); };
}

struct Pair {
    const char* what;
    // Numbers handed to cell_of_type. The source matters for cells that wrap another measurement,
    // such as 34 over 1 or 35 over 4; the other rows pass 0.
    int type, source;
    // The edit a goes to both records and sets the scene; b goes to the second one and makes the
    // difference under test.
    Change a, b;
    // Expected results of IsEqual, IsEqualEx and IsCompatible, in that order. They are
    // independent: another wideband channel breaks both equalities yet stays compatible, while
    // another fmax breaks all three.
    bool equal, equalEx, compatible;
};

void none(DataCellTypeParam&) {}

TEST(CellCompare, Pairs) {
    // In the second row one record keeps fs 0 and the other has 4096, the rate that goes with fmax
    // 1000. IsEqual sees 0 against 4096 and says no, IsEqualEx says yes, and IsCompatible says no.
    // With 8192 in the next row IsEqualEx fails too.
    const Pair pairs[] = {
        {"same defaults", 1, 0, none, none, true, true, true},
        {"wideband fs 0 and the table fs of fmax 1000", 1, 0, none,
         member<WidebandParams>([](auto& m) { m.fs = 4096; }), false, true, false},
        {"wideband fs 0 and another fs", 1, 0, none, member<WidebandParams>([](auto& m) { m.fs = 8192; }), false,
         false, false},
        {"wideband subtype", 1, 0, none, [](auto& p) { p.subtype = QR7_Subtype::ManualEntry; }, false, false, true},
        {"wideband channel", 1, 0, none, member<WidebandParams>([](auto& m) { m.channel = 2; }), false, false, true},
        {"wideband fmax", 1, 0, none, member<WidebandParams>([](auto& m) { m.fmax = 2000; }), false, false, false},
        {"wideband older fmax", 1, 0, none, member<WidebandParams>([](auto& m) { m.fmax_old = 2000; }), true, true,
         true},
        {"wideband reserved block", 1, 0, none, member<WidebandParams>([](auto& m) { m.obsolete = 12; }), true, true,
         true},
        {"ir temperature subtype", 26, 0, none, [](auto& p) { p.subtype = QR7_Subtype(5); }, false, false, false},
        {"image subtype", 31, 0, none, [](auto& p) { p.subtype = QR7_Subtype(5); }, false, false, true},
        {"spectrum zoom centre without zoom", 4, 0, none, member<SpecParams>([](auto& m) { m.fcenter = 100; }), true,
         true, true},
        {"spectrum zoom centre with zoom", 4, 0, member<SpecParams>([](auto& m) { m.truezoom = true; }),
         member<SpecParams>([](auto& m) {
             // Zoom is already on in both records through the first edit, so fcenter alone differs
             // here; without zoom the same difference is ignored.
             m.truezoom = true;
             m.fcenter = 100;
         }),
         false, false, false},
        {"spectrum second channel without full", 4, 0, none, member<SpecParams>([](auto& m) { m.channel2 = 3; }),
         true, true, true},
        {"spectrum second window with full", 4, 0, member<SpecParams>([](auto& m) { m.full = true; }),
         member<SpecParams>([](auto& m) {
             // Both records are full spectra by now, which is what makes the second window count.
             m.full = true;
             m.window2.kind = WinFlatTop;
         }),
         false, false, true},
        {"spectrum averages byte", 4, 0, none, member<SpecParams>([](auto& m) { m.avgnum_old = 9; }), true, true,
         true},
        {"time averages byte", 2, 0, none, member<TimeParams>([](auto& m) { m.avgnum_old = 9; }), false, false,
         true},
        {"spectrum lines", 4, 0, none, member<SpecParams>([](auto& m) { m.lines = 800; }), false, false, false},
        {"density duration", 34, 1, none, [](auto& p) { p.duration = 60; }, false, false, true},
        {"density interval", 34, 1, none, [](auto& p) { p.interval = DensityInterval::Decade; }, false, false,
         false},
        {"min/max duration", 35, 4, none, [](auto& p) { p.duration = 60; }, false, false, true},
        {"min/max source", 35, 4, none,
         [](auto& p) {
             // Source type and member change together, so that the record stays consistent.
             p.sourcetype = DataType::Orders;
             p.params = default_member(DataType::Orders);
         },
         false, false, false},
        {"tolm time last word", 7, 0, none, member<TolmTimeParams>([](auto& m) { m.spare = 1; }), false, false,
         true},
        {"tolm g-demod time last word", 47, 0, none, member<TolmTimeParams>([](auto& m) { m.spare = 1; }), true,
         true, true},
        {"sound level range", 20, 0, none, member<SoundLevelParams>([](auto& m) { m.octrange = OctRanges::F1To63; }),
         true, true, true},
        {"octave range", 19, 0, none, member<OctaveParams>([](auto& m) { m.octrange = OctRanges::F1To63; }), false,
         false, false},
        {"aps memory byte", 10, 0, none, member<ApsParams>([](auto& m) { m.spare3 = 1; }), false, false, true},
        {"aps older resolution", 10, 0, none, member<ApsParams>([](auto& m) { m.resolution_old = 2; }), true, true,
         true},
        {"aps order", 10, 0, none, member<ApsParams>([](auto& m) { m.order = 2; }), false, false, false},
        {"orders range", 9, 0, none, member<OrdersCellParams>([](auto& m) { m.orders.maxOrder = 5; }), false, false,
         false},
        {"orders leading word", 9, 0, none, member<OrdersCellParams>([](auto& m) { m.spare = 0; }), true, true,
         true},
        {"orders channel", 9, 0, none, member<OrdersCellParams>([](auto& m) { m.channel = 1; }), false, false,
         true},
        {"phase shift channel", 24, 0, none, member<PhaseShiftParams>([](auto& m) { m.channel = 3; }), false, false,
         true},
        {"phase shift order following the speed", 24, 0, none,
         member<PhaseShiftParams>([](auto& m) { m.order = 2; }), false, false, false},
        {"phase shift order at a fixed frequency", 24, 0,
         member<PhaseShiftParams>([](auto& m) { m.frequency = 50; }), member<PhaseShiftParams>([](auto& m) {
             // At a fixed 50 the order still breaks equality but no longer compatibility, unlike
             // in the row before.
             m.frequency = 50;
             m.order = 2;
         }),
         false, false, true},
        {"korim limits", 23, 0, none, member<KorimParams>([](auto& m) { m.accfmin = 1000; }), false, false, false},
        {"recorder length", 25, 0, none, member<RecordParams>([](auto& m) { m.recording.length = 5; }), false, false,
         true},
        {"condition point spectrum zoom centre", 52, 0, none,
         member<VexelPointParams>([](auto& m) { m.vel_spec.fcenter = 10; }), true, true, true},
        {"condition point severity", 52, 0, none,
         member<VexelPointParams>([](auto& m) { m.bearing_severity.danger = 9; }), false, false, true},
        {"condition point machine", 52, 0, none, member<VexelPointParams>([](auto& m) { m.machine_id = 9; }), false,
         false, false},
        {"motor current poles", 32, 0, none, member<McsaParams>([](auto& m) { m.poles = 2; }), false, false, true},
        {"order analyzer first word", 56, 0, none, member<OrderAnalyzerParams>([](auto& m) { m.spare = 2; }), false,
         false, false},
    };
    for (const Pair& p : pairs) {
        DataCellTypeParam a = cell_of_type(p.type, p.source);
        // Copied before any edit, so whatever differs later comes from the row's second edit.
        DataCellTypeParam b = a;
        p.a(a);
        p.a(b);
        p.b(b);
        EXPECT_EQ(a.IsEqual(b), p.equal) << p.what;
        // Equality is checked in both directions, since a rule that looks at one side's flags
        // could give two answers.
        EXPECT_EQ(b.IsEqual(a), p.equal) << p.what;
        EXPECT_EQ(a.IsEqualEx(b), p.equalEx) << p.what;
        EXPECT_EQ(a.IsCompatible(b), p.compatible) << p.what;
    }
}

TEST(CellCompare, DifferentTypesAndNumbers) {
    EXPECT_FALSE(cell_of_type(1).IsEqual(cell_of_type(2)));
    EXPECT_FALSE(cell_of_type(1).IsCompatible(cell_of_type(2)));
    // Floats compare by value: a NaN equals nothing.
    DataCellTypeParam a = cell_of_type(1);
    // One NaN field is enough to make a record unequal even to itself.
    std::get<WidebandParams>(a.params).fmin = std::nanf("");
    EXPECT_FALSE(a.IsEqual(a));
    // Severity doubles compare equal when both are NaN.
    DataCellTypeParam v = cell_of_type(52);
    std::get<VexelPointParams>(v.params).machine_severity.warning = std::nan("");
    EXPECT_TRUE(v.IsEqual(v));
    // A record whose member is not its type's (a block that ended before the
    // member) equals one with the same member.
    DataCellTypeParam t1 = cell_of_type(1);
    // Set directly and not through SetType, which would have replaced the member: the record now
    // says Time but still holds WidebandParams.
    t1.type = DataType::Time;
    DataCellTypeParam t2 = t1;
    EXPECT_TRUE(t1.IsEqual(t2));
    // Both sides say Time here, but one holds WidebandParams and the other TimeParams, so they
    // differ.
    EXPECT_FALSE(t1.IsEqual(cell_of_type(2)));
}

TEST(CellCompare, SetType) {
    DataCellTypeParam p = cell_of_type(1);
    std::get<WidebandParams>(p.params).channel = 3;
    // The last argument picks what is changed: true the main type, false the source type.
    p.SetType(DataType::Wideband, 0, true);
    EXPECT_EQ(std::get<WidebandParams>(p.params).channel, 3);  // unchanged type: nothing happens
    p.SetType(DataType::Spec, 0, true);
    EXPECT_EQ(p.type, DataType::Spec);
    ASSERT_TRUE(std::holds_alternative<SpecParams>(p.params));
    EXPECT_EQ(std::get<SpecParams>(p.params).lines, 1600);

    DataCellTypeParam d = cell_of_type(34, 1);
    // The record stays a density cell; its member follows the new source, because the parameters
    // belong to the measurement being collected.
    d.SetType(DataType::Speed, 0, false);
    EXPECT_EQ(d.type, DataType::Density);
    EXPECT_EQ(d.sourcetype, DataType::Speed);
    EXPECT_TRUE(std::holds_alternative<SpeedParams>(d.params));
    // A source without parameters of its own leaves NoParams behind, not the SpeedParams of the
    // previous source.
    d.SetType(DataType::IrTemperature, 0, false);
    EXPECT_TRUE(std::holds_alternative<NoParams>(d.params));
    p.SetType(DataType::ComplexSmax, 1, true);
    EXPECT_TRUE(std::holds_alternative<ComplexSmaxParams>(p.params));
}

} // namespace
