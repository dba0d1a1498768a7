/*
 * Draws pictures onto a small white canvas and reads single pixels back to check how picture files
 * are found, loaded and painted. A 4 x 2 arrow is written to a temporary folder as a bitmap or
 * PNG, and the metafile comes from the test data; the resulting PictureFile goes to a Picture or a
 * ButtonIcon. The arrow's two ends differ in colour, so one pixel tells a mirrored drawing from a
 * plain one. The canvas keeps earlier output, so it is wiped to white between checks that could
 * mistake old pixels for new ones.
 */
#include "ui/pictures/ButtonIcon.h"
#include "ui/pictures/Picture.h"

#include "platform/gui/Image.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

using namespace plat;
using ui::ButtonIcon;
using ui::Picture;

namespace {

constexpr Color kMagenta = RGB(255, 0, 255);
constexpr Color kRed = RGB(255, 0, 0);
constexpr Color kGrey = RGB(40, 40, 40);
// The arrow has no white pixel, so white read back after drawing it means that the canvas was left
// untouched there.
constexpr Color kWhite = RGB(255, 255, 255);

// A 4 x 2 arrow: a red column at the left end, magenta holes in the second column.
Bitmap arrow() {
    Bitmap b(4, 2);
    b.Fill(kGrey);
    b.SetPixel(0, 0, kRed);
    b.SetPixel(0, 1, kRed);
    b.SetPixel(1, 0, kMagenta);
    b.SetPixel(1, 1, kMagenta);
    return b;
}

class PictureTest : public ::testing::Test {
protected:
    PictureTest() : canvas(40, 40), dc(canvas) { Clear(); }
    void Clear() { dc.FillRect(Rect{0, 0, 40, 40}, kWhite); }
    // The kind is not set by hand: Find derives it from the extension just written. A failed
    // search is reported, but the helper still returns its PictureFile because EXPECT_TRUE does
    // not stop the test.
    PictureFile Write(const std::string& name, const std::string& ext, const std::string& bytes) {
        testsupport::WriteFile(dir.File(name + ext), bytes);
        PictureFile f;
        EXPECT_TRUE(f.Find(dir.Path().string(), name));
        return f;
    }
    // The kind is filled in directly, 2 for ".png" and 0 otherwise, the numbers that the search
    // test expects from Find. An extension other than ".png" gets BMP bytes.
    PictureFile Arrow(const std::string& ext) {
        const std::string path = dir.File("arrow" + ext);
        if (ext == ".png")
            EXPECT_EQ(save_png(arrow(), path), k2200::RC_OK);
        else
            testsupport::WriteFile(path, encode_bmp24(arrow()));
        return PictureFile{ext == ".png" ? 2 : 0, path};
    }
    PictureFile Metafile() {
        return PictureFile{PictureFile::kEmf, testsupport::TestDataPath("ui/pictures/left_half_red.emf")};
    }

    testsupport::TempDir dir;
    testsupport::AppLogCapture log;
    // Must stay declared above dc: members are constructed in declaration order, and dc is built
    // on this bitmap.
    Bitmap canvas;
    Dc dc;
};

} // namespace

TEST_F(PictureTest, FindTriesTheExtensionsInOrder) {
    // Two files share the name "a" and two share "b", so the result shows the priority: .bmp
    // before .png before .gif. The preferred file is written last in both pairs, so the order of
    // writing cannot explain the result.
    testsupport::WriteFile(dir.File("a.gif"), "x");
    testsupport::WriteFile(dir.File("a.png"), "x");
    testsupport::WriteFile(dir.File("b.png"), "x");
    testsupport::WriteFile(dir.File("b.bmp"), "x");
    testsupport::WriteFile(dir.File("c.jpeg"), "x");
    struct Case {
        const char* name;
        int kind;
        const char* ext;
    };
    for (const Case& c : {Case{"a", 2, ".png"}, Case{"b", 0, ".bmp"}, Case{"c", 4, ".jpeg"}}) {
        PictureFile f;
        EXPECT_TRUE(f.Find(dir.Path().string(), c.name));
        EXPECT_EQ(f.kind, c.kind) << c.name;
        EXPECT_EQ(f.path, dir.File(std::string(c.name) + c.ext));
    }
    PictureFile none;
    // A fresh PictureFile already has kind 0, which is also the number for a bitmap. A search that
    // fails therefore has to set kNone to be told apart.
    EXPECT_EQ(none.kind, 0);
    EXPECT_FALSE(none.Find(dir.Path().string(), "missing"));
    EXPECT_EQ(none.kind, PictureFile::kNone);
    EXPECT_EQ(none.path, "");
    Picture p;
    // A file that was not found and a null pointer are refused silently, unlike a file that exists
    // but cannot be decoded, which is logged.
    EXPECT_FALSE(p.Load(&none));
    EXPECT_FALSE(p.Load(nullptr));
    EXPECT_FALSE(log.Contains("Error loading picture"));
}

