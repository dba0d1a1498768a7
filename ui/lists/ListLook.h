#pragma once
// The metrics, fonts, brushes and colours the lists and menus draw with, read
// from the instrument look (GuiResources) in one place. Colour schemes 0-2 are
// the three list looks: 0 plain lists and menus, 1 settings dialogs, 2 their
// choice lists.
#include "platform/gui/Dc.h"

namespace listlook {

// The large display (display mode 2 and above) has its own list look.
bool LargeDisplay();

// Left text margin: the widest list mark plus 2.
int TextMargin();
constexpr int kUnitGap = 5;
constexpr int kMarkerWidth = 12;
constexpr int kScrollBarWidth = 6;
// Right margin of a menu cell.
constexpr int kCellRightMargin = 5;
// Height of one list row; the list font's height before the layout ran.
int RowHeight();
// The height, at most room, of a list that shows whole rows of RowHeight
// (with the small display's border); one row when room holds less.
int WholeRowsHeight(int room);

const plat::Font& ListFont();        // labels and prefixes
const plat::Font& BoldListFont();    // checked labels and headings
const plat::Font& ValueFont();
const plat::Font& SmallFont();       // units and notes
const plat::Font& TitleFont();       // menu cells
const plat::Font& BoldTitleFont();   // menu headings

const plat::Brush& ListBackground(int scheme);
const plat::Brush& CurrentRowBrush(int scheme);
const plat::Brush& ScrollThumbBrush(int scheme);
const plat::Brush& MarkerBrush();
plat::Color NormalText(int scheme);
plat::Color CurrentText(int scheme);
plat::Color DisabledText(int scheme);
plat::Color CheckedText();

} // namespace listlook
