/*
 * Registers the lubrication dialog's single caption under its own section, with the English text.
 */
#include "core/texts/LubriDlgSection.h"

namespace k2200::texts {

LubriDlgSection::LubriDlgSection() : TextSection("LubriDlg") {
    AddText(Channel, "Channel", "Channel");
}

LubriDlgSection LubriDlg;

} // namespace k2200::texts
