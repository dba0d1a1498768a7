/*
 * Registers the find dialog's single message, shown for an item that does not exist.
 */
#include "core/texts/DlgFindSection.h"

namespace k2200::texts {

DlgFindSection::DlgFindSection() : TextSection("DlgFind") {
    AddText(ItemNotExists, "ItemNotExists", "Entered item does not exist");
}

DlgFindSection DlgFind;

} // namespace k2200::texts
