#include "ui/widgets/ClockBar.h"

#include <algorithm>

#include "ui/text/DateTexts.h"
#include "ui/text/TextExtent.h"
#include "ui/widgets/DisplaySettings.h"
#include "ui/widgets/GuiResources.h"
#include "ui/widgets/ScreenLayout.h"

ClockBar* TheClockBar = nullptr;

bool ClockBar::Create(plat::Window* parent) {
    if (!parent) return false;
    const GuiResources& res = GuiResources::Global();
    const ScreenMetrics& m = ScreenMetrics::Global();
    const int mode = DisplaySettings::Global().displayMode;
    const plat::Rect c = parent->GetClientRect();
    plat::Rect r;
    if (mode == 1) {
        font = &res.fontNormalBold;
        format = plat::DT_SINGLELINE | plat::DT_BOTTOM | plat::DT_RIGHT;
    } else if (mode == 2) {
        font = &res.fontClock;
        format = plat::DT_SINGLELINE | plat::DT_BOTTOM | plat::DT_CENTER;
    } else {
        font = &res.fontTiny;
        format = plat::DT_SINGLELINE | plat::DT_BOTTOM | plat::DT_LEFT;
    }
    lineHeight = utils::GetFontHeight(*font);
    const int top = std::max(m.leftButtonRects[4].bottom, m.bottomButtonRects[0].top);
    if (mode == 1)
        r = {c.left, top, m.leftButtonRects[4].right - 10, (c.bottom + top) / 2 + lineHeight};
    else if (mode == 2)
        r = DisplaySettings::Global().GetClockRect(parent);
    else
        r = {c.left + 1, top, m.bottomButtonRects[0].left, c.bottom - 1};
    background = &res.brLook[15];
    textColour = res.lookColor[16];
    if (!CreateChild(parent, r, 0)) return false;
    shownTime = ui::LocalNow();
    timeText = ui::HourMinuteToText(shownTime.hour, shownTime.minute);
    dateText = ui::SystemTimeToDateText(shownTime);
    DrawBar();
    SetTimer(kTimerId, kTimerMs);
    return true;
}

void ClockBar::Refresh() {
    shownTime = ui::LocalNow();
    timeText = ui::HourMinuteToText(shownTime.hour, shownTime.minute);
    dateText = ui::SystemTimeToDateText(shownTime);
    DrawBar();
}

void ClockBar::OnTimer(std::uintptr_t id) {
    if (id != kTimerId) return;
    const plat::SystemTime now = ui::LocalNow();
    bool changed = false;
    if (now.day != shownTime.day || now.month != shownTime.month || now.year != shownTime.year) {
        dateText = ui::SystemTimeToDateText(now);
        changed = true;
    }
    if (now.hour != shownTime.hour || now.minute != shownTime.minute) {
        timeText = ui::HourMinuteToText(now.hour, now.minute);
        changed = true;
    }
    if (!changed) return;
    shownTime = now;
    DrawBar();
}

void ClockBar::DrawBar() {
    if (!memDC) return;
    plat::Dc& dc = *memDC;
    plat::Rect r = clientRect;
    dc.FillRect(r, *background);
    dc.SelectFont(*font);
    dc.SetTextColor(textColour);
    dc.SetBkMode(plat::BkMode::Transparent);
    dc.DrawText(dateText, r, format);
    r.bottom -= lineHeight;
    dc.DrawText(timeText, r, format);
    Invalidate();
}
