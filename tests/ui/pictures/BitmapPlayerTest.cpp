#include "ui/pictures/BitmapPlayer.h"

#include "platform/gui/Image.h"
#include "tests/platform_gui/window/GuiFixture.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestData.h"
#include "ui/widgets/GuiResources.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace plat;
using ui::BitmapPlayer;
using ui::MemBitmap;

namespace {

namespace fs = std::filesystem;

Bitmap solid(int w, int h, Color c) {
    Bitmap b(w, h);
    b.Fill(c);
    return b;
}

// A size folder with one frame per colour, files named in frame order.
void write_frames(const std::string& folder, int w, int h, const std::vector<Color>& colours) {
    fs::create_directories(folder);
    for (size_t i = 0; i < colours.size(); ++i)
        testsupport::WriteFile(folder + "/frame" + std::to_string(i) + ".bmp",
                               encode_bmp24(solid(w, h, colours[i])));
}

class BitmapPlayerTest : public guitest::GuiTest {
protected:
    BitmapPlayerTest() {
        parent.Create(nullptr, Rect{0, 0, 320, 240}, WS_VISIBLE);
        parent.paint = RGB(0, 0, 0);
        player.Create(parent);
    }
    Color ScreenAt(int x, int y) {
        desktop->Compose();
        return backend->Frame().GetPixel(x, y);
    }

    testsupport::TempDir dir;
    testsupport::AppLogCapture log;
    guitest::Probe parent;
    BitmapPlayer player;
};

} // namespace

TEST_F(BitmapPlayerTest, ChoosesTheTallestSizeFolderThatFits) {
    const std::string root = dir.File("anim");
    for (const char* name : {"320x240", "640x480", "800x600", "900x490x", "wide", ".700x499"})
        fs::create_directories(root + "/" + name);
    testsupport::WriteFile(root + "/500x499", "a file, not a folder");
    EXPECT_EQ(fs::path(BitmapPlayer::ChooseSizeFolder(root, 500)).filename(), "640x480");
    EXPECT_EQ(fs::path(BitmapPlayer::ChooseSizeFolder(root, 600)).filename(), "800x600");
    EXPECT_EQ(BitmapPlayer::ChooseSizeFolder(root, 100), "");

    EXPECT_FALSE(player.Load(root, 100, false));
    EXPECT_TRUE(log.Contains("Loading bitmaps ERROR path empty"));
    log.Clear();
    EXPECT_FALSE(player.Load(dir.File("missing"), 100, false));
    EXPECT_TRUE(log.Contains("Loading bitmaps ERROR FindFirstFile"));
}

TEST_F(BitmapPlayerTest, LoadsFramesDeletesThumbsAndSkipsBadFiles) {
    const std::string folder = dir.File("anim/4x3");
    write_frames(folder, 4, 3, {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)});
    testsupport::WriteFile(folder + "/ThUmBs.Db", "x");
    testsupport::WriteFile(folder + "/broken.bmp", "BM nonsense");
    testsupport::WriteFile(folder + "/.hidden.bmp", encode_bmp24(solid(4, 3, RGB(1, 1, 1))));
    ASSERT_TRUE(player.Load(dir.File("anim"), 10, false));
    EXPECT_EQ(player.FrameCount(), 3);
    EXPECT_EQ(player.GetFrameSize(), (Size{4, 3}));
    EXPECT_FALSE(fs::exists(folder + "/ThUmBs.Db"));
    EXPECT_TRUE(log.Contains("Deleting thumbs:"));
    EXPECT_TRUE(log.Contains("Loading bitmaps ERROR load from file"));
    EXPECT_FALSE(player.HasDisabledPicture());

    // Only bad files: no frames, and nothing is painted.
    const std::string bad = dir.File("bad/4x3");
    fs::create_directories(bad);
    testsupport::WriteFile(bad + "/a.bmp", "no picture");
    EXPECT_FALSE(player.Load(dir.File("bad"), 10, false));
    EXPECT_TRUE(log.Contains("Loading bitmaps ERROR no bitmaps"));
    player.MoveTo(10, 10);
    player.MoveWindow(MakeRect(10, 10, 4, 3));
    EXPECT_EQ(ScreenAt(11, 11), RGB(0, 0, 0));
}

