/*
 * Hands out one shared object, constructed on the first call.
 */
#include "core/params/catalogue/CatalogueTexts.h"

namespace k2200 {

CatalogueTexts& catalogue_texts() {
    static CatalogueTexts texts;
    return texts;
}

} // namespace k2200
