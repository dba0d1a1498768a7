/*
 * Checks the thermal image format by building the expected bytes by hand and comparing them with
 * what the record saves, loads and patches in place. A file is a four-byte tag followed by an
 * outer block, which holds a settings block and then an image block with the frame's header and
 * float values. Each block starts with a length that counts itself, so changing an inner size
 * means changing the outer length too. The tests patch those numbers at fixed offsets: 4 for the
 * outer length, 8 for the settings, 89 for the image block and 109 for the value count. These
 * offsets hold only while the settings block has its usual 81 bytes.
 */
#include "core/records/ThermalImage.h"

#include <cmath>
#include <filesystem>
#include <limits>

#include <gtest/gtest.h>

#include "core/streams/StreamMem.h"
#include "tests/core/records/RecordBytes.h"
#include "tests/support/TempDir.h"

namespace {

using namespace k2200;
using recordtest::Bytes;
using testsupport::ReadFile;
using testsupport::WriteFile;

// The settings block at its offsets: defaults unless given.
Bytes settings_block(float factor = 0.95f, uint8_t flag = 0) {
    // Offsets within the block: factor at 4, a word at 8, the 36-byte unit at 12, the flag at 48,
    // the two limits at 49 and 57, and four words from 65 to the end at 81.
    Bytes b;
    b.u32(81).f32(factor).u32(0).unit(10, 4).u8(flag).f64(273.15).f64(373.15).u32(0).u32(0).u32(0).u32(0);
    return b;
}

Bytes image_file(const std::vector<float>& values, const Bytes& settings = settings_block(),
                 uint64_t time = 0, uint32_t frameWord = 0) {
    const uint32_t n = uint32_t(values.size());
    Bytes b;
    // The outer length leaves out the tag but counts itself: 4 + 81 + (4n + 24) = 4n + 109. It
    // assumes 81 bytes of settings, so tests passing another size must patch offset 4 afterwards.
    b.u32(0xa100).u32(4 * n + 109).append(settings);
    // The inner 20 covers the frame header alone: its own length, the time, the frame word and the
    // count, 4 + 8 + 4 + 4. The values follow it inside the image block.
    b.u32(4 * n + 24).u32(20).u64(time).u32(frameWord).u32(n);
    for (float v : values) b.f32(v);
    return b;
}

std::string text(const Bytes& b) { return std::string(b.data.begin(), b.data.end()); }

bool read(ThermalImage& image, const Bytes& bytes, ResultCode& code) {
    StreamMem s;
    s.OpenReadOnly(bytes.data.data(), uint32_t(bytes.data.size()));
    const bool ok = image.Read(s);
    code = s.lastResult;
    return ok;
}

ThermalImage sample() {
    ThermalImage image;
    image.settings.factor = 0.9f;
    image.settings.setting_a = 7;
    image.settings.unit = kDegF;
    image.settings.flag = 1;
    image.settings.limit_low = 250.0;
    image.settings.words[2] = 5;
    image.frame.time = 133000000000000000;
    image.frame.frame_word = 0x1234;
    // The count is kept apart from the list and has to be set along with it; here both say three.
    image.frame.count = 3;
    image.frame.values = {20.5f, 21.0f, -3.25f};
    return image;
}

TEST(ThermalImage, EmptyImageFile) {
    testsupport::TempDir dir;
    ThermalImage image;
    // The serialized size excludes the four-byte tag, so the saved file has 113 bytes.
    EXPECT_EQ(image.GetSerializedSize(), 109u);
    ASSERT_EQ(image.SaveToFile(dir.File("a.img")), RC_OK);
    EXPECT_EQ(ReadFile(dir.File("a.img")), text(image_file({})));
}

TEST(ThermalImage, FileAtItsOffsetsAndBack) {
    testsupport::TempDir dir;
    ThermalImage image = sample();
    EXPECT_EQ(image.GetSerializedSize(), 121u);
    // 24 bytes of headers plus three floats of four bytes.
    EXPECT_EQ(image.frame.GetSerializedSize(), 36u);
    ASSERT_EQ(image.SaveToFile(dir.File("a.img")), RC_OK);
    Bytes settings;
    settings.u32(81).f32(0.9f).u32(7).unit(27, 4).u8(1).f64(250.0).f64(373.15).u32(0).u32(0).u32(5).u32(0);
    const std::string bytes = ReadFile(dir.File("a.img"));
    EXPECT_EQ(bytes, text(image_file({20.5f, 21.0f, -3.25f}, settings, 133000000000000000, 0x1234)));
    EXPECT_EQ(bytes.size(), 4u * 3 + 113);

    ThermalImage back;
    ASSERT_EQ(back.LoadFromFile(dir.File("a.img")), RC_OK);
    EXPECT_EQ(back, image);

    // A count above the values held: the list grows with zeros before writing.
    ThermalImage grown;
    // The value list is still empty at this point, so the two zeros in the file come from saving.
    grown.frame.count = 2;
    ASSERT_EQ(grown.SaveToFile(dir.File("b.img")), RC_OK);
    EXPECT_EQ(ReadFile(dir.File("b.img")), text(image_file({0.0f, 0.0f})));
}

TEST(ThermalImage, WrongTagLeavesTheImage) {
    Bytes bytes = image_file({1.0f});
    bytes.put32(0, 0xa101);
    ThermalImage image = sample();
    ResultCode code;
    EXPECT_FALSE(read(image, bytes, code));
    EXPECT_EQ(code, RC_BAD_VERSION);
    // The tag is checked before any field is stored, so a refused image keeps its earlier contents
    // in full.
    EXPECT_EQ(image, sample());

    testsupport::TempDir dir;
    WriteFile(dir.File("x.img"), text(bytes));
    EXPECT_EQ(image.LoadFromFile(dir.File("x.img")), RC_BAD_VERSION);
    EXPECT_EQ(image.LoadFromFile(dir.File("missing.img")), RC_OPEN);
    EXPECT_EQ(image, sample());
}

TEST(ThermalImage, ValueCountMustFitItsBlock) {
    // The block really holds two values. The count 0x40000000 times four is 2^32, which wraps to 0
    // in 32 bits, so a size check done in 32-bit arithmetic would let it through.
    const struct {
        uint32_t count;
        const char* what;
    } cases[] = {{3, "one more than stored"}, {0x40000000, "beyond the block"}, {0xFFFFFFFF, "largest"}};
    for (const auto& c : cases) {
        Bytes bytes = image_file({1.0f, 2.0f});
        bytes.put32(109, c.count);
        ThermalImage image = sample();
        ResultCode code;
        EXPECT_FALSE(read(image, bytes, code)) << c.what;
        EXPECT_EQ(code, RC_SIZE_MISMATCH) << c.what;
        // The failure must also leave the previous frame and settings untouched, not half
        // replaced.
        EXPECT_EQ(image, sample()) << c.what;
    }
    // A block that claims more than the data holds.
    Bytes bytes = image_file({1.0f, 2.0f});
    // The count and both lengths agree with each other for 1000 values (4 * 1000 + 24 and 4 * 1000
    // + 109), so only the end of the data can reveal the mismatch.
    bytes.put32(109, 1000).put32(89, 4024).put32(4, 4109);
    ThermalImage image;
    ResultCode code;
    EXPECT_FALSE(read(image, bytes, code));
    EXPECT_EQ(code, RC_SIZE_MISMATCH);
}

TEST(ThermalImage, OlderAndNewerBlocks) {
    // A settings block that ends after the unit, and a flag byte of 2.
    Bytes shortSettings = settings_block(0.8f, 2);
    // 57 bytes reach through the lower limit, so the upper limit and the four words must come from
    // the defaults.
    shortSettings.data.resize(57);
    shortSettings.put32(0, 57);
    ThermalImage image;
    ResultCode code;
    Bytes older = image_file({5.0f}, shortSettings);
    // The settings lost 81 - 57 = 24 bytes, so the outer length for one value falls from 113 to
    // 89.
    older.put32(4, 4 + 109 - 24);
    ASSERT_TRUE(read(image, older, code)) << code;
    EXPECT_EQ(image.settings.factor, 0.8f);
    // The stored 2 comes back as 1: the flag is normalized on reading.
    EXPECT_EQ(image.settings.flag, 1);
    EXPECT_EQ(image.settings.limit_high, 373.15);
    ASSERT_EQ(image.frame.values.size(), 1u);

    // A longer settings block: the unknown tail is skipped.
    Bytes longSettings = settings_block();
    longSettings.u32(0xCAFEBABE).put32(0, 85);
    Bytes bytes = image_file({5.0f, 6.0f}, longSettings);
    // Four more settings bytes raise the outer length for two values from 117 to 121. The values
    // only come out right if the reader moves on by the stored length of 85.
    bytes.put32(4, 4 * 2 + 113);
    ASSERT_TRUE(read(image, bytes, code)) << code;
    EXPECT_EQ(image.frame.values, (std::vector<float>{5.0f, 6.0f}));

    // An outer block without the image block.
    Bytes noImage;
    // 85 is the outer length field plus 81 bytes of settings. The image still holds two values
    // from the previous read, and the count must drop to 0.
    noImage.u32(0xa100).u32(85).append(settings_block(0.5f));
    ASSERT_TRUE(read(image, noImage, code)) << code;
    EXPECT_EQ(image.settings.factor, 0.5f);
    EXPECT_EQ(image.frame.count, 0u);

    // Data that ends inside a block.
    for (size_t cut : {6u, 30u, 95u, 115u}) {
        Bytes cutShort = image_file({5.0f, 6.0f});
        cutShort.data.resize(cut);
        EXPECT_FALSE(read(image, cutShort, code)) << cut;
        EXPECT_EQ(code, RC_SIZE_MISMATCH) << cut;
    }
}

TEST(ThermalImage, UpdateFactorChangesOnlyTheFactor) {
    testsupport::TempDir dir;
    ThermalImage image = sample();
    ASSERT_EQ(image.SaveToFile(dir.File("a.img")), RC_OK);
    const std::string before = ReadFile(dir.File("a.img"));
    image.settings.factor = 0.5f;
    ASSERT_EQ(image.UpdateFactor(dir.File("a.img")), RC_OK);
    const std::string after = ReadFile(dir.File("a.img"));
    ASSERT_EQ(after.size(), before.size());
    // The factor sits at 8 + 4 = 12 and takes four bytes, so 12 to 15 are the only bytes allowed
    // to change.
    for (size_t i = 0; i < after.size(); ++i)
        if (i < 12 || i > 15) {
            EXPECT_EQ(after[i], before[i]) << i;
        }
    ThermalImage back;
    ASSERT_EQ(back.LoadFromFile(dir.File("a.img")), RC_OK);
    EXPECT_EQ(back.settings.factor, 0.5f);

    // Never a new file, never another kind of file.
    EXPECT_EQ(image.UpdateFactor(dir.File("new.img")), RC_OPEN);
    EXPECT_FALSE(std::filesystem::exists(dir.File("new.img")));
    WriteFile(dir.File("notes.txt"), "some text, not an image");
    EXPECT_EQ(image.UpdateFactor(dir.File("notes.txt")), RC_BAD_VERSION);
    EXPECT_EQ(ReadFile(dir.File("notes.txt")), "some text, not an image");
    // The explicit length of 5 keeps the zero bytes in the string. The first four bytes are the
    // valid tag in little-endian order, so the file passes the tag check and fails on its size.
    WriteFile(dir.File("short.img"), std::string("\x00\xa1\x00\x00\x05", 5));
    EXPECT_EQ(image.UpdateFactor(dir.File("short.img")), RC_SIZE_MISMATCH);
    // The failed update must not have lengthened the file by writing at the factor's offset.
    EXPECT_EQ(ReadFile(dir.File("short.img")).size(), 5u);
}

TEST(ThermalImage, Equality) {
    ThermalImage a = sample(), b = sample();
    // Both limits are NaN, so the records are equal only if the comparison accepts a pair of NaNs.
    a.settings.limit_low = b.settings.limit_low = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(a, b);
    b.frame.values[2] = 0.0f;
    EXPECT_NE(a, b);
    b = a;
    b.settings.words[3] = 1;
    EXPECT_NE(a, b);
    b = a;
    b.settings.unit = kKelvin;
    EXPECT_NE(a, b);
}

} // namespace