TEST_F(PictureTest, FailedLoadIsLoggedAndEmpty) {
    Picture p;
    const PictureFile emf = Metafile();
    // A good picture goes in first, so that IsEmpty after the failed load proves the old picture
    // was dropped.
    ASSERT_TRUE(p.Load(&emf));
    const PictureFile broken = Write("broken", ".png", "not a picture");
    EXPECT_FALSE(p.Load(&broken));
    EXPECT_TRUE(p.IsEmpty());
    EXPECT_TRUE(log.Contains("Error loading picture " + broken.path));
    // The same unreadable bytes are now labelled as a metafile, which sends them down the metafile
    // path too.
    const PictureFile brokenEmf{PictureFile::kEmf, broken.path};
    EXPECT_FALSE(p.Load(&brokenEmf));
    EXPECT_TRUE(p.IsEmpty());
    p.DrawStretched(dc, Rect{0, 0, 40, 40});
    EXPECT_EQ(dc.GetPixel(1, 1), kWhite);
}

TEST_F(PictureTest, BitmapsLeaveTheKeyColourOut) {
    Picture p;
    const PictureFile bmp = Arrow(".bmp");
    ASSERT_TRUE(p.Load(&bmp));
    EXPECT_TRUE(p.IsColourKeyed());
    EXPECT_EQ(p.GetWidth(), 4);
    EXPECT_EQ(p.GetHeight(), 2);

    // Doubling 4 x 2 to 8 x 4 turns a source pixel into a 2 x 2 block. Source column 1, the key
    // colour, covers x 2 and 3 and stays white; x 7 comes from column 3. The right edge is
    // exclusive, so x 8 is untouched.
    p.Draw(dc, Rect{0, 0, 8, 4}, kMagenta);
    EXPECT_EQ(dc.GetPixel(0, 0), kRed);
    EXPECT_EQ(dc.GetPixel(2, 1), kWhite); // the magenta column stays out
    EXPECT_EQ(dc.GetPixel(3, 3), kWhite);
    EXPECT_EQ(dc.GetPixel(7, 3), kGrey);
    EXPECT_EQ(dc.GetPixel(8, 0), kWhite);

    Clear();
    // No key colour is passed here, so the magenta column is painted like the rest.
    p.DrawStretched(dc, Rect{0, 0, 4, 2});
    EXPECT_EQ(dc.GetPixel(1, 1), kMagenta);

    Clear();
    // Mirroring shows source column 3 - x at x: red column 0 lands at 3 and the key column 1 at 2.
    p.Draw(dc, Rect{0, 0, 4, 2}, kMagenta, true); // mirrored: red on the right
    EXPECT_EQ(dc.GetPixel(3, 0), kRed);
    EXPECT_EQ(dc.GetPixel(2, 0), kWhite);
    EXPECT_EQ(dc.GetPixel(0, 0), kGrey);

    Clear();
    // Drawn at its own size: (6, 7) is source pixel (1, 1), and x 9 = 5 + 4 is the first column
    // past the picture.
    p.DrawAt(dc, 5, 6);
    EXPECT_EQ(dc.GetPixel(5, 6), kRed);
    EXPECT_EQ(dc.GetPixel(6, 7), kMagenta);
    EXPECT_EQ(dc.GetPixel(9, 6), kWhite);

    // Other kinds draw every pixel, the key colour too.
    const PictureFile png = Arrow(".png");
    ASSERT_TRUE(p.Load(&png));
    EXPECT_FALSE(p.IsColourKeyed());
    Clear();
    p.Draw(dc, Rect{0, 0, 4, 2}, kMagenta);
    EXPECT_EQ(dc.GetPixel(1, 0), kMagenta);

    p.Clear();
    Clear();
    p.Draw(dc, Rect{0, 0, 4, 2}, kMagenta);
    p.DrawAt(dc, 0, 0);
    EXPECT_EQ(dc.GetPixel(0, 0), kWhite);
    // -1 is also what a loaded metafile reports, so the width alone does not tell an empty picture
    // from a metafile.
    EXPECT_EQ(p.GetWidth(), -1);
}

