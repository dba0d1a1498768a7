// The bearing, belt and gearbox pages show the pictures the installation
// ships: the program's picture folder is the installation data's, each page
// runs in its host dialog at two work-area sizes, and the screen frame is
// probed inside the page's image box: the picture is there, centred, with
// its aspect kept, at the scale its page asks for (the belt enlarged to fill
// the box, the others at their own size unless too large) on the page's own
// background. The frames are kept as PNGs in the folder K2200_CALC_PNGS
// names, when set.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "modules/calculators/BearingsLayer.h"
#include "modules/calculators/BeltLayer.h"
#include "modules/calculators/GearLayer.h"
#include "platform/gui/Image.h"
#include "settings/paths/AppPaths.h"
#include "tests/modules/calculators/CalculatorFixture.h"
#include "tests/support/TempDir.h"
#include "ui/utils/WindowHelpers.h"
#include "ui/widgets/GuiResources.h"

#include <gtest/gtest.h>

namespace {

class CalculatorPicturesTest : public calctest::CalculatorTest {
protected:
    void SetUp() override {
        CalculatorTest::SetUp();
        namespace fs = std::filesystem;
        const fs::path program = dir.Path() / "program";
        fs::create_directories(program);
        if (!fs::is_symlink(program / "Bmp"))
            fs::create_directory_symlink(std::string(K2200_SOURCE_DIR) + "/data/skin/Bmp", program / "Bmp");
        AppPaths::Init(dir.File("work"), (program / "tandril").string());
    }

    // The bounding box of the pixels inside r that are neither a nor b.
    static plat::Rect Unlike(const plat::Bitmap& img, const plat::Rect& r, plat::Color a, plat::Color b) {
        plat::Rect box{r.right, r.bottom, r.left, r.top};
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                const plat::Color c = img.GetPixel(x, y) & 0xFFFFFF;
                if (c == (a & 0xFFFFFF) || c == (b & 0xFFFFFF)) continue;
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
        return box;
    }

    // Runs the page at a display mode and probes its picture.
    void Check(CalculatorLayer& page, smart::ImageBox& imageBox, const std::string& file, bool enlarge, int mode) {
        plat::Bitmap picture;
        ASSERT_EQ(plat::load_image(AppPaths::BmpDir() + "/" + file, picture), k2200::RC_OK) << file;
        const std::string what = file + " in mode " + std::to_string(mode);
        // The drawing on the picture's paper, in the picture's pixels.
        const plat::Color paper = picture.GetPixel(2, 2) & 0xFFFFFF;
        const plat::Rect drawing = Unlike(picture, {0, 0, picture.Width(), picture.Height()}, paper, paper);
        ASSERT_FALSE(drawing.IsEmpty()) << what;
        const plat::Color background = CalculatorLayer::BackgroundBrush().color & 0xFFFFFF;
        RunSteps(page, {{10, [&] {
                             desktop->Compose();
                             const plat::Bitmap& frame = desktop->ScreenFrame();
                             if (const char* keep = std::getenv("K2200_CALC_PNGS"); keep && *keep)
                                 plat::save_png(frame, std::string(keep) + "/" + file.substr(0, file.find('.')) +
                                                           "_mode" + std::to_string(mode) + ".png");
                             const plat::Rect box = utils::GetClientRectOnScreen(imageBox);
                             ASSERT_GT(box.Width(), 0) << what;
                             // The scale worked by hand from the two sizes.
                             const double pw = picture.Width(), ph = picture.Height();
                             const double fit = std::min(box.Width() / pw, box.Height() / ph);
                             const bool smaller = pw < box.Width() && ph < box.Height();
                             const double scale = enlarge || !smaller ? fit : 1.0;
                             const double left = box.left + (box.Width() - pw * scale) / 2;
                             const double top = box.top + (box.Height() - ph * scale) / 2;
                             // The drawing lands where the centred, scaled picture puts it.
                             const plat::Rect seen = Unlike(frame, box, background, paper);
                             EXPECT_NEAR(seen.left, left + drawing.left * scale, 3) << what;
                             EXPECT_NEAR(seen.top, top + drawing.top * scale, 3) << what;
                             EXPECT_NEAR(seen.right, left + drawing.right * scale, 3) << what;
                             EXPECT_NEAR(seen.bottom, top + drawing.bottom * scale, 3) << what;
                             // The paper at the picture's corner, the page's
                             // background in the margins the picture leaves.
                             const int x0 = static_cast<int>(std::ceil(left)), y0 = static_cast<int>(std::ceil(top));
                             EXPECT_EQ(frame.GetPixel(x0 + 2, y0 + 2) & 0xFFFFFF, paper) << what;
                             const int mx = x0 - box.left, my = y0 - box.top;
                             if (mx >= 4) {
                                 EXPECT_EQ(frame.GetPixel(box.left + mx / 2, box.top + box.Height() / 2) & 0xFFFFFF,
                                           background)
                                     << what;
                             }
                             if (my >= 4) {
                                 EXPECT_EQ(frame.GetPixel(box.left + box.Width() / 2, box.top + my / 2) & 0xFFFFFF,
                                           background)
                                     << what;
                             }
                         }}});
    }

    testsupport::TempDir dir;
};

TEST_F(CalculatorPicturesTest, PicturesSitCentredAtTheirPagesScale) {
    for (int mode : {0, 2}) {
        Start(mode);
        {
            BeltLayer page;
            Check(page, page.imageBox, "belt.png", true, mode);
        }
        {
            GearLayer page;
            Check(page, page.imageBox, "gearbox.png", false, mode);
        }
        {
            BearingsLayer page;
            Check(page, page.imageBox, "bearing.png", false, mode);
        }
        TearDown();
        SetUp();
    }
}

} // namespace
