/*
 * Registers the lubrication screen's words under their section, giving each member its key and its
 * English text.
 */
#include "core/texts/LubriSection.h"

namespace k2200::texts {

LubriSection::LubriSection() : TextSection("Lubri") {
    AddText(Settings, "Settings", "Lubri Settings");
    AddText(Grease, "Grease", "Grease");
    AddText(Greased, "Greased", "Greased");
    AddText(Of, "Of", "of");
}

LubriSection Lubri;

} // namespace k2200::texts
