/*
 * Tests the speed-source settings as objects, as JSON and as length-prefixed binary blocks.
 * block_of writes a setting inside an outer block and read_inside reads one back, fed either with
 * those bytes or with blocks built by hand. The kind number decides which class is created and
 * which name or fields are stored. Kind 6 can own one nested setting, but never another of kind 6,
 * which keeps reading from going deeper than one level.
 */
#include "core/params/SpeedSourceParam.h"
#include "tests/support/JsonText.h"

#include "core/json/Json.h"
#include "core/streams/BlockReader.h"
#include "core/streams/BlockWriter.h"
#include "core/streams/StreamMem.h"
#include "tests/core/records/RecordBytes.h"
#include "tests/support/AppLogCapture.h"

#include <cfloat>
#include <limits>
#include <stdexcept>

#include <gtest/gtest.h>

namespace {
using testsupport::parse;
using testsupport::js;
using testsupport::canon;

using namespace k2200;
using recordtest::Bytes;




// A kind the name table does not know.
class UnknownKind : public SpeedSourceNoFields<42> {
public:
    std::unique_ptr<SpeedSourceParam> Clone() const override { return std::make_unique<UnknownKind>(); }
    // There are no fields, so the kind alone decides equality.
    bool IsEqual(const SpeedSourceParam& other) const override { return other.GetKind() == 42; }
};

// Writes the setting as a speed-source block inside an outer block.
std::vector<uint8_t> block_of(const SpeedSourceParam* setting) {
    std::vector<uint8_t> out;
    StreamMem stream;
    stream.OpenVector(&out);
    BlockWriter outer;
    // A block length counts its own four bytes, hence the 4 on top of the inner size. The size is
    // fixed before anything is written, so BlockSize has to agree with what WriteBlock then puts
    // out. EXPECT is used because ASSERT cannot return from a function with a result.
    EXPECT_TRUE(outer.Open(stream, 4 + SpeedSourceParam::BlockSize(setting)));
    EXPECT_TRUE(SpeedSourceParam::WriteBlock(outer, setting));
    EXPECT_TRUE(outer.Close());
    return out;
}

// Reads a speed-source block from inside an outer block made of the bytes.
bool read_inside(const std::vector<uint8_t>& inner, std::unique_ptr<SpeedSourceParam>& setting,
                 ResultCode* code = nullptr) {
    Bytes bytes;
    // The outer length is derived from the bytes given, so an inner block of 4 bytes gets an outer
    // length of 8.
    bytes.u32(uint32_t(4 + inner.size())).data.insert(bytes.data.end(), inner.begin(), inner.end());
    StreamMem stream;
    stream.OpenReadOnly(bytes.data.data(), uint32_t(bytes.data.size()));
    BlockReader outer;
    // The steps stop at the first failure, so the outer block is closed only after a successful
    // read.
    const bool ok = outer.Open(stream) && SpeedSourceParam::ReadBlock(outer, setting) && outer.Close();
    // Taken from the stream whether or not the read succeeded, so a caller can learn why it
    // failed.
    if (code) *code = stream.lastResult;
    return ok;
}

TEST(SpeedSourceJson, KindNames) {
    const char* names[] = {"common", "no speed", "dc", "value", "ac signal", "spectrum",
                           "spectrum with line freq", "tacho", "server"};
    // The position in the names array is the kind number, so the order of the names matters.
    for (uint32_t kind = 0; kind < 9; ++kind) {
        Json::Value json;
        SpeedSourceParam::ToJson(json, std::shared_ptr<const SpeedSourceParam>(SpeedSourceParam::Create(kind)));
        EXPECT_EQ(json["type"], Json::Value(names[kind])) << kind;
    }
}

TEST(SpeedSourceJson, NullSettingWritesNull) {
    Json::Value json = parse(R"({"old": 1})");
    // An empty pointer replaces the whole target, including members it held before.
    SpeedSourceParam::ToJson(json, std::shared_ptr<const SpeedSourceParam>());
    EXPECT_TRUE(json.isNull());
    EXPECT_EQ(js(json), "null");
}

TEST(SpeedSourceJson, LineFrequencyKindWithItsNestedSetting) {
    auto setting = std::make_shared<SpeedSourceSpectrumWithLineFreqParam>();
    setting->channel = 2;
    setting->minimumPeakRms = 0.5;
    setting->lineFreqCoef = 2.0;
    auto nested = std::make_unique<SpeedSourceValueParam>();
    nested->value = 50.0;
    // Ownership moves into the outer setting; the result tells whether the nested one was
    // accepted.
    EXPECT_TRUE(setting->SetNested(std::move(nested)));
    Json::Value json;
    SpeedSourceParam::ToJson(json, std::shared_ptr<const SpeedSourceParam>(setting));
    EXPECT_EQ(js(json), canon(R"({"type": "spectrum with line freq", "channel": 2, "minimum_peak_rms": 0.5,
                                  "line_freq_speed_source": {"type": "value", "value": 50.0},
                                  "line_freq_coef": 2.0})"));

    std::unique_ptr<SpeedSourceParam> back;
    ASSERT_TRUE(SpeedSourceParam::FromJson(json, back));
    EXPECT_TRUE(back->IsEqual(*setting));

    // Without a nested setting its member is null.
    SpeedSourceSpectrumWithLineFreqParam plain;
    // The target still holds the nested object written above, so this also shows that the old
    // member is overwritten and not left behind.
    SpeedSourceParam::ToJson(json, &plain);
    EXPECT_TRUE(json["line_freq_speed_source"].isNull());
}

TEST(SpeedSourceJson, UnknownKindLeavesTheJsonAlone) {
    Json::Value json = parse(R"({"keep": true})");
    const UnknownKind unknown;
    try {
        SpeedSourceParam::ToJson(json, &unknown);
        // Reached only when no exception was thrown.
        FAIL();
    } catch (const std::out_of_range& e) {
        // The message is compared too, so a different way of looking up the name would have to
        // keep this exact text.
        EXPECT_STREQ(e.what(), "invalid map<K, T> key");
    }
    // The name lookup has to come before the first write to the target, or a failure would leave
    // it half changed.
    EXPECT_EQ(js(json), canon(R"({"keep": true})"));

    // A target that is no object becomes one.
    Json::Value array = parse("[1]");
    const SpeedSourceDcParam dc;
    SpeedSourceParam::ToJson(array, &dc);
    EXPECT_EQ(js(array), canon(R"({"type": "dc", "channel": 0})"));
}

TEST(SpeedSourceJson, ReadingBack) {
    const struct {
        const char* json;
        bool ok;
        int32_t kind;
    } cases[] = {
        {R"({"type": "dc", "channel": 3})", true, 2},
        {R"({"type": "spectrum", "maximum_speed": "Infinity"})", true, 5},
        {R"({"type": "server", "id": 12})", true, 8},
        {R"({"type": "nothing"})", false, -1},
        {R"({"channel": 3})", false, -1},
        {R"({"type": 2})", false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // Starts out holding a tacho setting, so a failed read can be seen to clear it.
        std::unique_ptr<SpeedSourceParam> setting = SpeedSourceParam::Create(7);
        EXPECT_EQ(SpeedSourceParam::FromJson(parse(c.json), setting), c.ok);
        if (c.ok) {
            ASSERT_TRUE(setting);
            EXPECT_EQ(setting->GetKind(), c.kind);
        } else {
            EXPECT_FALSE(setting);
        }
    }
    std::unique_ptr<SpeedSourceParam> kept = SpeedSourceParam::Create(3);
    // JSON that is not an object is turned down before the target is touched, so the earlier
    // setting survives, unlike with an object of unknown or missing type.
    EXPECT_FALSE(SpeedSourceParam::FromJson(Json::Value("dc"), kept));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->GetKind(), 3);

    std::unique_ptr<SpeedSourceParam> spectrum;
    // A member of the wrong type does not stop the read: the channel stays at its default 0 and
    // the speed after it is still taken, with the text "Infinity" read as the number.
    SpeedSourceParam::FromJson(parse(R"({"type": "spectrum", "channel": "x", "maximum_speed": "Infinity"})"),
                               spectrum);
    const auto* s = dynamic_cast<const SpeedSourceSpectrumParam*>(spectrum.get());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->channel, 0u);
    EXPECT_EQ(s->maximumSpeed, std::numeric_limits<double>::infinity());
}

