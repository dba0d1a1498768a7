/*
 * Turns the display settings and the client size into the shared ScreenMetrics and the fonts and
 * looks in GuiResources. LayoutScreen drives the work: it builds the resources, measures the
 * fonts, places the soft buttons or blanks their rectangles, and derives the work area from the
 * result. The clock rectangle depends on that work area, and the button fonts on the clock's size,
 * so both come last. The other functions read the same global metrics and give layout-dependent
 * results only after LayoutScreen has run.
 */
#include "ui/widgets/ScreenLayout.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "core/log/Logger.h"
#include "platform/gui/Window.h"
#include "ui/text/TextExtent.h"
#include "ui/widgets/DisplaySettings.h"
#include "ui/widgets/GuiResources.h"
#include "ui/widgets/Skin.h"

namespace {

// Default starts, one row for each soft-button mode. The first and last entries also fix the span
// used when the client is not of nominal size.
const std::vector<int> kSideTops[2] = {{4, 125, 246, 367, 488}, {32, 186, 340, 494, 648}};
const std::vector<int> kBottomLefts[2] = {{90, 222, 354, 486, 618}, {93, 305, 517, 731, 943}};

// The five starts of a row or column of buttons: the text's list when it holds
// exactly five numbers on the client's extent (its height for tops, its width
// for lefts), the mode's defaults at the nominal size, otherwise spread from
// the first default over span with size shrunk to leave gap pixels between
// buttons.
std::vector<int> button_starts(const std::string& text, const std::vector<int>& defaults, int extent, bool nominal,
                               int span, int gap, int& size) {
    // A list from the settings wins over the defaults even at the nominal size. Neither it nor the
    // defaults change size, so the caller's configured button size stays in force.
    if (std::optional<std::vector<int>> read = ReadOnScreenList(text, 5, extent)) return *read;
    if (nominal) return defaults;
    // Five buttons and four gaps must fit the span. With span 500 and gap 20 the size is at most
    // (500 - 80) / 5 = 84, the step is (500 - 84) / 4 = 104, and 20 pixels stay free between
    // buttons.
    size = std::min(size, (span - 4 * gap) / 5);
    const int step = (span - size) / 4;
    std::vector<int> starts;
    for (int i = 0; i < 5; ++i) starts.push_back(defaults[0] + i * step);
    return starts;
}

} // namespace

ScreenMetrics& ScreenMetrics::Global() {
    static ScreenMetrics metrics;
    return metrics;
}

int GetRecPreviewHeight() {
    return ScreenMetrics::Global().normalFontHeight * DisplaySettings::Global().recPreviewLines;
}

// The strip below the work area, from its left edge to the first bottom button. Without configured
// bottom lefts, left and right coincide and the strip has no width. It reads the global work area,
// so that must be computed first.
plat::Rect DisplaySettings::GetClockRect(const plat::Window* mainWindow) const {
    if (!mainWindow) return {};
    const plat::Rect work = ScreenMetrics::Global().workArea;
    const int right = bottomLefts.empty() ? work.left : bottomLefts.front();
    return {work.left, work.bottom, right, mainWindow->GetClientRect().Height() - 1};
}

void LayoutSoftButtons(int clientWidth, int clientHeight) {
    const DisplaySettings& d = DisplaySettings::Global();
    const GuiResources& res = GuiResources::Global();
    ScreenMetrics& m = ScreenMetrics::Global();
    // Picks the row of the default tables; a mode other than 1 uses the first.
    const size_t mode = d.displayMode == 1 ? 1 : 0;
    const bool nominal = clientWidth == d.nominalWidth && clientHeight == d.nominalHeight;
    // Before the button fonts exist, a screen context's default font is what gets measured.
    const int f = utils::GetFontHeight(res.buttonFontsBuilt ? res.fontButtonSmall : plat::DefaultWindowFont());

    const std::vector<int>& sideDefaults = kSideTops[mode];
    int height = d.sideButtonHeight;
    // The span runs from the first button's top to the last one's bottom, plus the height the
    // client has beyond nominal. In mode 0, with 40 extra pixels and no shrinking, the step is
    // (484 + 40) / 4 = 131 instead of 121, giving tops 4, 135, 266, 397, 528.
    const std::vector<int> tops =
        button_starts(d.Text("side buttons tops"), sideDefaults, clientHeight, nominal,
                      sideDefaults[4] - sideDefaults[0] + (clientHeight - d.nominalHeight) + d.sideButtonHeight,
                      4 * f / 3, height);
    for (size_t i = 0; i < 5; ++i) {
        m.leftButtonRects[i] = {0, tops[i], d.leftButtonsWidth, tops[i] + height};
        m.rightButtonRects[i] = {clientWidth - d.leftButtonsWidth, tops[i], clientWidth, tops[i] + height};
    }

    const std::vector<int>& bottomDefaults = kBottomLefts[mode];
    int width = d.bottomButtonWidth;
    // Same calculation across the width: the last button keeps its nominal distance from the right
    // edge unless the buttons are shrunk or rounding takes a few pixels.
    const std::vector<int> lefts = button_starts(
        d.Text("bottom buttons lefts"), bottomDefaults, clientWidth, nominal,
        bottomDefaults[4] - bottomDefaults[0] - d.nominalWidth + d.bottomButtonWidth + clientWidth, f, width);
    for (size_t j = 0; j < 5; ++j)
        m.bottomButtonRects[j] = {lefts[j], clientHeight - d.bottomButtonsHeight, lefts[j] + width, clientHeight};
    k2200::app_log().Logf(0, "side buttos tops %s", JoinIntList(tops).c_str());
    k2200::app_log().Logf(0, "bottom buttos lefts %s", JoinIntList(lefts).c_str());
}

