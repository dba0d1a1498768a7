/*
 * Sets each mark from a table and checks what remains of a 5000-tick wait, 0 once it is over.
 */
#include <gtest/gtest.h>

#include "system/power/PowerUpTimeMark.h"

using utils::PowerUpTimeMark;

namespace {

// The mark outlives the test, so leaving the scope puts it back to 0.
struct MarkScope {
    ~MarkScope() { PowerUpTimeMark::Set(0); }
};

} // namespace

TEST(PowerUpTimeMark, WaitLeftCountsFromTheMarkAcrossTheWrap) {
    MarkScope scope;
    struct Case {
        uint32_t mark, now, left;
    };
    // In the wrapped row 0x1000 + 0x100 = 4352 ticks have passed, so 648 are left.
    const Case cases[] = {
        {1000, 1000, 5000},
        {1000, 3000, 3000},
        {1000, 5999, 1},
        {1000, 6000, 0},
        {1000, 900000, 0},
        {0xFFFFF000u, 0x00000100u, 5000 - 0x1100},  // the tick count wrapped
        {0, 4000, 1000},                            // "done" mark early after boot
        {0, 30000, 0},
    };
    for (const Case& c : cases) {
        PowerUpTimeMark::Set(c.mark);
        EXPECT_EQ(PowerUpTimeMark::Get(), c.mark);
        EXPECT_EQ(PowerUpTimeMark::WaitLeft(c.now), c.left) << c.mark << " " << c.now;
    }
}
