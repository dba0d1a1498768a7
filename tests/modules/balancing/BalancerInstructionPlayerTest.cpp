/*
 * Covers how instruction pictures are chosen and played: first the pure mapping from settings and
 * step to a folder, then the player and the base picture on real windows. The fixture writes small
 * bitmap frames into a temporary tree, and Show picks the folder for a step, using "none" when
 * that folder is missing. Start sets the frame timer going only if there is something to play. The
 * base picture is stricter than the player and hides itself instead of showing "none".
 */
#include "modules/balancing/BalancerInstructionPlayer.h"
#include "modules/balancing/BalancerBasePicture.h"

#include <filesystem>
#include <string>
#include <vector>

#include "core/balancer/BalancerSettings.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Image.h"
#include "tests/platform_gui/window/GuiFixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using k2200::BalancerInstructionPlayer;
using k2200::BalancerPictureStep;
using k2200::BalancerSettings;

// Sets just the three values that the expected folders vary with; the other settings keep their
// defaults.
BalancerSettings Settings(uint32_t kind, uint32_t side, uint32_t mode) {
    BalancerSettings s;
    s.kind = kind;
    s.option1 = side;
    s.settingA = mode;
    return s;
}

TEST(BalancerPictureFolder, ByRotorSideAndStep) {
    // Plane numbers in a step count from 0, folder names from 1. With the last flag set, a third
    // value of -1 leads to "correction", while 0 or more names the trial plane. That flag also
    // adds a last folder, "movie" for mode 1 and "anim" for mode 2.
    const BalancerPictureStep base{true, 0, 0, false, false};
    const BalancerPictureStep init2{false, 1, 0, true, false};
    const BalancerPictureStep correction{false, 0, -1, false, true};
    const BalancerPictureStep trial1{false, 0, 0, false, false};
    const BalancerPictureStep trial2{false, 1, 1, false, true};
    // Folder numbers don't simply follow the kind: 0 to 3 give 01 to 04, but 6 gives 05. Kinds 4,
    // 5 and 7 have no pictures and end in "none".
    struct Case {
        uint32_t kind, side, mode;
        BalancerPictureStep step;
        const char* folder;
        bool none;
    } cases[] = {
        {0, 0, 1, base, "r/01/right/base", false},
        {1, 1, 1, base, "r/02/left/base", false},
        // Only the rotor pictures 0, 1 and 6 have a side of view.
        {2, 0, 1, base, "r/03/left/base", false},
        {3, 0, 1, init2, "r/04/left/plane2/init", false},
        {6, 0, 1, correction, "r/05/right/plane1/correction/movie", false},
        {6, 0, 2, correction, "r/05/right/plane1/correction/anim", false},
        {0, 0, 1, trial1, "r/01/right/plane1/trial/plane1", false},
        {2, 1, 2, trial2, "r/03/left/plane2/trial/plane2/anim", false},
        {4, 0, 1, trial1, "r/none", true},
        {5, 0, 1, base, "r/none", true},
        {7, 0, 1, base, "r/none", true},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected value, so the function has to write the flag in
        // both cases.
        bool none = !c.none;
        EXPECT_EQ(k2200::BalancerPictureFolder("r", Settings(c.kind, c.side, c.mode), c.step, &none),
                  fs::path(c.folder).string())
            << c.folder;
        EXPECT_EQ(none, c.none) << c.folder;
    }
}

class BalancerInstructionPlayerTest : public guitest::GuiTest {
protected:
    BalancerInstructionPlayerTest() {
        // The parent window has to exist before the player can be created in it, and the root is
        // set before the first Show.
        parent.Create(nullptr, plat::Rect{0, 0, 320, 240}, plat::WS_VISIBLE);
        player.Create(parent);
        player.SetRoot(dir.File("balancer"));
    }
    // A picture folder with n frames of 8 x 6 pixels.
    void Frames(const std::string& folder, int n, plat::Color colour) {
        // Frames sit in a subfolder named after their size. Numbering from 100 gives names of
        // equal length, so sorting by name keeps the frame order; counting from 0 would put f10
        // before f2.
        const std::string size = dir.File("balancer/" + folder + "/8x6");
        fs::create_directories(size);
        plat::Bitmap b(8, 6);
        b.Fill(colour);
        for (int i = 0; i < n; ++i)
            testsupport::WriteFile(size + "/f" + std::to_string(100 + i) + ".bmp", plat::encode_bmp24(b));
    }

    // Members are destroyed in reverse order: the player goes first, then its parent window, then
    // the picture files.
    testsupport::TempDir dir;
    guitest::Probe parent;
    BalancerInstructionPlayer player;
};

TEST_F(BalancerInstructionPlayerTest, PlaysTheStepsFolderOrNone) {
    Frames("01/right/plane1/init", 3, plat::RGB(255, 0, 0));
    Frames("none", 1, plat::RGB(0, 0, 255));
    const BalancerSettings s = Settings(0, 0, 1);

    EXPECT_TRUE(player.Show(10, s, {false, 0, 0, true, false}));
    EXPECT_EQ(player.Folder(), dir.File("balancer/01/right/plane1/init"));
    EXPECT_EQ(player.FrameCount(), 3);
    EXPECT_FALSE(player.HasNoPictures());
    EXPECT_FALSE(player.PlaysNone());

    // The trial folder is missing: "none" plays.
    EXPECT_TRUE(player.Show(10, s, {false, 0, 0, false, false}));
    EXPECT_EQ(player.Folder(), dir.File("balancer/none"));
    EXPECT_EQ(player.FrameCount(), 1);
    EXPECT_TRUE(player.PlaysNone());

    // A rotor picture without pictures plays "none" and says so.
    EXPECT_TRUE(player.Show(10, Settings(4, 0, 1), {true, 0, 0, false, false}));
    EXPECT_TRUE(player.HasNoPictures());
    // One frame from "none" is loaded, yet Start must not play it, because this kind of rotor has
    // no pictures of its own.
    player.Start(false);
    EXPECT_FALSE(player.IsPlaying());
}

