#pragma once
// Enhanced-metafile pictures (the vector pictures of panels and icons), played
// stretched into a rectangle, and a list of them.
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Metafile.h"

class EmfImage {
public:
    // Drops the current picture and loads the file; false (and empty) when it
    // cannot be read or is no valid metafile.
    bool Load(const std::string& path);
    // False when empty.
    bool Play(plat::Dc& dc, const plat::Rect& r) const { return picture_.Play(dc, r); }
    void Delete() { picture_.Clear(); }
    bool IsEmpty() const { return picture_.IsNull(); }
    const plat::Metafile& Picture() const { return picture_; }

private:
    plat::Metafile picture_;
};

class EmfImageList {
public:
    // Appends the picture only when it loads.
    bool Add(const std::string& path);
    // Picture index, or picture 0 when the index is out of range; nothing when empty.
    bool Play(plat::Dc& dc, const plat::Rect& r, unsigned index) const;
    void Clear() { images_.clear(); }
    size_t Count() const { return images_.size(); }

private:
    std::vector<std::unique_ptr<EmfImage>> images_;
};
