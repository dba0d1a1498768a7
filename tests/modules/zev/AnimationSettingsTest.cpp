/*
 * Reads animation settings from JSON, writes them back and resolves their direction-to-buffer
 * bindings against buffers in memory. Read turns a value into a complete record or throws, so
 * defaults, text ids and wrong kinds are checked on its result. Write and Read must be inverse to
 * each other. Resolve works on the ids alone and comes last, since buffers play no part in reading
 * or writing.
 */
#include <gtest/gtest.h>

#include <json/json.h>

#include <cmath>
#include <memory>

#include "core/buffers/SignalBuffers.h"
#include "core/records/ProjectItem.h"
#include "modules/zev/AnimationSettings.h"
#include "tests/support/JsonText.h"

using testsupport::parse;

namespace {

// Makes a buffer that carries nothing but its type and id, the two things Resolve chooses by.
template <typename Buffer>
std::unique_ptr<k2200::DataBuffer> buffer_with_id(uint32_t id) {
    auto b = std::make_unique<Buffer>();
    k2200::k2200_item item = k2200::k2200_item::Default();
    item.id = id;
    b->SetItem(item);
    return b;
}

} // namespace

TEST(ZevAnimationSettings, EmptyValueGivesDefaults) {
    const zev::AnimationSettings s = zev::AnimationSettings::Read(parse("{}"));
    EXPECT_EQ(s.modelName, "");
    EXPECT_TRUE(s.model.IsEmpty());
    EXPECT_EQ(s.vibrationScale, 50.0);
    EXPECT_EQ(s.playbackSpeed, 10.0);
    EXPECT_TRUE(s.bufferIds.empty());
    // A number given as text is not converted, so "20" leaves the default 50. The text "Infinity"
    // is the exception and is accepted, as is a negative speed.
    EXPECT_EQ(zev::AnimationSettings::Read(parse(R"({"parameters": {"vibration scale": "20"}})")).vibrationScale,
              50.0);
    const zev::AnimationSettings inf = zev::AnimationSettings::Read(
        parse(R"({"parameters": {"vibration scale": "Infinity", "playback speed": -25.5}})"));
    EXPECT_TRUE(std::isinf(inf.vibrationScale));
    EXPECT_EQ(inf.playbackSpeed, -25.5);
}

TEST(ZevAnimationSettings, BindingsTextIdsAndLaterElementsWin) {
    // Ids may be numbers or text. Direction 5 occurs twice, with buffers 1 and 2, and the later
    // one stays.
    const zev::AnimationSettings s = zev::AnimationSettings::Read(parse(
        R"({"dirs to buffers": [{"dir id": "7", "buf id": 3}, {"dir id": 5, "buf id": 1}, {"dir id": 5, "buf id": "2"}]})"));
    EXPECT_EQ(s.bufferIds, (std::map<int32_t, int32_t>{{5, 2}, {7, 3}}));
    EXPECT_TRUE(zev::AnimationSettings::Read(parse(R"({"dirs to buffers": 4})")).bufferIds.empty());
}

TEST(ZevAnimationSettings, WrongKindsGiveNoRecord) {
    // Nothing of the value may be applied: the read throws before any record exists.
    for (const char* text : {R"({"model name": "m", "dirs to buffers": {"dir id": 1}})",
                             R"({"model": {"vertices": [{"x": "1"}]}, "dirs to buffers": [{"dir id": 1, "buf id": 2}]})"})
        EXPECT_THROW(zev::AnimationSettings::Read(parse(text)), Json::Exception) << text;
}

TEST(ZevAnimationSettings, WrittenAndReadBack) {
    zev::AnimationSettings s;
    s.modelName = "Pumpe Süd";
    s.model.vertices = {{"A", 1, 2, 3}};
    s.model.hasCamera = true;
    s.model.scale = 2.0;
    s.vibrationScale = 75.0;
    s.playbackSpeed = -5.0;
    // Given in descending order; the map sorts by direction, so direction 2 is written first.
    s.bufferIds = {{9, 4}, {2, 11}};
    const Json::Value v = zev::AnimationSettings::Write(s);
    EXPECT_TRUE(v["parameters"]["vibration scale"].isDouble());
    ASSERT_EQ(v["dirs to buffers"].size(), 2u);
    EXPECT_EQ(v["dirs to buffers"][0]["dir id"].asInt(), 2);  // ascending direction id
    EXPECT_EQ(zev::AnimationSettings::Read(v), s);
    // Without bindings the member is left out instead of being written as an empty list.
    EXPECT_FALSE(zev::AnimationSettings::Write(zev::AnimationSettings()).isMember("dirs to buffers"));
}

TEST(ZevAnimationSettings, BindingsResolveToTimeWaveformBuffersOnly) {
    auto first3 = buffer_with_id<k2200::DataBufferTime>(3);
    auto later3 = buffer_with_id<k2200::DataBufferTime>(3);
    auto orbit4 = buffer_with_id<k2200::DataBufferOrbit>(4);
    zev::AnimationSettings s;
    // Direction 1 finds two buffers with id 3 and takes the later in the list. Direction 2 names
    // an orbit buffer and direction 5 an id that no buffer has, so neither gets an entry. The null
    // pointer in the list is passed over.
    s.bufferIds = {{1, 3}, {2, 4}, {5, 99}};
    const auto bound = s.Resolve({first3.get(), orbit4.get(), nullptr, later3.get()});
    ASSERT_EQ(bound.size(), 1u);
    EXPECT_EQ(bound.at(1), later3.get());
}
