/*
 * Runs throwing actions through RunShowingErrors and compares the caption and text pairs recorded
 * by the fixture's prompt, which ties each kind of exception to what the user gets to see. Two
 * small helpers, byte swapping and GUID formatting, are checked as well.
 */
#include "system/utils/ErrorDisplay.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/exceptions/ExException.h"
#include "core/exceptions/Text.h"
#include "core/texts/MessagesSection.h"
#include "system/utils/ByteSwap.h"
#include "system/utils/Guid.h"
#include "system/utils/UtilsError.h"
#include "tests/system/utils/UtilsTestSupport.h"

namespace {

using Shown = std::vector<std::pair<std::string, std::string>>;

// Supplies only a text, so the caption expected for it has to come from the handler.
class CoreError : public k2200::Exceptions::Exception {
public:
    std::string GetText() const override { return "value out of range"; }
};

using ErrorDisplayTest = utilstest::UtilsTest;

TEST_F(ErrorDisplayTest, EachKindOfErrorHasItsCaptionAndText) {
    const std::string& error = k2200::texts::Messages.Error;
    const std::string& warning = k2200::texts::Messages.Warning;
    struct Case {
        const char* what;
        std::function<void()> action;
        Shown shown;
    };
    // An empty list means that nothing is shown, as for a user abort. A UtilsError gives its first
    // message as the caption and the nested one as the text; a standard exception gives what() as
    // the caption.
    const std::vector<Case> cases = {
        {"nothing thrown", [] {}, {}},
        {"core error", [] { throw CoreError(); }, {{error, "value out of range"}}},
        {"core text (not an error)", [] { throw k2200::Exceptions::Text("adjusted", 3); }, {{warning, "adjusted"}}},
        {"parameter warning", [] { throw k2200::Ex::Warning("high limit"); }, {{warning, "high limit"}}},
        {"parameter error", [] { throw k2200::Ex::Error("no value"); }, {{error, "no value"}}},
        {"user abort", [] { throw utils::UtilsErrorUserAbort(); }, {}},
        {"utility error",
         [] { throw utils::UtilsError("Cannot save", "", utils::UtilsError("disk full", "")); },
         {{"Cannot save", "disk full"}}},
        {"standard exception", [] { throw std::runtime_error("bad alloc"); }, {{"bad alloc", "\n"}}},
        {"anything else", [] { throw 42; }, {{error, "\n"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All rows share one prompt, so messages of earlier rows must go before the next
        // comparison.
        prompt.shown.clear();
        utils::RunShowingErrors(c.action);
        EXPECT_EQ(prompt.shown, c.shown);
    }
    // With empty or equal captions the table above could not tell an error from a warning.
    EXPECT_FALSE(error.empty());
    EXPECT_NE(error, warning);
}

TEST(SmallHelpers, SwapBytes32ReversesEachValue) {
    uint32_t one = 0x11223344u;
    utils::SwapBytes32(one);
    EXPECT_EQ(one, 0x44332211u);
    std::vector<uint32_t> values = {0x00000001u, 0xA0B0C0D0u, 0u};
    utils::SwapBytes32(values);
    // Each element is swapped in place and keeps its position; 0xA0B0C0D0 becomes 0xD0C0B0A0.
    EXPECT_EQ(values, (std::vector<uint32_t>{0x01000000u, 0xD0C0B0A0u, 0u}));
}

TEST(SmallHelpers, GuidTextIsTheRegistryForm) {
    // The first three fields print as numbers, the eight bytes in stored order with a dash after
    // the second. Leading zeros stay, as in 06167F40CC99.
    const utils::Guid video{0x7516B95Fu, 0xF776, 0x4464, {0x8C, 0x53, 0x06, 0x16, 0x7F, 0x40, 0xCC, 0x99}};
    EXPECT_EQ(utils::GuidText(video), "{7516B95F-F776-4464-8C53-06167F40CC99}");
    EXPECT_EQ(utils::GuidText(utils::Guid{}), "{00000000-0000-0000-0000-000000000000}");
}

} // namespace
