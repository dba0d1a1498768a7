#include "ui/widgets/HelperWindow.h"

#include <algorithm>
#include <vector>

#include "core/texts/IsoSettingsDlgSection.h"
#include "ui/text/CaptionTexts.h"
#include "ui/text/TextExtent.h"
#include "ui/utils/WindowHelpers.h"
#include "ui/widgets/GuiResources.h"
#include "ui/widgets/ScreenLayout.h"

using k2200::texts::IsoSettingsDlg;

bool HelperWindow::Create() {
    const plat::Rect work = ScreenMetrics::Global().workArea;
    if (!plat::Window::Create(utils::GetMainWindow(), {work.right - 1, work.bottom - 1, work.right, work.bottom},
                              plat::WS_CHILD | plat::WS_CLIPSIBLINGS, 1))
        return false;
    EnableWindow(false);
    BringToTop();
    Layout(work.Width() * 3 / 4);
    return true;
}

void HelperWindow::KeepClearOf(const plat::Rect& list) {
    if (!IsCreated()) return;
    const plat::Rect r = GetWindowRect();
    if (r.left >= list.right || r.right <= list.left || r.top >= list.bottom || r.bottom <= list.top) return;
    const plat::Rect work = ScreenMetrics::Global().workArea;
    Layout(std::max(1, work.right - list.right - 10));
}

void HelperWindow::Layout(int maxWidth) {
    const GuiResources& res = GuiResources::Global();
    const plat::Rect work = ScreenMetrics::Global().workArea;

    // Five titles (the fifth, the unknown group, is measured but never shown)
    // and four descriptions.
    std::vector<std::string> titles, descriptions;
    std::vector<plat::Size> titleSizes, descriptionSizes;
    for (uint8_t g = 1; g <= 5; ++g) {
        std::string text = IsoSettingsDlg.Group + ui::MachineGroupToText(&g);
        plat::Size size;
        utils::WrapTextFont(&size, res.fontTextBold, text, maxWidth, false);
        titles.push_back(text);
        titleSizes.push_back(size);
    }
    for (const std::string* d : {&IsoSettingsDlg.Group1, &IsoSettingsDlg.Group2, &IsoSettingsDlg.Group3,
                                 &IsoSettingsDlg.Group4}) {
        std::string text = *d;
        plat::Size size;
        utils::WrapTextFont(&size, res.fontTextBold, text, maxWidth, false);
        descriptions.push_back(text);
        descriptionSizes.push_back(size);
    }
    int height = 0, widest = 0;
    for (const plat::Size& s : titleSizes) height += s.cy + 1, widest = std::max(widest, s.cx);
    for (const plat::Size& s : descriptionSizes) height += s.cy + 1, widest = std::max(widest, s.cx);
    MoveWindow({work.right - widest - 10, work.bottom - height, work.right, work.bottom});

    int y = 1;
    for (size_t g = 0; g < kGroups; ++g) {
        if (!titles_[g].IsCreated())
            titles_[g].Create(titles[g], this, &res.fontTextBold, res.lookColor[0], &res.brLook[1], 5, y, widest,
                              titleSizes[g].cy, plat::SS_LEFT, true);
        titles_[g].MoveWindow(plat::MakeRect(5, y, widest, titleSizes[g].cy));
        titles_[g].SetText(titles[g]);
        y += titleSizes[g].cy + 1;
        if (!descriptions_[g].IsCreated())
            descriptions_[g].Create(descriptions[g], this, &res.fontText, res.lookColor[0], &res.brLook[1], 5, y,
                                    widest, descriptionSizes[g].cy, plat::SS_LEFT, true);
        descriptions_[g].MoveWindow(plat::MakeRect(5, y, widest, descriptionSizes[g].cy));
        descriptions_[g].SetText(descriptions[g]);
        y += descriptionSizes[g].cy + 1;
    }
}

void HelperWindow::OnPaint(plat::Dc& dc) {
    const GuiResources& res = GuiResources::Global();
    dc.SelectPen(res.penLook0);
    dc.SelectBrush(res.brLook[1]);
    dc.Rectangle(GetClientRect());
}
