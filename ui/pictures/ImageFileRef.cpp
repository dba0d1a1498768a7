/*
 * Finds the picture file for a name by trying extensions in order, so .bmp wins over .png when
 * both exist.
 */
#include "ui/pictures/ImageFileRef.h"

#include "core/files/FileSystem.h"
#include "core/files/Paths.h"

bool ImageFileRef::Find(const std::string& folder, const std::string& name) {
    // kNone doubles as the number of extensions.
    for (int i = 0; i < kNone; ++i) {
        std::string candidate = k2200::path_join(folder, name + kExtensions[i]);
        if (k2200::path_exists(candidate)) {
            kind = i;
            path = std::move(candidate);
            return true;
        }
    }
    kind = kNone;
    path.clear();
    return false;
}
