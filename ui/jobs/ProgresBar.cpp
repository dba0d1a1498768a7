#include "ui/jobs/ProgresBar.h"

#include <algorithm>

#include "platform/gui/Bitmap.h"
#include "platform/gui/Dc.h"
#include "ui/text/TextExtent.h"
#include "ui/widgets/GuiResources.h"

ProgresBar::ProgresBar()
    : framePen(plat::SolidPen(plat::RGB(0, 0, 0))), backgroundBrush(plat::SolidBrush(plat::RGB(255, 255, 255))) {}

ProgresBar::~ProgresBar() = default;

bool ProgresBar::Create(plat::Window* parent, int left, int top, int right, int bottom, const plat::Brush* fill,
                        const plat::Font* givenFont) {
    fillBrush = fill;
    const int w = right - left;
    const int h = bottom - top;
    const GuiResources& res = GuiResources::Global();
    if (givenFont && utils::GetTextExtentFont(*givenFont, "8").cy <= h) {
        font = *givenFont;
    } else {
        plat::Bitmap surface(1, 1);
        plat::Dc dc(surface);
        bool found = false;
        const plat::Font& fit = res.fontRange.FindFitFont(dc, w, h, "8", &found);
        font = found ? fit : res.fontText;
    }
    frameRect = {0, 0, w, h};
    // Inside the one-pixel frame.
    fillRect = {1, 1, 1, std::max(1, h - 1)};
    if (!CreateChild(parent, {left, top, right, bottom}, 0)) return false;
    BringToTop();
    Paint();
    return true;
}

void ProgresBar::SetFill(int right, const std::string& newText) {
    text = newText;
    fillRect.right = std::clamp(right, 1, std::max(1, frameRect.Width() - 1));
    Paint();
}

void ProgresBar::SetProgress(int percent, const std::string& newText) {
    SetFill(std::clamp(percent, 0, 100) * frameRect.Width() / 100, newText);
}

void ProgresBar::Paint() {
    if (!IsCreated()) return;
    Redraw();
    PaintNow();
}

void ProgresBar::OnResized(int, int) { Paint(); }

void ProgresBar::Draw(plat::Dc& dc) {
    dc.Save();
    dc.SelectPen(framePen);
    dc.SelectBrush(backgroundBrush);
    dc.Rectangle(frameRect);
    if (fillBrush) dc.FillRect(fillRect, *fillBrush);
    dc.SetBkMode(plat::BkMode::Transparent);
    dc.SelectFont(font);
    plat::Rect r = frameRect;
    dc.DrawText(text, r, plat::DT_CENTER | plat::DT_VCENTER | plat::DT_SINGLELINE | plat::DT_NOPREFIX);
    dc.Restore();
}
