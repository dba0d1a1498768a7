/*
 * Pins the recorder range text: mode 1 gives "max", mode 0 a positive value to three digits, and a
 * zero, negative or unknown-mode case "auto".
 */
#include "ui/text/RecorderRangeText.h"

#include <gtest/gtest.h>

namespace {

TEST(RecorderRangeText, FixedMaximumAndAutomatic) {
    struct Case {
        int32_t mode;
        double value;
        const char* text;
    } const cases[] = {{0, 2.5, "2.5"}, {0, 0.0, "auto"}, {0, -1.0, "auto"}, {1, 2.5, "max"},
                       {7, 2.5, "auto"}, {0, 12.345, "12.3"}, {0, 10.0, "10"}};
    for (const Case& c : cases) EXPECT_EQ(ui::RecorderRangeToText({c.mode, c.value}), c.text) << c.mode << " " << c.value;
}

} // namespace
