/*
 * Loads metafiles and plays them singly or by list index; failed files are not added, so an index
 * counts successful adds, not calls.
 */
#include "ui/pictures/EmfImage.h"

bool EmfImage::Load(const std::string& path) { return picture_.Load(path) == k2200::RC_OK; }

bool EmfImageList::Add(const std::string& path) {
    auto image = std::make_unique<EmfImage>();
    if (!image->Load(path)) return false;
    images_.push_back(std::move(image));
    return true;
}

bool EmfImageList::Play(plat::Dc& dc, const plat::Rect& r, unsigned index) const {
    if (images_.empty()) return false;
    return images_[index < images_.size() ? index : 0]->Play(dc, r);
}
