#pragma once
// The picture of a soft button or instrument key, rendered once at the
// button's size on the button background (optionally mirrored left to right)
// and copied whenever the button paints.
#include <optional>

#include "platform/gui/Bitmap.h"
#include "platform/gui/Dc.h"
#include "platform/gui/GdiObjects.h"
#include "ui/pictures/ImageFileRef.h"

namespace ui {

class ButtonIcon {
public:
    // Renders the picture: an image keeps its own size, a metafile takes the
    // given one; the background brush (none when absent) fills the rectangle
    // first, and kind-0 pictures leave the transparent colour out. A picture
    // that does not load leaves the icon empty (the loader logs it).
    bool Load(const PictureFile& source, int width, int height, const std::optional<plat::Brush>& background,
              bool mirror, plat::Color transparent);
    // Copies the icon into r. When the sizes differ: stretched over r, or, with
    // centred (the large display modes), copied unscaled into the middle of r
    // after r is filled with the button background.
    void Draw(plat::Dc& dc, const plat::Rect& r, bool centred, const plat::Brush& buttonBackground) const;
    void Release();

    bool IsEmpty() const { return bitmap_.IsNull(); }
    int Width() const { return bitmap_.Width(); }
    int Height() const { return bitmap_.Height(); }
    const plat::Bitmap& Image() const { return bitmap_; }

private:
    plat::Bitmap bitmap_;
};

} // namespace ui
