/*
 * These tests check how a project description and the settings of the instrument slots are turned
 * into the cards and measurements of a script. Each card covers four channels, so channel c
 * belongs to card c / 4 at position c % 4, while a tacho number is the card number itself. The
 * highest number in use decides how many cards a new script gets. A script that already has cards
 * keeps them and its name, and takes over only the project's measurements.
 */
#include <gtest/gtest.h>

#include "core/cells/DataCellTypeParam.h"
#include "online/MeasScript.h"
#include "online/VexelProject.h"
#include "tests/support/AppLogCapture.h"

namespace onlinetest {
namespace {

using namespace k2200;

// Instrument slots told apart by a field of their settings.
std::vector<MeasPlaceSettings> Slots(size_t n) {
    // Slot i carries 100 + i, so a card showing 101 must have taken its settings from slot 1.
    std::vector<MeasPlaceSettings> slots(n);
    for (size_t i = 0; i < n; ++i) slots[i].word4 = static_cast<uint32_t>(100 + i);
    return slots;
}

k2200_item ItemOnChannel(uint32_t id, uint8_t channel) {
    k2200_item item;
    make_default_measurement_item(item);
    item.id = id;
    item.Cell().typeParam.SetType(DataType::VexelPoint, 0, true);
    // The type is set first, and the channel is written only if the item then offers a field for
    // it.
    if (uint8_t* c = item.Cell().typeParam.GetChannel1()) *c = channel;
    return item;
}

TEST(MeasScriptBuild, EmptyProjectGivesOneCardFromSlotZero) {
    MeasScript s;
    s.BuildFromProject(VexelProjectDescription(), Slots(2));
    ASSERT_EQ(s.Cards.size(), 1u);
    EXPECT_EQ(s.CardCount, 1u);
    EXPECT_EQ(s.Cards[0].Settings.word4, 100u);
    EXPECT_EQ(s.Cards[0].AcUsed, (std::array<uint8_t, 4>{}));
    EXPECT_EQ(s.MeasCount, 0u);
}

TEST(MeasScriptBuild, CardsUpToTheHighestChannel) {
    VexelProjectDescription p;
    p.projectName = "Line";
    // Channel 9 lies on card 9 / 4 = 2, so cards 0 to 2 are needed, one more than the two slots
    // given.
    p.items.push_back(ItemOnChannel(7, 9));
    MeasScript s;
    s.BuildFromProject(p, Slots(2));
    ASSERT_EQ(s.Cards.size(), 3u);
    EXPECT_EQ(s.Cards[1].Settings.word4, 101u);
    EXPECT_EQ(s.Cards[2].Settings.word4, MeasPlaceSettings().word4) << "no such slot: defaults";
    ASSERT_EQ(s.Meases.size(), 1u);
    EXPECT_EQ(s.Meases[0].Item.id, 7u);
    EXPECT_EQ(s.ProjectName, "Line");
}

TEST(MeasScriptBuild, SensorsAndTachosMarkTheirChannels) {
    VexelProjectDescription p;
    p.sensors[1].name = "one";
    // Channel 5 is position 1 of card 1, as channel 1 is position 1 of card 0, so both cards show
    // the same pattern of used channels.
    p.sensors[5].name = "five";
    p.tachos[2].pulsesPerRevolution = 3.0;
    MeasScript s;
    s.BuildFromProject(p, {});
    ASSERT_EQ(s.Cards.size(), 3u) << "tacho 2 needs card 2";
    EXPECT_EQ(s.Cards[0].AcUsed, (std::array<uint8_t, 4>{0, 1, 0, 0}));
    EXPECT_EQ(s.Cards[1].AcUsed, (std::array<uint8_t, 4>{0, 1, 0, 0}));
    EXPECT_EQ(s.Cards[0].Settings.sensors[1].name, "one");
    EXPECT_EQ(s.Cards[1].Settings.sensors[1].name, "five");
    EXPECT_EQ(s.Cards[2].TachoUsed, 1);
    EXPECT_EQ(s.Cards[2].Settings.tacho.pulsesPerRevolution, 3.0);
    EXPECT_EQ(s.Cards[0].TachoUsed, 0);
}

TEST(MeasScriptBuild, CompletesAStoredScriptAndRepeatsOnlyItems) {
    MeasScript s;
    s.SetCounts(2, 1);
    s.ProjectName = "Stored";
    s.Cards[0].AcUsed[0] = 1;
    s.Cards[0].Settings.sensors[0].name = "stored";
    VexelProjectDescription p;
    p.projectName = "Project";
    p.sensors[0].name = "project";
    p.items.push_back(ItemOnChannel(3, 0));
    s.BuildFromProject(p, Slots(4));
    EXPECT_EQ(s.ProjectName, "Stored");
    EXPECT_EQ(s.Cards.size(), 2u);
    EXPECT_EQ(s.Cards[0].Settings.sensors[0].name, "stored");
    ASSERT_EQ(s.Meases.size(), 2u);
    EXPECT_EQ(s.Meases[1].Item.id, 3u);
    const auto cards = s.Cards;
    // A second build appends the item again, giving three measurements, but must leave the cards
    // exactly as the copy taken before it.
    s.BuildFromProject(p, Slots(4));
    EXPECT_EQ(s.Meases.size(), 3u);
    EXPECT_TRUE(s.Cards == cards);
}

TEST(MeasScriptBuild, NumbersBeyondTheScriptAreSkippedNotWrapped) {
    testsupport::AppLogCapture log;
    VexelProjectDescription p;
    // Cut to eight bits, 300 would become channel 44 and call for card 11; the single card below
    // shows that this does not happen.
    p.sensors[300].name = "far";
    p.tachos[64].pulsesPerRevolution = 9.0;  // 4 x 64 would wrap to channel 0
    MeasScript s;
    s.BuildFromProject(p, {});
    ASSERT_EQ(s.Cards.size(), 1u);
    EXPECT_EQ(s.Cards[0].AcUsed, (std::array<uint8_t, 4>{}));
    EXPECT_EQ(s.Cards[0].TachoUsed, 0);
    EXPECT_TRUE(log.Contains("sensor of channel 300 skipped"));
    EXPECT_TRUE(log.Contains("tacho 64 skipped"));
}

} // namespace
} // namespace onlinetest
