/*
 * Checks the motor-current analysis, a calculation from supply frequency, speed, pole pairs and
 * rotor bars to slip, sidebands, view ranges and marker lists. Inputs come from one helper with
 * fixed measuring settings, and a set of cases is compared with numbers from a reference file. The
 * remaining tests pin down what plain frequencies do not show: marker kinds, pairs and labels, the
 * answer for an invalid supply, zero pole pairs and the adjustable supply limit.
 */
#include "core/buffers/McsaAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/ReferenceData.h"

namespace {

using k2200::McsaInputs;

// The local static loads the reference file on first use and keeps it for the rest of the run.
const testsupport::ReferenceData& reference() {
    static const testsupport::ReferenceData data("buffers/buffers.txt");
    return data;
}

McsaInputs inputs(double fL, double fr, uint16_t poles, uint16_t bars) {
    McsaInputs in;
    in.supplyFrequency = fL;
    in.speed = fr;
    in.polePairs = poles;
    in.rotorBars = bars;
    // The limit is passed explicitly, so a case does not depend on the value held by the
    // process-wide setter.
    in.supplyLimit = 400.0;
    in.mainFmax = 12800.0;
    in.mainLines = 25600;
    in.channelFmax = 12800.0;
    in.channelSpacing = 0.5;
    return in;
}

std::vector<double> frequencies(const k2200::McsaMarkerList& list) {
    std::vector<double> out;
    for (const auto& m : list.markers) out.push_back(m.frequency);
    return out;
}

// The size check must come first, as the loop indexes both vectors. A failing ASSERT leaves only
// this helper, and the calling test goes on with its next comparison.
void expect_near_all(const std::vector<double>& expected, const std::vector<double>& actual, const std::string& what) {
    ASSERT_EQ(expected.size(), actual.size()) << what;
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-9) << what << " " << i;
}

TEST(McsaAnalysis, MatchesReferenceCases) {
    const auto& cases = reference()["mcsa_cases"];
    // The cases lie flat in one array, four numbers each: supply frequency, speed, pole pairs and
    // rotor bars. Case c starts at 4 * c, and its number also forms the names of its result rows.
    for (size_t c = 0; c < cases.size() / 4; ++c) {
        const auto in = inputs(cases[4 * c], cases[4 * c + 1], uint16_t(cases[4 * c + 2]), uint16_t(cases[4 * c + 3]));
        const auto r = k2200::analyse_mcsa(in);
        const std::string name = "mcsa_" + std::to_string(c);
        // The reference row is compared by position, so this order is part of the file's format: a
        // new value needs its place in both. Flags count as 0 or 1, and the last entry falls back
        // to 1.0 when there is no main marker to take a weight from.
        const std::vector<double> got = {r.syncSpeed,
                                         r.slipSpeed,
                                         r.polePassFrequency,
                                         r.lowerSideband,
                                         r.upperSideband,
                                         r.barPassFrequency,
                                         r.barSidebands[0],
                                         r.barSidebands[1],
                                         r.barSidebands[2],
                                         r.barSidebands[3],
                                         double(r.supplyInvalid),
                                         double(r.speedMissing),
                                         double(r.slipInvalid),
                                         r.resolution,
                                         r.demand,
                                         r.mainFmax,
                                         double(r.mainLines),
                                         r.supplyViewFrom,
                                         r.supplyViewTo,
                                         r.harmonicsViewTo,
                                         r.barViewFrom,
                                         r.barViewTo,
                                         r.mainMarkers.markers.empty() ? 1.0 : r.mainMarkers.markers[0].weight};
        expect_near_all(reference()[name], got, name);
        expect_near_all(reference()[name + "_main"], frequencies(r.mainMarkers), name + "_main");
        expect_near_all(reference()[name + "_bars"], frequencies(r.barMarkers), name + "_bars");
        expect_near_all(reference()[name + "_harmonics"], frequencies(r.harmonicMarkers), name + "_harmonics");
    }
}

