/*
 * Builds small records in memory and checks the amplitude, phase and frequency that
 * zev::direction_result derives from them, and the inputs for which it returns nothing. The
 * projectType in the ResultContext picks the rule: 9 takes value 1, 10 takes value 0, and 11 takes
 * the line nearest below the animation frequency and may weight it by a reference record. The last
 * test covers the running averages, which update their first array in place.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <numbers>

#include "modules/zev/DirectionResults.h"
#include "modules/zev/Records.h"

namespace {

zev::RecordOrda polar_record(unsigned length, double amplitude, double phase, double speed = 25.0) {
    zev::RecordOrda r(1, 2, length);
    for (unsigned i = 0; i < length; ++i) {
        r.ChannelForWrite(0)[i] = amplitude + i;
        r.ChannelForWrite(1)[i] = phase + i;
    }
    r.Header().speed = speed;
    return r;
}

// Real part i, imaginary part -i at line i.
zev::RecordFresp fresp_record(unsigned length, double scale = 1.0) {
    // With parts i and -i the phase is -45 degrees at each line above 0, and the amplitude is
    // scale x i x sqrt(2), which identifies the line.
    zev::RecordFresp r(2, 3, length);
    for (unsigned i = 0; i < length; ++i) {
        r.ChannelForWrite(0)[i] = scale * i;
        r.ChannelForWrite(1)[i] = -scale * i;
        r.ChannelForWrite(2)[i] = 1.0;
    }
    return r;
}

} // namespace

TEST(ZevDirectionResult, OrdersAndApsTakeTheirValueAndTheSpeed) {
    zev::ResultContext orders{9};
    const auto o = zev::direction_result(polar_record(11, 2.0, 30.0), orders);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->amplitude, 3.0);  // order value 1
    // The record holds degrees and the result radians: 30 + 1 = 31 degrees gives about 0.541.
    EXPECT_DOUBLE_EQ(o->phase, 31.0 * std::numbers::pi / 180.0);
    EXPECT_EQ(o->frequency, 25.0);
    zev::ResultContext aps{10};
    const auto a = zev::direction_result(polar_record(1, 2.0, 30.0), aps);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->amplitude, 2.0);

    EXPECT_FALSE(zev::direction_result(polar_record(1, 2.0, 30.0), orders));  // one value only
    // DBL_MAX + 1 is still DBL_MAX in double arithmetic, so value 1 holds DBL_MAX, which counts as
    // no result.
    EXPECT_FALSE(zev::direction_result(polar_record(11, DBL_MAX, 30.0), orders));
    EXPECT_FALSE(zev::direction_result(polar_record(11, 2.0, std::numeric_limits<double>::quiet_NaN()), orders));
    zev::RecordOrda flagged = polar_record(11, 2.0, 30.0);
    // A status of 4 rejects the record although its values are the ones accepted above.
    flagged.Header().status = 4;
    EXPECT_FALSE(zev::direction_result(flagged, orders));
}

TEST(ZevDirectionResult, FrequencyResponseLineAndReference) {
    const zev::RecordFresp reference = fresp_record(400, 0.5);  // channel 0 at line i: 0.5 i
    zev::ResultContext c;
    c.projectType = 11;
    c.animationFrequency = 50.0;
    c.lineSpacing = 0.25;
    c.reference = &reference;
    const zev::RecordFresp record = fresp_record(400);
    const auto r = zev::direction_result(record, c);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->frequency, 50.0);  // line 200
    EXPECT_DOUBLE_EQ(r->amplitude, std::hypot(200.0 * 100.0, 200.0 * 100.0));
    EXPECT_DOUBLE_EQ(r->phase, -std::numbers::pi / 4);

    // 50 / 0.3 is 166.67 and is cut to 166, not rounded to 167. The result reports the frequency
    // of that line and not the one asked for; the reference factor is 0.5 x 166 = 83.
    c.lineSpacing = 0.3;  // line 166 at 49.8 Hz
    const auto r3 = zev::direction_result(record, c);
    ASSERT_TRUE(r3);
    EXPECT_DOUBLE_EQ(r3->frequency, 166 * 0.3);
    EXPECT_DOUBLE_EQ(r3->amplitude, std::hypot(166.0 * 83.0, 166.0 * 83.0));

    // The reference direction and PAS surveys are not weighted by the reference.
    c.lineSpacing = 0.25;
    c.isReferenceDirection = true;
    EXPECT_DOUBLE_EQ(zev::direction_result(record, c)->amplitude, std::hypot(200.0, 200.0));
    // Switched back so that pas alone has to turn the weighting off.
    c.isReferenceDirection = false;
    c.pas = true;
    EXPECT_DOUBLE_EQ(zev::direction_result(record, c)->amplitude, std::hypot(200.0, 200.0));
}

TEST(ZevDirectionResult, FrequencyResponseWithoutAUsableLine) {
    const zev::RecordFresp reference = fresp_record(100);
    const zev::RecordFresp record = fresp_record(400);
    const struct {
        const char* what;
        double frequency, spacing;
        const zev::IRecord* reference;
    } cases[] = {
        {"spacing 0", 50.0, 0.0, &reference},
        {"negative spacing", 50.0, -0.25, &reference},
        {"NaN spacing", 50.0, std::numeric_limits<double>::quiet_NaN(), &reference},
        {"NaN frequency", std::numeric_limits<double>::quiet_NaN(), 0.25, &reference},
        {"infinite index", 50.0, 1e-320, &reference},
        {"negative frequency", -5.0, 0.25, &reference},
        {"beyond the record", 200.0, 0.25, &reference},
        {"beyond the reference", 50.0, 0.25, &reference},  // line 200 of a 100-line reference
        {"no reference", 10.0, 0.25, nullptr},
    };
    for (const auto& k : cases) {
        zev::ResultContext c;
        c.projectType = 11;
        c.animationFrequency = k.frequency;
        c.lineSpacing = k.spacing;
        c.reference = k.reference;
        EXPECT_FALSE(zev::direction_result(record, c)) << k.what;
    }
}

TEST(ZevDirectionResult, RunningAverages) {
    double mean[2] = {1.0, 4.0};
    const double addedMean[2] = {4.0, 1.0};
    // The last argument counts the new reading too: (2 x 1 + 4) / 3 = 2 and (2 x 4 + 1) / 3 = 3.
    zev::running_mean(mean, addedMean, 2, 3);  // (2 x old + new) / 3
    EXPECT_DOUBLE_EQ(mean[0], 2.0);
    EXPECT_DOUBLE_EQ(mean[1], 3.0);
    double rms[1] = {3.0};
    const double addedRms[1] = {4.0};
    // The squares are averaged, not the values: sqrt((9 + 16) / 2) is about 3.54. With a count of
    // 1 the old value has weight 0 and drops out.
    zev::running_rms(rms, addedRms, 1, 2);
    EXPECT_DOUBLE_EQ(rms[0], std::sqrt(12.5));
    zev::running_rms(rms, addedRms, 1, 1);  // the first reading is itself
    EXPECT_DOUBLE_EQ(rms[0], 4.0);
}
