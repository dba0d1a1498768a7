#include "ui/widgets/ScreenLayout.h"

#include <algorithm>
#include <vector>

#include "core/log/Logger.h"
#include "platform/gui/Window.h"
#include "system/text/TextHelpers.h"
#include "ui/text/TextExtent.h"
#include "ui/widgets/DisplaySettings.h"
#include "ui/widgets/GuiResources.h"
#include "ui/widgets/Skin.h"

namespace {

const std::vector<int> kSideTops[2] = {{4, 125, 246, 367, 488}, {32, 186, 340, 494, 648}};
const std::vector<int> kBottomLefts[2] = {{90, 222, 354, 486, 618}, {93, 305, 517, 731, 943}};

} // namespace

ScreenMetrics& ScreenMetrics::Global() {
    static ScreenMetrics metrics;
    return metrics;
}

int GetRecPreviewHeight() {
    return ScreenMetrics::Global().normalFontHeight * DisplaySettings::Global().recPreviewLines;
}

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
    const size_t mode = d.displayMode == 1 ? 1 : 0;
    const bool nominal = clientWidth == d.nominalWidth && clientHeight == d.nominalHeight;
    // Before the button fonts exist, a screen context's default font is what gets measured.
    const int f = utils::GetFontHeight(res.buttonFontsBuilt ? res.fontButtonSmall : plat::DefaultWindowFont());

    std::vector<int> tops = utils::ParseIntList(d.Text("side buttons tops"), ",", utils::IntListEnd::AtFirstNonNumber);
    int height = d.sideButtonHeight;
    if (tops.size() != 5) {
        const std::vector<int>& defaults = kSideTops[mode];
        if (nominal) {
            tops = defaults;
        } else {
            const int span = defaults[4] - defaults[0] + (clientHeight - d.nominalHeight) + d.sideButtonHeight;
            height = std::min(d.sideButtonHeight, (span - 4 * (4 * f / 3)) / 5);
            const int step = (span - height) / 4;
            tops.clear();
            for (int i = 0; i < 5; ++i) tops.push_back(defaults[0] + i * step);
        }
    }
    for (size_t i = 0; i < 5; ++i) {
        m.leftButtonRects[i] = {0, tops[i], d.leftButtonsWidth, tops[i] + height};
        m.rightButtonRects[i] = {clientWidth - d.leftButtonsWidth, tops[i], clientWidth, tops[i] + height};
    }

    std::vector<int> lefts =
        utils::ParseIntList(d.Text("bottom buttons lefts"), ",", utils::IntListEnd::AtFirstNonNumber);
    int width = d.bottomButtonWidth;
    if (lefts.size() != 5) {
        const std::vector<int>& defaults = kBottomLefts[mode];
        if (nominal) {
            lefts = defaults;
        } else {
            const int span = defaults[4] - defaults[0] - d.nominalWidth + d.bottomButtonWidth + clientWidth;
            width = std::min(d.bottomButtonWidth, (span - 4 * f) / 5);
            const int step = (span - width) / 4;
            lefts.clear();
            for (int j = 0; j < 5; ++j) lefts.push_back(defaults[0] + j * step);
        }
    }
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

    res.SetDarkScheme();
    res.ApplyColorScheme();
    res.BuildLook(mode, Skin::Global().LookColors(), d.keyboardPenWidth);
    res.BuildFonts(mode, Skin::Global().iconFontHeight);

    m.dialogFontHeight = utils::GetFontHeight(res.fontDialog);
    m.textFontHeight = utils::GetFontHeight(res.fontText);
    m.bigFontHeight = utils::GetFontHeight(res.fontBig);
    m.normalFontHeight = utils::GetFontHeight(res.fontNormal);
    int markWidth = 0;
    for (const char* mark : {"\u2713", "!", "\u2022"})
        markWidth = std::max(markWidth, utils::GetTextExtentFont(res.fontDialog, mark).cx);
    res.listMarkWidth = markWidth + 2;
    res.listRowHeight = m.dialogFontHeight;
    if (mode >= 2)
        res.listRowHeight =
            std::max(res.listRowHeight, utils::GetFontHeight(res.fontList) + utils::GetFontHeight(res.fontText));

    const plat::Rect c = mainWindow ? mainWindow->GetClientRect() : plat::Rect{};
    if (mode < 2) {
        LayoutSoftButtons(c.Width(), c.Height());
        m.buttonSideInset = 11;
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
    const plat::Size value = utils::GetTextExtentFont(res.fontNormal, "+888888.88888");
    m.valueMargin = 5;
    m.valueBoxWidth = value.cx + 5;
    m.valueBoxMargin = 5;
    m.valueBoxHeight = value.cy + 5;
    m.shortValueBoxWidth = utils::GetTextExtentFont(res.fontNormal, "+8888.8").cx + 5;
    m.valueTextHeight = value.cy;

    const plat::Rect clock = d.GetClockRect(mainWindow);
    res.BuildButtonFonts(mode, {clock.Width(), clock.Height()});
}
