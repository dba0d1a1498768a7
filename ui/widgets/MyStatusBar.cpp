/*
 * Stacks one-line text panes in a strip, draws a message over them and routes status messages to
 * the bar that fits the display mode. Pane text passes through Assign, which settles which of the
 * three texts can stand together; after a change, Changed drops the message if pane 0 was touched,
 * fits the parked child window between the texts and redraws. The free functions work on the two
 * global bar pointers and test them for null. ContentTop turns the bars' positions into the y
 * where the content below them begins.
 */
#include "ui/widgets/MyStatusBar.h"

#include <algorithm>

#include "platform/gui/Desktop.h"
#include "ui/text/TextExtent.h"
#include "ui/widgets/DisplaySettings.h"
#include "ui/utils/WindowHelpers.h"
#include "ui/widgets/GuiResources.h"
#include "ui/widgets/ScreenLayout.h"

CMyStatusBar* MainStatusBar = nullptr;
CMyStatusBar* MessageStatusBar = nullptr;

namespace {

// Panes and message are drawn as single lines, so a line break becomes a space. SetStatusMessage
// uses the same conversion to remember exactly what the pane stores.
std::string one_line(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

bool small_mode() { return DisplaySettings::Global().displayMode < 2; }

// TextOf returns a reference, so the empty text needs static lifetime.
const std::string& no_text() {
    static const std::string empty;
    return empty;
}

} // namespace

bool CMyStatusBar::Create(plat::Window* parent, const plat::Font* firstFont, const plat::Font* secondFont,
                          int paneCount, int x, int y, int width) {
    firstFont_ = firstFont;
    secondFont_ = secondFont;
    panes_.clear();
    int top = 0;
    for (int i = 0; i < paneCount; ++i) {
        const plat::Font* f = i == 0 ? firstFont_ : secondFont_;
        const int line = utils::GetFontHeight(f ? *f : plat::DefaultWindowFont());
        // With line heights 20, 16 and 16 the panes start at 0, 20 and 36 and end at 52; the bar
        // is then 53 high. Draw puts the bottom line into that extra pixel row.
        StatusPane p;
        p.rect = {3, top, width - 6, top + line};
        panes_.push_back(p);
        top += line;
    }
    return CreateWithStyle(parent, plat::WS_CHILD | plat::WS_DISABLED | plat::WS_CLIPSIBLINGS,
                           {x, y, x + width, y + top + 1}, 0);
}

// The text setters ask this before they call ShowWindow, so a bar left out in modes 0 and 1 is not
// brought up by a new text.
bool CMyStatusBar::Ignored() const { return hiddenInSmallModes_ && small_mode(); }

const plat::Font& CMyStatusBar::GetPaneFont(int pane, int kind) const {
    // The first font serves just the left and centred texts of pane 0, and only while
    // firstPaneUsesFirstFont_ is set. Right texts take the second font in all panes.
    const plat::Font* f = (!firstPaneUsesFirstFont_ || pane != 0 || kind == kRight) ? secondFont_ : firstFont_;
    // Static because the function returns a reference.
    static const plat::Font fallback = plat::DefaultWindowFont();
    return f ? *f : fallback;
}

const std::string& CMyStatusBar::TextOf(const StatusPane& p, int kind) const {
    switch (kind) {
    case kLeft: return p.leftText;
    case kRight: return p.rightText;
    case kCentre: return p.centreText;
    default: return no_text();
    }
}

// Left and right texts may stand together, but a centred text excludes both: storing it clears
// them, and storing either of them clears it. With check, the new text is compared with the slot
// it would go into, and false tells the caller that no redraw is needed.
bool CMyStatusBar::Assign(StatusPane& p, int pane, const std::string& text, int kind, bool check) {
    if (kind == kRight) {
        if (check && p.rightText == text) return false;
        p.rightText = text;
        p.centreText.clear();
        return true;
    }
    if (kind == kCentre) {
        // In a pane 291 wide, a centred text of 320 falls through to the left slot and leaves the
        // right text in place.
        if (utils::GetTextExtentFont(GetPaneFont(pane, kCentre), text).cx <= p.rect.Width()) {
            if (check && p.centreText == text) return false;
            p.centreText = text;
            p.leftText.clear();
            p.rightText.clear();
            return true;
        }
        // Too wide for the centre: it becomes the left text.
        if (!check) p.centreText.clear();
        kind = kLeft;
    }
    if (kind == kLeft) {
        if (check && p.leftText == text) return false;
        p.leftText = text;
        p.centreText.clear();
    }
    return true;
}

void CMyStatusBar::Changed(int pane) {
    // The message is drawn across the whole strip, so new text in the first pane replaces it;
    // changes to other panes leave it standing.
    if (pane == 0) message_.clear();
    PlaceChild(pane);
    Redraw();
}

void CMyStatusBar::SetPaneText(const std::string& text, int pane, int kind) {
    if (Ignored()) return;
    // Comes before the range and equality checks, so repeating the same text still brings a hidden
    // bar back.
    ShowWindow(true);
    if (pane < 0 || pane >= PaneCount()) return;
    if (!Assign(panes_[static_cast<size_t>(pane)], pane, one_line(text), kind, true)) return;
    Changed(pane);
}

// no program calls this: no pane shortens its text to fit
void CMyStatusBar::SetPaneTextFit(const std::string& text, int pane, int kind) {
    if (Ignored()) return;
    ShowWindow(true);
    if (pane < 0 || pane >= PaneCount()) return;
    StatusPane& p = panes_[static_cast<size_t>(pane)];
    // The stored left text may already be shortened and so differ from the full text passed in.
    // Comparing the pane before and after the fitting avoids a redraw when the result is the same.
    const StatusPane before = p;
    Assign(p, pane, one_line(text), kind, false);
    // A one-pixel bitmap is enough, since the device context is used for measuring and not for
    // drawing.
    plat::Bitmap surface(1, 1);
    plat::Dc dc(surface);
    dc.SelectFont(GetPaneFont(pane, kLeft));
    FitText(p.leftText, p.rightText, dc, p.rect.Width());
    if (p.leftText == before.leftText && p.centreText == before.centreText && p.rightText == before.rightText) return;
    Changed(pane);
}

void CMyStatusBar::FitText(std::string& text, const std::string& suffix, plat::Dc& dc, int width) {
    utils::CompactPathWhile(
        text, [&](const std::string& t) { return utils::GetTextExtentDc(dc, t + suffix).cx > width; }, 7);
}

// no program calls this: no pane is appended to or cleared on its own
void CMyStatusBar::AppendPaneText(const std::string& text, int pane, int kind) {
    // Pane() throws for an index out of range, hence the check; SetPaneText then turns such an
    // index away.
    const std::string current = pane >= 0 && pane < PaneCount() ? TextOf(Pane(pane), kind) : std::string();
    SetPaneText(current + text, pane, kind);
}

void CMyStatusBar::SetMessage(const std::string& text) {
    if (Ignored()) return;
    ShowWindow(true);
    // Must come before message_ is set: in a bar with a single pane the last pane is pane 0, and
    // Changed would wipe the new message.
    SetPaneText("", GetLastPane(), kRight);
    const std::string t = one_line(text);
    if (message_ == t) return;
    message_ = t;
    Redraw();
}

void CMyStatusBar::GetPaneRect(int pane, plat::Rect& out) const {
    // For a pane out of range the caller's rectangle stays as it was.
    if (pane >= 0 && pane < PaneCount()) out = Pane(pane).rect;
}

void CMyStatusBar::SetPaneWindow(plat::Window* window, int pane) {
    if (pane < 0 || pane >= PaneCount()) return;
    panes_[static_cast<size_t>(pane)].child = window ? window->GetHandle() : 0;
    PlaceChild(pane);
}

// Narrows the parked window so that it does not cover the pane's texts. It never widens it, so a
// shorter text later does not give the room back.
void CMyStatusBar::PlaceChild(int pane) {
    if (pane < 0 || pane >= PaneCount()) return;
    StatusPane& p = panes_[static_cast<size_t>(pane)];
    if (!p.child) return;
    plat::Desktop* desktop = plat::Desktop::Current();
    plat::Window* child = desktop ? desktop->FromHandle(p.child) : nullptr;
    // The handle no longer leads to a window, so it is forgotten and later calls stop early.
    if (!child) {
        p.child = 0;
        return;
    }
    plat::Rect r = child->GetWindowRect();
    // A window without width is left alone, including one collapsed below for a centred text.
    if (r.Width() <= 0) return;
    if (!p.centreText.empty()) {
        r.right = r.left;
    } else {
        bool moved = false;
        // In a pane from 3 to 294 with a left text 60 wide and a right text 40 wide, the limits
        // are 66 and 251, so a child from 50 to 280 becomes 66 to 251.
        const int minLeft = GetLeftTextEnd(pane);
        if (r.left < minLeft) {
            r.left = minLeft;
            moved = true;
        }
        const int maxRight = GetRightTextStart(pane);
        if (maxRight < r.right) {
            r.right = maxRight;
            moved = true;
        }
        if (!moved) return;
    }
    child->MoveWindow(r, false);
}

// no program calls this: no pane is appended to or cleared on its own
void CMyStatusBar::ClearPane(int pane) {
    if (pane < 0 || pane >= PaneCount()) return;
    StatusPane& p = panes_[static_cast<size_t>(pane)];
    p.leftText.clear();
    p.centreText.clear();
    p.rightText.clear();
    Redraw();
}

// The message and the parked windows are not touched.
void CMyStatusBar::ClearAll() {
    for (StatusPane& p : panes_) {
        p.leftText.clear();
        p.centreText.clear();
        p.rightText.clear();
    }
    Redraw();
}

int CMyStatusBar::GetPaneTextWidth(int pane, int kind) const {
    if (pane < 0 || pane >= PaneCount()) return 0;
    const std::string& t = TextOf(Pane(pane), kind);
    return t.empty() ? 0 : utils::GetTextExtentFont(GetPaneFont(pane, kind), t).cx;
}

// The pane's left margin is added a second time as the gap after the text. The pane must exist,
// because Pane() throws otherwise.
int CMyStatusBar::GetLeftTextEnd(int pane) const {
    const StatusPane& p = Pane(pane);
    return p.leftText.empty() ? p.rect.left : p.rect.left + GetPaneTextWidth(pane, kLeft) + p.rect.left;
}

int CMyStatusBar::GetRightTextStart(int pane) const {
    const StatusPane& p = Pane(pane);
    return p.rightText.empty() ? p.rect.right : p.rect.right - GetPaneTextWidth(pane, kRight) - p.rect.left;
}

void CMyStatusBar::Draw(plat::Dc& dc) {
    const GuiResources& res = GuiResources::Global();
    dc.FillRect(clientRect, res.brLook[35]);
    dc.SetBkMode(plat::BkMode::Transparent);
    const unsigned line = plat::DT_SINGLELINE | plat::DT_VCENTER | plat::DT_NOPREFIX;
    for (int i = 0; i < PaneCount(); ++i) {
        const StatusPane& p = Pane(i);
        dc.SelectFont(GetPaneFont(i, kRight));
        dc.DrawText(p.rightText, p.rect, line | plat::DT_RIGHT);
        // GetPaneFont gives the same font for left and centred texts, so one selection covers
        // both.
        dc.SelectFont(GetPaneFont(i, kLeft));
        dc.DrawText(p.centreText, p.rect, line | plat::DT_CENTER);
        dc.DrawText(p.leftText, p.rect, line | plat::DT_LEFT);
    }
    // Drawn after the panes so that it lies on top of their texts.
    if (!message_.empty()) {
        dc.SelectFont(res.fontDialogBold);
        dc.SetTextColor(res.lookColor[43]);
        dc.DrawText(message_, clientRect, line | plat::DT_CENTER);
    }
    if (bottomLine_) {
        dc.SelectPen(res.penLook2);
        dc.MoveTo(0, height - 1);
        dc.LineTo(width, height - 1);
    }
}

namespace {
// The text SetStatusMessage put into the main bar's last pane (modes 0 and 1).
std::string& pane_message() {
    static std::string text;
    return text;
}
} // namespace

void SetStatusMessage(const std::string& text) {
    if (small_mode()) {
        if (!MainStatusBar) return;
        MainStatusBar->SetPaneText(text, MainStatusBar->GetLastPane(), CMyStatusBar::kLeft);
        // Remembered so that HideStatusMessage can tell this text from one the screen wrote into
        // the pane later.
        pane_message() = one_line(text);
        return;
    }
    if (MessageStatusBar) MessageStatusBar->SetMessage(text);
}

void HideStatusMessage() {
    if (MessageStatusBar) MessageStatusBar->ShowWindow(false);
    // A pane text that the screen has not replaced meanwhile goes with it.
    std::string& shown = pane_message();
    // The test for a last pane protects the Pane() call, which throws in a bar without panes.
    if (small_mode() && MainStatusBar && !shown.empty() && MainStatusBar->GetLastPane() >= 0 &&
        MainStatusBar->Pane(MainStatusBar->GetLastPane()).leftText == shown)
        MainStatusBar->SetPaneText(std::string(), MainStatusBar->GetLastPane(), CMyStatusBar::kLeft);
    // Cleared in every case, so a later call cannot remove an equal text that the screen set
    // itself.
    shown.clear();
}

int ContentTop() {
    const int workTop = ScreenMetrics::Global().workArea.top;
    plat::Window* main = utils::GetMainWindow();
    if (!main || !main->IsCreated()) return workTop;
    int top = workTop;
    for (const CMyStatusBar* bar : {MainStatusBar, MessageStatusBar}) {
        // This asks for the display mode, not for visibility: a message bar that is hidden at the
        // moment still reserves its room, and content does not shift when a message appears.
        if (!bar || !bar->IsCreated() || !bar->ShownInThisMode()) continue;
        // Goes through screen coordinates because the result must be in the main window's client
        // area. Bars ending at 53 and 90 give 90, unless the work area starts lower.
        const plat::Rect r = main->ScreenToClient(bar->ClientToScreen(bar->GetClientRect()));
        top = std::max(top, r.bottom);
    }
    return top;
}
