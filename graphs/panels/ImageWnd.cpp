/*
 * Shows one picture file in a window, with a title line above it and the load error in its place
 * when reading fails. Loading stores the bitmap or the error text, moves the window to the fitted
 * rectangle and repaints. Each paint handles the title first, because that step sets the area the
 * picture or error then fills. Horizontal drags are passed to the gallery, which does the actual
 * loading of a neighbour.
 */
#include "graphs/panels/ImageWnd.h"

#include "platform/gui/Image.h"
#include "platform/gui/Messages.h"
#include "system/utils/PathText.h"
#include "system/utils/UtilsError.h"
#include "ui/text/TextExtent.h"
#include "ui/utils/RectArithmetic.h"
#include "ui/widgets/GuiResources.h"

ImageWnd::ImageWnd()
    : font_(GuiResources::Global().fontNormal), background_(GuiResources::Global().brBackground),
      textColour_(GuiResources::Global().colTextSelected) {}

bool ImageWnd::Load(const std::string& path, const std::string& title) {
    path_ = path;
    title_ = title;
    picture_ = plat::Bitmap();
    const k2200::ResultCode rc = plat::load_image(path, picture_);
    if (rc == k2200::RC_OK && !picture_.IsNull()) {
        error_.clear();
        MoveToFit();
    } else {
        picture_ = plat::Bitmap();
        // A load that reports success but leaves a null bitmap counts as a read error.
        const auto err = utils::MakeError(rc == k2200::RC_OK ? k2200::RC_READ : rc);
        error_ = err ? err->GetFirstMessage() : std::string();
    }
    Redraw();
    return error_.empty();
}

bool ImageWnd::Load(const std::string& path) { return Load(path, utils::GetDirectory(path)); }

void ImageWnd::SetFitRect(const plat::Rect& r) {
    fitRect_ = r;
    MoveToFit();
}

void ImageWnd::MoveToFit() {
    // Load and SetFitRect may come in either order: whichever completes the set of picture,
    // rectangle and created window does the move.
    if (picture_.IsNull() || fitRect_.IsEmpty() || !IsCreated()) return;
    plat::Rect placed;
    utils::FitRect(picture_.Width(), picture_.Height(), fitRect_, placed, enlarge, alignToCorner);
    MoveWindow(placed);
}

void ImageWnd::Draw(plat::Dc& dc) {
    dc.FillRect(clientRect, background_);
    // Emptied before anything is drawn, so an early return or an error does not leave the previous
    // picture's rectangle behind.
    drawn_ = {};
    DrawTitle(dc);
    if (pictureArea_.Width() <= 0 || pictureArea_.Height() <= 0) return;
    if (!error_.empty())
        DrawError(dc);
    else
        DrawImage(dc);
}

void ImageWnd::DrawTitle(plat::Dc& dc) {
    dc.SetTextColor(textColour_);
    dc.SetBkMode(plat::BkMode::Transparent);
    dc.SelectFont(font_);
    dc.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
    pictureArea_ = clientRect;
    if (title_.empty()) return;
    const int h = utils::GetDcFontHeight(dc);
    const plat::Rect line{clientRect.left, clientRect.top, clientRect.right, clientRect.top + h};
    dc.DrawText(title_, line, plat::DT_CENTER | plat::DT_VCENTER | plat::DT_SINGLELINE | plat::DT_NOPREFIX);
    pictureArea_.top = line.bottom;
}

void ImageWnd::DrawError(plat::Dc& dc) {
    std::string text = error_;
    utils::WrapText(nullptr, dc, text, pictureArea_.Width(), true);
    dc.DrawText(text, pictureArea_, plat::DT_CENTER | plat::DT_WORDBREAK | plat::DT_NOPREFIX);
}

void ImageWnd::DrawImage(plat::Dc& dc) {
    if (picture_.IsNull()) return;
    utils::FitRect(picture_.Width(), picture_.Height(), pictureArea_, drawn_, enlarge, alignToCorner);
    // Opaque pictures blend as a plain stretched copy.
    dc.AlphaBlend(drawn_.left, drawn_.top, drawn_.Width(), drawn_.Height(), picture_, 0, 0, picture_.Width(),
                  picture_.Height());
}

void ImageWnd::OnMouse(std::uint32_t msg, plat::Point client, plat::WParam keys) {
    (void)keys;
    if (msg == plat::WM_LBUTTONDOWN || msg == plat::WM_LBUTTONDBLCLK) {
        press_ = client;
    } else if (msg == plat::WM_LBUTTONUP && gallery_) {
        // Pressing at x 200 and releasing at 185 gives -15, which asks for the next picture; 10
        // pixels or less either way does nothing.
        const int dx = client.x - press_.x;
        if (dx < -10)
            gallery_->ShowNext();
        else if (dx > 10)
            gallery_->ShowPrevious();
    }
}
