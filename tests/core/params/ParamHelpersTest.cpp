// Duration texts, group letters and the byte appender.
#include "core/params/ParamHelpers.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/exceptions/TextConversionError.h"

namespace {

using namespace k2200;

// Seconds appear only when they are not zero, so 60 gives "00:01", meaning one minute. Hours are
// not wrapped at 24: 4294967295 is 1193046 hours, 28 minutes and 15 seconds.
TEST(ParamHelpers, SecondsToHms) {
    const struct {
        uint32_t seconds;
        const char* text;
    } cases[] = {
        {0, "00:00"},        {59, "00:00:59"},    {60, "00:01"},
        {3720, "01:02"},     {3725, "01:02:05"},  {360000, "100:00"},
        {4294967295u, "1193046:28:15"},
    };
    for (const auto& c : cases) EXPECT_EQ(seconds_to_hms(c.seconds), c.text) << c.seconds;
}

// The first part is hours, so "2" is 7200. The total must fit 32 bits: 1193046:28:15 is the
// largest, one second more is refused, as are 71582789 minutes, which make 4294967340 seconds.
TEST(ParamHelpers, HmsToSeconds) {
    const struct {
        const char* text;
        uint32_t seconds;
    } cases[] = {
        {"2", 7200},           {"1:30", 5400},          {"01:02:05", 3725},
        {"0:0:59", 59},        {" 1: 2", 3720},
        {"100:00", 360000},    {"1193046:28:15", 4294967295u},
    };
    for (const auto& c : cases) EXPECT_EQ(hms_to_seconds(c.text), c.seconds) << c.text;

    // No number in a part, a part beyond 32 bits, a total beyond 32 bits, or
    // more than three parts: every part is read whole.
    for (const char* bad : {"", "x", "1:", ":5", "1:-1", "1193047", "1193046:28:16", "0:71582789",
                            "4294967296", "0:0:4294967296", "01:30:00:99", "1:2:3:junk", "1:2:3:",
                            "0:0:0:0"})
        EXPECT_THROW(hms_to_seconds(bad), Exceptions::TextConversionError) << bad;
}

// The character code is (index + 65) modulo 256, written as UTF-8: 63 gives 128, which takes two
// bytes, and 191 gives 0, which becomes an empty text.
TEST(ParamHelpers, IndexToLetterAndBack) {
    const struct {
        uint32_t index;
        std::string letter;
    } cases[] = {
        {0, "A"},     {1, "B"},          {25, "Z"},         {26, "["},
        {32, "a"},    {62, "\x7f"},      {63, "\xC2\x80"},  {190, "\xC3\xBF"},
        {191, ""},    {192, "\x01"},     {256, "A"},        {4294967295u, "@"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(index_to_letter(c.index), c.letter) << c.index;
        if (!c.letter.empty()) {
            // The way back yields 0 to 255 only, so index 256 returns as 0.
            EXPECT_EQ(letter_to_index(c.letter), c.index % 256) << c.index;
        }
    }
    for (uint32_t n = 0; n < 256; ++n) {
        // 191 has an empty text and cannot be read back.
        if (n != 191) {
            EXPECT_EQ(letter_to_index(index_to_letter(n)), n) << n;
        }
    }

    for (const char* bad : {"", "AB", "\xC3", "\xC4\x80", "\xC3\x41", "\xE2\x82\xAC"})
        EXPECT_THROW(letter_to_index(bad), std::invalid_argument) << bad;
    // Built by count, because a literal would end at the zero and give an empty string.
    EXPECT_THROW(letter_to_index(std::string(1, '\0')), std::invalid_argument);
}

TEST(ParamHelpers, AppendBytes) {
    const unsigned char data[] = {1, 2, 3};
    std::vector<unsigned char> out{9};
    append_bytes(data, 3, out);
    EXPECT_EQ(out, (std::vector<unsigned char>{9, 1, 2, 3}));
    // A zero count, a negative count and a null source each leave the output as it was.
    append_bytes(data, 0, out);
    append_bytes(data, -1, out);
    append_bytes(nullptr, 5, out);
    EXPECT_EQ(out.size(), 4u);
}

} // namespace
