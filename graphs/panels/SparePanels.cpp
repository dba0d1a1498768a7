/*
 * Implements three independent widgets that share little more than the global resources and, for
 * the first two, FramePanel. The bar stores a value with its validity, and its vertical form turns
 * them into lit segments on each drawing. The zone panel draws from pointers set by its user,
 * which must stay valid while it can repaint. The table expects its rows and Measure before
 * Create, because Create derives the number of visible rows and the need for a scroll bar from
 * them. After that, scrolling goes through SetFirst, which keeps first_ in range, and OnPaint
 * draws from first_ onwards.
 */
#include "graphs/panels/SparePanels.h"

#include <algorithm>

#include "platform/gui/Messages.h"
#include "ui/text/CaptionTexts.h"
#include "ui/text/NumberFormat.h"
#include "ui/text/TextExtent.h"
#include "ui/text/ValueTexts.h"
#include "ui/widgets/GuiResources.h"

namespace {

// The frame is 3 wide. CGraphEmpty insets its contents by the same 3, and the bar's segments start
// at 4, so a change here affects both.
void FramePanel(plat::Dc& dc, const plat::Rect& client) {
    const GuiResources& g = GuiResources::Global();
    dc.FillRect(client, g.brBackground);
    dc.FrameRect(client, g.brGraphNotSelected.color, 3);
}

} // namespace

// ---- CGraphBar ----

void CGraphBar::SetValue(double v, bool isValid) {
    value_ = v;
    valid_ = isValid;
    Redraw();
}

// no program calls this: the level bar is one of the toolkit's spare panels, which no screen creates
void CGraphBar::SetValueNow(double v, bool isValid) {
    value_ = v;
    valid_ = isValid;
    // Before the back buffer exists only the value is stored, since RepaintBar dereferences memDC.
    // A later Draw picks the value up.
    if (!memDC) return;
    RepaintBar();
    Invalidate();
}

void CGraphBar::SetUnitText(const std::string& text) {
    // Only stores the text; no repaint is requested here.
    if (text != unitText_) unitText_ = text;
    hasText_ = !unitText_.empty();
}

void CGraphBar::SetValueText(double v) { ui::FormatStatusNumber(valueText_, v); }

bool CGraphBar::SetIcon(const std::string& path, bool flag) {
    // The flag is kept even if loading fails; the return value tells only about the image.
    iconFlag_ = flag;
    return icon_.Load(path);
}

// no program calls this: the level bar is one of the toolkit's spare panels, which no screen creates
bool CGraphBar::SetPicture(const std::string& path, int mode, bool transparent) {
    pictureMode_ = mode;
    pictureTransparent_ = transparent;
    return picture_.LoadBmp(path);
}

// ---- CGraphBarVertical ----

int CGraphBarVertical::LitSegments(double value, bool valid) {
    if (!valid) return 0;
    // One segment stands for 5 units, rounded to the nearest: 12 gives 2.9 and lights 2, 13 gives
    // 3.1 and lights 3, and 97.5 already lights all 20.
    const double steps = value / 5 + 0.5;
    // Written as a negation so that NaN, for which every comparison is false, ends here along with
    // the negative values.
    if (!(steps > 0)) return 0;
    // The limit is tested before the cast because converting a double too large for int is
    // undefined.
    return steps >= kSegments ? kSegments : static_cast<int>(steps);
}

// Stacks the segments upwards with a gap of one pixel, and the lowest r segments each take one
// extra pixel of the remainder. For cy = 110, h is 106, span 103, p 5 and r 3: segment 0 covers
// 101 to 106, segment 1 covers 95 to 100, and segment 3, the first of the smaller ones, covers 84
// to 88.
plat::Rect CGraphBarVertical::SegmentRect(int cx, int cy, int i) {
    const int h = cy - 4;
    const int span = std::max(0, h - 3);
    const int p = span / kSegments, r = span % kSegments;
    const int bottom = h - i * p - std::min(i, r);
    const int pitch = i < r ? p + 1 : p;
    return {4, bottom - pitch + 1, cx - 4, bottom};
}

