#include "platform/gui/Metafile.h"

#include "platform/ByteOrder.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace plat;

namespace {

constexpr Color kRed = RGB(255, 0, 0);
constexpr Color kWhite = RGB(255, 255, 255);

void u32(std::string& s, std::uint32_t v) { append_le<std::uint32_t>(s, v); }
void i32(std::string& s, std::int32_t v) { append_le<std::int32_t>(s, v); }
void u16(std::string& s, std::uint16_t v) { append_le<std::uint16_t>(s, v); }

// A 100 x 100 pixel picture whose left half is a red rectangle, written record by
// record: header, solid brush, brush and null pen selected, rectangle, end of file.
// A description (UTF-16LE bytes) is stored at the end of the header record.
std::string left_half_picture(const std::string& description = {}, const std::string& extra = {})
{
    std::string body = extra;
    u32(body, 39); u32(body, 24); u32(body, 1); u32(body, 0); u32(body, 0x000000FF); u32(body, 0); // brush #1
    u32(body, 37); u32(body, 12); u32(body, 1);                                                    // select it
    u32(body, 37); u32(body, 12); u32(body, 0x80000008);                                           // null pen
    u32(body, 43); u32(body, 24); i32(body, 0); i32(body, 0); i32(body, 50); i32(body, 100);      // rectangle
    std::string eof;
    u32(eof, 14); u32(eof, 20); u32(eof, 0); u32(eof, 16); u32(eof, 20);

    const std::uint32_t headerSize = static_cast<std::uint32_t>(108 + (description.size() + 3) / 4 * 4);
    std::string h;
    u32(h, 1); u32(h, headerSize);
    i32(h, 0); i32(h, 0); i32(h, 99); i32(h, 99);     // bounds, pixels
    i32(h, 0); i32(h, 0); i32(h, 2645); i32(h, 2645); // frame, 0.01 mm
    u32(h, 0x464D4520); u32(h, 0x10000);
    u32(h, static_cast<std::uint32_t>(headerSize + body.size() + eof.size()));
    u32(h, 6); u16(h, 2); u16(h, 0);
    u32(h, static_cast<std::uint32_t>(description.size() / 2));
    u32(h, description.empty() ? 0 : 108);
    u32(h, 0);                                        // palette
    i32(h, 1024); i32(h, 768); i32(h, 271); i32(h, 203);
    u32(h, 0); u32(h, 0); u32(h, 0);                  // pixel format, OpenGL
    i32(h, 271000); i32(h, 203000);
    h += description;
    h.resize(headerSize, '\0');
    return h + body + eof;
}

void put_u32(std::string& s, size_t at, std::uint32_t v) { store_le<std::uint32_t>(s.data() + at, v); }

// A brush made from an 8 x 8 one-bit bitmap: fields, bitmap header at 32,
// two colours, bits at 80 (eight rows of four bytes).
std::string mono_brush_record()
{
    std::string r;
    u32(r, 93); u32(r, 112); u32(r, 2); u32(r, 0);
    u32(r, 32); u32(r, 48); u32(r, 80); u32(r, 32);
    u32(r, 40); i32(r, 8); i32(r, 8); u16(r, 1); u16(r, 1); u32(r, 0); u32(r, 32);
    i32(r, 0); i32(r, 0); u32(r, 0); u32(r, 0);
    u32(r, 0x00000000); u32(r, 0x00FFFFFF);
    for (int row = 0; row < 8; ++row)
        u32(r, row % 2 ? 0xAA : 0x55);
    return r;
}

} // namespace

