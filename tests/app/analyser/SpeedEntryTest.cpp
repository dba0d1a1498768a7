// The running-speed entry bound to machines and places of a written project:
// which speeds it takes, how a linear speed turns into hertz through the
// place's diameter, and what a change of machine or place forgets.
#include <gtest/gtest.h>

#include <cmath>

#include "app/analyser/Analyzer.h"
#include "app/analyser/AnalyzerSet.h"
#include "app/analyser/SpeedEntry.h"
#include "core/units/Unit.h"
#include "tests/app/analyser/AnalyserFixtures.h"

namespace {

using namespace analysertest;
using testsupport::TempDir;


// Shortens the case tables; the number is in the given unit and is not converted.
ValueWithUnit V(double v, const Unit& u) { return ValueWithUnit(v, u); }

// Machine M1 with place P1 (diameter 0.5 m, stored speed 30 Hz) and P2
// (none); machine M2 whose places have no diameter.
struct Plant {
    // Item ids filled in while the project is written. At takes a place id of 0 as "no place
    // open".
    uint32_t m1 = 0, p1 = 0, p2 = 0, m2 = 0, p3 = 0;
};

// With korim set, only S1 below P1 gets that type. The outer check is an EXPECT because ASSERT
// cannot be used in a function that returns a value.
Plant MakePlant(const std::string& folder, bool korim) {
    Plant ids;
    EXPECT_EQ(ProjectAnalyser::CreateProject(
                  folder, "Plant", TopItem(kItemRoot),
                  [&](ProjectAnalyser& p, const k2200_item& top) {
                      ids.m1 = Add(p, top.id, "M1");
                      ids.p1 = Add(p, ids.m1, "P1");
                      const uint32_t s = Add(p, ids.p1, "S1");
                      ids.p2 = Add(p, ids.m1, "P2");
                      Add(p, ids.p2, "S2");
                      ids.m2 = Add(p, top.id, "M2");
                      ids.p3 = Add(p, ids.m2, "P3");
                      Add(p, ids.p3, "S3");
                      // The place is changed on a copy and written back with Update, like the
                      // measurement below.
                      k2200_item place(*p.GetItem(ids.p1));
                      place.Place().quantity = V(0.5, kMeter);
                      place.Place().value1 = 30.0;
                      p.Update(place, true);
                      if (korim) {
                          k2200_item meas(*p.GetItem(s));
                          meas.Cell().typeParam.SetType(DataType::Korim, 0, true);
                          p.Update(meas, true);
                      }
                  }),
              RC_OK);
    return ids;
}

class SpeedEntryTest : public ::testing::Test {
protected:
    // Can be called again within a test, provided the analyzer was closed and the old project
    // folder removed first.
    void OpenPlant(bool korim = false) {
        ids = MakePlant(tmp.Path().string(), korim);
        int32_t code = 0;
        Analyzer::Errors errors;
        ASSERT_TRUE(analyzer.OpenProject(tmp.Path().string(), "Plant", code, errors));
    }
    // Walks from the top to the machine, opens the place if one is given and binds the entry last,
    // since binding is where a change of machine or place takes effect. A place of 0 does not
    // close a set that is already open; callers do that themselves.
    SpeedEntry& At(uint32_t machine, uint32_t place) {
        analyzer.ResetToTop();
        analyzer.GoToChild(machine);
        if (place) {
            EXPECT_TRUE(analyzer.OpenSet(place));
        }
        return analyzer.BindSpeed();
    }

    TempDir tmp;
    ScriptPrompt prompt;
    Analyzer analyzer;
    Plant ids;
};

TEST_F(SpeedEntryTest, EntriesFollowTheMachineAndThePlace) {
    OpenPlant();
    // Surface speed is pi times diameter times frequency: pi * 0.5 m * 20 Hz is about 31.416 m/s.
    const double surface20Hz = M_PI * 0.5 * 20.0;  // m/s at 20 Hz on 0.5 m
    const struct {
        const char* what;
        bool onM1;       // machine M1 (a place of it has a diameter), else M2
        int place;       // 0 none, 1 P1 (diameter), 2 P2 (none)
        ValueWithUnit entered;
        bool changes;
        ValueWithUnit active;
        double hz;
    } cases[] = {
        {"rpm without any diameter", false, 0, V(1500, kRPM), true, V(1500, kRPM), 25.0},
        {"linear without any diameter", false, 0, V(2, kMPerS), false, {}, 0.0},
        {"rpm on a place with diameter", true, 1, V(1200, kRPM), true, V(surface20Hz, kMPerS), 20.0},
        {"linear on a place with diameter", true, 1, V(surface20Hz, kMPerS), true, V(surface20Hz, kMPerS), 20.0},
        {"rpm on a place without diameter", true, 2, V(600, kRPM), true, V(600, kRPM), 10.0},
        {"linear on a place without diameter", true, 2, V(3, kMPerS), false, {}, 0.0},
        {"linear on the machine without a place", true, 0, V(3, kMPerS), true, V(3, kMPerS), 0.0},
        {"rpm on the machine without a place", true, 0, V(600, kRPM), false, {}, 0.0},
        {"another unit", false, 0, V(1, kMeter), false, {}, 0.0},
    };
    // A place with a diameter turns rpm into a linear speed: 1200 rpm is 20 Hz and is kept as
    // 31.416 m/s. Without one, rpm stays as entered (600 rpm is 10 Hz) and a linear speed is
    // refused. On M1 with no place open only a linear speed is taken, and it gives 0 Hz for want
    // of a diameter.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Needed for the cases without a place, which would otherwise run with the set of the case
        // before.
        analyzer.CloseSet();
        SpeedEntry& speed = At(c.onM1 ? ids.m1 : ids.m2, c.place == 1 ? ids.p1 : c.place == 2 ? ids.p2 : 0);
        // The entry keeps its speed between cases on the same machine, so a refused entry could
        // look accepted without this reset.
        speed.SetSpeedValue(ValueWithUnit(), 0);  // start empty
        // Whether the entry is linear depends on the machine having some place with a diameter,
        // not on the open place: it holds for P2 as well.
        EXPECT_EQ(speed.IsLinear(), c.onM1);
        speed.SetSpeed(c.entered, 7);
        EXPECT_EQ(speed.HasSpeed(), c.changes);
        if (c.changes) {
            EXPECT_EQ(speed.GetActive().Unit(), c.active.Unit());
            EXPECT_NEAR(speed.GetActive().Value(), c.active.Value(), 1e-9);
            EXPECT_EQ(speed.GetActiveTag(), 7);
        }
        EXPECT_NEAR(speed.GetSpeedHz().first, c.hz, 1e-9);
        // The second value tells that the hertz came from the place's stored speed. P1 stores 30
        // Hz, but its measurement is of the plain type here, so it does not count.
        EXPECT_FALSE(speed.GetSpeedHz().second);
    }
}

