#include "ui/pictures/Picture.h"

#include "core/log/Logger.h"
#include "platform/gui/Image.h"
#include "ui/pictures/EmfImage.h"

namespace ui {

Picture::Picture() = default;
Picture::~Picture() = default;

void Picture::Clear() {
    metafile_.reset();
    image_ = plat::Bitmap();
}

bool Picture::IsEmpty() const { return !metafile_ && image_.IsNull(); }

bool Picture::Load(const PictureFile* source) {
    Clear();
    if (!source || source->path.empty()) return false;
    colourKeyed_ = source->kind == PictureFile::kBmp;
    bool loaded;
    if (source->kind == PictureFile::kEmf) {
        metafile_ = std::make_unique<EmfImage>();
        loaded = metafile_->Load(source->path);
    } else {
        loaded = plat::load_image(source->path, image_) == k2200::RC_OK;
    }
    if (!loaded) {
        k2200::app_log().Logf(0, "Error loading picture %s", source->path.c_str());
        Clear();
    }
    return loaded;
}

void Picture::DrawImage(plat::Dc& dc, const plat::Rect& r, std::optional<plat::Color> key, bool mirrored) const {
    const int w = image_.Width(), h = image_.Height();
    if (mirrored)
        dc.MirrorBlt(r.left, r.top, r.Width(), r.Height(), image_, 0, 0, w, h, key);
    else if (key)
        dc.TransparentBlt(r.left, r.top, r.Width(), r.Height(), image_, 0, 0, w, h, *key);
    else
        dc.AlphaBlend(r.left, r.top, r.Width(), r.Height(), image_, 0, 0, w, h);
}

void Picture::DrawInto(plat::Dc& dc, const plat::Rect& r, std::optional<plat::Color> key, bool mirrored) const {
    if (!image_.IsNull())
        DrawImage(dc, r, key, mirrored);
    else if (metafile_)
        metafile_->Picture().Play(dc, r, mirrored);
}

void Picture::Draw(plat::Dc& dc, const plat::Rect& r, plat::Color transparent, bool mirrored) const {
    DrawInto(dc, r, colourKeyed_ ? std::optional<plat::Color>(transparent) : std::nullopt, mirrored);
}

void Picture::DrawStretched(plat::Dc& dc, const plat::Rect& r, bool mirrored) const {
    DrawInto(dc, r, std::nullopt, mirrored);
}

void Picture::DrawAt(plat::Dc& dc, int x, int y) const {
    if (!image_.IsNull()) DrawImage(dc, plat::MakeRect(x, y, image_.Width(), image_.Height()), std::nullopt, false);
}

int Picture::GetWidth() const { return image_.IsNull() ? -1 : image_.Width(); }
int Picture::GetHeight() const { return image_.IsNull() ? -1 : image_.Height(); }

} // namespace ui