TEST(SpeedSourceNesting, NestedLineFrequencyKindIsRefusedEverywhere) {
    testsupport::AppLogCapture log;

    // JSON: a nested setting of the nesting kind reads as absent.
    const Json::Value json = parse(R"({"type": "spectrum with line freq", "channel": 1, "line_freq_coef": 3.0,
        "line_freq_speed_source": {"type": "spectrum with line freq",
            "line_freq_speed_source": {"type": "spectrum with line freq"}}})");
    std::unique_ptr<SpeedSourceParam> setting;
    // Refusing the nested setting does not fail the outer one, whose own fields are kept.
    ASSERT_TRUE(SpeedSourceParam::FromJson(json, setting));
    const auto* outer = dynamic_cast<const SpeedSourceSpectrumWithLineFreqParam*>(setting.get());
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->GetNested(), nullptr);
    EXPECT_EQ(outer->channel, 1u);
    EXPECT_EQ(outer->lineFreqCoef, 3.0);
    EXPECT_TRUE(log.Contains("refused"));

    // The setter refuses it as well.
    log.Clear();
    // The log was cleared just before, so the message found below must come from the setter.
    SpeedSourceSpectrumWithLineFreqParam direct;
    EXPECT_FALSE(direct.SetNested(std::make_unique<SpeedSourceSpectrumWithLineFreqParam>()));
    EXPECT_EQ(direct.GetNested(), nullptr);
    EXPECT_TRUE(log.Contains("refused"));

    // A stored block: the nested block is skipped whole and the fields after
    // it are read.
    log.Clear();
    Bytes nestedBlock;
    // The length of 32 is made up of length 4, kind 4, channel 4, peak 8, empty nested block 4 and
    // coefficient 8.
    nestedBlock.u32(8 + 24).u32(6).u32(9).f64(1.0).u32(4).f64(7.0);
    Bytes body;
    // The outer length is 60: length and kind 8, channel 4, peak 8, nested block 32, coefficient
    // 8.
    body.u32(8 + 4 + 8 + 32 + 8).u32(6).u32(5).f64(0.25).append(nestedBlock).f64(4.0);
    std::unique_ptr<SpeedSourceParam> read;
    ASSERT_TRUE(read_inside(body.data, read));
    const auto* stored = dynamic_cast<const SpeedSourceSpectrumWithLineFreqParam*>(read.get());
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->channel, 5u);
    EXPECT_EQ(stored->GetNested(), nullptr);
    // The coefficient must be the outer 4.0. Stopping inside the refused block would pick up other
    // bytes, such as its 7.0.
    EXPECT_EQ(stored->lineFreqCoef, 4.0);
    EXPECT_TRUE(log.Contains("refused"));
}

