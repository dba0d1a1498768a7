#pragma once
// Pictures from files: a skin name found under a fixed list of extensions,
// and one loaded picture, kept as a metafile (".emf") or as an image (every
// other kind), drawn stretched, at its own size, or with one colour left out.
#include <memory>
#include <optional>
#include <string>

#include "platform/gui/Bitmap.h"
#include "platform/gui/Dc.h"

namespace plat {
class Metafile;
}

namespace ui {

// Where a picture comes from: the index of the file's extension in
// kExtensions (kNotFound when no file was found) and the full path.
struct PictureFile {
    static constexpr int kExtensionCount = 6;
    static constexpr const char* kExtensions[kExtensionCount] = {".bmp", ".emf", ".png", ".jpg", ".jpeg", ".gif"};
    static constexpr int kBmp = 0;
    static constexpr int kEmf = 1;
    static constexpr int kNotFound = 6;

    int kind = 0;
    std::string path;

    // The first extension under which folder/name exists wins; none leaves
    // kind kNotFound and an empty path.
    bool Find(const std::string& folder, const std::string& name);
};
// The skin's name for the same record.
using ImageFileRef = PictureFile;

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
    void DrawImage(plat::Dc& dc, const plat::Rect& r, std::optional<plat::Color> key, bool mirrored) const;

    std::unique_ptr<plat::Metafile> metafile_;
    plat::Bitmap image_;
    bool colourKeyed_ = false;
};

} // namespace ui
