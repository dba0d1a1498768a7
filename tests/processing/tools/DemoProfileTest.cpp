// Demo profiles: ramps, jumps, repetition and the lines that are refused.
#include "processing/tools/DemoProfile.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>

using SignalAnalysis::DemoProfile;

namespace {

DemoProfile Make(int32_t rate, const std::string& text) {
    std::istringstream in(text);
    return DemoProfile(rate, in);
}

std::string ErrorOf(const std::string& text) {
    try {
        Make(1000, text);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

TEST(DemoProfileTest, RampsFromSegmentToSegmentAndRepeats) {
    DemoProfile p = Make(1000, "1000 50 1\n1000 100 2\n");
    for (int k = 0; k < 1000; ++k) {
        const auto* v = p.Next();
        ASSERT_NEAR(v->first, 0.05 * k, 1e-9) << k;
        ASSERT_NEAR(v->second, 0.001 * k, 1e-12) << k;
    }
    for (int k = 0; k < 1000; ++k) {
        const auto* v = p.Next();
        ASSERT_NEAR(v->first, 50 + 0.05 * k, 1e-9) << k;
        ASSERT_NEAR(v->second, 1 + 0.001 * k, 1e-12) << k;
    }
    // After the last segment the first ramps from 100, 2 back to 50, 1.
    const auto* v = p.Next();
    EXPECT_NEAR(v->first, 100, 1e-9);
    v = p.Next();
    EXPECT_NEAR(v->first, 100 - 0.05, 1e-9);
}

TEST(DemoProfileTest, ZeroDurationIsAJump) {
    DemoProfile p = Make(1000, "10 10 1\n0 80 3\n10 0 0\n");
    for (int k = 0; k < 10; ++k)
        p.Next();
    const auto* v = p.Next();
    EXPECT_EQ(v->first, 80);
    EXPECT_EQ(v->second, 3);
    v = p.Next();
    EXPECT_NEAR(v->first, 72, 1e-12);
}

TEST(DemoProfileTest, ReadingErrorsNameTheLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"1000 50 1\n1000 100 2\n", ""},           // the last line break ends the text
        {"1000 50 1\r\n1000 100 2", ""},           // CR LF and no final break
        {"", ""},                                  // empty: no segments
        {"1000 50 1\n\n1000 100 2\n", "error reading line 2"},
        {"1000 50\n", "error reading line 1"},
        {"x 50 1\n", "error reading line 1"},
        {"1000 50 1\n-5 1 1\n", "error reading line 2"},  // a negative duration
        {"99999999999 1 1\n", "error reading line 1"},   // not an int32
        {"1000 50 1\n\n", "error reading line 2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf(c.text), c.error) << c.text;
}

TEST(DemoProfileTest, EmptyAndSilentProfilesHoldTheirValues) {
    DemoProfile empty = Make(1000, "");
    EXPECT_EQ(empty.Next()->first, 0);
    // No segment lasts a sample: the values are held instead of looping for ever.
    DemoProfile silent = Make(1000, "0 5 6\n0 7 8\n");
    const auto* v = silent.Next();
    EXPECT_EQ(v->first, 7);
    EXPECT_EQ(v->second, 8);
    EXPECT_EQ(silent.Next()->first, 7);
    // A rate of 0 gives no sample to any segment either.
    DemoProfile noRate = Make(0, "1000 5 6\n");
    EXPECT_EQ(noRate.Next()->first, 5);
}

TEST(DemoProfileTest, LongSegmentsAreCapped) {
    DemoProfile p = Make(196608, "2147483647 1 1\n");
    EXPECT_EQ(p.SegmentLength(), 2147483647);
    const auto* v = p.Next();
    EXPECT_EQ(v->first, 0);
    v = p.Next();
    EXPECT_GT(v->first, 0);
    EXPECT_LT(v->first, 1e-8);
    // 1000 ms at 32768 Hz lasts 32768 samples.
    EXPECT_EQ(Make(32768, "1000 1 1\n").SegmentLength(), 32768);
}

// Pieces give the values Next gives, bit for bit, whatever the pieces'
// lengths: ramps, flat segments, jumps, a held profile and an empty one.
TEST(DemoProfileTest, PiecesGiveTheValuesOfNext) {
    const char* const texts[] = {"10 10 1\n0 80 3\n10 0 0\n7 0 0\n", "5 25 1\n5 50 2\n5 25 1\n",
                                 "0 5 6\n0 7 8\n", "", "3 -0 -0\n4 2 2\n"};
    const int32_t maxima[] = {1, 3, 7, 64};
    for (const char* text : texts) {
        for (int32_t max : maxima) {
            DemoProfile one = Make(1000, text);
            DemoProfile pieces = Make(1000, text);
            int32_t flat = 0;
            for (int32_t done = 0; done < 200;) {
                const DemoProfile::Piece piece = pieces.NextPiece(max);
                ASSERT_GE(piece.count, 1);
                ASSERT_LE(piece.count, max);
                for (int32_t k = 0; k < piece.count; ++k, ++done) {
                    const int32_t at = piece.flat ? piece.position : piece.position + k;
                    const auto* v = one.Next();
                    ASSERT_EQ(piece.firstStart + at * piece.firstSlope, v->first) << text << " " << max << " " << done;
                    ASSERT_EQ(piece.secondStart + at * piece.secondSlope, v->second) << text << " " << max;
                }
                flat += piece.flat ? piece.count : 0;
            }
            // The 25 Hz segment after the first pass, the held and the empty profiles.
            if (std::string(text).rfind("5 25", 0) == 0 || text[0] == '0' || text[0] == '\0') {
                EXPECT_GT(flat, 0) << text;
            }
            EXPECT_EQ(pieces.NextPiece(0).count, 0);
        }
    }
}

} // namespace
