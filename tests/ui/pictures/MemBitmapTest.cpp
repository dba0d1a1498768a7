#include "ui/pictures/MemBitmap.h"

#include "platform/ByteOrder.h"
#include "platform/gui/Image.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace plat;
using ui::MemBitmap;

namespace {

std::string fixture(const std::string& name) { return testsupport::TestDataPath("ui/bitmaps/" + name); }

// The pattern of tests/data/ui/bitmaps/make_bitmaps.py.
Color pattern_pixel(int x, int y) { return RGB((x * 37 + 11) % 256, (y * 53 + 7) % 256, (x * y * 19 + 101) % 256); }

Bitmap pattern_bitmap(int w, int h) {
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.SetPixel(x, y, pattern_pixel(x, y));
    return b;
}

void expect_pattern(const MemBitmap& m, int w, int h) {
    ASSERT_EQ(m.GetSize(), (Size{w, h}));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) ASSERT_EQ(m.GetPixel(x, y), pattern_pixel(x, y)) << x << "," << y;
}

// A BMP header that declares a 24-bit picture and lies about where its rows are.
std::string header_with(std::uint32_t fileSize, std::uint32_t dataOffset, std::int32_t width, std::int32_t height) {
    std::string b = "BM";
    append_le<std::uint32_t>(b, fileSize);
    append_le<std::uint32_t>(b, 0);
    append_le<std::uint32_t>(b, dataOffset);
    append_le<std::uint32_t>(b, 40);
    append_le<std::int32_t>(b, width);
    append_le<std::int32_t>(b, height);
    append_le<std::uint16_t>(b, 1);
    append_le<std::uint16_t>(b, 24);
    for (int i = 0; i < 6; ++i) append_le<std::uint32_t>(b, 0);
    return b;
}

} // namespace

TEST(MemBitmap, LoadsBothRowOrdersFromIndependentFiles) {
    for (const char* name : {"pattern_bottom_up.bmp", "pattern_top_down.bmp"}) {
        MemBitmap m;
        ASSERT_TRUE(m.LoadBmp(fixture(name))) << name;
        expect_pattern(m, 7, 5);
    }
}

TEST(MemBitmap, RefusesOtherKindsAndIsEmptyAfterwards) {
    for (const char* name :
         {"refused_8_bits.bmp", "refused_32_bits.bmp", "refused_compressed.bmp", "refused_two_planes.bmp"}) {
        MemBitmap m;
        ASSERT_TRUE(m.Create(3, 3));
        EXPECT_FALSE(m.LoadBmp(fixture(name))) << name;
        EXPECT_TRUE(m.IsEmpty()) << name;
        EXPECT_EQ(m.GetSize(), (Size{0, 0}));
    }
    // The same pictures are fine for the general decoder: the refusal is the picture's own.
    Bitmap any;
    EXPECT_EQ(load_image(fixture("refused_8_bits.bmp"), any), k2200::RC_OK);
}

TEST(MemBitmap, RefusesHeadersThatLieAboutTheirRows) {
    testsupport::TempDir dir;
    const std::string rows(3 * 4 * 2, '\x40'); // 2 rows of 3 pixels, padded to 12 bytes
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"offset below the headers", header_with(54 + 24, 10, 3, 2) + rows},
        {"offset beyond the file", header_with(54 + 24, 0x7FFFFFF0, 3, 2) + rows},
        {"rows missing", header_with(54 + 24, 54, 3, 2) + rows.substr(0, 10)},
        {"huge picture", header_with(54 + 24, 54, 100000, 100000) + rows},
        {"header cut short", header_with(54 + 24, 54, 3, 2).substr(0, 40)},
        {"empty file", ""},
    };
    for (const Case& c : cases) {
        const std::string path = dir.File("lie.bmp");
        testsupport::WriteFile(path, c.bytes);
        MemBitmap m;
        EXPECT_FALSE(m.LoadBmp(path)) << c.what;
        EXPECT_TRUE(m.IsEmpty()) << c.what;
    }
    MemBitmap m;
    EXPECT_FALSE(m.LoadBmp(dir.File("missing.bmp")));
    // The declared file size sizes nothing: below the offset or huge, the rows
    // present are read.
    for (std::uint32_t declared : {54u + 24u, 20u, 0xFFFFFFF0u}) {
        testsupport::WriteFile(dir.File("ok.bmp"), header_with(declared, 54, 3, 2) + rows);
        EXPECT_TRUE(m.LoadBmp(dir.File("ok.bmp"))) << declared;
        EXPECT_EQ(m.GetPixel(2, 1), RGB(0x40, 0x40, 0x40));
    }
}

