#pragma once
// Section "Galery": the sort orders of the picture gallery.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class GalerySection : public TextSection {
public:
    GalerySection();

    std::string Sort;
    std::string byTimeFromNewest;
    std::string byTimeFromOldest;
    std::string byNameAZ;
    std::string byNameZA;
};

extern GalerySection Galery;

} // namespace k2200::texts
