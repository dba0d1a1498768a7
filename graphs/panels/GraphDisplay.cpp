/*
 * Draws the text and oil level panels that sit beside the graphs. A text panel stores its string
 * and fits or wraps it anew at each drawing; a row joins three such panels as label, value and
 * unit. The oil panel paints its bar and picture into the memory context separately, so either can
 * be refreshed without the other. The plain panel only prepares the background and leaves the
 * content to its caller.
 */
#include "graphs/panels/GraphDisplay.h"

#include <algorithm>

#include "settings/paths/AppPaths.h"
#include "ui/text/TextExtent.h"
#include "ui/widgets/GuiResources.h"

void DrawPanelFrame(plat::Dc& dc, const plat::Rect& client) {
    dc.FrameRect(client, GuiResources::Global().brGraphNotSelected.color, 3);
}

// ---- CGraphDisplay ----

CGraphDisplay::CGraphDisplay()
    : textColour(GuiResources::Global().colCursor), font(&GuiResources::Global().fontText) {}

void CGraphDisplay::SetText(const std::string& t) {
    text = t;
    Redraw();
}

void CGraphDisplay::SetTextIfChanged(const std::string& t) {
    if (t == text) return;
    SetText(t);
}

// The extra 12 pixels are the 6-pixel inset that Draw takes off at the top and at the bottom of a
// framed panel.
int CGraphDisplay::GetHeightForLines(int n) const { return n * utils::GetFontHeight(*font) + 12; }

void CGraphDisplay::Draw(plat::Dc& dc) {
    const GuiResources& g = GuiResources::Global();
    dc.FillRect(clientRect, background ? *background : g.brBackground);
    if (framed) DrawPanelFrame(dc, clientRect);
    // Every way out after this must call Restore, the early return included.
    dc.Save();
    dc.SetTextColor(textColour);
    dc.SetBkMode(plat::BkMode::Transparent);
    const plat::Rect r = framed ? clientRect.Inflate(-6, -6) : clientRect;
    // Not yet laid out: no room for any text.
    if (r.Width() <= 0 || r.Height() <= 0) {
        dc.Restore();
        return;
    }
    dc.SelectFont(*font);
    // Fitting and wrapping work on a copy, so the stored text stays whole for the next drawing and
    // for SetTextIfChanged.
    std::string copy = text;
    if (fitFont) {
        const plat::Size s = utils::GetTextExtentDc(dc, copy);
        // The search runs only when the panel's own font is too large. If no font in the range
        // fits either, a dash replaces the text, so a cut-off number is not taken for a reading.
        if (s.cx > r.Width() || s.cy > r.Height()) {
            bool found = false;
            const plat::Font& f = g.fontRange.FindFitFont(dc, r.Width(), r.Height(), copy, &found);
            if (found)
                dc.SelectFont(f);
            else
                copy.assign(1, '-');
        }
    } else {
        plat::Size s;
        utils::WrapText(&s, dc, copy, r.Width(), true);
        if (s.cx > r.Width() || s.cy > r.Height()) {
            // Start again from the stored text, because the first wrap broke the lines for the
            // other font.
            copy = text;
            dc.SelectFont(g.fontNormal);
            utils::WrapText(&s, dc, copy, r.Width(), true);
        }
    }
    dc.DrawText(copy, r, format);
    dc.Restore();
}

// ---- CGraphDisplayRow ----

void CGraphDisplayRow::Create(plat::Window* parent, const std::string& labelText, const std::string& unitText) {
    const unsigned right = plat::DT_SINGLELINE | plat::DT_VCENTER | plat::DT_RIGHT;
    label.framed = false;
    label.format = right;
    value.framed = false;
    value.fitFont = true;
    value.format = right;
    unit.framed = false;
    unit.format = plat::DT_SINGLELINE | plat::DT_VCENTER;
    label.text = labelText;
    // The leading space keeps the unit apart from the right-aligned value beside it.
    unit.text = " " + unitText;
    label.CreateChild(parent, {}, -1);
    value.CreateChild(parent, {}, -1);
    unit.CreateChild(parent, {}, -1);
}

void CGraphDisplayRow::Move(int x0, int x1, int x2, int x3, int top, int bottom) {
    label.MoveWindow({x0, top, x1, bottom}, false);
    value.MoveWindow({x1, top, x2, bottom}, false);
    unit.MoveWindow({x2, top, x3, bottom}, false);
}

plat::Size CGraphDisplayRow::MeasureLabel(plat::Dc& dc) const { return dc.GetTextExtent(label.text); }

plat::Size CGraphDisplayRow::MeasureUnit(plat::Dc& dc) const { return dc.GetTextExtent(unit.text); }

// no program calls this: one of the row's measures; the calibration display measures its fields
// in each candidate font, without a device context
plat::Size CGraphDisplayRow::MeasureDigits(plat::Dc& dc, int n) const {
    // A negative n is raised to 0 first, as the cast would turn it into a huge length. For n = 3
    // the text measured is "000.".
    return dc.GetTextExtent(std::string(static_cast<size_t>(std::max(0, n)), '0') + ".");
}