TEST_F(PictureTest, MetafilesArePlayedIntoTheRectangle) {
    Picture p;
    const PictureFile emf = Metafile();
    ASSERT_TRUE(p.Load(&emf));
    EXPECT_TRUE(p.IsMetafile());
    EXPECT_EQ(p.GetWidth(), -1);
    EXPECT_EQ(p.GetHeight(), -1);
    // A metafile has no pixel size of its own, so drawing at a point without a rectangle paints
    // nothing.
    p.DrawAt(dc, 0, 0);
    EXPECT_EQ(dc.GetPixel(10, 10), kWhite);

    p.Draw(dc, Rect{0, 0, 40, 20}, kMagenta);
    EXPECT_EQ(dc.GetPixel(10, 10), kRed);
    EXPECT_EQ(dc.GetPixel(30, 10), kWhite);
    Clear();
    p.DrawStretched(dc, Rect{0, 0, 40, 20}, true);
    EXPECT_EQ(dc.GetPixel(10, 10), kWhite);
    EXPECT_EQ(dc.GetPixel(30, 10), kRed);
}

TEST_F(PictureTest, ButtonIconRendersOnceAndDrawsByMode) {
    const Brush background = SolidBrush(RGB(0, 0, 128));
    ButtonIcon icon;
    PictureFile missing{0, dir.File("missing.bmp")};
    EXPECT_FALSE(icon.Load(missing, 10, 10, background, false, kMagenta));
    EXPECT_TRUE(icon.IsEmpty());
    // An empty icon does not even paint the background brush: the pixel stays white.
    icon.Draw(dc, Rect{0, 0, 10, 10}, false, background);
    EXPECT_EQ(dc.GetPixel(1, 1), kWhite);

    // A bitmap keeps its own size; its key pixels show the background.
    ASSERT_TRUE(icon.Load(Arrow(".bmp"), 30, 30, background, false, kMagenta));
    EXPECT_EQ(icon.Width(), 4);
    EXPECT_EQ(icon.Height(), 2);
    // The key colour is replaced while loading, with the brush given to Load, which is why Draw
    // takes no key colour.
    EXPECT_EQ(icon.Image().GetPixel(1, 0), RGB(0, 0, 128));
    EXPECT_EQ(icon.Image().GetPixel(0, 0), kRed);

    // A mirrored arrow points the other way.
    ButtonIcon mirrored;
    ASSERT_TRUE(mirrored.Load(Arrow(".bmp"), 30, 30, background, true, kMagenta));
    EXPECT_EQ(mirrored.Image().GetPixel(3, 0), kRed);
    EXPECT_EQ(mirrored.Image().GetPixel(2, 1), RGB(0, 0, 128));
    EXPECT_EQ(mirrored.Image().GetPixel(0, 0), kGrey);

    // Same size: copied. Other size: stretched, or centred on the button background.
    icon.Draw(dc, Rect{2, 2, 6, 4}, true, background);
    EXPECT_EQ(dc.GetPixel(2, 2), kRed);
    Clear();
    // With false the icon is stretched to twice its size, so (1, 3) comes from source (0, 1) and
    // (7, 3) from (3, 1).
    icon.Draw(dc, Rect{0, 0, 8, 4}, false, SolidBrush(kWhite));
    EXPECT_EQ(dc.GetPixel(1, 3), kRed);
    EXPECT_EQ(dc.GetPixel(7, 3), kGrey);
    Clear();
    icon.Draw(dc, Rect{10, 10, 21, 17}, true, SolidBrush(RGB(0, 99, 0)));
    EXPECT_EQ(dc.GetPixel(10, 10), RGB(0, 99, 0));
    EXPECT_EQ(dc.GetPixel(20, 16), RGB(0, 99, 0));
    // x = (10 + 21) / 2 - 4 / 2 = 13, y = (10 + 17) / 2 - 2 / 2 = 12
    EXPECT_EQ(dc.GetPixel(13, 12), kRed);
    EXPECT_EQ(dc.GetPixel(12, 12), RGB(0, 99, 0));
    // The centred icon covers x 13 to 16 and y 12 to 13, so this is its last pixel, and x 17 shows
    // the brush again.
    EXPECT_EQ(dc.GetPixel(16, 13), kGrey);
    EXPECT_EQ(dc.GetPixel(17, 13), RGB(0, 99, 0));

    // A metafile takes the requested size.
    ButtonIcon vector;
    ASSERT_TRUE(vector.Load(Metafile(), 20, 10, background, false, kMagenta));
    EXPECT_EQ(vector.Width(), 20);
    EXPECT_EQ(vector.Height(), 10);
    EXPECT_EQ(vector.Image().GetPixel(5, 5), kRed);
    vector.Release();
    EXPECT_TRUE(vector.IsEmpty());
}
