#include "ui/lists/ListLook.h"

#include <algorithm>

#include "ui/text/TextExtent.h"
#include "ui/widgets/DisplaySettings.h"
#include "ui/widgets/GuiResources.h"

namespace listlook {

namespace {

GuiResources& look() { return GuiResources::Global(); }
size_t scheme_index(int base, int scheme) { return static_cast<size_t>(base + std::clamp(scheme, 0, 2)); }

} // namespace

bool LargeDisplay() { return DisplaySettings::Global().displayMode >= 2; }

int TextMargin() { return look().listMarkWidth; }

int RowHeight() {
    const int h = look().listRowHeight;
    return h > 0 ? h : utils::GetFontHeight(ListFont());
}

const plat::Font& ListFont() { return look().fontDialog; }
const plat::Font& BoldListFont() { return look().fontDialogBold; }
const plat::Font& ValueFont() { return look().fontList; }
const plat::Font& SmallFont() { return look().fontText; }
const plat::Font& TitleFont() { return look().fontDialog; }
const plat::Font& BoldTitleFont() { return look().fontDialogBold; }

const plat::Brush& ListBackground(int scheme) { return look().brLook[scheme_index(37, scheme)]; }
const plat::Brush& CurrentRowBrush(int scheme) { return look().brLook[scheme_index(40, scheme)]; }
const plat::Brush& ScrollThumbBrush(int scheme) { return look().brLook[scheme_index(53, scheme)]; }
const plat::Brush& MarkerBrush() { return look().brLook[56]; }
plat::Color NormalText(int scheme) { return look().lookColor[scheme_index(43, scheme)]; }
plat::Color CurrentText(int scheme) { return look().lookColor[scheme_index(46, scheme)]; }
plat::Color DisabledText(int scheme) { return look().lookColor[scheme_index(50, scheme)]; }
plat::Color CheckedText() { return look().lookColor[49]; }

} // namespace listlook
