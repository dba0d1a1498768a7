#include "platform/gui/Image.h"

#include "platform/ByteOrder.h"
#include "platform/gui/Dc.h"
#include "tests/support/TempDir.h"

#include <gif_lib.h>
#include <jpeglib.h>

#include <gtest/gtest.h>

#include <cstdio>

using namespace plat;

namespace {

Bitmap sample()
{
    Bitmap b(5, 3);
    b.Fill(RGB(10, 20, 30));
    b.SetPixel(0, 0, RGB(255, 0, 0));
    b.SetPixel(4, 2, RGB(0, 0, 255));
    return b;
}

// A valid 2x2 8-bit BMP with a two-colour palette; the cases below break one field.
std::string bmp8()
{
    std::string s = "BM";
    append_le<std::uint32_t>(s, 0);
    append_le<std::uint32_t>(s, 0);
    append_le<std::uint32_t>(s, 14 + 40 + 8);
    append_le<std::uint32_t>(s, 40);
    append_le<std::int32_t>(s, 2);
    append_le<std::int32_t>(s, 2);
    append_le<std::uint16_t>(s, 1);
    append_le<std::uint16_t>(s, 8);
    append_le<std::uint32_t>(s, 0);
    append_le<std::uint32_t>(s, 8);
    append_le<std::int32_t>(s, 0);
    append_le<std::int32_t>(s, 0);
    append_le<std::uint32_t>(s, 2);
    append_le<std::uint32_t>(s, 0);
    s += std::string("\x00\x00\xFF\x00", 4); // red
    s += std::string("\xFF\x00\x00\x00", 4); // blue
    s += std::string("\x00\x01\x00\x00", 4); // bottom row: red, blue
    s += std::string("\x01\x00\x00\x00", 4); // top row: blue, red
    return s;
}

void patch32(std::string& s, size_t at, std::uint32_t v) { store_le<std::uint32_t>(s.data() + at, v); }

} // namespace

TEST(Image, BmpRoundTripAndPalette)
{
    testsupport::TempDir dir;
    const Bitmap b = sample();
    ASSERT_EQ(save_bmp(b, dir.File("a.bmp")), k2200::RC_OK);
    Bitmap back;
    ASSERT_EQ(load_image(dir.File("a.bmp"), back), k2200::RC_OK);
    ASSERT_EQ(back.GetSize(), (Size{5, 3}));
    EXPECT_EQ(back.GetPixel(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(back.GetPixel(4, 2), RGB(0, 0, 255));
    EXPECT_EQ(back.GetPixel(2, 1), RGB(10, 20, 30));

    Bitmap pal;
    ASSERT_EQ(decode_bmp(bmp8(), pal), k2200::RC_OK);
    EXPECT_EQ(pal.GetPixel(0, 0), RGB(0, 0, 255));
    EXPECT_EQ(pal.GetPixel(1, 0), RGB(255, 0, 0));
    EXPECT_EQ(pal.GetPixel(0, 1), RGB(255, 0, 0));
}

TEST(Image, BadBmpHeadersAreRefusedBeforeAllocating)
{
    struct Case {
        const char* what;
        size_t at;
        std::uint32_t value;
    };
    const Case cases[] = {
        {"data offset past the end", 10, 0x7FFFFFF0u},
        {"data offset inside the headers", 10, 20},
        {"huge width", 18, 0x7FFFFFFFu},
        {"negative width", 18, 0xFFFFFFFEu},
        {"zero height", 22, 0},
        {"rows beyond the bytes", 22, 4000},
        {"info header larger than the file", 14, 0x10000000u},
        {"palette larger than the depth allows", 46, 300},
    };
    for (const Case& c : cases) {
        std::string bytes = bmp8();
        patch32(bytes, c.at, c.value);
        Bitmap out;
        EXPECT_EQ(decode_bmp(bytes, out), k2200::RC_SIZE_MISMATCH) << c.what;
        EXPECT_TRUE(out.IsNull()) << c.what;
    }
    Bitmap out;
    EXPECT_NE(decode_bmp(bmp8().substr(0, 20), out), k2200::RC_OK);
    EXPECT_EQ(decode_image("not a picture", out), k2200::RC_CANNOT_CONVERT);
    testsupport::TempDir dir;
    EXPECT_EQ(load_image(dir.File("missing.png"), out), k2200::RC_OPEN);
}

TEST(Image, PngKeepsAlpha)
{
    testsupport::TempDir dir;
    Bitmap b(2, 1);
    b.Row(0)[0] = to_pixel(RGB(0, 255, 0), 255);
    b.Row(0)[1] = to_pixel(RGB(0, 255, 0), 0);
    b.MarkDirty();
    ASSERT_EQ(save_png(b, dir.File("a.png")), k2200::RC_OK);
    Bitmap back;
    ASSERT_EQ(load_image(dir.File("a.png"), back), k2200::RC_OK);
    EXPECT_EQ(back.GetPixel(0, 0), RGB(0, 255, 0));
    EXPECT_EQ(back.GetAlpha(0, 0), 255);
    EXPECT_EQ(back.GetAlpha(1, 0), 0);
}

TEST(Image, JpegDecodes)
{
    // A small grey JPEG written here with the codec library.
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &mem, &size);
    info.image_width = 8;
    info.image_height = 8;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    unsigned char row[24];
    for (int i = 0; i < 24; ++i)
        row[i] = 128;
    while (info.next_scanline < 8) {
        unsigned char* rows[1] = {row};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    const std::string bytes(reinterpret_cast<char*>(mem), size);
    free(mem);
    Bitmap out;
    ASSERT_EQ(decode_image(bytes, out), k2200::RC_OK);
    EXPECT_EQ(out.GetSize(), (Size{8, 8}));
    EXPECT_NEAR(GetRValue(out.GetPixel(3, 3)), 128, 3);
    EXPECT_EQ(decode_image(bytes.substr(0, 30), out), k2200::RC_PARSE);
}

TEST(Image, GifFirstFrameWithTransparency)
{
    testsupport::TempDir dir;
    const std::string path = dir.File("a.gif");
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    ASSERT_NE(gif, nullptr);
    GifColorType colours[2] = {{255, 0, 0}, {0, 0, 0}};
    ColorMapObject* map = GifMakeMapObject(2, colours);
    EGifPutScreenDesc(gif, 2, 1, 1, 0, map);
    GraphicsControlBlock gcb{};
    gcb.TransparentColor = 1;
    GifByteType ext[4];
    const size_t len = EGifGCBToExtension(&gcb, ext);
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(len), ext);
    EGifPutImageDesc(gif, 0, 0, 2, 1, false, nullptr);
    GifPixelType line[2] = {0, 1};
    EGifPutLine(gif, line, 2);
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);

    Bitmap out;
    ASSERT_EQ(load_image(path, out), k2200::RC_OK);
    EXPECT_EQ(out.GetPixel(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(out.GetAlpha(0, 0), 255);
    EXPECT_EQ(out.GetAlpha(1, 0), 0);
}
