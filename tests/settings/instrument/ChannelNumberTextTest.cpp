// Channel numbers for the user: 1-based over all boards, shifted by four per
// board of the global module offset, padded to the width asked for.
#include <gtest/gtest.h>

#include "core/text/NumberText.h"
#include "settings/instrument/ChannelNumberText.h"
#include "settings/store/InstrumentGlobals.h"

namespace {

TEST(ChannelNumberText, NumberOffsetAndWidth) {
    const uint8_t saved = ::InstrumentGlobals::Global().modulOffset;
    struct Case {
        uint8_t channel;
        uint8_t offset;
        int width;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, 1, "1"}, {2, 0, 1, "3"}, {2, 0, 3, "003"}, {2, 1, 1, "7"}, {5, 2, 2, "14"}, {255, 0, 0, "256"},
        {0, 255, 1, "1021"},
    };
    for (const Case& c : cases) {
        ::InstrumentGlobals::Global().modulOffset = c.offset;
        EXPECT_EQ(ChannelNumberToText(&c.channel, c.width), c.text) << int(c.channel) << " " << int(c.offset);
        EXPECT_EQ(DcChannelNumberToText(&c.channel, c.width), c.text);
    }
    ::InstrumentGlobals::Global().modulOffset = saved;
    EXPECT_EQ(ChannelNumberToText(nullptr, 1), "???");
    EXPECT_EQ(DcChannelNumberToText(nullptr, 1), "???");
}

} // namespace
