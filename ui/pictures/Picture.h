#pragma once
// One picture loaded from the file a PictureFile (the skin's ImageFileRef)
// found: kept as a metafile (".emf") or as an image (every other kind), drawn
// stretched, at its own size, or with one colour left out.
#include <memory>
#include <optional>
#include <string>

#include "platform/gui/Bitmap.h"
#include "platform/gui/Dc.h"
#include "ui/pictures/ImageFileRef.h"

class EmfImage;

namespace ui {

class Picture {
public:
    Picture();
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    // Drops the old picture first. A missing source or an empty path loads
    // nothing (not logged); a file that does not load is logged and leaves the
    // picture empty. Pictures of kind 0 (".bmp") are drawn with a colour key.
    bool Load(const PictureFile* source);
    void Clear();
    bool IsEmpty() const;
    bool IsMetafile() const { return metafile_ != nullptr; }
    bool IsColourKeyed() const { return colourKeyed_; }

    // Scaled into r: a metafile is played, an image drawn; a colour-keyed image
    // leaves pixels of exactly the transparent colour out. mirrored flips the
    // picture left to right.
    void Draw(plat::Dc& dc, const plat::Rect& r, plat::Color transparent, bool mirrored = false) const;
    // The same without the colour key.
    void DrawStretched(plat::Dc& dc, const plat::Rect& r, bool mirrored = false) const;
    // Images only, at their own size with the top-left corner at (x, y).
    void DrawAt(plat::Dc& dc, int x, int y) const;
    // The image's size; -1 without an image (a metafile too).
    int GetWidth() const;
    int GetHeight() const;

private:
    void DrawInto(plat::Dc& dc, const plat::Rect& r, std::optional<plat::Color> key, bool mirrored) const;
    void DrawImage(plat::Dc& dc, const plat::Rect& r, std::optional<plat::Color> key, bool mirrored) const;

    std::unique_ptr<EmfImage> metafile_;
    plat::Bitmap image_;
    bool colourKeyed_ = false;
};

} // namespace ui
