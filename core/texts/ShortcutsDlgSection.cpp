#include "core/texts/ShortcutsDlgSection.h"

namespace k2200::texts {

ShortcutsDlgSection::ShortcutsDlgSection() : TextSection("ShortcutsDlg") {
    AddText(NotUsed, "NotUsed", "not used");
}

ShortcutsDlgSection ShortcutsDlg;

} // namespace k2200::texts
