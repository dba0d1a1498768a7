#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/exceptions/ChannelExceptions.h"
#include "core/params/catalogue/ParamDstChannels.h"

namespace k2200 {
namespace {

ChannelConditions conditions(int32_t role, uint8_t last, uint8_t perBoard) {
    ChannelConditions c;
    c.role = role;
    c.lastIndex = last;
    c.groupSize = perBoard;
    return c;
}

struct RoleCase {
    int32_t role;
    uint32_t index;
    const char* caption;
    const char* key;
};

TEST(ChannelParamsTest, CaptionAndKeyByRole) {
    const RoleCase cases[] = {
        {0, 0, "Channel", "channel"},        {0, 2, "Channel 2", "channel_2"},
        {1, 0, "Channel A", "channel_1"},    {2, 0, "Channel B", "channel_2"},
        {3, 0, "Input", "channel_1"},        {4, 0, "Output", "channel_2"},
        {5, 3, "Ampl Trig Channel 3", "channel_3"},
        {6, 0, "Channel X", "channel_1"},    {7, 0, "Channel Y", "channel_2"},
        {8, 0, "Channel Z", "channel_3"},
    };
    for (const RoleCase& c : cases) {
        SCOPED_TRACE(c.caption);
        uint8_t field = 0;
        uint32_t count = 4;
        auto counted = std::make_shared<ParamDstNumChannels>(&count, 8);
        ParamDstChannel p(&field, conditions(c.role, 7, 8), nullptr, nullptr, nullptr, counted, c.index);
        EXPECT_EQ(p.GetCaption(), c.caption);
        EXPECT_EQ(p.GetKey(), c.key);
        p.SetDefault();
        EXPECT_EQ(p.GetValueText(), "1");
    }
    uint8_t field = 0;
    ParamDstChannel unknown(&field, conditions(9, 7, 8), nullptr, nullptr, nullptr, nullptr, 0);
    EXPECT_THROW(unknown.GetCaption(), Exceptions::UnknownConstrain);
    EXPECT_EQ(unknown.GetKey(), "channel");
}

TEST(ChannelParamsTest, TextsChoicesAndLimit) {
    uint8_t field = 0;
    uint32_t groupValue = 1;
    auto group = std::make_shared<ParamDstGroup>(&groupValue, 2);
    ParamDstChannel p(&field, conditions(0, 3, 8), nullptr, nullptr, nullptr, nullptr, 0);
    ChoiceList choices = p.GetChoices();
    ASSERT_EQ(choices.size(), 4u);
    EXPECT_EQ(p.FormatVariable(*choices.back()), "4");
    EXPECT_THROW(p.SetText("0"), Exceptions::InvalidText);
    EXPECT_THROW(p.SetText("257"), Exceptions::InvalidText);
    EXPECT_THROW(p.SetText("x"), Exceptions::InvalidText);
    EXPECT_THROW(p.SetText("5"), Exceptions::MustBeLessOrEq);
    p.SetText("4");
    EXPECT_EQ(field, 3);

    uint8_t grouped = 0;
    ParamDstChannel withGroup(&grouped, conditions(0, 3, 8), group, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(withGroup.FormatValue(0), "B1");
}

TEST(ChannelParamsTest, VisibleAndEditable) {
    uint8_t field = 0;
    uint32_t count = 2;
    bool all = false;
    auto counted = std::make_shared<ParamDstNumChannels>(&count, 8);
    auto allParam = std::make_shared<ParamDstAllChannels>(&all);
    ParamDstChannel third(&field, conditions(0, 7, 8), nullptr, allParam, nullptr, counted, 3);
    EXPECT_FALSE(third.IsVisible());
    count = 3;
    EXPECT_TRUE(third.IsVisible());
    EXPECT_EQ(third.GetCaption(), "Channel 3");
    count = 1;
    EXPECT_EQ(third.GetCaption(), "Channel");
    EXPECT_TRUE(third.IsEditable());
    all = true;
    EXPECT_FALSE(third.IsEditable());

    ParamDstChannel single(&field, conditions(0, 0, 8), nullptr, nullptr, nullptr, nullptr, 0);
    field = 0;
    EXPECT_FALSE(single.IsVisible());
    field = 2;
    EXPECT_TRUE(single.IsVisible());
}

struct Pair {
    uint8_t a = 0;
    uint8_t b = 1;
    std::shared_ptr<ParamDstChannel> first;
    std::shared_ptr<ParamDstChannel> second;
    explicit Pair(uint8_t perBoard) {
        first = std::make_shared<ParamDstChannel>(&a, conditions(1, 15, perBoard), nullptr, nullptr, nullptr,
                                                  nullptr, 0);
        second = std::make_shared<ParamDstChannel>(&b, conditions(2, 15, perBoard), nullptr, nullptr, first,
                                                   nullptr, 0);
    }
};

TEST(ChannelParamsTest, GroupMovesAndSwaps) {
    Pair moved(4);
    moved.first->SetValue(5);
    EXPECT_EQ(moved.a, 5);
    EXPECT_EQ(moved.b, 4);

    Pair swapped(4);
    swapped.first->SetValue(1);
    EXPECT_EQ(swapped.a, 1);
    EXPECT_EQ(swapped.b, 0);

    uint8_t alone = 0;
    ParamDstChannel single(&alone, conditions(0, 15, 4), nullptr, nullptr, nullptr, nullptr, 0);
    single.SetValue(9);
    EXPECT_EQ(alone, 9);

    // A zero count per board is taken as one: no division by zero.
    Pair zero(0);
    zero.second->SetValue(7);
    EXPECT_EQ(zero.b, 7);
    EXPECT_EQ(zero.a, 8);
}

TEST(ChannelParamsTest, StoredGroupIsChecked) {
    Pair same(8);
    same.b = 0;
    EXPECT_THROW(same.first->CheckCurrent(), Exceptions::ChannelsNotDifferent);
    EXPECT_THROW(same.second->CheckCurrent(), Exceptions::ChannelsNotDifferent);

    Pair boards(8);
    boards.a = 3;
    boards.b = 9;
    EXPECT_THROW(boards.first->CheckCurrent(), Exceptions::ChannelsNotOnSameBoard);
    // A new value checks only the highest channel.
    EXPECT_NO_THROW(boards.first->Check(VariableTemplate<uint8_t>(4)));
    EXPECT_THROW(boards.first->Check(VariableTemplate<uint8_t>(16)), Exceptions::MustBeLessOrEq);
}

TEST(ChannelParamsTest, RecordChannelCaption) {
    uint32_t groupValue = 0;
    uint32_t noGroups = 0;
    auto group = std::make_shared<ParamDstGroup>(&groupValue, 1);
    auto hidden = std::make_shared<ParamDstGroup>(&noGroups, 0);
    bool on = true;
    struct Case {
        RecordChannelConditions c;
        std::shared_ptr<ParamDstGroup> group;
        const char* caption;
    };
    const Case cases[] = {
        {{0, 4, 1}, group, "AC A5"},
        {{0, 4, 1}, nullptr, "AC5"},
        {{1, 4, 0}, hidden, "DC"},
        {{2, 0, 1}, hidden, "Speed1"},
    };
    for (const Case& c : cases) {
        ParamDstRecordChannel p(&on, c.c, c.group);
        EXPECT_EQ(p.GetCaption(), c.caption);
        EXPECT_EQ(p.GetKey(), c.caption);
        p.SetDefault();
        EXPECT_EQ(p.GetValueText(), "off");
    }
    ParamDstRecordChannel bad(&on, {3, 0, 0}, nullptr);
    EXPECT_THROW(bad.GetCaption(), Exceptions::UnknownConstrain);
}

} // namespace
} // namespace k2200