void CGraphBarVertical::Draw(plat::Dc& dc) {
    const GuiResources& g = GuiResources::Global();
    FramePanel(dc, clientRect);
    // An invalid value leaves the empty frame, which sets it apart from a valid 0 with its one lit
    // segment.
    if (!valid_) return;
    const int n = LitSegments(value_, valid_);
    // The bottom segment shows that the value is valid, even at 0.
    for (int i = 0; i < std::max(1, n); ++i)
        dc.FillRect(SegmentRect(width, height, i), g.brLevel[uniformColor ? 0 : static_cast<size_t>(i)]);
}

// ---- CGraphEmpty ----

void CGraphEmpty::OnResized(int cx, int cy) {
    inner_ = plat::Rect{0, 0, cx, cy}.Inflate(-3, -3);
    Redraw();
}

// Class 0 also falls to "A", so callers have to test for a missing class first, as Draw does.
const char* CGraphEmpty::ZoneLetter(int zoneClass) {
    switch (zoneClass) {
    case 2: return "B";
    case 3: return "C";
    case 4: return "D";
    default: return "A";
    }
}

// The circle is two font heights across, one font height from the left edge and centred
// vertically. An inner area from 3 to 103 both ways with h = 10 gives 13 to 33 across and 43 to 63
// down.
plat::Rect CGraphEmpty::BadgeRect(int h) const {
    if (!zone || zone->zoneClass == 0) return {};
    const int left = inner_.left + h;
    const int top = (inner_.top + inner_.bottom) / 2 - h;
    return {left, top, left + 2 * h, top + 2 * h};
}

void CGraphEmpty::Draw(plat::Dc& dc) {
    const GuiResources& g = GuiResources::Global();
    FramePanel(dc, clientRect);
    dc.Save();
    dc.SetBkMode(plat::BkMode::Transparent);
    const plat::Color colour = g.signalColors[2].color;
    if (!picture.IsEmpty()) {
        // Everything but black takes the signal colour, then black serves as the transparent key.
        // This changes the stored picture itself, and repeating it on the next repaint with the
        // same colour makes no difference.
        picture.ReplaceOtherColours(plat::RGB(0, 0, 0), colour);
        picture.DrawTransparent(dc, inner_.left + 2, inner_.top + 2, plat::RGB(0, 0, 0));
    }
    const int h = utils::GetFontHeight(g.fontNormal);
    // The texts need both the zone and the unit, whereas the badge below needs only a zone class.
    if (zone && unitText) {
        dc.SelectFont(g.fontNormal);
        dc.SetTextColor(colour);
        const unsigned right = plat::DT_RIGHT | plat::DT_SINGLELINE | plat::DT_NOPREFIX;
        dc.DrawText("20816", inner_, right);
        dc.DrawText(ui::IsoClassToText(&zone->isoClass), inner_.Offset(0, h), right);
        dc.DrawText(ui::OverValueText(zone->value, unitText), inner_, right | plat::DT_BOTTOM);
    }
    if (zone && zone->zoneClass != 0) {
        const plat::Rect circle = BadgeRect(h);
        // Classes 1 and 2 share a brush, so only the letter tells them apart.
        const plat::Brush& b = zone->zoneClass == 3 ? g.brLook[26] : zone->zoneClass == 4 ? g.brLook[27] : g.brLook[25];
        dc.SelectPen(plat::NullPen());
        dc.SelectBrush(b);
        dc.Ellipse(circle);
        dc.SelectFont(g.fontTextBold);
        dc.SetTextColor(g.colSemaphoreNotice);
        dc.DrawText(ZoneLetter(zone->zoneClass), circle,
                    plat::DT_CENTER | plat::DT_VCENTER | plat::DT_SINGLELINE | plat::DT_NOPREFIX);
    }
    dc.Restore();
}

// ---- DifferenceTableWnd ----

DifferenceTableWnd::DifferenceTableWnd() {
    const GuiResources& g = GuiResources::Global();
    boldFont_ = g.fontTextBold;
    normalFont_ = g.fontText;
}

DifferenceTableWnd::~DifferenceTableWnd() = default;

