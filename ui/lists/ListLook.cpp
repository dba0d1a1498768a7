/*
 * Looks up the metrics, fonts, brushes and colours in the global GuiResources and the display mode
 * in DisplaySettings at each call, keeping no copy here. Entries that depend on the colour scheme
 * lie in runs of three neighbours, from which the scheme picks one.
 */
#include "ui/lists/ListLook.h"

#include <algorithm>

#include "ui/text/TextExtent.h"
#include "ui/widgets/DisplaySettings.h"
#include "ui/widgets/GuiResources.h"

namespace listlook {

namespace {

GuiResources& list_resources() { return GuiResources::Global(); }
// The clamp keeps an odd scheme inside its own run: base 37 with scheme 5 gives 39 and with -1
// gives 37, never the next run at 40.
size_t scheme_index(int base, int scheme) { return static_cast<size_t>(base + std::clamp(scheme, 0, 2)); }

} // namespace

bool LargeDisplay() { return DisplaySettings::Global().displayMode >= 2; }

int TextMargin() { return list_resources().listMarkWidth; }

int RowHeight() {
    const int h = list_resources().listRowHeight;
    return h > 0 ? h : utils::GetFontHeight(ListFont());
}

int WholeRowsHeight(int room) {
    const int border = LargeDisplay() ? 0 : 2;
    const int row = RowHeight();
    // Small display, rows of 20, room 105: (105 - 2) / 20 is 5, so 5 * 20 + 2 = 102.
    return std::max(1, (room - border) / row) * row + border;
}

const plat::Font& ListFont() { return list_resources().fontDialog; }
const plat::Font& BoldListFont() { return list_resources().fontDialogBold; }
const plat::Font& ValueFont() { return list_resources().fontList; }
const plat::Font& SmallFont() { return list_resources().fontText; }
const plat::Font& TitleFont() { return list_resources().fontDialog; }
const plat::Font& BoldTitleFont() { return list_resources().fontDialogBold; }

const plat::Brush& ListBackground(int scheme) { return list_resources().brLook[scheme_index(37, scheme)]; }
const plat::Brush& CurrentRowBrush(int scheme) { return list_resources().brLook[scheme_index(40, scheme)]; }
const plat::Brush& ScrollThumbBrush(int scheme) { return list_resources().brLook[scheme_index(53, scheme)]; }
const plat::Brush& MarkerBrush() { return list_resources().brLook[56]; }
plat::Color NormalText(int scheme) { return list_resources().lookColor[scheme_index(43, scheme)]; }
plat::Color CurrentText(int scheme) { return list_resources().lookColor[scheme_index(46, scheme)]; }
plat::Color DisabledText(int scheme) { return list_resources().lookColor[scheme_index(50, scheme)]; }
// Index 49 lies between the runs 46 to 48 and 50 to 52: one colour for every scheme.
plat::Color CheckedText() { return list_resources().lookColor[49]; }

} // namespace listlook
