#include "core/texts/GalerySection.h"

namespace k2200::texts {

GalerySection::GalerySection() : TextSection("Galery") {
    AddText(Sort, "Sort", "Sort");
    AddText(byTimeFromNewest, "byTimeFromNewest", "by time (from newest)");
    AddText(byTimeFromOldest, "byTimeFromOldest", "by time (from oldest)");
    AddText(byNameAZ, "byNameAZ", "by name (A-Z)");
    AddText(byNameZA, "byNameZA", "by name (Z-A)");
}

GalerySection Galery;

} // namespace k2200::texts
