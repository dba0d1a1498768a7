// The image window: fitting pictures written by the platform's encoders,
// the title line, the error text of a file that is no picture, swipes.
#include "graphs/panels/ImageWnd.h"

#include "platform/gui/Image.h"
#include "platform/gui/Messages.h"
#include "tests/graphs/panels/PanelFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestData.h"
#include "ui/text/TextExtent.h"
#include "ui/widgets/GuiResources.h"

#include <gtest/gtest.h>

using paneltest::CountColour;
using plat::Rect;

namespace {

// Drives ImageWnd with real picture files and mouse button messages, and checks the outcome by its
// rectangles, error text and back buffer pixels. Each test makes the window as a child of the
// fixture's top window, then loads a file written into the temporary folder or taken from the test
// data. The gallery double only counts the calls for a neighbour picture, so a swipe shows as a
// changed counter.
class Gallery : public ImageWnd::IGalery {
public:
    int previous = 0, next = 0;
    void ShowPrevious() override { ++previous; }
    void ShowNext() override { ++next; }
};

class ImageWndTest : public paneltest::PanelTest {
protected:
    // The ending of the name picks the encoder: ".png" writes a PNG, everything else a BMP. The
    // length test comes first because size() - 4 would wrap for a shorter name.
    std::string Picture(const std::string& name, int w, int h, plat::Color c) {
        plat::Bitmap b(w, h);
        b.Fill(c);
        const std::string path = dir.File(name);
        const bool png = name.size() > 4 && name.substr(name.size() - 4) == ".png";
        EXPECT_EQ(png ? plat::save_png(b, path) : plat::save_bmp(b, path), k2200::RC_OK);
        return path;
    }
    testsupport::TempDir dir;
    const plat::Color red = plat::RGB(220, 20, 20);
};

} // namespace

TEST_F(ImageWndTest, PicturesAreFittedIntoTheArea) {
    const std::string png = Picture("wide.png", 100, 50, red);
    const std::string bmp = Picture("wide.bmp", 100, 50, red);
    // A 100 x 50 picture in 400 x 400 grows by min(4, 8) = 4 to 400 x 200, so its top is (400 -
    // 200) / 2 = 100. Without enlarging it keeps its size, centred at (150, 175) or set against
    // the bottom right corner at (300, 350).
    const struct {
        std::string path;
        bool enlarge, corner;
        Rect drawn;
    } cases[] = {
        {png, true, false, {0, 100, 400, 300}},
        {bmp, true, false, {0, 100, 400, 300}},
        {png, false, false, {150, 175, 250, 225}},
        {png, false, true, {300, 350, 400, 400}},
    };
    for (const auto& c : cases) {
        ImageWnd w;
        w.enlarge = c.enlarge;
        w.alignToCorner = c.corner;
        ASSERT_TRUE(w.CreateChild(&top, {0, 0, 400, 400}, 1));
        // An explicit empty title leaves no title line, so the picture area is the whole window.
        ASSERT_TRUE(w.Load(c.path, ""));
        EXPECT_EQ(w.PictureArea(), (Rect{0, 0, 400, 400}));
        EXPECT_EQ(w.DrawnRect(), c.drawn) << c.path;
        const plat::Bitmap& b = w.BackBuffer();
        // Probed a few pixels inside the edges, which the stretch blends.
        EXPECT_EQ(b.GetPixel(c.drawn.left + 3, c.drawn.top + 3), red);
        EXPECT_EQ(b.GetPixel(c.drawn.right - 4, c.drawn.bottom - 4), red);
        EXPECT_NE(b.GetPixel(c.drawn.left + 3, c.drawn.top - 3), red);
        if (c.enlarge) Keep(w, "image_fitted");
        w.Destroy();
    }
}

TEST_F(ImageWndTest, TitleLineTakesOneFontHeight) {
    ImageWnd w;
    ASSERT_TRUE(w.CreateChild(&top, {0, 0, 300, 200}, 1));
    const std::string path = Picture("square.png", 20, 20, red);
    ASSERT_TRUE(w.Load(path));
    EXPECT_EQ(w.Title(), dir.Path().string());
    const int h = utils::GetFontHeight(GuiResources::Global().fontNormal);
    EXPECT_EQ(w.PictureArea(), (Rect{0, h, 300, 200}));
    // The area is wider than high, so the enlarged square is limited by the height and its top
    // touches the title line.
    EXPECT_EQ(w.DrawnRect().top, h);
}