TEST_F(BitmapPlayerTest, PlaysForwardsAndBackwardsOnTheClock) {
    write_frames(dir.File("anim/4x3"), 4, 3, {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)});
    ASSERT_TRUE(player.Load(dir.File("anim"), 10, false));
    player.MoveBottomRightTo(24, 23);
    EXPECT_EQ(player.GetWindowRect(), (Rect{20, 20, 24, 23}));
    EXPECT_EQ(ScreenAt(20, 20), RGB(255, 0, 0));

    backend->SetAutoAdvance(false);
    player.Play(true, 100);
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_EQ(player.TimerPeriod(), 100u);
    backend->AdvanceClock(100);
    desktop->PumpMessages();
    EXPECT_EQ(player.CurrentFrame(), 2); // backwards from frame 0 wraps to the last
    EXPECT_EQ(ScreenAt(21, 21), RGB(0, 0, 255));
    backend->AdvanceClock(100);
    desktop->PumpMessages();
    EXPECT_EQ(player.CurrentFrame(), 1);

    player.Play(false, 10, 90); // 90 ms over 3 frames: 10 × 30
    EXPECT_EQ(player.TimerPeriod(), 300u);
    EXPECT_EQ(player.CurrentFrame(), 0);
    backend->AdvanceClock(300);
    desktop->PumpMessages();
    EXPECT_EQ(player.CurrentFrame(), 1);

    // A total shorter than the frame count keeps the interval instead of a period of 0.
    player.Play(false, 40, 2);
    EXPECT_EQ(player.TimerPeriod(), 40u);
    backend->AdvanceClock(40);
    desktop->PumpMessages();
    EXPECT_EQ(player.CurrentFrame(), 1);

    player.Stop();
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(player.CurrentFrame(), 0);
    backend->AdvanceClock(1000);
    desktop->PumpMessages();
    EXPECT_EQ(player.CurrentFrame(), 0);

    // A disabled player does not start.
    player.EnableWindow(false);
    player.Play(false, 10);
    EXPECT_FALSE(player.IsPlaying());
}

TEST_F(BitmapPlayerTest, DisabledPictureIsTheBlurOfTheScript) {
    // The blur of a picture against make_bitmaps.py's own computation.
    MemBitmap source, expected, blurred;
    ASSERT_TRUE(source.LoadBmp(testsupport::TestDataPath("ui/bitmaps/blur_source.bmp")));
    ASSERT_TRUE(expected.LoadBmp(testsupport::TestDataPath("ui/bitmaps/blur_expected.bmp")));
    BitmapPlayer::MakeBlurred(source, blurred);
    ASSERT_EQ(blurred.GetSize(), expected.GetSize());
    for (int y = 0; y < expected.GetSize().cy; ++y)
        for (int x = 0; x < expected.GetSize().cx; ++x)
            ASSERT_EQ(blurred.GetPixel(x, y), expected.GetPixel(x, y)) << x << "," << y;

    // A white frame becomes uniformly grey 230, and a disabled player shows it.
    write_frames(dir.File("anim/6x5"), 6, 5, {RGB(255, 255, 255), RGB(255, 0, 0)});
    ASSERT_TRUE(player.Load(dir.File("anim"), 10, true));
    ASSERT_TRUE(player.HasDisabledPicture());
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) ASSERT_EQ(player.DisabledPicture().GetPixel(x, y), RGB(230, 230, 230));
    player.MoveTo(30, 30);
    EXPECT_EQ(ScreenAt(31, 31), RGB(255, 255, 255));
    player.EnableWindow(false);
    EXPECT_EQ(ScreenAt(31, 31), RGB(230, 230, 230));
}

TEST_F(BitmapPlayerTest, BitmapWindowStretchesItsPictureOverTheLooksBackground) {
    GuiResources& res = GuiResources::Global();
    const Brush saved = res.brLook[15];
    res.brLook[15] = SolidBrush(RGB(1, 2, 3));
    ui::BmpWnd window;
    ASSERT_TRUE(window.Create(&parent, Rect{100, 100, 140, 120}, WS_CHILD | WS_VISIBLE));
    ASSERT_TRUE(window.Picture().Create(2, 1));
    window.Picture().SetPixel(0, 0, RGB(255, 0, 0));
    window.Picture().SetPixel(1, 0, ui::BmpWnd::kTransparent);
    window.Invalidate();
    EXPECT_EQ(ScreenAt(105, 110), RGB(255, 0, 0));
    EXPECT_EQ(ScreenAt(135, 110), RGB(1, 2, 3));
    res.brLook[15] = saved;
}
