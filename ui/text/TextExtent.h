#pragma once
// Text measuring for the text tables, text placement and window helpers, and the
// font slots of the instrument look: a slot is a global font variable whose
// address text cells keep, so a font changed at run time is picked up at the next
// measuring or drawing.
#include <string>

#include "platform/gui/Dc.h"

namespace utils {

using FontSlot = const plat::Font*;

// The extent of a one-line text in the font, measured as on the screen. A null
// slot measures in the drawing toolkit's default font.
plat::Size GetTextExtentFont(const plat::Font& font, const std::string& text);
plat::Size GetTextExtentFont(FontSlot font, const std::string& text);
// The size the text drawing function computes for the text in the context's
// font (rectangle calculation, no prefix processing; line feeds break lines).
plat::Size GetTextExtentDc(plat::Dc& dc, const std::string& text);
// The line height of the font selected in the context.
int GetDcFontHeight(plat::Dc& dc);

} // namespace utils