TEST(MemBitmap, SavesWhatItLoadsAndWhatThePlatformWriterWrites) {
    testsupport::TempDir dir;
    // Our own writer's bottom-up rows read back...
    testsupport::WriteFile(dir.File("plat.bmp"), encode_bmp24(pattern_bitmap(9, 4)));
    MemBitmap m;
    ASSERT_TRUE(m.LoadBmp(dir.File("plat.bmp")));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 9; ++x) ASSERT_EQ(m.GetPixel(x, y), pattern_pixel(x, y));
    // ...and the picture's own file equals the independent fixture byte for byte.
    ASSERT_TRUE(m.LoadBmp(fixture("pattern_bottom_up.bmp")));
    ASSERT_TRUE(m.SaveBmp(dir.File("saved.bmp")));
    EXPECT_EQ(testsupport::ReadFile(dir.File("saved.bmp")), testsupport::ReadFile(fixture("pattern_bottom_up.bmp")));

    MemBitmap empty;
    EXPECT_FALSE(empty.SaveBmp(dir.File("empty.bmp")));
    EXPECT_FALSE(m.SaveBmp(dir.File("no-folder/x.bmp")));
}

TEST(MemBitmap, PixelsAndSilhouette) {
    MemBitmap m;
    EXPECT_EQ(m.GetPixel(0, 0), 0u);
    m.SetPixel(0, 0, RGB(1, 2, 3)); // ignored without a picture
    EXPECT_FALSE(m.Create(0, 5));
    EXPECT_TRUE(m.IsEmpty());
    ASSERT_TRUE(m.Create(4, 3));
    EXPECT_EQ(m.GetPixel(1, 1), RGB(0, 0, 0));
    m.SetPixel(1, 1, RGB(255, 0, 255));
    m.SetPixel(2, 1, RGB(9, 9, 9));
    m.SetPixel(4, 1, RGB(9, 9, 9)); // outside: ignored
    EXPECT_EQ(m.GetPixel(1, 1), RGB(255, 0, 255));
    EXPECT_EQ(m.GetPixel(4, 0), 0u);
    EXPECT_EQ(m.GetPixel(0, 3), 0u);
    EXPECT_EQ(m.GetPixel(-1, 0), 0u);

    m.ReplaceOtherColours(RGB(255, 0, 255), RGB(255, 255, 255));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(m.GetPixel(x, y), x == 1 && y == 1 ? RGB(255, 0, 255) : RGB(255, 255, 255));
}

