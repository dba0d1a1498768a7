#include "core/recordings/RecordSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/params/ParamsConditions.h"
#include "core/streams/BlockReader.h"
#include "platform/ByteOrder.h"
#include "tests/support/MemoryStreamTest.h"

namespace {

using namespace k2200;
using plat::append_le;

std::string record_block(float length, int32_t mode, float level, uint8_t channel, float pretrigger,
                         int32_t lengthUnit, int32_t pretriggerUnit) {
    std::string s;
    append_le(s, uint32_t{29});
    append_le(s, length);
    append_le(s, mode);
    append_le(s, level);
    s += char(channel);
    append_le(s, pretrigger);
    append_le(s, lengthUnit);
    append_le(s, pretriggerUnit);
    return s;
}

class RecordSettingsBlock : public testsupport::MemoryStreamTest {};

TEST_F(RecordSettingsBlock, WritesAndReadsTheDocumentedImage) {
    ASSERT_TRUE(RecordSettings().Write(stream));
    EXPECT_EQ(Bytes(), record_block(0.0f, 0, 1.0f, 0, 0.0f, 0, 0));

    RecordSettings s;
    s.length = 2.5f;
    s.triggerMode = QR7_RecorderTrigger::Amplitude;
    s.triggerLevel = 0.75f;
    s.triggerChannel = 3;
    s.pretrigger = 0.25f;
    s.lengthUnit = 1;
    s.pretriggerUnit = 2;
    Load("");
    ASSERT_TRUE(s.Write(stream));
    EXPECT_EQ(Bytes(), record_block(2.5f, 2, 0.75f, 3, 0.25f, 1, 2));
    ASSERT_TRUE(stream.Rewind());
    RecordSettings back;
    ASSERT_TRUE(back.Read(stream));
    EXPECT_EQ(back, s);
}

TEST_F(RecordSettingsBlock, ChannelByteIsNotClampedAndCheckRejectsIt) {
    Load(record_block(1.0f, 2, 1.0f, 9, 0.0f, 0, 0));
    RecordSettings s;
    ASSERT_TRUE(s.Read(stream));
    EXPECT_EQ(s.triggerChannel, 9);
    std::vector<ParamIssue> issues;
    ParamCheckContext ctx{&issues, false, 0, {}, false};
    EXPECT_FALSE(s.Check(ctx, RecordSettings::kPretriggerLimit));
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_EQ(issues[0].kind, kIssueInvalidValue);
    EXPECT_EQ(issues[0].paramId, 115u);
}

TEST_F(RecordSettingsBlock, ShortLongAndCutBlocks) {
    // Older: ends after the trigger channel.
    std::string shortBlock = record_block(3.0f, 1, 2.0f, 1, 5.0f, 4, 4).substr(0, 17);
    plat::store_le(shortBlock.data(), uint32_t{17});
    // Newer: 8 bytes more.
    std::string longBlock = record_block(4.0f, 0, 1.0f, 0, 1.0f, 1, 1) + "newfield";
    plat::store_le(longBlock.data(), uint32_t{37});
    Load(shortBlock + longBlock);
    RecordSettings a;
    ASSERT_TRUE(a.Read(stream));
    EXPECT_EQ(a.length, 3.0f);
    EXPECT_EQ(a.triggerChannel, 1);
    EXPECT_EQ(a.pretrigger, 0.0f);
    EXPECT_EQ(a.lengthUnit, 0);
    RecordSettings b;
    ASSERT_TRUE(b.Read(stream));
    EXPECT_EQ(b.length, 4.0f);
    EXPECT_EQ(stream.Tell(), 17 + 37);

    Load(record_block(1, 0, 1, 0, 0, 0, 0).substr(0, 20));
    EXPECT_FALSE(a.Read(stream));
    EXPECT_EQ(stream.lastResult, RC_SIZE_MISMATCH);
}

TEST_F(RecordSettingsBlock, InsideAnEnclosingBlockThatHasEnded) {
    // An enclosing block of 4 + 29 bytes followed by unrelated bytes: the
    // second read finds the enclosing block ended and keeps the defaults.
    std::string outer;
    append_le(outer, uint32_t{33});
    outer += record_block(6.0f, 1, 2.0f, 2, 1.0f, 0, 0);
    outer += record_block(7.0f, 2, 3.0f, 3, 2.0f, 0, 0);
    Load(outer);
    BlockReader enclosing;
    ASSERT_TRUE(enclosing.Open(stream));
    RecordSettings first, second;
    second.length = 99.0f;
    ASSERT_TRUE(first.ReadIn(enclosing));
    ASSERT_TRUE(second.ReadIn(enclosing));
    EXPECT_EQ(first.length, 6.0f);
    EXPECT_EQ(second, RecordSettings());
    EXPECT_TRUE(enclosing.Close());
}

struct CheckCase {
    const char* name;
    RecordSettings in;
    bool autoCorrect;
    bool passes;
    std::vector<std::pair<uint32_t, uint32_t>> issues;  // (kind, parameter)
    RecordSettings out;
};

RecordSettings with(void (*change)(RecordSettings&)) {
    RecordSettings s;
    change(s);
    return s;
}

TEST(RecordSettingsCheck, CasesTable) {
    const CheckCase cases[] = {
        {"defaults", RecordSettings(), false, true, {}, RecordSettings()},
        {"mode 3", with([](auto& s) { s.triggerMode = QR7_RecorderTrigger(3); }), false, false, {{1, 113}},
         with([](auto& s) { s.triggerMode = QR7_RecorderTrigger(3); })},
        {"mode 3 corrected", with([](auto& s) { s.triggerMode = QR7_RecorderTrigger(3); }), true, true, {}, RecordSettings()},
        {"mode -1 corrected", with([](auto& s) { s.triggerMode = QR7_RecorderTrigger(-1); }), true, true, {}, RecordSettings()},
        {"pretrigger at the limit", with([](auto& s) { s.pretrigger = 10.0f; }), false, true, {},
         with([](auto& s) { s.pretrigger = 10.0f; })},
        {"pretrigger above", with([](auto& s) { s.pretrigger = 10.5f; }), false, false, {{4, 116}},
         with([](auto& s) { s.pretrigger = 10.5f; })},
        {"pretrigger above corrected", with([](auto& s) { s.pretrigger = 10.5f; }), true, true, {},
         RecordSettings()},
        {"negative length and pretrigger", with([](auto& s) { s.length = -1.0f, s.pretrigger = -2.0f; }), false,
         false, {{9, 112}, {9, 116}}, with([](auto& s) { s.length = -1.0f, s.pretrigger = -2.0f; })},
        {"NaN length", with([](auto& s) { s.length = NAN; }), true, true, {}, RecordSettings()},
        {"external ignores level and channel",
         with([](auto& s) { s.triggerMode = QR7_RecorderTrigger(1), s.triggerLevel = 0.0f, s.triggerChannel = 7; }), false, true, {},
         with([](auto& s) { s.triggerMode = QR7_RecorderTrigger(1), s.triggerLevel = 0.0f, s.triggerChannel = 7; })},
        {"amplitude level 0 and channel 7",
         with([](auto& s) { s.triggerMode = QR7_RecorderTrigger(2), s.triggerLevel = 0.0f, s.triggerChannel = 7; }), false, false,
         {{10, 114}, {1, 115}},
         with([](auto& s) { s.triggerMode = QR7_RecorderTrigger(2), s.triggerLevel = 0.0f, s.triggerChannel = 7; })},
        {"amplitude corrected",
         with([](auto& s) { s.triggerMode = QR7_RecorderTrigger(2), s.triggerLevel = 0.0f, s.triggerChannel = 4; }), true, true, {},
         with([](auto& s) { s.triggerMode = QR7_RecorderTrigger(2); })},
        {"every issue at once",
         with([](auto& s) {
             s.length = -1, s.triggerMode = QR7_RecorderTrigger(2), s.pretrigger = 11, s.triggerLevel = 0, s.triggerChannel = 200;
         }),
         false, false, {{9, 112}, {4, 116}, {10, 114}, {1, 115}},
         with([](auto& s) {
             s.length = -1, s.triggerMode = QR7_RecorderTrigger(2), s.pretrigger = 11, s.triggerLevel = 0, s.triggerChannel = 200;
         })},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ParamIssue> issues;
        ParamCheckContext ctx{&issues, c.autoCorrect, 0, {}, false};
        RecordSettings s = c.in;
        EXPECT_EQ(s.Check(ctx, RecordSettings::kPretriggerLimit), c.passes);
        ASSERT_EQ(issues.size(), c.issues.size());
        for (size_t i = 0; i < issues.size(); ++i) {
            EXPECT_EQ(issues[i].kind, c.issues[i].first);
            EXPECT_EQ(issues[i].paramId, c.issues[i].second);
            if (issues[i].kind == kIssueMustBeLessOrEq) {
                const auto* limit = dynamic_cast<const LimitValueTempl<float>*>(issues[i].limit.get());
                ASSERT_NE(limit, nullptr);
                EXPECT_EQ(limit->GetValue(), 10.0f);
                EXPECT_EQ(limit->GetTag(), 2);
            }
        }
        if (std::isnan(c.in.length) && !c.autoCorrect) continue;
        EXPECT_EQ(s, c.out);
    }
}

TEST(RecordSettingsLength, Ticks) {
    RecordSettings s;
    EXPECT_EQ(s.GetLengthTicks(), 0);
    s.length = 1.5f;
    EXPECT_EQ(s.GetLengthTicks(), 900'000'000);
    s.length = 0.1f;  // single precision: 0.1f x 6e8 rounds to 60000000
    EXPECT_EQ(s.GetLengthTicks(), int64_t(0.1f * 600'000'000.0f));
    s.length = NAN;
    EXPECT_EQ(s.GetLengthTicks(), 0);
    s.length = 1e30f;
    EXPECT_EQ(s.GetLengthTicks(), INT64_MAX);
    s.length = -1e30f;
    EXPECT_EQ(s.GetLengthTicks(), INT64_MIN);
}

} // namespace
