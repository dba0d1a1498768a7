#include "graphs/plot/SignalWindow.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/scales/Transform.h"
#include "graphs/axes/AxeFeedbackI.h"
#include "graphs/plot/PlotValues.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Dc.h"

namespace k2200 {

namespace {

// Restores the font, text alignment and background mode an axis or text
// drawing changes.
class TextStateGuard {
public:
    explicit TextStateGuard(plat::Dc& dc) : dc_(dc), font_(dc.GetFont()), align_(dc.GetTextAlign()), mode_(dc.GetBkMode()) {}
    ~TextStateGuard() {
        dc_.SelectFont(font_);
        dc_.SetTextAlign(align_);
        dc_.SetBkMode(mode_);
    }
    TextStateGuard(const TextStateGuard&) = delete;
    TextStateGuard& operator=(const TextStateGuard&) = delete;

private:
    plat::Dc& dc_;
    plat::Font font_;
    unsigned align_;
    plat::BkMode mode_;
};

} // namespace

void SignalWindow::SetRect(const plat::Rect& rect, int titleLines, bool withAxes) {
    outerRect_ = rect;
    {
        plat::Bitmap screen(1, 1);
        plat::Dc dc(screen);
        dc.SelectFont(withAxes ? style_->axisFont : style_->textFont);
        lineHeight_ = dc.GetTextExtent("8").cy;
    }
    textRect_ = rect;
    plotRect_ = textRect_;
    if (withAxes) {
        const GraphMetrics& m = style_->metrics;
        plotRect_.right -= m.rightMargin;
        plotRect_.bottom -= m.bottomMargin;
        plotRect_.left += hasAxisMargin_ ? GetLeftMargin() : m.rightMargin;
    } else {
        plotRect_.top += titleLines * lineHeight_;
    }
    valueFontIndex_ = 7;
}

void SignalWindow::SelectClip(plat::Dc& dc) const {
    dc.ResetClip();
    dc.IntersectClipRect(PlotClip());
}

void SignalWindow::ReleaseClip(plat::Dc& dc) const { dc.ResetClip(); }

void SignalWindow::DrawAxisX(plat::Dc& dc, const Axe& axis, int y) const {
    TextStateGuard guard(dc);
    const int tick = style_->metrics.tickLength;
    dc.SelectFont(style_->axisFont);
    dc.SelectPen(style_->axisPen);
    dc.SetBkMode(plat::BkMode::Transparent);
    dc.SetTextColor(style_->textColor);
    dc.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
    dc.MoveTo(axis.PixelStart() + axis.PixelOffset(), y);
    dc.LineTo(axis.PixelEnd() + axis.PixelOffset(), y);
    for (const AxeLabel& l : axis.Labels().Labels()) {
        dc.MoveTo(l.tick, y);
        dc.LineTo(l.tick, y + tick);
        dc.TextOut(l.left, y + tick, l.text);
    }
}

void SignalWindow::DrawAxisY(plat::Dc& dc, const Axe& axis, int x) const {
    TextStateGuard guard(dc);
    const int tick = style_->metrics.tickLength;
    dc.SelectFont(style_->axisFont);
    dc.SelectPen(style_->axisPen);
    dc.SetBkMode(plat::BkMode::Transparent);
    dc.SetTextColor(style_->textColor);
    dc.SetTextAlign(plat::TA_RIGHT | plat::TA_TOP);
    dc.MoveTo(x, axis.PixelStart() + axis.PixelOffset());
    dc.LineTo(x, axis.PixelEnd() + axis.PixelOffset());
    for (const AxeLabel& l : axis.Labels().Labels()) {
        dc.MoveTo(x, l.tick);
        dc.LineTo(x - tick, l.tick);
        dc.TextOut(x - tick, l.left, l.text);
    }
}

void SignalWindow::DrawGrid(plat::Dc& dc, const Axe& axis, const plat::Rect& area, bool minor, bool vertical) const {
    for (const AxeLabel& l : axis.Labels().Labels()) {
        // Never over the other axis itself.
        if (l.tick == (vertical ? area.left : area.bottom)) continue;
        if (l.major) dc.SelectPen(style_->gridPen);
        else if (minor) dc.SelectPen(style_->gridDotPen);
        else continue;
        if (vertical) {
            dc.MoveTo(l.tick, area.bottom);
            dc.LineTo(l.tick, area.top);
        } else {
            dc.MoveTo(area.left - 1, l.tick);
            dc.LineTo(area.right, l.tick);
        }
    }
    dc.SelectPen(style_->gridDotPen);
}

void SignalWindow::DrawFrame(plat::Dc& dc) const {
    const plat::Rect& r = plotRect_;
    dc.SelectPen(style_->framePen);
    dc.MoveTo(r.left, r.top);
    dc.LineTo(r.left, r.bottom);
    dc.LineTo(r.right, r.bottom);
    dc.LineTo(r.right, r.top);
    dc.LineTo(r.left, r.top);
}

void SignalWindow::DrawTitle(plat::Dc& dc, const std::string& title, const std::string& suffix) const {
    if (title.empty()) return;
    TextStateGuard guard(dc);
    dc.SelectFont(style_->titleFont);
    dc.SetBkMode(plat::BkMode::Transparent);
    dc.SetTextColor(style_->textColor);
    dc.DrawText(title, outerRect_, plat::DT_CENTER | plat::DT_VCENTER | plat::DT_SINGLELINE | plat::DT_NOPREFIX);
    if (suffix.empty()) return;
    const int centre = (outerRect_.left + outerRect_.right) / 2;
    plat::Rect r = outerRect_;
    r.left = centre + dc.GetTextExtent(title).cx / 2 + 1;
    dc.DrawText(suffix, r, plat::DT_LEFT | plat::DT_VCENTER | plat::DT_SINGLELINE | plat::DT_NOPREFIX);
}

void SignalWindow::DrawTextLine(plat::Dc& dc, const std::string& text, int line) const {
    plat::Rect r = textRect_;
    if (line > 0) r.top += line * lineHeight_;
    dc.DrawText(text, r, plat::DT_LEFT | plat::DT_SINGLELINE | plat::DT_NOPREFIX);
}

void SignalWindow::DrawTextLineRight(plat::Dc& dc, const std::string& text, int line) const {
    plat::Rect r = textRect_;
    if (line > 0) r.top += line * lineHeight_;
    dc.DrawText(text, r, plat::DT_RIGHT | plat::DT_SINGLELINE | plat::DT_NOPREFIX);
}

void SignalWindow::DrawCentredText(plat::Dc& dc, const std::string& text) const {
    dc.DrawText(text, plotRect_, plat::DT_CENTER | plat::DT_VCENTER | plat::DT_SINGLELINE | plat::DT_NOPREFIX);
}

void SignalWindow::DrawTextAbovePlot(plat::Dc& dc, const std::string& text) const {
    const unsigned align = dc.GetTextAlign();
    dc.SetTextAlign(plat::TA_RIGHT | plat::TA_BOTTOM);
    dc.TextOut(plotRect_.right, plotRect_.top, text);
    dc.SetTextAlign(align);
}

void SignalWindow::DrawCornerTextRight(plat::Dc& dc, const std::string& text, const plat::Rect& r) const {
    const unsigned align = dc.GetTextAlign();
    dc.SetTextAlign(plat::TA_RIGHT | plat::TA_BOTTOM);
    dc.TextOut(r.right - 1, r.bottom - 1, text);
    dc.SetTextAlign(align);
}

void SignalWindow::DrawCornerTextLeft(plat::Dc& dc, const std::string& text, const plat::Rect& r) const {
    dc.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
    dc.TextOut(r.left + 2, r.top, text);
}

// ---- dynamic plot areas ----

void SignalWindowDynamic::SetRect(const plat::Rect& rect, int titleLines, bool withAxes) {
    SignalWindow::SetRect(rect, titleLines, withAxes);
    const plat::Rect& p = PlotRect();
    axisX.SetPixelRange(p.left, p.right);
    axisY.SetPixelRange(p.bottom, p.top);
}

void SignalWindowDynamic::SetRectProportional(const plat::Rect& rect, int titleLines, bool withAxes) {
    zoomTogether_ = true;
    SetRect(rect, titleLines, withAxes);
    const double w = std::abs(axisX.PixelEnd() - axisX.PixelStart());
    const double h = std::abs(axisY.PixelEnd() - axisY.PixelStart());
    if (w <= 0 || h <= 0) return;
    if (w < h) {
        axisX.SetAspect(1);
        axisY.SetAspect(h / w);
    } else {
        axisX.SetAspect(w / h);
        axisY.SetAspect(1);
    }
}

void SignalWindowDynamic::ZoomAt(int x, int y, double factor, bool zoomX, bool zoomY) {
    const plat::Rect& t = TextRect();
    if (!zoomTogether_) {
        if (x < PlotRect().left) {
            zoomX = false; // on the y labels
        } else if (y > t.bottom - (t.bottom - t.top) / 10) {
            zoomY = false; // on the x labels
        }
    }
    if (zoomX) axisX.ZoomAt(x, factor);
    if (zoomY) axisY.ZoomAt(y, factor);
}

void SignalWindowDynamic::PanBy(int fromX, int fromY, int toX, int toY) {
    axisX.Drag(fromX, toX);
    axisY.Drag(fromY, toY);
}

void SignalWindowDynamic::SavePanOrigin() {
    axisX.BeginDrag();
    axisY.BeginDrag();
}

double SignalWindowDynamic::IndexToX(double index) const {
    if (axisX.Labels().HasCreator()) return axisX.Labels().CreatorToDisplay(index);
    return axisX.DisplayChain().Apply(index);
}

void SignalWindowDynamic::DrawXAxis(plat::Dc& dc, const plat::Rect& area) {
    dc.SelectFont(Style().axisFont);
    axisX.BuildLabels(&dc);
    DrawAxisX(dc, axisX, area.bottom + 1);
}

void SignalWindowDynamic::DrawXAxisDateTime(plat::Dc& dc, const plat::Rect& area, int64_t origin) {
    dc.SelectFont(Style().axisFont);
    axisX.BuildDateTimeLabels(&dc, origin);
    DrawAxisX(dc, axisX, area.bottom + 1);
}

void SignalWindowDynamic::DrawXAxisSeconds(plat::Dc& dc, const plat::Rect& area) {
    dc.SelectFont(Style().axisFont);
    axisX.BuildSecondsLabels(&dc);
    DrawAxisX(dc, axisX, area.bottom + 1);
}

void SignalWindowDynamic::DrawYAxis(plat::Dc& dc, const plat::Rect& area) {
    dc.SelectFont(Style().axisFont);
    axisY.BuildLabels(&dc);
    DrawAxisY(dc, axisY, area.left - 1);
}

void SignalWindowDynamic::DrawYAxisDateTime(plat::Dc& dc, const plat::Rect& area, int64_t origin) {
    dc.SelectFont(Style().axisFont);
    axisY.BuildDateTimeLabels(&dc, origin);
    DrawAxisY(dc, axisY, area.left - 1);
}

void SignalWindowDynamic::SetPhaseAxis(bool range360) {
    axisY.SetLabelMode(Axe::kAngleSteps);
    axisY.SetPhase(range360);
    axisY.SetMode(Axe::kManual);
    if (range360) axisY.SetRange(0, 360);
    else axisY.SetRange(-180, 180);
}

// ---- two-dimensional plot areas ----

SignalWindow2D::SignalWindow2D(const GraphStyle& style) : SignalWindowDynamic(style) {
    axisX.SetMode(Axe::kManual);
    axisY.SetMode(Axe::kCurrent);
}

plat::Point SignalWindow2D::MapPoint(double x, double y) const {
    return {axisX.BasePixelMap().ApplyToPixel(x), axisY.BasePixelMap().ApplyToPixel(y)};
}

void SignalWindow2D::DrawCurve(plat::Dc& dc, const plat::Pen& pen, const double* values, int first, int last) {
    if (!values || last < first) return;
    dc.SelectPen(pen);
    const Transform& mx = axisX.BasePixelMap();
    const Transform& my = axisY.BasePixelMap();
    std::vector<plat::Point> line;
    auto flush = [&] {
        if (line.size() >= 2) dc.Polyline(line);
        else if (line.size() == 1) dc.SetPixel(line[0].x, line[0].y, pen.color);
        line.clear();
    };
    auto append = [&](int x, int y) {
        if (line.empty() || line.back().x != x || line.back().y != y) line.push_back({x, y});
    };
    const int width = std::max(1, PlotRect().right - PlotRect().left);
    const bool reduce = static_cast<long long>(last) - first > 4LL * width;
    // Column state of the reduced form.
    bool inColumn = false;
    int colX = 0, colMin = 0, colMax = 0, colLast = 0;
    auto closeColumn = [&] {
        if (!inColumn) return;
        append(colX, colMin);
        append(colX, colMax);
        append(colX, colLast);
        inColumn = false;
    };
    for (int i = first; i <= last; ++i) {
        int x = 0, y = 0;
        if (!MapToPixel(mx, i, x) || !MapToPixel(my, values[i], y)) {
            closeColumn();
            flush();
            continue;
        }
        if (!reduce) {
            append(x, y);
            continue;
        }
        if (inColumn && x == colX) {
            colMin = std::min(colMin, y);
            colMax = std::max(colMax, y);
            colLast = y;
            continue;
        }
        closeColumn();
        append(x, y);
        inColumn = true;
        colX = x;
        colMin = colMax = colLast = y;
    }
    closeColumn();
    flush();
}

} // namespace k2200
