/*
 * Renders a picture file once into a bitmap, so that Load bears the cost of loading and scaling
 * and Draw merely copies the result.
 */
#include "ui/pictures/ButtonIcon.h"

#include "ui/pictures/Picture.h"

namespace ui {

bool ButtonIcon::Load(const PictureFile& source, int width, int height, const std::optional<plat::Brush>& background,
                      bool mirror, plat::Color transparent) {
    // Released first, so each failure below leaves the icon empty.
    Release();
    Picture picture;
    if (!picture.Load(&source)) return false;
    // An image overrides the requested size, so Draw has to cope with a rectangle of another size.
    if (!picture.IsMetafile()) {
        width = picture.GetWidth();
        height = picture.GetHeight();
    }
    if (width <= 0 || height <= 0) return false;
    bitmap_ = plat::Bitmap(width, height);
    plat::Dc dc(bitmap_);
    const plat::Rect all{0, 0, width, height};
    if (background) {
        dc.FillRect(all, *background);
        dc.FrameRect(all, background->color);
    }
    picture.Draw(dc, all, transparent, mirror);
    return true;
}

void ButtonIcon::Draw(plat::Dc& dc, const plat::Rect& r, bool centred, const plat::Brush& buttonBackground) const {
    if (bitmap_.IsNull()) return;
    const int w = bitmap_.Width(), h = bitmap_.Height();
    if (r.Width() == w && r.Height() == h) {
        dc.BitBlt(r.left, r.top, w, h, bitmap_, 0, 0);
    } else if (!centred) {
        dc.StretchBlt(r.left, r.top, r.Width(), r.Height(), bitmap_, 0, 0, w, h);
    } else {
        dc.FillRect(r, buttonBackground);
        // Halves are taken separately: a 40 wide icon in a rectangle from 0 to 100 starts at 50 -
        // 20 = 30.
        dc.BitBlt((r.left + r.right) / 2 - w / 2, (r.top + r.bottom) / 2 - h / 2, w, h, bitmap_, 0, 0);
    }
}

void ButtonIcon::Release() { bitmap_ = plat::Bitmap(); }

} // namespace ui
