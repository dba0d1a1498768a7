// The spectrum graph defaults: resolving a detection type and setting up the
// display of a new data cell.
#include "settings/instrument/InstrumentGlobalGraphProperties.h"

#include <gtest/gtest.h>

#include "core/cells/GraphSettings.h"
#include "core/params/ParamBase.h"

namespace {

using k2200::AxeMetrics;
using k2200::GraphLines;
using k2200::ValueTypes;

// Holds just the members ApplyTo is checked on here, which works because ApplyTo accepts any type
// with matching member names. The start values differ from the settings applied first, so a copied
// member is visible.
struct Display {
    ValueTypes valueType = ValueTypes::Undef;
    AxeMetrics axeX = AxeMetrics::Lin;
    AxeMetrics axeY = AxeMetrics::Lin;
    bool usePeaksList = false;
    GraphLines graphLines = GraphLines::Continuous;
};

TEST(GraphProperties, ResolveDetectType) {
    InstrumentGlobalGraphProperties p;
    p.valueType = ValueTypes::PeakPeak;
    // A request of 0 takes the stored type, here giving 2; with Undef stored there is nothing to
    // take and the result is 3.
    EXPECT_EQ(p.ResolveDetectType(0), 2);
    p.valueType = ValueTypes::Undef;
    EXPECT_EQ(p.ResolveDetectType(0), 3);
    // Neither the stored 7 nor the requested 5 is usable, so the fallback 3 comes out.
    p.valueType = static_cast<ValueTypes>(7);
    EXPECT_EQ(p.ResolveDetectType(5), 3);
    // A negative type from a damaged record is not usable either.
    EXPECT_EQ(p.ResolveDetectType(-1), 3);
    // A usable request is returned unchanged, even though the stored type is still the unusable 7.
    EXPECT_EQ(p.ResolveDetectType(1), 1);
}

TEST(GraphProperties, ApplyToANewCell) {
    InstrumentGlobalGraphProperties p;
    p.valueType = ValueTypes::ZeroPeak;
    p.axeX = AxeMetrics::Log;
    p.axeY = AxeMetrics::Db;
    p.usePeaksList = true;
    p.graphLines = GraphLines::Discrete;
    Display d;
    // With these flags the value type and the Db axis are held back, so d keeps Undef and Lin
    // while the other settings are copied. The call with both flags swapped lets the two through.
    p.ApplyTo(d, false, true);
    EXPECT_EQ(d.valueType, ValueTypes::Undef);
    EXPECT_EQ(d.axeX, AxeMetrics::Log);
    EXPECT_EQ(d.axeY, AxeMetrics::Lin);
    EXPECT_TRUE(d.usePeaksList);
    EXPECT_EQ(d.graphLines, GraphLines::Discrete);
    p.ApplyTo(d, true, false);
    EXPECT_EQ(d.valueType, ValueTypes::ZeroPeak);
    EXPECT_EQ(d.axeY, AxeMetrics::Db);
    // The cell holds ZeroPeak at this point, so the Rms checked next can only come from replacing
    // the out-of-range 9.
    p.valueType = static_cast<ValueTypes>(9);
    p.ApplyTo(d, true, false);
    EXPECT_EQ(d.valueType, ValueTypes::Rms);
    p.valueType = static_cast<ValueTypes>(-2);
    p.ApplyTo(d, true, false);
    EXPECT_EQ(d.valueType, ValueTypes::Rms);
}

TEST(GraphProperties, ApplyToTheGraphSettingsOfACell) {
    InstrumentGlobalGraphProperties p;
    p.axeY = AxeMetrics::Db;
    p.graphLines = GraphLines::Discrete;
    k2200::GraphSettings graph;
    // A marker in a member that ApplyTo has no setting for; it must come through unchanged.
    graph.word5 = 77;
    p.ApplyTo(graph, true, false);
    EXPECT_EQ(graph.valueType, ValueTypes::Rms);
    EXPECT_EQ(graph.axeY, AxeMetrics::Db);
    EXPECT_EQ(graph.graphLines, GraphLines::Discrete);
    EXPECT_EQ(graph.word5, 77u);
}

TEST(GraphProperties, ParametersAreBoundToTheMembers) {
    InstrumentGlobalGraphProperties p;
    const auto params = p.GetParams();
    // Stops the test on a wrong count, before the fixed indexes below could read past the end.
    // Those indexes also depend on the order of the keys.
    ASSERT_EQ(params.size(), 8u);
    std::vector<std::string> keys;
    for (const auto& param : params) keys.push_back(param->GetKey());
    EXPECT_EQ(keys, (std::vector<std::string>{"detect", "metric x", "metric y", "use peak list", "graph lines",
                                              "harmonic lines", "sideband lines", "periodic lines"}));
    // The parameters write straight into p, so p has to outlive the list. Entry 5 is "harmonic
    // lines" and entry 3 "use peak list", which reads "on" as true.
    params[5]->SetStoredText("20");
    EXPECT_EQ(p.harmonicLines, 20u);
    params[3]->SetStoredText("on");
    EXPECT_TRUE(p.usePeaksList);
    // A copy edits its own values.
    InstrumentGlobalGraphProperties copy = p;
    // The list is fetched anew from the copy, because the one in params still writes to p.
    copy.GetParams()[5]->SetStoredText("30");
    EXPECT_EQ(p.harmonicLines, 20u);
    EXPECT_EQ(copy.harmonicLines, 30u);
}

} // namespace