TEST(SpeedSourceNesting, DeepStoredNestingDoesNotRecurse) {
    testsupport::AppLogCapture log;
    // A hundred thousand levels of the nesting kind, each inside the previous
    // one: level k from the inside is 28 bytes longer than level k - 1.
    constexpr uint32_t kLevels = 100000;
    Bytes inner;
    // A level puts 20 bytes in front of its nested block (length, kind, channel, peak) and an 8
    // byte coefficient behind it, which makes the 28. The outermost length is 4 + 28 * 100000 =
    // 2800004.
    for (uint32_t level = kLevels; level > 0; --level) inner.u32(4 + 28 * level).u32(6).u32(0).f64(0);
    // The innermost nested block is just its length, meaning absent.
    inner.u32(4);
    // The coefficients close the levels from the inside out, so they all follow the innermost
    // block.
    for (uint32_t level = 0; level < kLevels; ++level) inner.f64(0);
    std::unique_ptr<SpeedSourceParam> setting;
    // Reading by recursion would need a call per level and could exhaust the stack; refusing the
    // first nested block skips the other levels in one step.
    ASSERT_TRUE(read_inside(inner.data, setting));
    const auto* top = dynamic_cast<const SpeedSourceSpectrumWithLineFreqParam*>(setting.get());
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->GetNested(), nullptr);
}