TEST_F(ImageWndTest, AFileThatIsNoPictureShowsItsErrorText) {
    ImageWnd w;
    ASSERT_TRUE(w.CreateChild(&top, {0, 0, 300, 200}, 1));
    const std::string path = dir.File("notes.png");
    testsupport::WriteFile(path, "this is no picture");
    EXPECT_FALSE(w.Load(path, "Notes"));
    EXPECT_FALSE(w.HasPicture());
    EXPECT_FALSE(w.ErrorText().empty());
    EXPECT_TRUE(w.DrawnRect().IsEmpty());
    // The error text is drawn inside the picture area, so its colour is counted there.
    EXPECT_GT(CountColour(w.BackBuffer(), w.PictureArea(), GuiResources::Global().colTextSelected), 10);
    Keep(w, "image_error");
    EXPECT_FALSE(w.Load(dir.File("missing.bmp"), ""));
    EXPECT_FALSE(w.ErrorText().empty());
    // A good picture clears the error.
    EXPECT_TRUE(w.Load(Picture("ok.bmp", 10, 10, red), ""));
    EXPECT_TRUE(w.ErrorText().empty());
}

TEST_F(ImageWndTest, FitRectPlacesTheWindowAtThePicturesAspect) {
    ImageWnd w;
    ASSERT_TRUE(w.CreateChild(&top, {0, 0, 50, 50}, 1));
    // The fit rectangle is only remembered until a picture gives the aspect. The later Load then
    // moves the window itself: 100 x 50 becomes 400 x 200, centred from y = 100.
    w.SetFitRect({0, 0, 400, 400});
    EXPECT_EQ(w.GetWindowRect(), (Rect{0, 0, 50, 50})); // no picture yet
    ASSERT_TRUE(w.Load(Picture("wide.png", 100, 50, red), ""));
    EXPECT_EQ(w.GetWindowRect(), (Rect{0, 100, 400, 300}));
}

TEST_F(ImageWndTest, SwipesAskTheGalleryForNeighbours) {
    ImageWnd w;
    Gallery g;
    ASSERT_TRUE(w.CreateChild(&top, {0, 0, 300, 200}, 1));
    auto swipe = [&](int from, int to) {
        w.SendMessage(plat::WM_LBUTTONDOWN, 0, plat::MAKELPARAM(from, 50));
        w.SendMessage(plat::WM_LBUTTONUP, 0, plat::MAKELPARAM(to, 50));
    };
    swipe(200, 100); // no gallery: nothing
    w.SetGallery(&g);
    // The counters add up from row to row. A drag to the left asks for the next picture, one to
    // the right for the previous; 10 pixels either way do nothing, and 11 to the left are enough.
    const struct {
        int from, to, previous, next;
    } cases[] = {{200, 100, 0, 1}, {100, 200, 1, 1}, {100, 110, 1, 1}, {100, 90, 1, 1}, {100, 89, 1, 2}};
    for (const auto& c : cases) {
        swipe(c.from, c.to);
        EXPECT_EQ(g.previous, c.previous) << c.from << "->" << c.to;
        EXPECT_EQ(g.next, c.next) << c.from << "->" << c.to;
    }
}

TEST_F(ImageWndTest, CommittedJpegIsFittedWithItsColours) {
    ImageWnd w;
    ASSERT_TRUE(w.CreateChild(&top, {0, 0, 320, 320}, 1));
    ASSERT_TRUE(w.Load(testsupport::TestDataPath("graphs/panels/halves.jpg"), ""));
    // The factor is 320 / 64 = 5, which gives 320 x 160 and a top of (320 - 160) / 2 = 80.
    EXPECT_EQ(w.DrawnRect(), (Rect{0, 80, 320, 240})); // 64 x 32 doubled and more
    const plat::Bitmap& b = w.BackBuffer();
    // JPEG is lossy, so each 8-bit channel may differ by up to 12. The casts to int keep the
    // difference signed.
    auto near = [](plat::Color a, plat::Color e) {
        for (int s = 0; s < 24; s += 8)
            if (std::abs(static_cast<int>((a >> s) & 0xFF) - static_cast<int>((e >> s) & 0xFF)) > 12) return false;
        return true;
    };
    EXPECT_TRUE(near(b.GetPixel(40, 160), plat::RGB(220, 20, 20)));
    EXPECT_TRUE(near(b.GetPixel(280, 160), plat::RGB(20, 20, 220)));
}