TEST(Metafile, PlaysStretchedAndMirrored)
{
    Metafile pic;
    ASSERT_EQ(pic.LoadBytes(left_half_picture()), k2200::RC_OK);
    EXPECT_GT(pic.Width(), 0);

    struct Case {
        Rect target;
        bool mirrored;
        Point red;
        Point white;
    };
    const Case cases[] = {
        {{0, 0, 100, 50}, false, {20, 25}, {80, 25}},
        {{0, 0, 100, 50}, true, {80, 25}, {20, 25}},
        {{40, 10, 240, 50}, false, {60, 30}, {220, 30}}, // stretched 2 : 0.4, offset
        {{40, 10, 240, 50}, true, {220, 30}, {60, 30}},
    };
    for (const Case& c : cases) {
        Bitmap bmp(260, 60);
        bmp.Fill(kWhite);
        {
            Dc dc(bmp);
            EXPECT_TRUE(pic.Play(dc, c.target, c.mirrored));
        }
        EXPECT_EQ(bmp.GetPixel(c.red.x, c.red.y), kRed) << c.target.left << " " << c.mirrored;
        EXPECT_EQ(bmp.GetPixel(c.white.x, c.white.y), kWhite) << c.target.left << " " << c.mirrored;
        // Nothing outside the target rectangle.
        EXPECT_EQ(bmp.GetPixel(c.target.right + 5, c.target.top + 5), kWhite);
        EXPECT_EQ(bmp.GetPixel(c.target.left + 5, c.target.bottom + 5), kWhite);
    }
}

TEST(Metafile, LoadsFromFileAndReportsMissingFile)
{
    testsupport::TempDir dir;
    testsupport::WriteFile(dir.File("p.emf"), left_half_picture());
    Metafile pic;
    EXPECT_EQ(pic.Load(dir.File("p.emf")), k2200::RC_OK);
    EXPECT_FALSE(pic.IsNull());
    EXPECT_EQ(pic.Load(dir.File("missing.emf")), k2200::RC_OPEN);
    EXPECT_TRUE(pic.IsNull());
    Bitmap bmp(10, 10);
    Dc dc(bmp);
    EXPECT_FALSE(pic.Play(dc, {0, 0, 10, 10}));
}