void LayoutScreen(plat::Window* mainWindow) {
    DisplaySettings& d = DisplaySettings::Global();
    GuiResources& res = GuiResources::Global();
    ScreenMetrics& m = ScreenMetrics::Global();
    const int mode = d.displayMode;

    // The colour scheme, look and fonts are set up before anything is measured, because the
    // heights and extents below come from these fonts.
    res.SetDarkScheme();
    res.ApplyColorScheme();
    res.BuildLook(mode, Skin::Global().LookColors(), d.keyboardPenWidth);
    res.BuildFonts(mode, Skin::Global().iconFontHeight);

    m.dialogFontHeight = utils::GetFontHeight(res.fontDialog);
    m.textFontHeight = utils::GetFontHeight(res.fontText);
    m.bigFontHeight = utils::GetFontHeight(res.fontBig);
    m.normalFontHeight = utils::GetFontHeight(res.fontNormal);
    // The mark column is as wide as the widest of the three marks, plus 2 pixels.
    int markWidth = 0;
    for (const char* mark : {"\u2713", "!", "\u2022"})
        markWidth = std::max(markWidth, utils::GetTextExtentFont(res.fontDialog, mark).cx);
    res.listMarkWidth = markWidth + 2;
    res.listRowHeight = m.dialogFontHeight;
    // From mode 2 a list row is at least as high as a line in the list font and one in the text
    // font together.
    if (mode >= 2)
        res.listRowHeight =
            std::max(res.listRowHeight, utils::GetFontHeight(res.fontList) + utils::GetFontHeight(res.fontText));

    // Without a main window the client area counts as empty and the layout still runs.
    const plat::Rect c = mainWindow ? mainWindow->GetClientRect() : plat::Rect{};
    if (mode < 2) {
        LayoutSoftButtons(c.Width(), c.Height());
        m.buttonSideInset = 11;
        // Leaves 4 pixels beside the side buttons and 1 above the bottom row. For a client width
        // of 800 and side buttons 121 wide, the area runs from 125 to 675.
        m.workArea = {m.leftButtonRects[0].right + 4, 0, m.rightButtonRects[0].left - 4, m.bottomButtonRects[0].top - 1};
    } else {
        const plat::Rect none{-1, -1, -1, -1};
        m.leftButtonRects.fill(none);
        m.rightButtonRects.fill(none);
        m.bottomButtonRects.fill(none);
        m.buttonSideInset = 0;
        m.workArea = {c.left + d.leftButtonsWidth, c.top + d.virtualTop, c.right - d.rightButtonsWidth,
                      c.bottom - d.bottomButtonsHeight};
    }
    m.workWidth = m.workArea.right - m.workArea.left;
    m.workHeight = m.workArea.bottom - m.workArea.top;
    m.lineHeight = m.dialogFontHeight;
    // The sample text sets the size of the value boxes, so a longer number in this font may not
    // fit.
    const plat::Size value = utils::GetTextExtentFont(res.fontNormal, "+888888.88888");
    m.valueMargin = 5;
    m.valueBoxWidth = value.cx + 5;
    m.valueBoxMargin = 5;
    m.valueBoxHeight = value.cy + 5;
    m.shortValueBoxWidth = utils::GetTextExtentFont(res.fontNormal, "+8888.8").cx + 5;
    m.valueTextHeight = value.cy;

    // GetClockRect uses the work area just stored, so this step cannot move up.
    const plat::Rect clock = d.GetClockRect(mainWindow);
    res.BuildButtonFonts(mode, {clock.Width(), clock.Height()});
}