TEST(SpeedSourceBlock, StoredForms) {
    // Holds a setting at first, so the absent block below has something to clear.
    std::unique_ptr<SpeedSourceParam> setting = SpeedSourceParam::Create(3);

    // Length 4: absent.
    ASSERT_TRUE(read_inside(Bytes().u32(4).data, setting));
    EXPECT_FALSE(setting);
    // Length 8 with kind 2: a DC setting whose channel lies beyond the block.
    ASSERT_TRUE(read_inside(Bytes().u32(8).u32(2).data, setting));
    ASSERT_TRUE(dynamic_cast<SpeedSourceDcParam*>(setting.get()));
    EXPECT_EQ(static_cast<SpeedSourceDcParam&>(*setting).channel, 0u);
    // A spectrum block that ends after the channel keeps the other defaults.
    ASSERT_TRUE(read_inside(Bytes().u32(12).u32(5).u32(3).data, setting));
    const auto& spectrum = dynamic_cast<const SpeedSourceSpectrumParam&>(*setting);
    EXPECT_EQ(spectrum.channel, 3u);
    EXPECT_EQ(spectrum.minimumSpeed, 0.0);
    EXPECT_EQ(spectrum.maximumSpeed, DBL_MAX);
    // A field cut by the end of the data.
    ResultCode code = RC_OK;
    // The block claims 16 bytes but has 12, so only four of the eight bytes of the value exist.
    std::vector<uint8_t> cut = Bytes().u32(16).u32(3).u32(0).data;
    Bytes outer;
    // Built by hand because read_inside would compute an outer length that fits the data. The 24
    // claimed here is more than the 16 bytes present, so the read runs into the end of the stream
    // and not the end of the block.
    outer.u32(24).data.insert(outer.data.end(), cut.begin(), cut.end());
    StreamMem stream;
    stream.OpenReadOnly(outer.data.data(), uint32_t(outer.data.size()));
    BlockReader reader;
    ASSERT_TRUE(reader.Open(stream));
    EXPECT_FALSE(SpeedSourceParam::ReadBlock(reader, setting));
    code = stream.lastResult;
    EXPECT_EQ(code, RC_SIZE_MISMATCH);

    // Kind 6 without and with a nested "value" setting.
    SpeedSourceSpectrumWithLineFreqParam line;
    line.channel = 1;
    line.minimumPeakRms = 0.5;
    line.lineFreqCoef = 2.0;
    // Without a nested setting: length 4, kind 4, channel 4, peak 8, absent marker 4, coefficient
    // 8.
    EXPECT_EQ(SpeedSourceParam::BlockSize(&line), 32u);
    Bytes expected;
    expected.u32(36).u32(32).u32(6).u32(1).f64(0.5).u32(4).f64(2.0);
    EXPECT_EQ(block_of(&line), expected.data);

    auto value = std::make_unique<SpeedSourceValueParam>();
    value->value = 25.0;
    line.SetNested(std::move(value));
    // The nested block takes 16 bytes (length, kind and an 8 byte value) in place of the 4 byte
    // marker: 32 - 4 + 16 = 44.
    EXPECT_EQ(SpeedSourceParam::BlockSize(&line), 44u);
    Bytes withNested;
    withNested.u32(48).u32(44).u32(6).u32(1).f64(0.5).u32(16).u32(3).f64(25.0).f64(2.0);
    const std::vector<uint8_t> bytes = block_of(&line);
    EXPECT_EQ(bytes, withNested.data);
    // The first four bytes are the outer length from block_of. They are dropped because
    // read_inside puts its own in front.
    ASSERT_TRUE(read_inside(std::vector<uint8_t>(bytes.begin() + 4, bytes.end()), setting));
    EXPECT_TRUE(setting->IsEqual(line));

    // Every kind round trips.
    for (uint32_t kind = 0; kind < 9; ++kind) {
        std::unique_ptr<SpeedSourceParam> made = SpeedSourceParam::Create(kind);
        const std::vector<uint8_t> b = block_of(made.get());
        ASSERT_TRUE(read_inside(std::vector<uint8_t>(b.begin() + 4, b.end()), setting)) << kind;
        EXPECT_TRUE(setting->IsEqual(*made)) << kind;
    }
}

TEST(SpeedSourceSettings, CreationEqualityAndCopies) {
    // A number past the last kind, 8, falls back to the common kind, so the result can be used
    // without a null test.
    EXPECT_EQ(SpeedSourceParam::Create(9)->GetKind(), kSpeedSourceCommon);
    EXPECT_EQ(SpeedSourceParam::Create(0)->GetKind(), kSpeedSourceCommon);
    EXPECT_TRUE(dynamic_cast<SpeedSourceTachoParam*>(SpeedSourceParam::Create(7).get()));

    SpeedSourceValueParam a;
    SpeedSourceValueParam b;
    // Two NaN values count as equal here, although == would say otherwise; a setting holding NaN
    // would else differ from its own copy.
    a.value = b.value = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(a.IsEqual(b));
    SpeedSourceDcParam dc;
    SpeedSourceAcSignalParam ac;
    // Tested both ways round because IsEqual is a virtual call on the left object, and both
    // classes have to reject the other kind.
    EXPECT_FALSE(dc.IsEqual(ac));
    EXPECT_FALSE(ac.IsEqual(dc));
    EXPECT_FALSE(SpeedSourceCommonParam().IsEqual(SpeedSourceNoSpeedParam()));

    SpeedSourceSpectrumWithLineFreqParam line;
    line.SetNested(std::make_unique<SpeedSourceDcParam>());
    const std::unique_ptr<SpeedSourceParam> copy = line.Clone();
    EXPECT_TRUE(copy->IsEqual(line));
    // Taking the nested setting out of the original must not reach the clone, which owns a copy of
    // its own.
    line.SetNested(nullptr);
    EXPECT_FALSE(copy->IsEqual(line));
    const auto& copied = static_cast<const SpeedSourceSpectrumWithLineFreqParam&>(*copy);
    ASSERT_NE(copied.GetNested(), nullptr);
    EXPECT_EQ(copied.GetNested()->GetKind(), kSpeedSourceDc);
}

} // namespace
