// The octave graph: layout of the band area and the overall bars, the band
// table and labels, the max-holds, the bars and the band cursor.
#include "graphs/kinds/GraphOctave.h"

#include <algorithm>
#include <cmath>

#include "core/buffers/LineBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/scales/Transform.h"
#include "core/units/Unit.h"
#include "graphs/base/MouseViews.h"
#include "processing/octave/OctaveFilterSet.h"
#include "settings/instrument/InstrumentGlobalGraphProperties.h"
#include "settings/store/InstrumentGlobals.h"
#include "ui/text/CaptionTexts.h"
#include "ui/text/NumberFormat.h"
#include "ui/text/StatusTexts.h"
#include "ui/text/UnitTexts.h"

namespace k2200 {

namespace {

// The overall bars keep this width however narrow the graph.
constexpr int kMinBarWidth = 10;

// A null buffer and a cell without a weighting both read as None, so callers need no check of
// their own.
OctWeightings WeightingOf(const DataBuffer* buffer) {
    if (!buffer) return OctWeightings::None;
    const auto* w = buffer->CellParams().GetWeighting();
    return w ? *w : OctWeightings::None;
}

// Index 0 is the linear overall level, 1 the weighted one and 2 the top of the y data range.
// DBL_MAX stands for "no value", and DrawBars tests for it before it touches a max-hold.
double Summary(const DataBufferOctave* octave, int index) {
    return octave && octave->Block() ? octave->Block()[index] : DBL_MAX;
}

} // namespace

CGraphOctave::CGraphOctave() { sizeClass = 1; }

CGraphOctave::~CGraphOctave() = default;

// Gives null for a null buffer as well as for a buffer of another kind. DrawGraph checks this once
// for both DrawBars and DrawReadout, which use the result unchecked.
DataBufferOctave* CGraphOctave::Octave() const { return dynamic_cast<DataBufferOctave*>(buffer); }

// The test relies on A to D lying next to each other in the enumeration; a weighting outside that
// range gets no second bar, no label and no extra cursor stop.
bool CGraphOctave::ShowsWeighted() const {
    const OctWeightings w = WeightingOf(buffer);
    return w >= OctWeightings::A && w <= OctWeightings::D;
}

bool CGraphOctave::CanLinkWith(const CGraph* other) {
    const DataBuffer* theirs = other ? other->Buffer() : nullptr;
    return buffer && theirs && buffer->CellParams().GetOctaveFs() == theirs->CellParams().GetOctaveFs();
}

bool CGraphOctave::CanMoveCursorRight() { return HasData() && cursorShown && View().cursor < lastCursor; }
bool CGraphOctave::CanMoveCursorLeft() { return HasData() && cursorShown && View().cursor > 0; }

void CGraphOctave::MoveCursorLeft(int count) {
    IndexWindow& w = View();
    // A larger repeat count takes larger steps, in whole numbers: counts 0 to 4 move one band, a
    // count of 10 moves 10 / 5 + 1 = 3.
    w.cursor = std::max(0, w.cursor - (count / 5 + 1));
    CallViewListeners();
}

void CGraphOctave::MoveCursorRight(int count) {
    IndexWindow& w = View();
    // The limit is lastCursor and not the last band, so steps to the right run on from the bands
    // to the overall bars.
    w.cursor = std::min(lastCursor, w.cursor + (count / 5 + 1));
    CallViewListeners();
}

void CGraphOctave::SetXRangeFromView() { bandArea.axisX.SetIndexRange(0, bands - 1); }

// The centres must be in ascending order for the binary search. With centres 100 and 125, a
// frequency of 110 finds 125 as the upper neighbour; the distances are 10 and 15, so the result is
// index 0.
int CGraphOctave::NearestBand(const std::vector<double>& centres, double frequency) {
    if (centres.empty()) return -1;
    const auto hit = std::lower_bound(centres.begin(), centres.end(), frequency);
    if (hit == centres.begin()) return 0;
    if (hit == centres.end()) return int(centres.size()) - 1;
    const int upper = int(hit - centres.begin());
    if (*hit == frequency) return upper;
    return frequency - centres[size_t(upper - 1)] <= *hit - frequency ? upper - 1 : upper;
}

// ---- layout ----

void CGraphOctave::LayoutPlotAreas(int left, int right, int top, int bottom, int) {
    plat::Dc& dc = MemDc();
    // The axis font is selected only to measure the height of the read-out line; the caller's font
    // goes back at once.
    const plat::Font saved = dc.GetFont();
    dc.SelectFont(style->axisFont);
    const int textHeight = dc.GetTextExtent("Xg").cy;
    dc.SelectFont(saved);
    readoutLine = {left, top, right, top + textHeight};
    bandRight = right;
    const int width = std::max(kMinBarWidth, (right - left) / 35);
    int r = right;
    // The bars are placed from the right edge inwards and the bands get what is left. For left 0,
    // right 700 and a weighting, the width is 20: the weighted bar spans 677 to 697, r becomes
    // 675, the linear bar spans 652 to 672 and the band area ends at 649.
    if (ShowsWeighted()) {
        weightedBar = {r - 3 - width, 0, r - 3, 0};
        r = r - 3 - width - 2;
    } else {
        // An empty rectangle means "no weighted bar"; the code below and the drawing test for
        // right > left.
        weightedBar = {};
    }
    linearBar = {r - 3 - width, 0, r - 3, 0};
    const int areaRight = r - 3 - width - 3;
    bandArea.SetRect({left, readoutLine.bottom, areaRight, bottom}, 0, true);
    const plat::Rect plot = bandArea.PlotRect();
    // Top and bottom could not be set earlier, since the plot rectangle is known only once the
    // band area has its place.
    for (plat::Rect* bar : {&linearBar, &weightedBar})
        if (bar->right > bar->left) {
            bar->top = plot.top;
            bar->bottom = plot.bottom + 1;
        }
    // This clip reaches past the band area to bandRight, so grid lines and cursor marks can also
    // cross the overall bars.
    bandClip = {left, plot.top, bandRight, plot.bottom + 1};
    linearCentre = linearBar.left + (linearBar.right - linearBar.left) / 2;
    weightedCentre = weightedBar.right > weightedBar.left ? weightedBar.left + (weightedBar.right - weightedBar.left) / 2
                                                           : 0;
    // The choice of labels depends on the room available, so each new layout has them chosen again
    // at the next draw.
    labelsNeeded = true;
}

// ---- refresh steps ----

void CGraphOctave::UpdateFromData() {
    if (!HasData()) {
        progressText.clear();
        speedText.clear();
        statusText.clear();
        bandArea.axisY.ResetHeldRange();
        return;
    }
    UpdateProgressText();
    UpdateSpeedText();
    UpdateStatusText();
    bandArea.axisY.SetDataRange(0, Summary(Octave(), 2));
}

void CGraphOctave::PrepareData() {
    DataBufferOctave* octave = Octave();
    const DataCellTypeParam* cell = buffer ? &buffer->CellParams() : nullptr;
    // Octaves of the range times the bands per octave.
    bands = cell ? std::max(0, int(cell->GetDataLength())) : 0;
    // Caps the bands at the buffer's allocation, which keeps later loops over the levels within
    // it.
    if (octave && octave->Allocated() > 0) bands = std::min<int>(bands, int(octave->Allocated()));
    // Cursor positions 0 to bands - 1 are bands, bands is the linear bar and bands + 1 the
    // weighted one. With 30 bands and a weighting the last position is 31.
    lastCursor = bands + (ShowsWeighted() ? 1 : 0);
    // The weighting may have come or gone with the new cell, which changes the number of bars and
    // so the width of the band area. Before a first layout bandRight is 0 and there is nothing to
    // redo.
    if (placed && bandRight > 0) LayoutPlotAreas(plotLeft, bandRight, plotTop, plotBottom, titleHeight);
    CGraphDynamic::PrepareData();
    if (!cell) return;
    xUnitText = ui::UnitToText(&kHz);
    const OctWeightings weighting = WeightingOf(buffer);
    weightedLabel = ShowsWeighted() ? ui::OctWeightingToText(&weighting) : std::string();
    bandsPerOctave = int(cell->GetBandsPerOctave());
    centres.assign(size_t(bands), 0.0);
    if (bands > 0) SignalAnalysis::OctaveBandCentres(cell->GetOctaveFs(), bandsPerOctave, centres.data(), bands);
    // Takes the cursor back from what DrawReadout stored in the buffer. A band is kept as a
    // frequency and not as an index, so the cursor finds the nearest band even when the band count
    // or spacing has changed.
    if (octave) {
        IndexWindow& w = View();
        switch (octave->viewWord) {
        case kLinearMode: w.cursor = bands; break;
        // A stored weighted position falls back to the linear bar when no weighted level is shown
        // now.
        case kWeightedMode: w.cursor = ShowsWeighted() ? bands + 1 : bands; break;
        // NearestBand gives -1 without bands; the cursor must not go below 0.
        default: w.cursor = std::max(0, NearestBand(centres, octave->viewValue)); break;
        }
    }
    bandLabels.resize(size_t(bands));
    for (int i = 0; i < bands; ++i) ui::FormatSignificantAxisMode(bandLabels[size_t(i)], centres[size_t(i)], bandsPerOctave);
    bandArea.axisX.SetIndexRange(0, bands - 1);
}

void CGraphOctave::ApplySettings() {
    if (!buffer) return;
    // Max-holds survive a change of settings as long as there are data and the band count stays
    // the same. PrepareData must have set bands before this comparison. -DBL_MAX lets the first
    // valid level replace the start value.
    if (!HasData() || size_t(bands) != bandMaxHold.size()) {
        bandMaxHold.assign(size_t(std::max(0, bands)), -DBL_MAX);
        linearMaxHold = weightedMaxHold = -DBL_MAX;
        labelsNeeded = true;
    }
    const GraphSettings& settings = buffer->Item().Cell().graph;
    const int detect = InstrumentGlobalGraphProperties::Global().DetectionForNewCell();
    bandArea.axisY.SetupFromCell(buffer->CellParams(), settings, detect);
    yTitle = noYUnit ? std::string() : bandArea.axisY.AxisUnitText();
    auto view = std::make_unique<ViewDynamics>(*buffer);
    view->AddPlotArea(&bandArea);
    SetMouseView(std::move(view));
}

// ---- drawing ----

std::string CGraphOctave::LevelText(double level) const {
    return ui::GraphNumberToText(bandArea.axisY.DisplayChain().Apply(level));
}

void CGraphOctave::DrawGraph() {
    DataBufferOctave* octave = Octave();
    // DrawBars and DrawReadout read the band levels through this pointer, so neither may run
    // without it.
    if (!octave || !octave->Bands()) return;
    DrawBars();
    DrawReadout();
}

void CGraphOctave::DrawBars() {
    DataBufferOctave* octave = Octave();
    const double* levels = octave->Bands();
    const int n = std::min<int>(bands, int(octave->Allocated()));
    const double linear = Summary(octave, 0), weighted = Summary(octave, 1);
    // The holds are updated in the history view too, although they are drawn only outside it.
    // Levels of DBL_MAX carry no value and would otherwise stay as the maximum for good.
    for (int i = 0; i < n && size_t(i) < bandMaxHold.size(); ++i)
        if (levels[i] < DBL_MAX) bandMaxHold[size_t(i)] = std::max(bandMaxHold[size_t(i)], levels[i]);
    if (linear < DBL_MAX) linearMaxHold = std::max(linearMaxHold, linear);
    if (weighted < DBL_MAX) weightedMaxHold = std::max(weightedMaxHold, weighted);

    plat::Dc& dc = MemDc();
    const plat::Rect plot = bandArea.PlotRect();
    dc.SetTextColor(textColour);
    bandArea.DrawYAxis(dc, plot);
    // Choosing labels is done only after a layout or a reset of the holds; other draws reuse
    // chosenLabels.
    if (labelsNeeded) {
        bandArea.BuildOctaveLabels(chosenLabels, dc, centres.data(), n, 0, n - 1, bandsPerOctave);
        labelsNeeded = false;
    }
    bandArea.DrawOctaveAxis(dc, chosenLabels, bandRight, linearCentre, linearLabel,
                            ShowsWeighted() ? weightedCentre : 0, weightedLabel);
    // The grid runs on behind the overall bars up to bandRight, so it needs the wide clip and not
    // the band area's own.
    dc.IntersectClipRect(bandClip);
    bandArea.DrawGridY(dc, {plot.left, plot.top, bandRight, plot.bottom}, InstrumentGlobals::Global().graphGrid);
    dc.ResetClip();

    const SignalColor& pens = curvePens.empty() ? Colours().signalColors[0] : *curvePens.front();
    dc.SelectPen(pens.pen);
    dc.SelectBrush(pens.brush);
    bandArea.SelectClip(dc);
    bandArea.DrawOctaveBars(dc, levels, 0, n - 1);
    bandArea.ReleaseClip(dc);
    // Draws inside one bar's rectangle and lifts the clip afterwards. An empty rectangle is
    // skipped, so a missing bar draws nothing.
    const auto clipped = [&](const plat::Rect& r, const auto& draw) {
        if (r.right <= r.left) return;
        dc.IntersectClipRect(r);
        draw();
        dc.ResetClip();
    };
    clipped(linearBar, [&] { bandArea.DrawTotalBar(dc, linearBar, linear); });
    if (ShowsWeighted()) clipped(weightedBar, [&] { bandArea.DrawTotalBar(dc, weightedBar, weighted); });
    // The held levels come after the bars so that they lie on top of them.
    if (!HistoryPosition::Global().historyView) {
        bandArea.SelectClip(dc);
        const int held = std::min(n, int(bandMaxHold.size()));
        if (held > 0) bandArea.DrawBandLevels(dc, bandMaxHold.data(), 0, held - 1);
        bandArea.ReleaseClip(dc);
        clipped(linearBar, [&] { bandArea.DrawLevelSegment(dc, linearBar.left, linearBar.right - 1, linearMaxHold); });
        if (ShowsWeighted())
            clipped(weightedBar,
                    [&] { bandArea.DrawLevelSegment(dc, weightedBar.left, weightedBar.right - 1, weightedMaxHold); });
    }
}

void CGraphOctave::DrawReadout() {
    DataBufferOctave* octave = Octave();
    plat::Dc& dc = MemDc();
    const plat::Rect plot = bandArea.PlotRect();
    if (cursorShown && HasData()) {
        IndexWindow& w = View();
        // The view's cursor may come from a time with more positions, so it is brought into range
        // before it is used as an index.
        w.cursor = std::clamp(w.cursor, 0, std::max(0, lastCursor));
        const SignalColor& pens = curvePens.empty() ? Colours().signalColors[0] : *curvePens.front();
        dc.SelectPen(pens.contrastPen);
        dc.SelectBrush(pens.contrastBrush);
        const int n = std::min<int>(bands, int(octave->Allocated()));
        // Besides drawing, this branch stores mode and centre frequency in the buffer, from which
        // PrepareData restores the cursor. The bar at the cursor is drawn a second time in the
        // contrast colours, over the normal one.
        if (w.cursor < n) {
            octave->viewWord = kBandMode;
            octave->viewValue = centres[size_t(w.cursor)];
            const double level = octave->Bands()[w.cursor];
            readoutText = "f=" + bandLabels[size_t(w.cursor)] + ";Y=" + LevelText(level);
            dc.IntersectClipRect(bandClip);
            bandArea.DrawBandBar(dc, w.cursor, level, bandRight);
            dc.ResetClip();
        } else {
            // Position bands is the linear bar; only a position beyond it, with a weighting shown,
            // is the weighted one.
            const bool weighted = w.cursor > bands && ShowsWeighted();
            octave->viewWord = weighted ? kWeightedMode : kLinearMode;
            const double level = Summary(octave, weighted ? 1 : 0);
            const plat::Rect& bar = weighted ? weightedBar : linearBar;
            readoutText = (weighted ? weightedLabel : linearLabel) + "=" + LevelText(level);
            dc.IntersectClipRect(bar);
            bandArea.DrawTotalBar(dc, bar, level);
            dc.ResetClip();
            dc.IntersectClipRect(bandClip);
            dc.SelectPen(CursorPen());
            bandArea.DrawBandMarker(dc, weighted ? weightedCentre : linearCentre, level, bandRight);
            dc.ResetClip();
        }
        dc.SelectFont(style->axisFont);
        dc.SetTextColor(textColour);
        dc.SetBkMode(plat::BkMode::Transparent);
        // The text is right-aligned at the end of the read-out line. The old alignment is put back
        // because later text output uses the same device context.
        const unsigned align = dc.GetTextAlign();
        dc.SetTextAlign(plat::TA_RIGHT | plat::TA_TOP);
        dc.TextOut(readoutLine.right - 1, readoutLine.top, readoutText);
        dc.SetTextAlign(align);
        dc.SetBkMode(plat::BkMode::Opaque);
    }
    // Font and colour are set again here because the block above is skipped when the cursor is
    // hidden or there are no data.
    dc.SelectFont(style->axisFont);
    dc.SetTextColor(textColour);
    bandArea.DrawCornerTextRight(dc, xUnitText, plot);
    if (!yTitle.empty()) bandArea.DrawCornerTextLeft(dc, yTitle, plot);
    if (!statusText.empty()) DrawStatusAt(readoutLine.right, readoutLine.bottom);
}

} // namespace k2200
