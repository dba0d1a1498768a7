#include "ui/dialogs/NotifyWnd.h"

#include <algorithm>

#include "core/texts/DeviceMsgSection.h"
#include "ui/jobs/ProgresBar.h"
#include "ui/text/TextExtent.h"
#include "ui/utils/WindowHelpers.h"
#include "ui/widgets/GuiResources.h"
#include "ui/widgets/ScreenLayout.h"

namespace {

int notify_line_height() { return utils::GetFontHeight(GuiResources::Global().fontList); }

} // namespace

CNotifyWnd::CNotifyWnd(const std::string& text, bool atCorner, bool withProgress) : text_(text) {
    const GuiResources& res = GuiResources::Global();
    CreateChild(utils::GetMainWindow(), {}, 0);
    const int lh = notify_line_height();
    const int h = (withProgress ? 4 : 3) * lh;
    const plat::Rect area = ScreenMetrics::Global().workArea;
    const int areaWidth = area.Width();
    const std::string& measured = text.empty() ? k2200::texts::DeviceMsg.Init : text;
    const int textWidth = utils::GetTextExtentFont(res.fontList, measured).cx;
    const int w = std::min(std::max(areaWidth / 5, textWidth * 5 / 4), areaWidth);
    int x, y;
    if (atCorner) {
        x = area.right - w;
        y = area.bottom - h;
    } else {
        x = area.left + (area.right - area.left) / 2 - w / 2;
        y = area.top + (area.bottom - area.top) / 2 - h / 2;
    }
    MoveWindow({x, y, x + w, y + h});
    if (withProgress) {
        progressBar_ = std::make_unique<ProgresBar>();
        progressBar_->Create(this, 10, 2 * lh + 5, w - 10, 2 * lh + 5 + 3 * lh / 4, &res.brProgressFill, nullptr);
    }
    EnableWindow(false);
    Paint();
}

CNotifyWnd::~CNotifyWnd() {
    progressBar_.reset();
    Destroy();
}

void CNotifyWnd::SetText(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    Paint();
}

void CNotifyWnd::SetInfoText(const std::string& text) {
    if (text == infoText_) return;
    infoText_ = text;
    Paint();
}

void CNotifyWnd::SetProgress(int percent) {
    if (progressBar_) progressBar_->SetProgress(percent, std::to_string(percent) + "%");
}

void CNotifyWnd::Paint() {
    if (!IsCreated()) return;
    ++paints_;
    Redraw();
    PaintNow();
    // The bar lies over this window: show it again on top.
    if (progressBar_) progressBar_->PaintNow();
}

void CNotifyWnd::Draw(plat::Dc& dc) {
    const GuiResources& res = GuiResources::Global();
    dc.Save();
    dc.SelectBrush(res.brNotification);
    dc.SelectFont(res.fontList);
    dc.SetBkMode(plat::BkMode::Transparent);
    plat::Rect r = clientRect;
    dc.Rectangle(r);
    r.top = notify_line_height();
    dc.DrawText(text_, r, plat::DT_CENTER | plat::DT_SINGLELINE | plat::DT_NOPREFIX);
    if (!infoText_.empty()) {
        r = clientRect;
        r.bottom -= 5;
        dc.SelectFont(res.fontSmall);
        dc.DrawText(infoText_, r, plat::DT_CENTER | plat::DT_BOTTOM | plat::DT_SINGLELINE | plat::DT_NOPREFIX);
    }
    dc.Restore();
}

NotifyWndScope::NotifyWndScope() = default;

NotifyWndScope::NotifyWndScope(const std::string& text, bool atCorner, bool withProgress, int start, int end) {
    Begin(text, atCorner, withProgress, start, end);
    if (plat::Window* main = utils::GetMainWindow()) main->UpdateWindow();
}

NotifyWndScope::~NotifyWndScope() {
    Close();
    utils::PumpMessages();
}

void NotifyWndScope::Begin(const std::string& text, bool atCorner, bool withProgress, int start, int end) {
    active_ = false;
    wnd_.reset();
    plat::Window* main = utils::GetMainWindow();
    mainWasEnabled_ = main && main->IsWindowEnabled();
    plat::Desktop* desktop = plat::Desktop::Current();
    const plat::Window* focus = desktop ? desktop->GetFocus() : nullptr;
    focus_ = focus ? focus->GetHandle() : plat::Handle(0);
    if (main) main->EnableWindow(false);
    if (!text.empty()) wnd_ = std::make_unique<CNotifyWnd>(text, atCorner, withProgress);
    active_ = true;
    stepCount_ = 0;
    percent_ = 0;
    stepSize_ = (end - start) / 100;
}

void NotifyWndScope::Restart(const std::string& text, bool atCorner, bool withProgress, int start, int end) {
    Close();
    Begin(text, atCorner, withProgress, start, end);
}

void NotifyWndScope::Step() {
    if (!wnd_) return;
    if (++stepCount_ >= stepSize_) {
        ++percent_;
        stepCount_ = 0;
        wnd_->SetProgress(percent_);
    }
}

void NotifyWndScope::SetPercent(int percent) {
    if (wnd_) wnd_->SetProgress(percent);
}

void NotifyWndScope::SetText(const std::string& text) {
    if (wnd_) wnd_->SetText(text);
}

void NotifyWndScope::SetInfoText(const std::string& text) {
    if (wnd_) wnd_->SetInfoText(text);
}

void NotifyWndScope::Close() {
    wnd_.reset();
    if (active_) {
        if (plat::Window* main = utils::GetMainWindow()) main->EnableWindow(mainWasEnabled_);
        plat::Desktop* desktop = plat::Desktop::Current();
        if (desktop && !desktop->GetFocus())
            if (plat::Window* back = desktop->FromHandle(focus_)) back->SetFocus();
        active_ = false;
    }
}
