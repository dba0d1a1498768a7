/*
 * Measures a text, gives the rest of the box to a picture and paints both inside a frame. Layout
 * works from the rectangle and text set before it, and OnPaint uses the positions it stored, so a
 * later change of either needs another Layout.
 */
#include "ui/dialogs/DlgImage.h"

#include <algorithm>

#include "core/texts/ButtonsSection.h"
#include "platform/gui/Dc.h"
#include "ui/keys/KeyPanel.h"
#include "ui/text/TextExtent.h"
#include "ui/widgets/GuiResources.h"
#include "ui/widgets/MyButton.h"
#include "ui/widgets/SoftButtons.h"

namespace {

// The edit background of the instrument look.
constexpr int kImageBackgroundLook = 37;

} // namespace

DlgImage::DlgImage() : font_(GuiResources::Global().fontDialogBold) {}

ui::MemBitmap& DlgImage::Layout() {
    const int w = rect_.Width();
    const int h = rect_.Height();
    std::string wrapped = text_;
    plat::Size size{};
    // Only the height is used. The wrapped copy is dropped, and OnPaint lets DrawText break the
    // original text in the same width.
    if (!wrapped.empty()) utils::WrapTextFont(&size, font_, wrapped, std::max(1, w - 10), false);
    // For a box of 200 by 150 and a text 40 high, the text gets {5, 5, 195, 45} and the picture
    // 190 by 95 at (5, 50), which leaves 5 below it.
    textRect_ = {5, 5, w - 5, size.cy + 5};
    pictureOrigin_ = {5, size.cy + 10};
    picture_.Create(std::max(1, w - 10), std::max(1, h - size.cy - 15));
    return picture_;
}

bool DlgImage::OnInitDialog() {
    MyDialog::OnInitDialog();
    if (HardwareKeyMode) {
        EnablePlainKeys({KeyPanel::kEnter, KeyPanel::kEsc, KeyPanel::kHome});
    } else {
        DialogBtnPanel.Reset(1);
        DialogBtnPanel.SetButton(12, &BtnIconStart, &k2200::texts::Buttons.Ok, 1);
    }
    MoveWindow(rect_);
    return true;
}

void DlgImage::OnPaint(plat::Dc& dc) {
    const GuiResources& res = GuiResources::Global();
    const plat::Rect r = GetClientRect();
    dc.FillRect(r, res.brLook[kImageBackgroundLook]);
    dc.Save();
    dc.SelectPen(res.penLook3Wide);
    dc.SelectBrush(plat::HollowBrush());
    dc.Rectangle(r);
    dc.SetBkMode(plat::BkMode::Transparent);
    dc.SelectFont(font_);
    plat::Rect t = textRect_;
    dc.DrawText(text_, t, plat::DT_CENTER | plat::DT_WORDBREAK | plat::DT_NOPREFIX);
    dc.Restore();
    if (!picture_.IsEmpty()) picture_.Draw(dc, pictureOrigin_);
}
