#include "core/exceptions/Exceptions.h"
#include "core/params/ParamDstIntCommon.h"
#include "core/texts/MessagesSection.h"

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

using namespace k2200::Exceptions;
namespace texts = k2200::texts;

struct FakeParam : k2200::ParamDstInt32Common {
    FakeParam() : ParamDstInt32Common(&field) {}
    std::string caption = "Fmax";
    int32_t field = 0;
    std::string GetCaption() const override { return caption; }
    int32_t GetDefault() const override { return 0; }
    void CheckValue(const int32_t&) const override {}
    k2200::ChoiceList GetChoices() const override { return {}; }
};

class ExceptionTexts : public ::testing::Test {
protected:
    void TearDown() override { texts::Messages.ResetToDefaults(); }
    FakeParam param;
};

TEST_F(ExceptionTexts, MessagesOfEachClass) {
    const FakeParam* p = &param;
    const struct {
        const char* name;
        std::function<std::unique_ptr<Exception>()> make;
        const char* text;
    } cases[] = {
        {"IncompatibleValue", [&] { return std::make_unique<IncompatibleValue>(p); },
         "Fmax: incompatible value"},
        {"InvalidText", [&] { return std::make_unique<InvalidText>(p); }, "Fmax: invalid text"},
        {"InvalidValue", [&] { return std::make_unique<InvalidValue>(p); }, "Fmax: invalid value"},
        {"UnknownConstrain", [&] { return std::make_unique<UnknownConstrain>(p); },
         "Fmax: unknown constrain"},
        {"MustBeGreater", [&] { return std::make_unique<MustBeGreater>(p, "10 Hz"); },
         "Fmax: must be greater than 10 Hz"},
        {"MustBeGreaterOrEq", [&] { return std::make_unique<MustBeGreaterOrEq>(p, "10 Hz"); },
         "Fmax: must be greater or equal to 10 Hz"},
        {"MustBeLess", [&] { return std::make_unique<MustBeLess>(p, "Fmin"); },
         "Fmax: must be less than Fmin"},
        {"MustBeLessOrEq", [&] { return std::make_unique<MustBeLessOrEq>(p, "40 kHz"); },
         "Fmax: must be less or equal to 40 kHz"},
        {"ChannelsNotDifferent", [] { return std::make_unique<ChannelsNotDifferent>(); },
         "Channels must be different"},
        {"ChannelsNotOnSameBoard", [] { return std::make_unique<ChannelsNotOnSameBoard>(); },
         "Channels must be on same board"},
    };
    for (const auto& c : cases) {
        auto e = c.make();
        EXPECT_EQ(e->GetText(), c.text) << c.name;
        EXPECT_TRUE(e->IsError()) << c.name;
    }
}

TEST_F(ExceptionTexts, TextIsAMessageNotAnError) {
    Text t("Fmin adjusted to 2 Hz", 0);
    EXPECT_FALSE(t.IsError());
    EXPECT_EQ(t.GetText(), "Fmin adjusted to 2 Hz");
    EXPECT_EQ(t.GetCode(), 0);
    try {
        throw Text("changed", 7);
    } catch (const Exception& e) {
        EXPECT_EQ(e.GetText(), "changed");
        EXPECT_FALSE(e.IsError());
    }
}

TEST_F(ExceptionTexts, MessageBuiltAnewInTheActiveLanguage) {
    MustBeLess e(&param, "5");
    // A language switch and a caption change between throw and display.
    texts::Messages.MustBeLess = "muss kleiner sein als";
    param.caption = "Fmax [Hz]";
    EXPECT_EQ(e.GetText(), "Fmax [Hz]: muss kleiner sein als 5");
    texts::Messages.ChannelsMustBeDifferent = "Kanäle müssen verschieden sein";
    EXPECT_EQ(ChannelsNotDifferent().GetText(), "Kanäle müssen verschieden sein");
}

TEST_F(ExceptionTexts, CopiesShareTheParameterAndCopyTheBound) {
    MustBeGreater original(&param, "1");
    MustBeGreater copy(original);
    EXPECT_EQ(copy.GetParam(), &param);
    EXPECT_EQ(copy.GetBound(), "1");
    try {
        throw InvalidValue(&param);
    } catch (const ParamException& e) {
        EXPECT_EQ(e.GetParam(), &param);
        EXPECT_EQ(e.GetText(), "Fmax: invalid value");
    }
}

TEST_F(ExceptionTexts, WithoutParameterTheWordsStandAlone) {
    EXPECT_EQ(InvalidText(nullptr).GetText(), "invalid text");
    EXPECT_EQ(MustBeLess(nullptr, "3").GetText(), "must be less than 3");
}

} // namespace
