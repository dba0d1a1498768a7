/*
 * Lays out and paints one graph window: its rectangles, axes, grid, titles, value display, cursors
 * and curves. SetRect comes first, because it fixes the text and plot rectangles and the line
 * height, and in the dynamic windows it also gives the axes their pixel ranges. The axis calls
 * then build the labels that the grid reads, so axes are drawn before their grid. Curves, markers
 * and cursor lines map values to pixels through the axes' base pixel maps, and missing values are
 * mostly filtered out by MapToPixel. The curve and stem functions of the two-dimensional window
 * also install a cursor object over the values they draw, and FindCursorIndex later asks it for
 * the sample nearest to a point.
 */
#include "graphs/plot/SignalWindow.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/limits/AlarmLevel.h"
#include "core/limits/AlarmZone.h"
#include "core/scales/Transform.h"
#include "core/text/StringUtils.h"
#include "graphs/axes/AxeFeedbackI.h"
#include "graphs/plot/DcState.h"
#include "graphs/plot/LineReducers.h"
#include "graphs/plot/PlotValues.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Dc.h"
#include "processing/tools/CursorStep.h"
#include "settings/store/InstrumentGlobals.h"
#include "core/texts/CommonSection.h"
#include "graphs/plot/TextColumns.h"
#include "ui/text/ValueTexts.h"
#include "ui/utils/DrawHelpers.h"
#include "ui/utils/Table.h"
#include "ui/text/NumberFormat.h"