// Two speeds are held side by side: a linear one that lasts as long as the machine, and a
// rotational one that lasts as long as the place. While both are set the rotational one is active.
TEST_F(SpeedEntryTest, AMachineChangeForgetsTheSpeedAPlaceChangeOnlyTheRotational) {
    OpenPlant();
    SpeedEntry* speed = &At(ids.m1, ids.p1);
    speed->SetSpeed(V(1200, kRPM), 1);
    ASSERT_TRUE(speed->HasSpeed());
    // Entered as 1200 rpm but already converted through P1's diameter, so it still means something
    // at another place of the machine.
    const ValueWithUnit linear = speed->GetActive();
    // P2 has no diameter: a rotational speed is kept beside the linear one.
    speed = &At(ids.m1, ids.p2);
    EXPECT_EQ(speed->GetActive(), linear);
    speed->SetSpeed(V(600, kRPM), 2);
    EXPECT_EQ(speed->GetActive(), V(600, kRPM));
    EXPECT_EQ(speed->Speed(), linear);
    // Going back to P1 drops the 600 rpm entered at P2, and the linear speed from before becomes
    // active again.
    speed = &At(ids.m1, ids.p1);  // the place changed: the rotational speed goes
    EXPECT_FALSE(speed->Rotational().IsSet());
    EXPECT_EQ(speed->GetActive(), linear);
    speed = &At(ids.m2, ids.p3);  // another machine: nothing is left
    EXPECT_FALSE(speed->HasSpeed());
    EXPECT_FALSE(speed->IsLinear());
}

// Cancelling leaves a value of 0 whose unit still tells which kind was in use: Hz after a
// rotational speed, m/s after a linear one. On M1 the result is Hz at P2, because the speed
// cancelled there was the rotational one.
TEST_F(SpeedEntryTest, CancellingKeepsTheKindOfSpeedExpectedNext) {
    OpenPlant();
    const struct {
        const char* what;
        uint32_t machine, place;
        ValueWithUnit entered;
        Unit after;
    } cases[] = {
        {"rotational machine", 0, 0, V(1500, kRPM), kHz},
        {"linear machine", 1, 1, V(1200, kRPM), kMPerS},
        {"rotational kept at a place without diameter", 1, 2, V(600, kRPM), kHz},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        analyzer.CloseSet();
        SpeedEntry& speed = At(c.machine ? ids.m1 : ids.m2, c.place == 1 ? ids.p1 : c.place == 2 ? ids.p2 : 0);
        // Clears what the case before left, so that only the speed entered next is cancelled.
        speed.SetSpeedValue(ValueWithUnit(), 0);
        speed.SetSpeed(c.entered, 0);
        ASSERT_TRUE(speed.HasSpeed());
        speed.CancelSpeed();
        EXPECT_FALSE(speed.HasSpeed());
        EXPECT_EQ(speed.GetActive().Unit(), c.after);
        EXPECT_EQ(speed.GetActive().Value(), 0.0);
    }
}

// With S1 of the Korim type and nothing entered, the stored 30 Hz are used and flagged as stored;
// otherwise the answer is 0 Hz. An entered 1200 rpm then gives 20 Hz and clears the flag in both
// rounds.
TEST_F(SpeedEntryTest, TheStoredSpeedCountsOnlyForAFaultSourceMeasurement) {
    for (const bool korim : {false, true}) {
        SCOPED_TRACE(korim);
        // The project has to be closed before its folder is removed and written again. It also
        // ends the binding, so the 20 Hz entered in the first round must not appear in the second.
        analyzer.CloseAll();
        std::filesystem::remove_all(tmp.File("Plant"));
        OpenPlant(korim);
        SpeedEntry& speed = At(ids.m1, ids.p1);
        EXPECT_EQ(speed.GetSpeedHz(), korim ? std::make_pair(30.0, true) : std::make_pair(0.0, false));
        // An entered speed goes first.
        speed.SetSpeed(V(1200, kRPM), 0);
        EXPECT_NEAR(speed.GetSpeedHz().first, 20.0, 1e-9);
        EXPECT_FALSE(speed.GetSpeedHz().second);
    }
}

} // namespace
