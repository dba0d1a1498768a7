#include "ui/widgets/InfoWnd.h"

#include "ui/text/TextExtent.h"
#include "ui/utils/WindowHelpers.h"
#include "ui/widgets/GuiResources.h"

bool InfoWnd::Create(const plat::Rect& rect) {
    if (!CreateWithStyle(utils::GetMainWindow(), plat::WS_CHILD | plat::WS_CLIPSIBLINGS, rect, 0)) return false;
    EnableWindow(false);
    BringToTop();
    return true;
}

void InfoWnd::CancelCallback() {
    if (IsCreated()) KillTimer(kCallbackTimer);
    callbackArmed_ = false;
}

void InfoWnd::SetLine1(const std::string& text) {
    CancelCallback();
    line1_ = text;
}

void InfoWnd::SetLine2(const std::string& text) {
    CancelCallback();
    line2_ = text;
}

void InfoWnd::SetFooter(const std::string& text) {
    CancelCallback();
    footer_ = text;
}

const plat::Font& InfoWnd::LineFont() const { return lineFont_ ? *lineFont_ : GuiResources::Global().fontText; }
const plat::Font& InfoWnd::HeaderFont() const {
    return headerFont_ ? *headerFont_ : GuiResources::Global().fontTextBold;
}

void InfoWnd::PlaceAt(int right, int bottom) {
    int h = 3 * utils::GetFontHeight(LineFont());
    if (!header_.empty() && !line1_.empty() && !line2_.empty() && !footer_.empty()) h += utils::GetFontHeight(HeaderFont());
    const plat::Rect r = GetWindowRect();
    if (r.right == right && r.bottom == bottom && r.Height() == h) return;
    MoveWindow({right - r.Width(), bottom - h, right, bottom}, true);
}

void InfoWnd::DrawBox() {
    if (!memDC || width <= 0 || height <= 0) return;
    plat::Dc& dc = *memDC;
    const GuiResources& res = GuiResources::Global();
    plat::Rect r{0, 0, width, height};
    dc.SelectBrush(res.brLook[34]);
    dc.SelectPen(res.penLook0);
    dc.SelectFont(LineFont());
    dc.SetBkMode(plat::BkMode::Transparent);
    dc.SetTextColor(res.lookColor[0]);
    dc.Rectangle(r);
    const int lineHeight = utils::GetFontHeight(LineFont());
    if (!header_.empty()) {
        dc.SelectFont(HeaderFont());
        std::string text = header_;
        utils::TruncateWithEllipsis(dc, text, r.Width() - 4);
        dc.DrawText(text, r, plat::DT_SINGLELINE | plat::DT_CENTER | plat::DT_NOPREFIX);
    }
    if (!header_.empty() || line1_.empty() || line2_.empty()) r.top += lineHeight;
    for (const std::string* line : {&line1_, &line2_}) {
        if (line->empty()) continue;
        dc.SelectFont(LineFont());
        const plat::Size size = dc.GetTextExtent(*line);
        if (size.cx > r.Width() || size.cy > r.Height()) {
            bool found = false;
            dc.SelectFont(res.fontRange.FindFitFont(dc, r.Width(), std::max(r.Height(), 1), *line, &found));
        }
        dc.DrawText(*line, r, plat::DT_SINGLELINE | plat::DT_CENTER | plat::DT_NOPREFIX);
        r.top += lineHeight;
    }
    if (!footer_.empty()) {
        dc.SelectFont(HeaderFont());
        dc.DrawText(footer_, r, plat::DT_SINGLELINE | plat::DT_CENTER | plat::DT_VCENTER | plat::DT_NOPREFIX);
    }
    Invalidate();
}

void InfoWnd::CallLater(int delayMs, std::function<void()> callback) {
    if (delayMs < 1) {
        CancelCallback();
        return;
    }
    callback_ = std::move(callback);
    callbackArmed_ = true;
    SetTimer(kCallbackTimer, static_cast<std::uint32_t>(delayMs));
}

void InfoWnd::OnTimer(std::uintptr_t id) {
    if (id != kCallbackTimer) return;
    KillTimer(kCallbackTimer);
    if (!callbackArmed_) return;
    callbackArmed_ = false;
    // The call-back may destroy this window: it runs last.
    std::function<void()> call = callback_;
    if (call) call();
}
