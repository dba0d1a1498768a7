#pragma once
// Section "ShortcutsDlg": the shortcut settings.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class ShortcutsDlgSection : public TextSection {
public:
    ShortcutsDlgSection();

    std::string NotUsed;
};

extern ShortcutsDlgSection ShortcutsDlg;

} // namespace k2200::texts
