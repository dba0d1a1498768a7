// The setters of single settings that belong to one data type each: each
// stores only into its own type's member (or the source of a density or
// min/max cell) and leaves every other cell as it was.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

#include "core/cells/DataCellTypeParam.h"
#include "tests/core/cells/CellTestSupport.h"

namespace {

using namespace k2200;
using celltest::cell_of_type;

struct SetterCase {
    const char* name;
    int owner;  // the one effective type that has the setting
    std::function<bool(DataCellTypeParam&, bool withValue)> set;
    std::function<bool(const DataCellTypeParam&)> stored;
};

template <class T>
bool same(const T& a, const T& b) {
    return a == b;
}
// Spectrum settings have no equality of their own: the fields a test sets.
bool same(const SpecParams& a, const SpecParams& b) {
    return a.channel == b.channel && a.fmin == b.fmin && a.fmax == b.fmax && a.unit == b.unit && a.lines == b.lines;
}

template <class M, class T>
SetterCase field_case(const char* name, int owner, bool (DataCellTypeParam::*setter)(const T*), T M::*field,
                      T value) {
    return {name, owner,
            [=](DataCellTypeParam& c, bool withValue) { return (c.*setter)(withValue ? &value : nullptr); },
            [=](const DataCellTypeParam& c) {
                const M* m = c.Member<M>();
                return m && same(m->*field, value);
            }};
}

std::vector<SetterCase> setter_cases() {
    using P = DataCellTypeParam;
    VexelSeverity severity;
    severity.severitytype = SeverityType::BySpeed;
    severity.warning = 3.5;
    severity.danger = 7;
    SpecParams spec = VexelPointParams::MakeVexelSpec(2, 5, 800, kG);
    return {
        field_case("envelope fmin", 13, &P::SetEnvFmin, &DemodSpecParams::fmin, 12.5f),
        field_case("envelope range", 13, &P::SetEnvRange, &DemodSpecParams::fmax, 400.0f),
        field_case("integration time", 21, &P::SetEqTime, &EqSoundLevelParams::time, int32_t{60}),
        field_case("velocity fmin", 23, &P::SetVelFmin, &KorimParams::velfmin, 2.5f),
        field_case("velocity multiplier", 23, &P::SetVelLimitsMultiplier, &KorimParams::vellimitsmultiplier, 1.5f),
        field_case("acceleration fmin", 23, &P::SetAccFmin, &KorimParams::accfmin, 1000.0f),
        field_case("acceleration multiplier", 23, &P::SetAccLimitsMultiplier, &KorimParams::acclimitsmultiplier,
                   0.5f),
        // 47 shares the member but has no such setting.
        field_case("TOLM scaling", 7, &P::SetTolmSpare, &TolmTimeParams::spare, uint32_t{1}),
        field_case("machine id", 52, &P::SetMachineId, &VexelPointParams::machine_id, uint32_t{17}),
        field_case("machine part id", 52, &P::SetMachinePartId, &VexelPointParams::machine_part_id, uint32_t{4}),
        field_case("direction", 52, &P::SetPointDirection, &VexelPointParams::direction, PointDirection::Axial),
        field_case("bearing type", 52, &P::SetBearingType, &VexelPointParams::bearing_type, uint32_t{6}),
        field_case("machine type", 52, &P::SetMachineType, &VexelPointParams::machine_type, uint32_t{3}),
        field_case("machine severity", 52, &P::SetMachineSeverity, &VexelPointParams::machine_severity, severity),
        field_case("bearing severity", 52, &P::SetBearingSeverity, &VexelPointParams::bearing_severity, severity),
        field_case("velocity spectrum", 52, &P::SetVelSpec, &VexelPointParams::vel_spec, spec),
        field_case("acceleration spectrum", 52, &P::SetAccSpec, &VexelPointParams::acc_spec, spec),
        field_case("diagnostic type", 52, &P::SetDiagnosticType, &VexelPointParams::diagnostic_type, uint32_t{2}),
        field_case("velocity threshold", 52, &P::SetVelThreshold, &VexelPointParams::vel_th, 4.5f),
        field_case("acceleration threshold", 52, &P::SetAccThreshold, &VexelPointParams::acc_th, 9.0f),
    };
}

std::vector<int> effective_types() {
    std::vector<int> types;
    for (int t = 1; t <= 56; ++t)
        if (is_known_effective_type(DataType(t))) types.push_back(t);
    return types;
}

TEST(CellSetters, TypeOwnSettingsStoreOnlyForTheirType) {
    for (const SetterCase& c : setter_cases()) {
        for (int t : effective_types()) {
            SCOPED_TRACE(testing::Message() << c.name << ", type " << t);
            DataCellTypeParam cell = cell_of_type(t);
            const DataCellTypeParam before = cell;
            EXPECT_FALSE(c.set(cell, false));  // no value: nothing stored
            EXPECT_TRUE(cell.IsEqual(before));
            const bool owns = t == c.owner;
            EXPECT_EQ(c.set(cell, true), owns);
            EXPECT_EQ(c.stored(cell), owns);
            if (!owns) {
                EXPECT_TRUE(cell.IsEqual(before));
            }
        }
    }
}

TEST(CellSetters, TypeOwnSettingsReachADerivedCellsSource) {
    for (const SetterCase& c : setter_cases()) {
        for (int derived : {34, 35}) {
            SCOPED_TRACE(testing::Message() << c.name << ", derived type " << derived);
            DataCellTypeParam cell = cell_of_type(derived, c.owner);
            EXPECT_TRUE(c.set(cell, true));
            EXPECT_TRUE(c.stored(cell));
            EXPECT_EQ(int(cell.type), derived);  // the derived cell stays one
            DataCellTypeParam other = cell_of_type(derived, c.owner == 4 ? 1 : 4);
            EXPECT_FALSE(c.set(other, true));
        }
    }
}

// The envelope spectrum's own band is not the envelope filter's band, and the
// other envelope types have no such band.
TEST(CellSetters, EnvelopeSpectrumBandApartFromTheFilterBand) {
    DataCellTypeParam cell = cell_of_type(13);
    const float fmin = 2, range = 800, highpass = 1000;
    EXPECT_TRUE(cell.SetEnvFmin(&fmin));
    EXPECT_TRUE(cell.SetEnvRange(&range));
    EXPECT_TRUE(cell.SetDemodHighpass(&highpass));
    const auto& m = std::get<DemodSpecParams>(cell.params);
    EXPECT_EQ(m.fmin, 2.0f);
    EXPECT_EQ(m.fmax, 800.0f);  // stored as given, not raised to a list
    EXPECT_EQ(m.demodfmin, 1000.0f);
    EXPECT_EQ(m.demodfmax, DemodSpecParams{}.demodfmax);
    for (int t : {12, 14, 47, 49, 51}) {
        DataCellTypeParam other = cell_of_type(t);
        EXPECT_FALSE(other.SetEnvFmin(&fmin)) << t;
        EXPECT_FALSE(other.SetEnvRange(&range)) << t;
    }
}

} // namespace