TEST(Metafile, DamagedRecordChainsAreRefused)
{
    const std::string good = left_half_picture();
    const size_t rectangleAt = 108 + 24 + 12 + 12;
    struct Case {
        const char* what;
        std::string bytes;
        k2200::ResultCode expected;
    };
    std::string badSignature = good;
    put_u32(badSignature, 40, 0x12345678);
    std::string zeroRecord = good;
    put_u32(zeroRecord, rectangleAt + 4, 0);
    std::string oddRecord = good;
    put_u32(oddRecord, rectangleAt + 4, 22);
    std::string hugeRecord = good;
    put_u32(hugeRecord, rectangleAt + 4, 0x7FFFFFF0);
    std::string totalTooLarge = good;
    put_u32(totalTooLarge, 48, static_cast<std::uint32_t>(good.size() + 4));
    std::string noEnd = good.substr(0, good.size() - 20);
    put_u32(noEnd, 48, static_cast<std::uint32_t>(noEnd.size()));
    // The description and pixel format must lie inside the header record: the
    // converter reads them from these fields.
    const std::string described = left_half_picture(std::string("a\0p\0\0\0\0\0", 8));
    std::string descriptionTooLong = described;
    put_u32(descriptionTooLong, 60, 201);
    std::string descriptionFarAway = described;
    put_u32(descriptionFarAway, 64, 0x7FFFFFF0);
    std::string descriptionOverFixedFields = described;
    put_u32(descriptionOverFixedFields, 64, 40);
    std::string descriptionWithoutOffset = good;
    put_u32(descriptionWithoutOffset, 60, 4);
    std::string pixelFormatTooLong = described;
    put_u32(pixelFormatTooLong, 88, 64);
    put_u32(pixelFormatTooLong, 92, 108);
    std::string pixelFormatFarAway = good;
    put_u32(pixelFormatFarAway, 88, 40);
    put_u32(pixelFormatFarAway, 92, 0xFFFFFFF0);
    // A bitmap must lie inside its record and its rows and colours inside
    // the bytes given for them: the converter copies by the bitmap header.
    const std::string brush = mono_brush_record();
    const size_t brushAt = 108;
    const std::string withBrush = left_half_picture({}, brush);
    std::string brushCut = left_half_picture({}, brush.substr(0, 12));
    put_u32(brushCut, brushAt + 4, 12);
    std::string bitsShort = withBrush;
    put_u32(bitsShort, brushAt + 28, 16);
    std::string bitsOutside = withBrush;
    put_u32(bitsOutside, brushAt + 24, 100);
    std::string headerOutside = withBrush;
    put_u32(headerOutside, brushAt + 16, 0x7FFFFFF0);
    std::string compressed = withBrush;
    put_u32(compressed, brushAt + 32 + 16, 1);
    std::string hugeBitmap = withBrush;
    put_u32(hugeBitmap, brushAt + 32 + 4, 100000);
    std::string coloursBeyond = withBrush;
    put_u32(coloursBeyond, brushAt + 32 + 32, 20);
    const Case cases[] = {
        {"empty", "", k2200::RC_PARSE},
        {"bitmap record cut before its fields", brushCut, k2200::RC_SIZE_MISMATCH},
        {"bitmap rows beyond their bytes", bitsShort, k2200::RC_SIZE_MISMATCH},
        {"bitmap bits beyond the record", bitsOutside, k2200::RC_SIZE_MISMATCH},
        {"bitmap header beyond the record", headerOutside, k2200::RC_SIZE_MISMATCH},
        {"compressed bitmap", compressed, k2200::RC_SIZE_MISMATCH},
        {"bitmap beyond the picture size cap", hugeBitmap, k2200::RC_SIZE_MISMATCH},
        {"colour table beyond the header bytes", coloursBeyond, k2200::RC_SIZE_MISMATCH},
        {"not a metafile", std::string(200, 'x'), k2200::RC_PARSE},
        {"bad signature", badSignature, k2200::RC_PARSE},
        {"cut header", good.substr(0, 60), k2200::RC_SIZE_MISMATCH},
        {"cut file", good.substr(0, good.size() - 8), k2200::RC_SIZE_MISMATCH},
        {"zero-size record", zeroRecord, k2200::RC_SIZE_MISMATCH},
        {"record size not a multiple of 4", oddRecord, k2200::RC_SIZE_MISMATCH},
        {"record beyond the bytes", hugeRecord, k2200::RC_SIZE_MISMATCH},
        {"total beyond the bytes", totalTooLarge, k2200::RC_SIZE_MISMATCH},
        {"no end record", noEnd, k2200::RC_SIZE_MISMATCH},
        {"description count beyond the header", descriptionTooLong, k2200::RC_SIZE_MISMATCH},
        {"description offset beyond the bytes", descriptionFarAway, k2200::RC_SIZE_MISMATCH},
        {"description over the fixed fields", descriptionOverFixedFields, k2200::RC_SIZE_MISMATCH},
        {"description count without an offset", descriptionWithoutOffset, k2200::RC_SIZE_MISMATCH},
        {"pixel format beyond the header", pixelFormatTooLong, k2200::RC_SIZE_MISMATCH},
        {"pixel format offset beyond the bytes", pixelFormatFarAway, k2200::RC_SIZE_MISMATCH},
    };
    EXPECT_EQ(check_metafile_records(good), k2200::RC_OK);
    Metafile brushed;
    EXPECT_EQ(brushed.LoadBytes(withBrush), k2200::RC_OK);
    Metafile withDescription;
    EXPECT_EQ(withDescription.LoadBytes(described), k2200::RC_OK);
    for (const Case& c : cases) {
        Metafile pic;
        EXPECT_EQ(pic.LoadBytes(c.bytes), c.expected) << c.what;
        EXPECT_TRUE(pic.IsNull()) << c.what;
    }
}