void CGraphDisplayRow::SetValue(const std::string& v) {
    label.Update();
    value.SetText(v);
    unit.Update();
}

void CGraphDisplayRow::SetTextColour(plat::Color c) { label.textColour = value.textColour = unit.textColour = c; }

void CGraphDisplayRow::SetFont(const plat::Font* f) { label.font = value.font = unit.font = f; }

// ---- CGraphOil ----

void CGraphOil::LoadPictures() {
    // The list must hold at least 11 entries: the first is green, 1 to 5 are yellow and 6 to 10
    // red. The sets are cleared first so that loading twice does not double them.
    const auto& files = AppPaths::OilerPictures();
    green_.Clear();
    yellow_.Clear();
    red_.Clear();
    green_.Add(files[0]);
    for (size_t i = 1; i <= 5; ++i) yellow_.Add(files[i]);
    for (size_t i = 6; i <= 10; ++i) red_.Add(files[i]);
}

int CGraphOil::LitSegments(double percent) {
    // Written as a negation so that not-a-number also lights nothing.
    if (!(percent > 0)) return 0;
    const double steps = percent / 5 + 0.5;
    // The limit is tested before the cast, so a huge percentage never overflows the int. For
    // example, 42 percent gives 8.9 and lights 8 segments.
    const int n = steps >= kSegments ? kSegments : static_cast<int>(steps);
    // A level above zero lights at least one segment: 1 percent gives 0.7, which truncates to 0
    // and is raised to 1.
    return std::max(1, n);
}

plat::Rect CGraphOil::SegmentRect(const plat::Rect& bar, int i) {
    const int w = bar.Width() / kSegments;
    const int r = bar.Width() % kSegments;
    const int step = std::max(1, bar.Height() / kSegments);
    // The pixels left over by the division go one each to the first segments: with a remainder of
    // 3, segments 0 to 2 are one pixel wider and the later ones start 3 pixels further right.
    const int left = bar.left + i * w + std::min(i, r);
    const int pitch = i < r ? w + 1 : w;
    // The segments share the bottom edge and rise by one step each, like a staircase; the 1 taken
    // off the width leaves a gap between neighbours.
    return {left, bar.bottom - (i + 1) * step, left + pitch - 1, bar.bottom};
}

void CGraphOil::OnResized(int cx, int cy) {
    // The picture is 4:3 inside a 3-pixel border: a height of 126 gives 120 by 160 pixels. The bar
    // takes the width that remains.
    pictureRect_ = {3, 3, (4 * cy - 24) / 3 + 3, cy - 3};
    barRect_ = {pictureRect_.right + 3, 3, cx - 3, cy - 3};
    Redraw();
}

void CGraphOil::PaintBar(plat::Dc& dc) {
    const GuiResources& g = GuiResources::Global();
    dc.FillRect(barRect_, g.brBackground);
    const int n = LitSegments(value_);
    for (int i = 0; i < kSegments; ++i) {
        // Segments from n on are unlit; lit ones take their own level colour, or the first one
        // throughout when the colour is uniform.
        const plat::Brush& b = i >= n ? g.brBackgroundShade : g.brLevel[uniformColour_ ? 0 : static_cast<size_t>(i)];
        dc.FillRect(SegmentRect(barRect_, i), b);
    }
}

void CGraphOil::PaintPicture(plat::Dc& dc, unsigned n) {
    dc.FillRect(pictureRect_, GuiResources::Global().brBackground);
    // With no picture set selected, the cleared background is all that shows.
    if (selected_) selected_->Play(dc, pictureRect_, n);
}

void CGraphOil::Draw(plat::Dc& dc) {
    dc.FillRect(clientRect, GuiResources::Global().brBackground);
    DrawPanelFrame(dc, clientRect);
    PaintBar(dc);
    PaintPicture(dc, 0);
}

void CGraphOil::DrawBar() {
    // Before the memory context exists there is nothing to paint into; Draw paints the bar in full
    // later.
    if (!memDC) return;
    PaintBar(*memDC);
    InvalidateRect(barRect_);
}

void CGraphOil::ShowPicture(unsigned n) {
    if (!memDC) return;
    PaintPicture(*memDC, n);
    // Only the picture's rectangle is marked for repainting, so the bar is left alone.
    InvalidateRect(pictureRect_);
}

// ---- CGraphPlain ----

plat::Dc* CGraphPlain::BeginDraw() {
    // Callers must test for null, which means there is no memory context yet.
    if (!memDC) return nullptr;
    plat::Dc& dc = *memDC;
    dc.FillRect(clientRect, GuiResources::Global().brBackground);
    if (framed) DrawPanelFrame(dc, clientRect);
    return &dc;
}

// The inset equals the 3-pixel thickness of the frame, so content drawn inside does not cover it.
plat::Rect CGraphPlain::GetInnerRect() const { return framed ? clientRect.Inflate(-3, -3) : clientRect; }