bool DifferenceTableWnd::Create(plat::Window* parent, const plat::Rect& rect, int id) {
    const int count = RowCount();
    // One row height is taken off for the header: a height of 200 with rows of 20 leaves 9 visible
    // rows, so a table of 30 needs the scroll bar. Nothing recalculates this when rows are added
    // later.
    visible_ = std::clamp(rect.Height() / std::max(1, rowHeight_) - 1, 0, count);
    first_ = 0;
    const bool fits = visible_ >= count;
    if (!plat::Window::Create(parent, rect, plat::WS_CHILD | plat::WS_VISIBLE | (fits ? 0 : plat::WS_VSCROLL), id))
        return false;
    if (!fits) {
        bar_ = std::make_unique<plat::ScrollBar>();
        const plat::Rect c = GetClientRect();
        bar_->Create(this, {c.right - plat::kScrollBarWidth, 0, c.right, c.bottom}, plat::WS_CHILD | plat::WS_VISIBLE);
        // By the usual Windows convention the thumb stops at maximum - page + 1. For 30 rows and 9
        // visible that is 29 - 9 + 1 = 21, the same limit SetFirst applies.
        bar_->SetScrollRange(0, count - 1, false);
        bar_->SetPageSize(visible_);
        bar_->SetScrollPos(0, false);
    }
    return true;
}

void DifferenceTableWnd::SetHeader(const std::string& t0, const std::string& t1, const std::string& t2, bool flag) {
    (void)flag;
    header_ = Row{t0.empty() ? t0 : t0 + ":", t1, t2, false, false, {}};
}

void DifferenceTableWnd::SetBrushes(const plat::Brush& header, const plat::Brush& odd, const plat::Brush& even) {
    headerBrush_ = header;
    oddBrush_ = odd;
    evenBrush_ = even;
}

// Changes the fonts alone; column widths and row height stay those of the last Measure.
void DifferenceTableWnd::SetFonts(const plat::Font& bold, const plat::Font& normal) {
    boldFont_ = bold;
    normalFont_ = normal;
}

void DifferenceTableWnd::Measure(plat::Dc& dc, const plat::Font& bold, const plat::Font& normal) {
    SetFonts(bold, normal);
    widths_[0] = widths_[1] = widths_[2] = 0;
    titleWidth_ = 0;
    // Starting at 1 keeps the row height positive even if all texts are empty. OnPaint steps down
    // by this height, and its loop would not end with 0.
    int height = 1;
    auto measure = [&](const Row& row) {
        dc.SelectFont(row.bold || row.isTitle ? boldFont_ : normalFont_);
        const plat::Size s0 = dc.GetTextExtent(row.text0);
        height = std::max(height, s0.cy);
        // A title row runs across the columns, so its text widens the title width but none of the
        // columns.
        if (row.isTitle) {
            titleWidth_ = std::max(titleWidth_, s0.cx);
            return;
        }
        const plat::Size s1 = dc.GetTextExtent(row.text1), s2 = dc.GetTextExtent(row.text2);
        widths_[0] = std::max(widths_[0], s0.cx);
        widths_[1] = std::max(widths_[1], s1.cx);
        widths_[2] = std::max(widths_[2], s2.cx);
        height = std::max({height, s1.cy, s2.cy});
    };
    measure(header_);
    for (const Row& r : rows_) measure(r);
    dc.SelectFont(normalFont_);
    const int w = dc.GetTextExtent("  ").cx;
    // The padding is the width of two spaces, doubled after the first column. Text widths of 50,
    // 30 and 30 with w = 6 become 62, 36 and 36, and the title width is at least their sum of 134.
    widths_[0] += 2 * w;
    widths_[1] += w;
    widths_[2] += w;
    titleWidth_ = std::max(titleWidth_, widths_[0] + widths_[1] + widths_[2]);
    rowHeight_ = height;
}