TEST(MemBitmap, DrawingOperations) {
    MemBitmap m;
    ASSERT_TRUE(m.LoadBmp(fixture("pattern_bottom_up.bmp")));
    const Color key = pattern_pixel(2, 1);

    Bitmap canvas(20, 20);
    Dc dc(canvas);
    auto clear = [&] { dc.FillRect(Rect{0, 0, 20, 20}, RGB(1, 1, 1)); };

    clear();
    m.DrawAt(dc, 3, 4);
    EXPECT_EQ(dc.GetPixel(3, 4), pattern_pixel(0, 0));
    EXPECT_EQ(dc.GetPixel(9, 8), pattern_pixel(6, 4));
    EXPECT_EQ(dc.GetPixel(10, 8), RGB(1, 1, 1));

    clear();
    m.DrawTransparent(dc, 0, 0, key);
    EXPECT_EQ(dc.GetPixel(2, 1), RGB(1, 1, 1));
    EXPECT_EQ(dc.GetPixel(3, 1), pattern_pixel(3, 1));

    clear();
    m.DrawStretched(dc, Rect{0, 0, 14, 10});
    EXPECT_EQ(dc.GetPixel(13, 9), pattern_pixel(6, 4));
    EXPECT_EQ(dc.GetPixel(0, 0), pattern_pixel(0, 0));
    EXPECT_EQ(dc.GetPixel(14, 10), RGB(1, 1, 1));

    clear();
    m.DrawTransparentStretched(dc, Rect{0, 0, 14, 10}, key);
    EXPECT_EQ(dc.GetPixel(4, 2), RGB(1, 1, 1));
    EXPECT_EQ(dc.GetPixel(6, 2), pattern_pixel(3, 1));

    // The piece under (2,1)-(5,3) lands at the origin.
    clear();
    m.DrawPart(dc, Rect{2, 1, 5, 3});
    EXPECT_EQ(dc.GetPixel(0, 0), pattern_pixel(2, 1));
    EXPECT_EQ(dc.GetPixel(2, 1), pattern_pixel(4, 2));
    EXPECT_EQ(dc.GetPixel(3, 0), RGB(1, 1, 1));

    MemBitmap empty;
    clear();
    empty.DrawAt(dc, 0, 0);
    empty.DrawStretched(dc, Rect{0, 0, 20, 20});
    empty.DrawPart(dc, Rect{0, 0, 5, 5});
    EXPECT_EQ(dc.GetPixel(0, 0), RGB(1, 1, 1));
}

// One thread reloads and repaints the picture while another draws and saves it;
// run under ThreadSanitizer by scripts/sanitize.
TEST(MemBitmapThreads, ReloadWhileDrawing) {
    testsupport::TempDir dir;
    const std::string small = fixture("pattern_bottom_up.bmp");
    testsupport::WriteFile(dir.File("big.bmp"), encode_bmp24(pattern_bitmap(31, 17)));
    MemBitmap m;
    ASSERT_TRUE(m.LoadBmp(small));
    std::atomic<bool> go{false};
    std::atomic<bool> stop{false};
    std::atomic<int> loads{0};
    constexpr int kLoads = 400;
    std::thread loader([&] {
        while (!go) std::this_thread::yield();
        for (int i = 0; i < kLoads; ++i) {
            if (!m.LoadBmp(i % 2 ? small : dir.File("big.bmp"))) break;
            m.Paint([](Dc& dc) { dc.FillRect(Rect{0, 0, 2, 2}, RGB(9, 9, 9)); });
            m.SetPixel(3, 3, RGB(1, 2, 3));
            ++loads;
        }
        stop = true;
    });
    Bitmap canvas(40, 40);
    Dc dc(canvas);
    int draws = 0;
    go = true;
    while (!stop) {
        m.DrawPart(dc, Rect{1, 1, 6, 4});
        m.DrawAt(dc, 0, 0);
        m.DrawTransparentStretched(dc, Rect{0, 0, 40, 40}, RGB(9, 9, 9));
        const Size size = m.GetSize();
        EXPECT_TRUE(size == (Size{7, 5}) || size == (Size{31, 17}));
        if (++draws % 50 == 0) {
            EXPECT_TRUE(m.SaveBmp(dir.File("copy.bmp")));
        }
    }
    loader.join();
    EXPECT_EQ(loads, kLoads);
    // Whatever was saved meanwhile is a whole file of one of the two pictures.
    if (draws >= 50) {
        MemBitmap copy;
        ASSERT_TRUE(copy.LoadBmp(dir.File("copy.bmp")));
    }
}
