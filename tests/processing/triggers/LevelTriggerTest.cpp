/*
 * Feeds short runs of samples to a level trigger and compares which of them fired with an expected
 * pattern, one digit per sample. The trigger carries its previous value and its armed state from
 * sample to sample, so the order within a run decides the outcome, and the table test makes a
 * fresh trigger for each case.
 */
#include "processing/triggers/LevelTrigger.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using SignalAnalysis::LevelTrigger;

namespace {

std::string fires(LevelTrigger& t, const std::vector<double>& values) {
    std::string out;
    for (double v : values) out += t.Process(v) ? '1' : '0';
    return out;
}

TEST(LevelTrigger, SlopeFromTheLevel) {
    LevelTrigger t;
    t.Init(0.0);
    EXPECT_TRUE(t.IsRising());
    t.Init(-0.5);
    EXPECT_FALSE(t.IsRising());
    t.Init(-0.5, false);
    EXPECT_TRUE(t.IsRising());
    t.InitHysteresis(-1.0, 0.5);
    EXPECT_FALSE(t.IsRising());
    EXPECT_EQ(t.RearmLevel(), -0.5);
}

TEST(LevelTrigger, Crossings) {
    struct Case {
        const char* what;
        double level;
        double hysteresis;  // < 0: auto re-arm
        std::vector<double> values;
        const char* want;
    };
    const double nan = std::nan("");
    // With level 1 and hysteresis 0.5 the trigger re-arms below 0.5: after the first 2 fires, 0.8
    // leaves it disarmed and the next 2 is ignored, while 0.4 arms it again. The falling case
    // mirrors this around -0.5.
    const Case cases[] = {
        {"first value on the level", 1.0, -1, {1, 1, 0, 1}, "0001"},
        {"reaching the level", 1.0, -1, {0, 1}, "01"},
        {"through and above", 1.0, -1, {0, 2, 3}, "010"},
        {"resting on the level fires once", 1.0, -1, {0, 1, 1, 1}, "0100"},
        {"auto re-arm: every crossing", 1.0, -1, {0, 2, 0, 2}, "0101"},
        {"hysteresis", 1.0, 0.5, {0, 2, 0.8, 2, 0.4, 2}, "010001"},
        {"falling with hysteresis", -1.0, 0.5, {0, -2, -0.7, -2, -0.4, -2}, "010001"},
        {"NaN never fires, nor the value after it", 1.0, -1, {0, nan, 2, 0, 2}, "00001"},
        {"NaN keeps an unarmed trigger unarmed", 1.0, 0.5, {0, 2, nan, 2, 0, 2}, "010001"},
    };
    for (const Case& c : cases) {
        LevelTrigger t;
        if (c.hysteresis < 0)
            t.Init(c.level);
        else
            t.InitHysteresis(c.level, c.hysteresis);
        EXPECT_EQ(fires(t, c.values), c.want) << c.what;
    }
}

TEST(LevelTrigger, SetHysteresisKeepsItArmedAndRearmRestarts) {
    LevelTrigger t;
    t.Init(1.0);
    // Changing from automatic re-arming to a band must not cost the first crossing, so the armed
    // state survives the call.
    t.SetHysteresis(0.5);
    EXPECT_FALSE(t.AutoRearm());
    EXPECT_TRUE(t.IsArmed());
    EXPECT_EQ(fires(t, {0, 2, 0.6, 2}), "0100");  // disarmed until below 0.5
    EXPECT_FALSE(t.IsArmed());
    t.Rearm();
    EXPECT_TRUE(t.IsArmed());
    EXPECT_EQ(fires(t, {1, 0, 1}), "001");  // the level as previous: the first 1 cannot fire
}

} // namespace