// Callers may pass any target: with 30 rows and 9 visible, 40 becomes 21 and -5 becomes 0. If the
// clamped row is already the first one, there is neither a repaint nor a message. The parent is
// told only of scrolling that arrived as a message; ScrollDown and ScrollUp pass false, so a
// parent that calls them gets no message back.
void DifferenceTableWnd::SetFirst(int first, std::uint32_t code, bool notify) {
    first = std::clamp(first, 0, std::max(0, RowCount() - visible_));
    if (first == first_) return;
    first_ = first;
    if (bar_) bar_->SetScrollPos(first_);
    Invalidate();
    if (notify && GetParent()) GetParent()->PostMessage(plat::WM_VSCROLL, code, 0);
}

// no program calls this: the difference table is one of the toolkit's spare panels, which no screen creates
void DifferenceTableWnd::ScrollDown() {
    if (CanScrollDown()) SetFirst(first_ + 1, plat::SB_LINEDOWN, false);
}

// no program calls this: the difference table is one of the toolkit's spare panels, which no screen creates
void DifferenceTableWnd::ScrollUp() {
    if (CanScrollUp()) SetFirst(first_ - 1, plat::SB_LINEUP, false);
}

plat::LResult DifferenceTableWnd::WindowProc(std::uint32_t msg, plat::WParam wp, plat::LParam lp) {
    if (msg != plat::WM_VSCROLL) return plat::Window::WindowProc(msg, wp, lp);
    const std::uint32_t code = static_cast<std::uint32_t>(wp & 0xFFFF);
    // The position comes from the upper 16 bits of wp and is used only while the thumb is dragged.
    const int pos = static_cast<int>((wp >> 16) & 0xFFFF);
    int first = first_;
    switch (code) {
    case plat::SB_LINEUP: first -= 1; break;
    case plat::SB_LINEDOWN: first += 1; break;
    case plat::SB_PAGEUP: first -= visible_; break;
    case plat::SB_PAGEDOWN: first += visible_; break;
    case plat::SB_THUMBTRACK: first = pos; break;
    default: return 0;
    }
    SetFirst(first, code, true);
    return 0;
}

void DifferenceTableWnd::OnPaint(plat::Dc& dc) {
    const plat::Rect c = GetClientRect();
    const int right = bar_ ? c.right - plat::kScrollBarWidth : c.right;
    const int rh = rowHeight_;
    dc.SetBkMode(plat::BkMode::Transparent);
    dc.SetTextColor(textColour_);
    dc.SelectPen(pen_);
    auto drawRow = [&](const Row& row, const plat::Rect& band) {
        dc.SelectFont(row.bold || row.isTitle ? boldFont_ : normalFont_);
        const unsigned single = plat::DT_SINGLELINE | plat::DT_VCENTER | plat::DT_NOPREFIX;
        if (row.isTitle) {
            dc.DrawText(row.text0, {band.left, band.top, band.left + titleWidth_, band.bottom}, single);
            return;
        }
        int x = band.left;
        dc.DrawText(row.text0, {x, band.top, x + widths_[0], band.bottom}, single | plat::DT_LEFT);
        x += widths_[0];
        dc.DrawText(row.text1, {x, band.top, x + widths_[1], band.bottom}, single | plat::DT_RIGHT);
        x += widths_[1];
        dc.DrawText(row.text2, {x, band.top, x + widths_[2], band.bottom}, single | plat::DT_RIGHT);
    };
    const plat::Rect headerBand{0, 0, right, rh};
    dc.FillRect(headerBand, headerBrush_);
    drawRow(header_, headerBand);
    // Bands continue to the bottom edge so that the whole client area is painted. A height of 190
    // with rows of 20 has 8 visible rows, and the ninth band, cut off at the edge, stays blank.
    for (int i = 0; (i + 1) * rh < c.bottom; ++i) {
        const plat::Rect band{0, rh * (i + 1), right, rh * (i + 2)};
        const int index = first_ + i;
        const bool hasRow = i < visible_ && index < RowCount();
        // The stripes follow the screen position and not the row index, so they stand still while
        // the texts scroll. Blank bands take the even brush.
        dc.FillRect(band, hasRow && (i % 2) ? oddBrush_ : evenBrush_);
        if (hasRow) drawRow(rows_[static_cast<size_t>(index)], band);
    }
}