TEST_F(BalancerInstructionPlayerTest, NothingAtAllShowsNothing) {
    EXPECT_FALSE(player.Show(10, Settings(0, 0, 1), {true, 0, 0, false, false}));
    EXPECT_TRUE(player.HasNoPictures());
    player.Start(true);
    EXPECT_FALSE(player.IsPlaying());
}

// 100 ms times 14 / n whole; beyond 14 frames that is 0 and 100 ms holds.
TEST_F(BalancerInstructionPlayerTest, FrameIntervalByPictureCount) {
    // The division drops the remainder: for 5 frames 14 / 5 is 2, giving 200 ms, and for 8 frames
    // it is 1, giving 100 ms.
    struct Case {
        int frames;
        unsigned period;
    } cases[] = {{1, 1400}, {2, 700}, {5, 200}, {7, 200}, {8, 100}, {14, 100}, {15, 100}, {30, 100}};
    const BalancerSettings s = Settings(0, 0, 1);
    for (const Case& c : cases) {
        // Removing the old frames keeps the count exact even if the cases are put in another
        // order.
        fs::remove_all(dir.File("balancer/01/right/base"));
        Frames("01/right/base", c.frames, plat::RGB(0, 255, 0));
        // A player of its own: the folder is loaded afresh.
        BalancerInstructionPlayer each;
        each.Create(parent);
        each.SetRoot(dir.File("balancer"));
        ASSERT_TRUE(each.Show(10, s, {true, 0, 0, false, false})) << c.frames;
        ASSERT_EQ(each.FrameCount(), c.frames);
        // The argument alternates between even and odd frame counts; the period must not depend on
        // it.
        each.Start(c.frames % 2 == 0);
        EXPECT_TRUE(each.IsPlaying()) << c.frames;
        EXPECT_EQ(each.TimerPeriod(), c.period) << c.frames;
    }
}

// The basic dialog's picture: the "base" frames at the bottom right of its
// area, hidden until shown; nothing to show for a rotor picture without
// pictures (even when "none" has frames) or a tree without frames.
TEST_F(BalancerInstructionPlayerTest, BasePictureOfTheArrangement) {
    Frames("02/left/base", 2, plat::RGB(255, 0, 255));
    Frames("none", 1, plat::RGB(0, 0, 255));
    k2200::BalancerBasePicture picture(dir.File("balancer"));
    // Before its window exists there is nothing to show.
    picture.Redraw(Settings(1, 1, 1));
    EXPECT_TRUE(picture.NothingToShow());
    picture.Create(parent, plat::Rect{10, 20, 210, 220});
    const plat::Window& window = picture.Player();

    picture.Redraw(Settings(1, 1, 1));
    EXPECT_FALSE(picture.NothingToShow());
    EXPECT_EQ(picture.Player().Folder(), dir.File("balancer/02/left/base"));
    // The 8 x 6 frame sits in the lower right corner of the area: 210 - 8 is 202 and 220 - 6 is
    // 214.
    EXPECT_EQ(window.GetWindowRect(), (plat::Rect{202, 214, 210, 220}));
    EXPECT_FALSE(window.IsWindowVisible()) << "shown only when the dialog says so";
    // Playing and visibility are separate: the animation already runs while the window is still
    // hidden.
    EXPECT_TRUE(picture.Player().IsPlaying());
    picture.Show(true);
    EXPECT_TRUE(window.IsWindowVisible());

    // In both cases "none" holds a frame, so the player by itself would have something to show.
    // The base picture must still stay hidden.
    struct Case {
        const char* what;
        BalancerSettings settings;
    } hidden[] = {
        {"one plane, undefined: the \"none\" folder", Settings(4, 0, 1)},
        {"other side of view: its folder is missing", Settings(1, 0, 1)},
    };
    for (const Case& c : hidden) {
        SCOPED_TRACE(c.what);
        picture.Redraw(c.settings);
        EXPECT_TRUE(picture.NothingToShow());
        EXPECT_FALSE(window.IsWindowVisible());
        // Asking for the picture must not bring it up while there is nothing to show.
        picture.Show(true);
        EXPECT_FALSE(window.IsWindowVisible());
        EXPECT_FALSE(picture.Player().IsPlaying());
    }
    // Back to a folder with frames; Show(false) hides it.
    picture.Redraw(Settings(1, 1, 1));
    picture.Show(true);
    EXPECT_TRUE(window.IsWindowVisible());
    picture.Show(false);
    EXPECT_FALSE(window.IsWindowVisible());

    // No "none" folder either: nothing at all.
    fs::remove_all(dir.File("balancer/none"));
    picture.Redraw(Settings(2, 0, 1));
    EXPECT_TRUE(picture.NothingToShow());
}

} // namespace