namespace k2200 {

namespace {

} // namespace

SignalWindow::SignalWindow(const GraphStyle& style) : style_(&style) {}
SignalWindow::~SignalWindow() = default;

// Returns false, with index untouched, as long as no cursor object is installed; drawing a curve
// installs one.
bool SignalWindow::FindCursorIndex(plat::Point pt, int& index) const {
    return cursor_ && cursor_->FindNearest(pt, index);
}

bool SignalWindow::FindTraceCursorIndex(plat::Point pt, int& index, double& z) const {
    return traceCursor_ && traceCursor_->FindNearest(pt, index, z);
}

// Takes ownership and destroys the cursor object held before. A null pointer turns the lookup off.
void SignalWindow::SetCursor(std::unique_ptr<Pt2Cursor> cursor) { cursor_ = std::move(cursor); }
void SignalWindow::SetTraceCursor(std::unique_ptr<Pt2Cursor2> cursor) { traceCursor_ = std::move(cursor); }

// Derives the text and plot rectangles from rect. With axes the plot shrinks by the style's
// margins and titleLines has no effect. Without axes only the top moves, by whole text lines: 2
// lines of 15 pixels put it 30 pixels lower.
void SignalWindow::SetRect(const plat::Rect& rect, int titleLines, bool withAxes) {
    outerRect_ = rect;
    {
        // No paint context is passed in here, so a one-pixel bitmap supplies one just for
        // measuring the font.
        plat::Bitmap screen(1, 1);
        plat::Dc dc(screen);
        dc.SelectFont(withAxes ? style_->axisFont : style_->textFont);
        // The height of a digit serves as the height of every text line; DrawTextLine and the
        // title offset count in this unit.
        lineHeight_ = dc.GetTextExtent("8").cy;
    }
    textRect_ = rect;
    plotRect_ = textRect_;
    if (withAxes) {
        const GraphMetrics& m = style_->metrics;
        plotRect_.right -= m.rightMargin;
        plotRect_.bottom -= m.bottomMargin;
        // A plot without an axis margin gets the right margin on its left side too, which keeps it
        // centred between the two.
        plotRect_.left += hasAxisMargin_ ? GetLeftMargin() : m.rightMargin;
    } else {
        plotRect_.top += titleLines * lineHeight_;
    }
    // A new layout invalidates the font size that DrawValueDisplay remembers between calls, so its
    // search starts again from this index.
    valueFontIndex_ = 7;
}

// The clip is reset first because an intersection can only shrink it; without that, a second plot
// area would be cut by the first one's clip.
void SignalWindow::SelectClip(plat::Dc& dc) const {
    dc.ResetClip();
    dc.IntersectClipRect(PlotClip());
}

// Removes the whole clip and does not bring back one that was set before SelectClip.
void SignalWindow::ReleaseClip(plat::Dc& dc) const { dc.ResetClip(); }

// Changes the context and restores nothing itself; both axis functions create a TextStateGuard
// before they call it.
void SignalWindow::SelectAxisText(plat::Dc& dc, unsigned align) const {
    dc.SelectFont(style_->axisFont);
    dc.SelectPen(style_->axisPen);
    dc.SetBkMode(plat::BkMode::Transparent);
    dc.SetTextColor(style_->textColor);
    dc.SetTextAlign(align);
}

// Draws the labels as they were last built for the axis, so one of the Build calls must have run
// for the current range.
void SignalWindow::DrawAxisX(plat::Dc& dc, const Axe& axis, int y) const {
    TextStateGuard guard(dc);
    const int tick = style_->metrics.tickLength;
    SelectAxisText(dc, plat::TA_LEFT | plat::TA_TOP);
    DrawScaleX(dc, axis.Labels(), axis.PixelStart() + axis.PixelOffset(), axis.PixelEnd() + axis.PixelOffset(), y,
               tick);
}

void DrawScaleX(plat::Dc& dc, const AxeLabels& labels, int x0, int x1, int y, int tick) {
    dc.MoveTo(x0, y);
    dc.LineTo(x1, y);
    for (const AxeLabel& l : labels.Labels()) {
        dc.MoveTo(l.tick, y);
        dc.LineTo(l.tick, y + tick);
        // The horizontal start of the text is already laid out in the label and can differ from
        // the tick's position; the text hangs from the tick's lower end.
        dc.TextOut(l.left, y + tick, l.text);
    }
}

void SignalWindow::DrawAxisY(plat::Dc& dc, const Axe& axis, int x) const {
    TextStateGuard guard(dc);
    const int tick = style_->metrics.tickLength;
    SelectAxisText(dc, plat::TA_RIGHT | plat::TA_TOP);
    dc.MoveTo(x, axis.PixelStart() + axis.PixelOffset());
    dc.LineTo(x, axis.PixelEnd() + axis.PixelOffset());
    for (const AxeLabel& l : axis.Labels().Labels()) {
        dc.MoveTo(x, l.tick);
        dc.LineTo(x - tick, l.tick);
        // On a vertical axis the label's left field holds the top edge of the text. With right
        // alignment the text ends where the tick ends, to the left of the axis.
        dc.TextOut(x - tick, l.left, l.text);
    }
}

// Takes its positions from the ticks of the last label build, so it has to follow the drawing of
// the same axis. The flag vertical means vertical lines, which belong to the x axis; the other
// case draws horizontal lines at the ticks of the y axis.
void SignalWindow::DrawGrid(plat::Dc& dc, const Axe& axis, const plat::Rect& area, bool minor, bool vertical) const {
    for (const AxeLabel& l : axis.Labels().Labels()) {
        // Never over the other axis itself.
        if (l.tick == (vertical ? area.left : area.bottom)) continue;
        // Major ticks get a line in every case, minor ones just when asked for, in the dotted pen.
        if (l.major) dc.SelectPen(style_->gridPen);
        else if (minor) dc.SelectPen(style_->gridDotPen);
        else continue;
        if (vertical) {
            dc.MoveTo(l.tick, area.bottom);
            dc.LineTo(l.tick, area.top);
        } else {
            // Starts one pixel outside the area, in the column where DrawYAxis puts the axis line,
            // so that the two touch.
            dc.MoveTo(area.left - 1, l.tick);
            dc.LineTo(area.right, l.tick);
        }
    }
    // The dotted pen stays selected on return, whichever lines were drawn; later drawing has to
    // select its own pen.
    dc.SelectPen(style_->gridDotPen);
}

void SignalWindow::DrawFrame(plat::Dc& dc) const {
    dc.SelectPen(style_->framePen);
    OutlineThroughCorners(dc, plotRect_);
}

// The title alone is centred, and the suffix is attached to its right end, so a changing suffix
// does not move the title.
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
    // With an outer rectangle from 0 to 400 and a title 100 pixels wide, the suffix starts at 200
    // + 50 + 1 = 251.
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

// no program calls this: the graphs keep their corner texts inside the plot
// (DrawCornerTextLeft, DrawCornerTextRight) and titles in the outer rectangle.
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

// Leaves the alignment at left and top, whereas DrawCornerTextRight puts the earlier one back.
void SignalWindow::DrawCornerTextLeft(plat::Dc& dc, const std::string& text, const plat::Rect& r) const {
    dc.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
    dc.TextOut(r.left + 2, r.top, text);
}

// Fills the text rectangle from its corners inwards: table at the top left, extremes at the bottom
// left, alarm texts at the top right. Each adds a rectangle to the blocked list, and the value is
// fitted last into what remains. Returns the value's rectangle, which is all zero when valueText
// is empty.
plat::Rect SignalWindow::DrawValueDisplay(plat::Dc& dc, const std::string& valueText, const std::string& unitText,
                                          Tools::Table* table, const AlarmZone& state,
                                          const std::string& stateSuffix, double minValue, double maxValue,
                                          bool hideMinMax, bool showMinMax,
                                          const std::vector<plat::Rect>& obstacles) {
    TextStateGuard guard(dc);
    PenBrushGuard objects(dc);
    const plat::Color textColour = dc.GetTextColor();
    dc.SetBkMode(plat::BkMode::Transparent);
    dc.SelectFont(style_->axisFont);
    const int h = dc.GetTextExtent("8").cy;
    // Works on a copy, so the caller's obstacles are not extended by the blocks added below.
    std::vector<plat::Rect> blocked = obstacles;
    const plat::Rect& t = textRect_;

    if (table && !table->IsEmpty()) {
        table->Draw(dc, t.left, t.top, t.right, t.bottom);
        const plat::Size s = table->GetSize();
        // Blocks one text height more than the table covers on its right and lower side. A table
        // of 100 by 40 at the origin with a text height of 12 blocks up to (112, 52).
        blocked.push_back({t.left, t.top, t.left + s.cx + h, t.top + s.cy + h});
    }
    dc.SetTextColor(style_->textColor);
    // DBL_MAX marks an extreme that has no value; the line appears when both are present, never
    // with one half missing.
    if (showMinMax && !hideMinMax && minValue != DBL_MAX && maxValue != DBL_MAX) {
        const std::string line = texts::Common.Min + ": " + ui::GraphValueToTextPlain(minValue) + "; " +
                                 texts::Common.Max + ": " + ui::GraphValueToTextPlain(maxValue);
        const plat::Size s = dc.GetTextExtent(line);
        dc.DrawText(line, t, plat::DT_LEFT | plat::DT_BOTTOM | plat::DT_SINGLELINE | plat::DT_NOPREFIX);
        blocked.push_back({t.left, t.bottom - s.cy - h, t.left + s.cx + h, t.bottom});
    }
    // The value's alarm state: its level's name and colour, the zone's range
    // and letter (a blank letter marks a zone without one).
    const AlarmLevel* level = state.GetLevel();
    // A zone without a level gets no state texts, no circle and no letter.
    const bool hasState = level != nullptr;
    std::string symbol;
    if (hasState && state.GetLetter() > u' ') append_char(symbol, state.GetLetter());
    if (hasState) {
        plat::Rect r = t;
        // The lines are stacked by moving the top down after each one. Each blocks just its own
        // width, so a short second line leaves more room for the value.
        for (const std::string& line : {level->GetName() + " " + stateSuffix, state.GetRangeText()}) {
            const plat::Size s = dc.GetTextExtent(line);
            dc.DrawText(line, r, plat::DT_RIGHT | plat::DT_SINGLELINE | plat::DT_NOPREFIX);
            blocked.push_back({r.right - s.cx - h, r.top, r.right, r.top + s.cy + h});
            r.top += s.cy;
        }
    }

    plat::Rect placed{};
    if (!valueText.empty()) {
        TextRuns runs(style_->valueFonts);
        runs.Add(valueText, 0);
        if (!unitText.empty()) runs.Add(unitText, -2);
        // Trying a size changes the font level of the shared runs. After the search they hold the
        // level measured last, not necessarily the chosen one, which is why the level is set again
        // before drawing.
        auto measure = [&](int level) {
            runs.SetFontLevel(level);
            return runs.Measure(dc);
        };
        // The search gets the index found by the previous call, and its result is kept for the
        // next one.
        int index = valueFontIndex_;
        FitValueFont(style_->valueFonts, h, measure, t, blocked, placed, index);
        valueFontIndex_ = index;
        // When nothing fits, the text still shows in the smallest font tried.
        runs.SetFontLevel(index < 0 ? 0 : index);
        dc.SetTextColor(style_->textColor);
        runs.Draw(dc, placed);
        if (hasState) {
            const int height = placed.bottom - placed.top;
            const int cy = (placed.top + placed.bottom) / 2;
            // The circle is three quarters of the value's height wide and starts one full height
            // to its left. For a height of 40, a left edge of 200 and a centre at 50 it spans 160
            // to 190 and 35 to 65, which leaves a gap of 10 pixels before the digits.
            const plat::Rect circle{placed.left - height, cy - 3 * height / 8, placed.left - height + 3 * height / 4,
                                    cy + 3 * height / 8};
            // A null pen fills the circle without an outline.
            dc.SelectPen({plat::PenStyle::Null, 0, 0});
            dc.SelectBrush(plat::SolidBrush(level->GetColor()));
            dc.Ellipse(circle);
            if (!symbol.empty()) {
                // The letter uses a font three steps below the value's so that it fits the circle;
                // indexes 0 to 3 all end at font 0.
                const int small = std::max((index < 0 ? 0 : index) - 3, 0);
                dc.SelectFont(style_->valueFonts[static_cast<size_t>(small)].font);
                dc.SetTextColor(style_->stateTextColor);
                dc.DrawText(symbol, circle,
                            plat::DT_CENTER | plat::DT_VCENTER | plat::DT_SINGLELINE | plat::DT_NOPREFIX);
            }
        }
    }
    dc.SetTextColor(textColour);
    return placed;
}

// ---- dynamic plot areas ----

void SignalWindowDynamic::SetRect(const plat::Rect& rect, int titleLines, bool withAxes) {
    // The base class must run first, since it computes the plot rectangle read next. The y axis
    // gets its range from bottom to top because pixel rows grow downwards while values grow
    // upwards.
    SignalWindow::SetRect(rect, titleLines, withAxes);
    const plat::Rect& p = PlotRect();
    axisX.SetPixelRange(p.left, p.right);
    axisY.SetPixelRange(p.bottom, p.top);
}

// Makes one unit equally long on both axes: the shorter side gets aspect 1 and the longer one the
// ratio of the sides. A plot of 300 by 200 pixels gives x 1.5 and y 1. It also ties the axes
// together for ZoomAt.
void SignalWindowDynamic::SetRectProportional(const plat::Rect& rect, int titleLines, bool withAxes) {
    zoomTogether_ = true;
    SetRect(rect, titleLines, withAxes);
    // The y range runs from a larger to a smaller pixel, so the differences need their absolute
    // value.
    const double w = std::abs(axisX.PixelEnd() - axisX.PixelStart());
    const double h = std::abs(axisY.PixelEnd() - axisY.PixelStart());
    // An empty plot would lead to a division by zero; the aspects then stay as they were.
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
    // With independent axes the pointer's place picks the axis. Left of the plot x is left alone,
    // and in the lowest tenth of the text rectangle y is: for rows 0 to 300 that is below row 270.
    // The left test wins in the corner. The flags can be switched off here but not on.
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

// Gives display units, not pixels. Labels with a creator bring their own conversion, which takes
// precedence over the axis' display chain.
double SignalWindowDynamic::IndexToX(double index) const {
    if (axisX.Labels().HasCreator()) return axisX.Labels().CreatorToDisplay(index);
    return axisX.DisplayChain().Apply(index);
}

void SignalWindowDynamic::DrawXAxis(plat::Dc& dc, const plat::Rect& area) {
    // The font goes in before the labels are built, because the build receives this context and
    // its text sizes must match those drawn.
    dc.SelectFont(Style().axisFont);
    axisX.BuildLabels(&dc);
    // The axis line lies one pixel outside the area, so curves inside it do not paint over the
    // axis.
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

void SignalWindowDynamic::DrawAxesAndGrid(plat::Dc& dc, const plat::Rect& area, bool minor) {
    // Both axes come first, as building their labels provides the ticks for the two grid calls.
    DrawXAxis(dc, area);
    DrawYAxis(dc, area);
    DrawGridX(dc, area, minor);
    DrawGridY(dc, area, minor);
}

// no program calls this: the graphs draw axes, grid and frame as steps of
// their own paint; the drawing benchmark times the three together.
void SignalWindowDynamic::DrawAxesGridAndFrame(plat::Dc& dc, bool minor) {
    DrawAxesAndGrid(dc, PlotRect(), minor);
    DrawFrame(dc);
}

// The label phase mode and the fixed range both follow the same global setting, so they have to
// change together. Either way the axis spans 360 degrees.
void SignalWindowDynamic::SetPhaseAxis() {
    const bool range360 = InstrumentGlobals::Global().IsPhaseRange360();
    axisY.SetLabelMode(Axe::kAngleSteps);
    axisY.SetPhase(range360);
    axisY.SetMode(Axe::kManual);
    if (range360) axisY.SetRange(0, 360);
    else axisY.SetRange(-180, 180);
}

// ---- cursor movement ----

int SignalWindowDynamic::CursorStep(int indexRange, int repeat, bool accelerate) const {
    return SignalAnalysis::CursorStep(indexRange, repeat, accelerate, axisX.PixelEnd() - axisX.PixelStart());
}

// Moves by a computed step on a linear axis when byStep is set. Otherwise, given values, it looks
// for the next index that lies on a pixel further right, since several indices may share one pixel
// and a plain increment would not visibly move the cursor. Without values that search is skipped
// and the cursor just lands inside the view.
int SignalWindowDynamic::MoveCursorRight(const double* values, int minIndex, int maxIndex, int cursor, int viewFirst,
                                         int viewLast, int repeat, bool byStep, bool accelerate) const {
    if (maxIndex <= 0 || maxIndex < cursor) return 0;
    // A cursor outside the view continues from the nearest visible edge.
    const int start = std::min(std::max(cursor, viewFirst), viewLast);
    const Transform& map = axisX.BasePixelMap();
    // Wider than int, so adding the step cannot overflow before the result is clamped.
    long long next = start;
    if (byStep && axisX.Scale() == Axe::kLinear) {
        next = static_cast<long long>(start) + CursorStep(viewLast - viewFirst, repeat, accelerate);
    } else if (values) {
        // Integer division: up to 4 repeats any further pixel will do, and at 10 repeats the
        // target must lie more than 2 pixels away.
        int threshold = map.ApplyToPixel(cursor) + repeat / 5;
        // Holds when no index before the last one passes the threshold.
        next = maxIndex;
        for (int i = start + 1; i < maxIndex; ++i) {
            const int p = map.ApplyToPixel(i);
            if (p <= threshold) continue;
            next = i;
            if (!byStep) {
                threshold = p;
                // Picks the highest sample within the pixel column just reached. If indices 11, 12
                // and 13 share that pixel with values 3, 9 and 5, the cursor goes to 12. Equal
                // peaks keep the first one found.
                for (int j = i + 1; j <= maxIndex && map.ApplyToPixel(j) <= threshold; ++j)
                    if (values[j] > values[next]) next = j;
            }
            break;
        }
    }
    // std::clamp needs minIndex to be no greater than maxIndex.
    return static_cast<int>(std::clamp<long long>(next, minIndex, maxIndex));
}

// Mirror of MoveCursorRight with the pixel test reversed. A cursor beyond maxIndex is first
// brought back to it.
int SignalWindowDynamic::MoveCursorLeft(const double* values, int minIndex, int maxIndex, int cursor, int viewFirst,
                                        int viewLast, int repeat, bool byStep, bool accelerate) const {
    if (maxIndex < 1) return 0;
    const int start = std::min(std::max(std::min(cursor, maxIndex), viewFirst), viewLast);
    const Transform& map = axisX.BasePixelMap();
    long long next = start;
    if (byStep && axisX.Scale() == Axe::kLinear) {
        next = static_cast<long long>(start) - CursorStep(viewLast - viewFirst, repeat, accelerate);
    } else if (values) {
        int threshold = map.ApplyToPixel(cursor) - repeat / 5;
        next = minIndex;
        for (int i = start - 1; i > 0; --i) {
            const int p = map.ApplyToPixel(i);
            if (p >= threshold) continue;
            next = i;
            if (!byStep) {
                threshold = p;
                for (int j = i - 1; j >= 0 && map.ApplyToPixel(j) >= threshold; --j)
                    if (values[j] > values[next]) next = j;
            }
            break;
        }
    }
    return static_cast<int>(std::clamp<long long>(next, minIndex, maxIndex));
}

// Works on points with their own x values. It finds the first point at least minPixels to the
// right of the current one, or the last point if none is that far. For pixels 10, 12, 15 and 21,
// starting at point 0 with a distance of 5, the result is point 2. Returns false, with out
// untouched, when the current point is already the last.
bool SignalWindowDynamic::NextIndexRight(const double* xValues, int index, int fallback, int count, int minPixels,
                                         int& out) const {
    if (!xValues || count <= 0) return false;
    // A negative index means no current point, so the fallback replaces it; if that is negative
    // too, the move goes to point 0.
    int i = index < 0 ? fallback : index;
    if (i >= count - 1) return false;
    if (i < 0) {
        out = 0;
        return true;
    }
    const Transform& map = axisX.BasePixelMap();
    const int base = map.ApplyToPixel(xValues[i]);
    while (i < count - 1 && map.ApplyToPixel(xValues[i]) - base < minPixels) ++i;
    out = i;
    return true;
}

bool SignalWindowDynamic::NextIndexLeft(const double* xValues, int index, int fallback, int count, int minPixels,
                                        int& out) const {
    if (!xValues || count <= 0) return false;
    int i = index < 0 ? fallback : index;
    if (i <= 0) return false;
    // An index past the end, for example after the list became shorter, returns to the last point.
    if (i >= count) {
        out = count - 1;
        return true;
    }
    const Transform& map = axisX.BasePixelMap();
    const int base = map.ApplyToPixel(xValues[i]);
    while (i > 0 && base - map.ApplyToPixel(xValues[i]) < minPixels) --i;
    out = i;
    return true;
}

// ---- cursor drawing ----

void SignalWindowDynamic::DrawCursorLine(plat::Dc& dc, double x) const {
    // Draws with the pen already selected. A missing x, or one outside the axis' pixel range,
    // draws nothing.
    int px = 0;
    if (!MapToPixel(axisX.BasePixelMap(), x, px)) return;
    const int a = axisX.PixelStart() + axisX.PixelOffset(), b = axisX.PixelEnd() + axisX.PixelOffset();
    if (px < std::min(a, b) || px > std::max(a, b)) return;
    dc.SetBkMode(plat::BkMode::Transparent);
    dc.MoveTo(px, PlotRect().bottom);
    dc.LineTo(px, PlotRect().top);
}

void SignalWindowDynamic::DrawCursorLine(plat::Dc& dc, const plat::Pen& pen, double x) const {
    const plat::Pen saved = dc.GetPen();
    dc.SelectPen(pen);
    DrawCursorLine(dc, x);
    dc.SelectPen(saved);
}

void SignalWindowDynamic::DrawHarmonicLines(plat::Dc& dc, const plat::Pen& pen, double base, double spacing,
                                            int count) const {
    // The base itself gets no line. A base of 50 with spacing 10 and count 2 gives 60, 70, 40 and
    // 30; those off the axis are dropped by DrawCursorLine.
    for (int i = 1; i <= count; ++i) DrawCursorLine(dc, pen, base + i * spacing);
    for (int i = 1; i <= count; ++i) DrawCursorLine(dc, pen, base - i * spacing);
}

void SignalWindowDynamic::DrawCursorTick(plat::Dc& dc, const plat::Pen& cursorPen, int index) const {
    const plat::Pen saved = dc.GetPen();
    dc.SelectPen(cursorPen);
    const int px = axisX.BasePixelMap().ApplyToPixel(index);
    dc.MoveTo(px, PlotRect().top + 1);
    dc.LineTo(px, PlotRect().top + 24);
    dc.SelectPen(saved);
}

// no program calls this: the graphs mark their cursors with lines across the
// plot and the trigger with a tick (DrawCursorLine, DrawCursorTick).
void SignalWindowDynamic::DrawCursorTriangle(plat::Dc& dc, double x) const {
    if (IsMissingPlotValue(x)) return;
    const int h = Style().metrics.tickLength / 2 + 1;
    const int c = axisX.BasePixelMap().ApplyToPixel(static_cast<int>(x + 0.5));
    const int b = PlotRect().bottom;
    dc.Polygon({{c - h, b + 2 * h + 1}, {c, b + 2}, {c + h, b + 2 * h + 1}});
}

void SignalWindowDynamic::DrawCrossCursor(plat::Dc& dc, const plat::Pen& pen, double x, double y, bool showX,
                                          bool showY) const {
    // The two lines are tested separately, so a missing y still leaves the vertical one; the texts
    // need both coordinates.
    DrawCursorLine(dc, pen, x);
    int py = 0;
    if (MapToPixel(axisY.BasePixelMap(), y, py)) {
        const plat::Pen saved = dc.GetPen();
        dc.SelectPen(pen);
        dc.MoveTo(PlotRect().left, py);
        dc.LineTo(PlotRect().right, py);
        dc.SelectPen(saved);
    }
    DrawCursorValues(dc, x, y, showX, showY);
}

void SignalWindowDynamic::DrawHLine(plat::Dc& dc, const plat::Pen& pen, double y) const {
    int py = 0;
    if (!MapToPixel(axisY.BasePixelMap(), y, py)) return;
    const plat::Pen saved = dc.GetPen();
    dc.SelectPen(pen);
    dc.SetBkMode(plat::BkMode::Transparent);
    dc.MoveTo(PlotRect().left, py);
    dc.LineTo(PlotRect().right, py);
    dc.SelectPen(saved);
}

void SignalWindowDynamic::DrawCursorValues(plat::Dc& dc, double x, double y, bool showX, bool showY) const {
    if (!showX && !showY) return;
    int px = 0, py = 0;
    if (!MapToPixel(axisX.BasePixelMap(), x, px) || !MapToPixel(axisY.BasePixelMap(), y, py)) return;
    TextStateGuard guard(dc);
    const plat::Color colour = dc.GetTextColor();
    dc.SelectFont(Style().axisFont);
    // An opaque background keeps the digits readable over the curve and the cursor lines.
    dc.SetBkMode(plat::BkMode::Opaque);
    std::string t1, t2;
    if (showX) ui::FormatDecimal(t1, axisX.DisplayChain().Apply(x));
    if (showY) ui::FormatGraphNumber(t2, axisY.DisplayChain().Apply(y));
    // A blank replaces an empty text so that the height remains that of a text line.
    const int h1 = dc.GetTextExtent(t1.empty() ? " " : t1).cy;
    const int h2 = dc.GetTextExtent(t2.empty() ? " " : t2).cy;
    const int width = std::max(dc.GetTextExtent(t1).cx, dc.GetTextExtent(t2).cx);
    const plat::Rect& plot = PlotRect();
    // The texts stand to the right of the cursor if they fit into the plot, otherwise they end at
    // it. With the plot's right edge at 500, a cursor at 460 and a width of 50, 511 exceeds 500
    // and they go left.
    const bool left = px + 1 + width <= plot.right;
    dc.SetTextAlign((left ? plat::TA_LEFT : plat::TA_RIGHT) | plat::TA_TOP);
    const int tx = left ? px + 1 : px;
    int top;
    // With both values shown, x stands above the horizontal line and y below it, unless y would
    // pass the plot's bottom. For heights of 12, a bottom of 300 and py at 290, 302 is too low, so
    // the pair starts at 266, entirely above the line.
    if (showX && !showY) top = py - h1;
    else if (showY && !showX) top = py - h2;
    else top = py + h2 <= plot.bottom ? py - h1 : py - h2 - h1;
    top = std::max(top, plot.top);
    if (!t1.empty()) dc.TextOut(tx, top, t1);
    if (!t2.empty()) dc.TextOut(tx, top + h1, t2);
    dc.SetTextColor(colour);
}

// Stacks name, optional value and dashed line downwards; y advances by each text's height, so the
// line begins below the texts instead of crossing them.
void SignalWindowDynamic::DrawCursorLabel(plat::Dc& dc, plat::Color colour, double x, const std::string& text,
                                          bool withValue, bool belowTitle) const {
    int px = 0;
    if (!MapToPixel(axisX.BasePixelMap(), x, px)) return;
    TextStateGuard guard(dc);
    const plat::Color textColour = dc.GetTextColor();
    dc.SetBkMode(plat::BkMode::Transparent);
    dc.SetTextColor(colour);
    dc.SetTextAlign(plat::TA_CENTER | plat::TA_TOP);
    dc.SelectFont(Style().axisFont);
    int y = PlotRect().top + (belowTitle ? LineHeight() : 0);
    dc.TextOut(px, y, text);
    y += dc.GetTextExtent(text.empty() ? " " : text).cy;
    if (withValue) {
        // Makes a copy, since the style's font must not become bold for other drawing.
        plat::Font bold = Style().axisFont;
        bold.weight = plat::FW_BOLD;
        dc.SelectFont(bold);
        char value[64];
        std::snprintf(value, sizeof value, "%.1f", axisX.DisplayChain().Apply(x));
        dc.TextOut(px, y, value);
        y += dc.GetTextExtent(value).cy;
    }
    utils::DrawDashedLine(dc, colour, 150, 1.0, {px, y}, {px, PlotRect().bottom});
    dc.SetTextColor(textColour);
}

// Drawing the same line a second time removes it, because the pixels are combined by exclusive or.
// This one maps through PixelMap, unlike the other lines here, which use BasePixelMap.
void SignalWindowDynamic::DrawLevelLineXor(plat::Dc& dc, plat::Color colour, plat::Color background,
                                           double level) const {
    const double p = axisY.PixelMap().Apply(level);
    if (!std::isfinite(p) || p >= DBL_MAX) return;
    const int py = round_clamped(p);
    const plat::Pen saved = dc.GetPen();
    const plat::DrawMode mode = dc.GetDrawMode();
    // Mixing in the background makes the line appear in the wanted colour there: 0x0000FF on
    // 0xFFFFFF gives the pen 0xFFFF00, which turns the background into 0x0000FF. Over other
    // colours the result differs.
    dc.SelectPen(plat::SolidPen(colour ^ background));
    dc.SetDrawMode(plat::DrawMode::Xor);
    dc.MoveTo(PlotRect().left, py);
    dc.LineTo(PlotRect().right, py);
    dc.SetDrawMode(mode);
    dc.SelectPen(saved);
}

// ---- two-dimensional plot areas ----

SignalWindow2D::SignalWindow2D(const GraphStyle& style) : SignalWindowDynamic(style) {
    axisX.SetMode(Axe::kManual);
    axisY.SetMode(Axe::kCurrent);
}

// Has no test for missing values, so callers pass coordinates that are known to be present.
plat::Point SignalWindow2D::MapPoint(double x, double y) const {
    return {axisX.BasePixelMap().ApplyToPixel(x), axisY.BasePixelMap().ApplyToPixel(y)};
}

// Skips an index outside the axis and otherwise leaves the marker pen selected.
void SignalWindow2D::DrawIndexMarker(plat::Dc& dc, const plat::Pen& markerPen, int index) const {
    const int px = axisX.BasePixelMap().ApplyToPixel(index);
    const int a = axisX.PixelStart() + axisX.PixelOffset(), b = axisX.PixelEnd() + axisX.PixelOffset();
    if (px < std::min(a, b) || px > std::max(a, b)) return;
    dc.SelectPen(markerPen);
    dc.MoveTo(px, PlotRect().top);
    dc.LineTo(px, PlotRect().bottom);
}

void SignalWindow2D::DrawValueMarker(plat::Dc& dc, const plat::Pen& markerPen, double y) const {
    int py = 0;
    if (!MapToPixel(axisY.BasePixelMap(), y, py)) return;
    const int a = axisY.PixelStart() + axisY.PixelOffset(), b = axisY.PixelEnd() + axisY.PixelOffset();
    if (py < std::min(a, b) || py > std::max(a, b)) return;
    dc.SelectPen(markerPen);
    dc.MoveTo(PlotRect().left, py);
    dc.LineTo(PlotRect().right, py);
}

// Joins the samples first to last, both included, with a gap at each missing value. When there are
// many samples per pixel, each column is reduced to a few points that keep its full height. The
// cursor is replaced before the empty test, so it does not go on serving an earlier curve.
void SignalWindow2D::DrawCurve(plat::Dc& dc, const plat::Pen& pen, const double* values, int first, int last) {
    SetCursor(std::make_unique<Pt2Cursor1D>(*this, values, first, last));
    if (!values || last < first) return;
    dc.SelectPen(pen);
    const Transform& mx = axisX.BasePixelMap();
    const Transform& my = axisY.BasePixelMap();
    std::vector<plat::Point> line;
    // Ends one unbroken run. A lone sample between two gaps has no segment to draw, so it is set
    // as a pixel to stay visible.
    auto flush = [&] {
        if (line.size() >= 2) dc.Polyline(line);
        else if (line.size() == 1) dc.SetPixel(line[0].x, line[0].y, pen.color);
        line.clear();
    };
    auto append = [&](int x, int y) {
        if (line.empty() || line.back().x != x || line.back().y != y) line.push_back({x, y});
    };
    const int width = std::max(1, PlotRect().right - PlotRect().left);
    // Reduction starts above four samples per pixel column: for a width of 500, when last - first
    // exceeds 2000. The wider type keeps the difference and the product from overflowing.
    const bool reduce = static_cast<long long>(last) - first > 4LL * width;
    // Column state of the reduced form.
    bool inColumn = false;
    int colX = 0, colMin = 0, colMax = 0, colLast = 0;
    // Adds lowest, highest and last pixel after the entry point already in the line. Rows 40, 10,
    // 70, 30 in column 5 become (5,40), (5,10), (5,70), (5,30), so peaks survive and the next
    // column is joined from the true last sample.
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
            // The open column has to enter the line before the flush, or its extremes would be
            // lost or end up beyond the gap.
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
    // The last column is still open when the loop ends.
    closeColumn();
    flush();
}

void SignalWindow2D::DrawCurveAA(plat::Dc& dc, const plat::AaPen& pen, const double* values, int first, int last) {
    SetCursor(std::make_unique<Pt2Cursor1D>(*this, values, first, last));
    if (!values) return;
    const Transform& mx = axisX.BasePixelMap();
    const Transform& my = axisY.BasePixelMap();
    PolylineReducer line(dc, pen);
    for (int i = first; i <= last; ++i) {
        int x = 0, y = 0;
        if (MapToPixel(mx, i, x) && MapToPixel(my, values[i], y)) line.AddPoint(x, y);
        else line.Flush();
    }
    line.Flush();
}

// Each sample is a separate stem based on the plot's bottom, so a missing one is simply skipped
// and needs no flush.
void SignalWindow2D::DrawStemsAA(plat::Dc& dc, const plat::AaPen& pen, const double* values, const unsigned* mask,
                                 int first, int last) {
    SetCursor(std::make_unique<Pt2Cursor1D>(*this, values, first, last));
    if (!values) return;
    const Transform& mx = axisX.BasePixelMap();
    const Transform& my = axisY.BasePixelMap();
    VerticalLineMerger stems(dc, pen, PlotRect().bottom);
    for (int i = first; i <= last; ++i) {
        // A set bit hides its sample, 32 to a word: sample 70 is bit 6 of word 2. Without a mask,
        // nothing is hidden.
        if (mask && i >= 0 && (mask[i / 32] >> (i % 32) & 1u)) continue;
        int x = 0, y = 0;
        if (MapToPixel(mx, i, x) && MapToPixel(my, values[i], y)) stems.AddPoint(x, y);
    }
    stems.Flush();
}

// no program calls this: the anti-aliased curves run over index ranges
// (DrawCurveAA); no graph keeps a list of indices to join.
void SignalWindow2D::DrawCurveAtIndicesAA(plat::Dc& dc, const plat::AaPen& pen, const std::vector<int>& indices,
                                          const double* values, int first, int last) {
    if (!values) return;
    const Transform& mx = axisX.BasePixelMap();
    const Transform& my = axisY.BasePixelMap();
    PolylineReducer line(dc, pen);
    for (size_t k = 0; k < indices.size(); ++k) {
        const int i = indices[k];
        if (i < first - 1) continue;
        if (i > last + 1) break;
        int x = 0, y = 0;
        if (MapToPixel(mx, i, x) && MapToPixel(my, values[k], y)) line.AddPoint(x, y);
        else line.Flush();
    }
    line.Flush();
}

} // namespace k2200
