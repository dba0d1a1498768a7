#pragma once
// Text measuring for the text tables, text placement and window helpers, and the
// font slots of the instrument look: a slot is a global font variable whose
// address text cells keep, so a font changed at run time is picked up at the next
// measuring or drawing. Beside them, the line breaking and shortening of texts
// that must fit a width, measured the way they will be drawn.
#include <functional>
#include <string>
#include <vector>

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
// The same on a screen-like context with the font selected.
plat::Size GetTextExtentBlock(const plat::Font& font, const std::string& text);
// The line height of the font selected in the context.
int GetDcFontHeight(plat::Dc& dc);
// The line height of the font as the screen lays it out.
int GetFontHeight(const plat::Font& font);
// The text (line feeds breaking lines) is no wider and no higher than the box.
bool TextFits(const plat::Font& font, const std::string& text, plat::Size box);
// The widest of the texts in the context's font; 0 for none.
int MaxTextWidth(plat::Dc& dc, const std::vector<std::string>& texts);

// Line breaking at blanks, underscores and line feeds so that each line fits
// maxWidth; a text already narrower stays as it is. A word longer than the
// width is never split: it keeps a line of its own. out receives the size of
// the result; with clamp a width of maxWidth or more is reported as maxWidth.
void WrapText(plat::Size* out, plat::Dc& dc, std::string& text, int maxWidth, bool clamp);
void WrapTextFont(plat::Size* out, const plat::Font& font, std::string& text, int maxWidth, bool clamp);
// The same, but a word that does not fit is split where the width ends.
void WrapTextHard(plat::Size* out, plat::Dc& dc, std::string& text, int maxWidth);
// A text at least maxWidth wide loses three characters at a time from its end
// until it is narrower, then gets "..."; a text of fewer than four characters
// is left as it is.
void TruncateWithEllipsis(plat::Dc& dc, std::string& text, int maxWidth);

// Shortens a path-like text while tooWide says so: the leftmost "/"-separated
// part that is not yet "..." becomes "..." (the part after the last "/" never
// does); with none left, a text of at least minChars characters loses its last
// six characters for "...", a shorter one stays.
void CompactPathWhile(std::string& text, const std::function<bool(const std::string&)>& tooWide, size_t minChars);
// CompactPathWhile against maxWidth in the context's (or the given) font, six
// characters kept at least; a maxWidth below 10 or an empty text is returned as it is.
void CompactPathText(std::string& out, const std::string& text, int maxWidth, plat::Dc& dc);
void CompactPathTextFont(std::string& out, const std::string& text, int maxWidth, const plat::Font& font);

} // namespace utils