TEST(McsaAnalysis, MarkersCarryKindsPairsAndLabels) {
    const auto r = k2200::analyse_mcsa(inputs(50, 24.5, 2, 28));
    ASSERT_EQ(r.mainMarkers.markers.size(), 3u);
    EXPECT_EQ(r.mainMarkers.markers[0].kind, 1);
    EXPECT_EQ(r.mainMarkers.markers[1].kind, 2);
    EXPECT_EQ(r.mainMarkers.markers[2].kind, 3);
    EXPECT_DOUBLE_EQ(r.mainMarkers.markers[1].weight, 1.0);
    ASSERT_EQ(r.mainMarkers.pairs.size(), 1u);
    // A pair holds positions in the marker list, not frequencies, so inserting or reordering
    // markers means changing the pairs too.
    EXPECT_EQ(r.mainMarkers.pairs[0], std::make_pair(1u, 2u));

    ASSERT_EQ(r.barMarkers.markers.size(), 5u);
    const int kinds[] = {6, 4, 8, 5, 7};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(r.barMarkers.markers[i].kind, kinds[i]);
        EXPECT_EQ(r.barMarkers.markers[i].weight, 1.0);
        EXPECT_EQ(r.barMarkers.markers[i].flag, 1);
    }
    EXPECT_EQ(r.barMarkers.pairs.size(), 2u);

    ASSERT_EQ(r.harmonicMarkers.markers.size(), 15u);
    // Position i holds harmonic i + 1, so position 1 is "2*fL" and position 14 is "15*fL", at 15 *
    // 50 = 750 Hz.
    EXPECT_EQ(r.harmonicMarkers.markers[1].label, "2*fL");
    EXPECT_EQ(r.harmonicMarkers.markers[14].label, "15*fL");
    EXPECT_EQ(r.harmonicMarkers.markers[0].flag, 0);
    EXPECT_EQ(r.harmonicMarkers.markers[0].weight, 0.5);
    EXPECT_TRUE(r.limitMainView);
}

TEST(McsaAnalysis, InvalidSupplyGivesNoMarkersAndOneHertzResolution) {
    const auto r = k2200::analyse_mcsa(inputs(0.5, 10, 1, 20));
    EXPECT_TRUE(r.supplyInvalid);
    EXPECT_TRUE(r.mainMarkers.markers.empty());
    EXPECT_TRUE(r.barMarkers.markers.empty());
    EXPECT_TRUE(r.harmonicMarkers.markers.empty());
    // 100 Hz over 100 lines is the one hertz per line; the 12800 Hz and 25600 lines from the
    // inputs are not used here.
    EXPECT_EQ(r.mainFmax, 100.0);
    EXPECT_EQ(r.mainLines, 100);
    EXPECT_FALSE(r.limitMainView);
}

// The synchronous speed is the supply frequency divided by the pole pairs, so a zero taken
// literally would make it infinite. It counts as one pair: 50 / 1 = 50 in both results.
TEST(McsaAnalysis, ZeroPolePairsCountAsOne) {
    const auto zero = k2200::analyse_mcsa(inputs(50, 24.5, 0, 0));
    const auto one = k2200::analyse_mcsa(inputs(50, 24.5, 1, 0));
    EXPECT_TRUE(std::isfinite(zero.syncSpeed));
    EXPECT_EQ(zero.syncSpeed, one.syncSpeed);
    EXPECT_EQ(zero.polePassFrequency, one.polePassFrequency);
}

TEST(McsaAnalysis, SupplyLimitIsACoreValue) {
    EXPECT_EQ(k2200::mcsa_supply_frequency_limit(), 400.0);
    // 410 lies between the two limits tried, so the same input is invalid at 400 and valid at 500.
    // The analysis follows the limit in its inputs; the setter below is checked separately.
    auto in = inputs(410, 100, 1, 0);
    EXPECT_TRUE(k2200::analyse_mcsa(in).supplyInvalid);
    in.supplyLimit = 500.0;
    EXPECT_FALSE(k2200::analyse_mcsa(in).supplyInvalid);
    k2200::set_mcsa_supply_frequency_limit(500.0);
    EXPECT_EQ(k2200::mcsa_supply_frequency_limit(), 500.0);
    // The limit is shared by the whole process and the first check of this test expects 400, so it
    // must be put back for a repeated run and for other tests.
    k2200::set_mcsa_supply_frequency_limit(400.0);
}

} // namespace
