#pragma once
// Placing texts with the fonts of the drawing resources: at a point with an
// alignment, in a rectangle, and shrunk through the font range until it fits.
#include <string>

#include "platform/gui/Dc.h"

class FontRange;

// hAlign 1 centres the text on x, 2 ends it at x, otherwise it starts there;
// vAlign the same on y. Drawn into a rectangle of exactly the text's size.
void DrawTextAt(plat::Dc& dc, const std::string& text, int x, int y, int vAlign, int hAlign);
// Flags: 1 centred, else 2 right-aligned, else left; 4 centres the text block
// vertically, 8 puts the rectangle's top half a text height above its bottom.
// Words wrap.
void DrawTextInRect(plat::Dc& dc, const std::string& text, const plat::Rect& r, int flags);
// One line in the font, or in the largest font of the resources' range that fits
// when the font is too big (font 0 when none does); transparent background; the
// context's font is restored.
void DrawTextShrink(plat::Dc& dc, const std::string& text, const plat::Rect& r, const plat::Font& font,
                    unsigned format);
// The same starting from font fontIndex of the range (clamped to 0..29).
void DrawTextShrinkIndex(plat::Dc& dc, const std::string& text, const plat::Rect& r, int fontIndex,
                         unsigned format);
// Lowers *index until the text fits cx by cy. With wrap the text is wrapped to
// cx in each font tried (the caller's text takes the last wrapping) and the
// search ends once the index falls below 1; without, it is -1 when nothing fits.
void FitFontIndex(plat::Dc& dc, const FontRange& range, int* index, std::string* text, int cx, int cy, bool wrap);
