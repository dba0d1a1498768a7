/*
 * Runs an image box modally in three combinations of mode and key, and checks its layout, the
 * colours on screen and the result. Layout comes before DoModal because it hands out the bitmap
 * that the test paints. The step scripted at 10 then reads the pixels and sends the key that ends
 * the loop.
 */
#include "ui/dialogs/DlgImage.h"

#include "platform/gui/Dc.h"
#include "tests/ui/dialogs/DialogFixture.h"
#include "ui/text/TextExtent.h"

#include <gtest/gtest.h>

using dialogtest::DialogTest;

TEST_F(DialogTest, ImageBoxShowsTextOverTheCallersPictureAndClosesOnEachKey) {
    struct Case {
        int mode;
        int key;
        int result;
    };
    const Case cases[] = {{0, plat::VK_RETURN, 1}, {0, plat::VK_ESCAPE, 2}, {2, plat::VK_HOME, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Start(c.mode);
        DlgImage dlg;
        dlg.SetRect(100, 100, 500, 400);
        dlg.SetText("Mount the sensor");
        ui::MemBitmap& picture = dlg.Layout();
        const int th = utils::GetTextExtentBlock(GuiResources::Global().fontDialogBold, "Mount the sensor").cy;
        EXPECT_EQ(dlg.TextRect(), (plat::Rect{5, 5, 395, th + 5}));
        EXPECT_EQ(dlg.PictureOrigin(), (plat::Point{5, th + 10}));
        // The box is 400 wide, less a margin of 5 on both sides; of the 300 height, the text and
        // three gaps of 5 are gone.
        EXPECT_EQ(picture.GetSize(), (plat::Size{390, 300 - th - 15}));
        picture.Paint([](plat::Dc& dc) { dc.FillRect({0, 0, 390, 300}, plat::RGB(0, 200, 0)); });
        plat::Color atPicture = 0, atFrame = 0;
        script.At(10, [&] {
            desktop->Compose();
            const plat::Point p = appMain.ClientToScreen(plat::Point{100 + 20, 100 + th + 30});
            atPicture = backend->Frame().GetPixel(p.x, p.y);
            // Window x 101 lies within the 5 pixel margin left of the picture.
            const plat::Point f = appMain.ClientToScreen(plat::Point{101, 250});
            atFrame = backend->Frame().GetPixel(f.x, f.y);
            Key(c.key);
        });
        EXPECT_EQ(dlg.DoModal(), c.result);
        EXPECT_EQ(atPicture, plat::RGB(0, 200, 0));
        EXPECT_EQ(atFrame, GuiResources::Global().lookColor[3]);
        TearDown();
        desktop.reset();
    }
}
