/*
 * Holds the core's single set of text records, built on first call.
 */
#include "core/texts/CoreTexts.h"

namespace k2200 {

CoreTexts& core_texts() {
    static CoreTexts texts;
    return texts;
}

} // namespace k2200
