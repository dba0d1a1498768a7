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

// The stored alpha of a pixel (the high byte of the premultiplied pixel).
std::uint8_t alpha_at(const Bitmap& b, int x, int y) { return static_cast<std::uint8_t>(b.Row(y)[x] >> 24); }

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
    EXPECT_EQ(alpha_at(back, 0, 0), 255);
    EXPECT_EQ(alpha_at(back, 1, 0), 0);
}

// A small grey 8 x 8 JPEG written with the codec library.
static std::string grey_jpeg()
{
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
    return bytes;
}

TEST(Image, JpegDecodes)
{
    const std::string bytes = grey_jpeg();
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
    EXPECT_EQ(alpha_at(out, 0, 0), 255);
    EXPECT_EQ(alpha_at(out, 1, 0), 0);
}

TEST(Image, GifInterlacedFrame)
{
    // Rows of an interlaced frame arrive in four passes: 0, 4 | 2 | 1, 3.
    testsupport::TempDir dir;
    const std::string path = dir.File("i.gif");
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    ASSERT_NE(gif, nullptr);
    GifColorType colours[8] = {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}, {40, 0, 0}};
    ColorMapObject* map = GifMakeMapObject(8, colours);
    EGifPutScreenDesc(gif, 1, 5, 3, 0, map);
    EGifPutImageDesc(gif, 0, 0, 1, 5, true, nullptr);
    for (GifPixelType row : {0, 4, 2, 1, 3})
        EGifPutLine(gif, &row, 1);
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);

    Bitmap out;
    ASSERT_EQ(load_image(path, out), k2200::RC_OK);
    for (int y = 0; y < 5; ++y)
        EXPECT_EQ(out.GetPixel(0, y), RGB(10 * y, 0, 0)) << y;
}

namespace {

void be32(std::string& s, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        s += static_cast<char>(v >> shift);
}

std::uint32_t crc32(const std::string& bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        crc ^= b;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG's signature and header chunk (8-bit RGB) and an empty end chunk: all a
// decoder needs to size the picture.
std::string png_header(std::uint32_t width, std::uint32_t height)
{
    std::string ihdr = "IHDR";
    be32(ihdr, width);
    be32(ihdr, height);
    ihdr += std::string("\x08\x02\x00\x00\x00", 5);
    std::string s = "\x89PNG\r\n\x1A\n";
    be32(s, 13);
    s += ihdr;
    be32(s, crc32(ihdr));
    be32(s, 0);
    s += "IEND";
    be32(s, crc32("IEND"));
    return s;
}

// A GIF screen with a two-colour table (red, green).
std::string gif_screen(std::uint16_t width, std::uint16_t height)
{
    std::string s = "GIF89a";
    append_le<std::uint16_t>(s, width);
    append_le<std::uint16_t>(s, height);
    s += std::string("\x80\x00\x00\xFF\x00\x00\x00\xFF\x00", 9);
    return s;
}

// A frame at the top left whose data is one pixel of colour 0: code size 2,
// then clear, 0, end of information in 3-bit codes.
std::string gif_frame(std::uint16_t width, std::uint16_t height)
{
    std::string s = "\x2C";
    append_le<std::uint16_t>(s, 0);
    append_le<std::uint16_t>(s, 0);
    append_le<std::uint16_t>(s, width);
    append_le<std::uint16_t>(s, height);
    s += std::string("\x00\x02\x02\x44\x01\x00", 6);
    return s;
}

std::string jpeg_sized(std::uint16_t width, std::uint16_t height)
{
    std::string s = grey_jpeg();
    const size_t sof = s.find("\xFF\xC0");
    EXPECT_NE(sof, std::string::npos);
    s[sof + 5] = static_cast<char>(height >> 8);
    s[sof + 6] = static_cast<char>(height);
    s[sof + 7] = static_cast<char>(width >> 8);
    s[sof + 8] = static_cast<char>(width);
    return s;
}

} // namespace

TEST(Image, OversizedPicturesAreRefusedFromTheirHeaders)
{
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"PNG 20000 x 20000", png_header(20000, 20000)},
        {"PNG within the side, beyond the area", png_header(4097, 4096)},
        {"PNG wider than a side", png_header(16385, 1)},
        {"GIF screen 16384 x 16384", gif_screen(16384, 16384) + gif_frame(1, 1) + ";"},
        {"GIF screen beyond the area", gif_screen(4097, 4097) + gif_frame(1, 1) + ";"},
        {"GIF frame beyond the area", gif_screen(2, 2) + gif_frame(65535, 65535) + ";"},
        {"JPEG 16384 x 16384", jpeg_sized(16384, 16384)},
        {"JPEG within the side, beyond the area", jpeg_sized(4097, 4097)},
    };
    ASSERT_EQ(gif_screen(16384, 16384).size() + gif_frame(1, 1).size() + 1, 35u);
    for (const Case& c : cases) {
        Bitmap out;
        EXPECT_EQ(decode_image(c.bytes, out), k2200::RC_SIZE_MISMATCH) << c.what;
        EXPECT_TRUE(out.IsNull()) << c.what;
    }

    // At the cap a picture decodes; a GIF's later frames are never read, so a
    // damaged huge second frame changes nothing.
    Bitmap out;
    EXPECT_EQ(decode_image(gif_screen(4096, 4096) + gif_frame(1, 1) + ";", out), k2200::RC_OK);
    EXPECT_EQ(out.GetSize(), (Size{4096, 4096}));
    ASSERT_EQ(decode_image(gif_screen(2, 1) + gif_frame(1, 1) + gif_frame(65535, 65535) + ";", out), k2200::RC_OK);
    EXPECT_EQ(out.GetSize(), (Size{2, 1}));
    EXPECT_EQ(out.GetPixel(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(alpha_at(out, 1, 0), 0);
}
