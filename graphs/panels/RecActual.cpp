/*
 * Paints the recorder's current values into three stacked zones, reusing the same plots and text
 * boxes from one repaint to the next. Both constructors clamp the channel counts and hand over to
 * Build, which fills the vectors and creates the window last. OnResized assigns the rectangles,
 * and Draw relies on them and on counts that stay fixed after construction. The values come
 * through live_, which the panel does not own, so the record must outlive the window. A null or
 * inactive record sends Draw to DrawNoData. Titles and the DC note are members so that the
 * accessors can report what was last painted.
 */
#include "graphs/panels/RecActual.h"

#include <algorithm>
#include <cmath>

#include "core/scales/ScaleRounding.h"
#include "core/text/Format.h"
#include "core/texts/CommonSection.h"
#include "core/texts/ErrorSection.h"
#include "core/texts/MenuSensorsSection.h"
#include "processing/support/DcScaling.h"
#include "settings/instrument/Instrument.h"
#include "settings/store/InstrumentGlobals.h"
#include "ui/text/StatusTexts.h"
#include "ui/text/TextExtent.h"
#include "ui/text/TextUtils.h"
#include "ui/text/UnitTexts.h"
#include "ui/text/ValueTexts.h"
#include "ui/widgets/GuiResources.h"

using k2200::texts::Common;
using k2200::texts::Error;
using k2200::texts::MenuSensors;

namespace {

// A count of 0 becomes 1 and a count of 9 becomes 4. The lower bound keeps the divisions by the
// counts in OnResized defined; the upper one matches the record's kBlocks.
unsigned ClampCount(uint32_t n) { return std::clamp<unsigned>(n, 1, 4); }

// Titles stand on the area's first text line in the context's colour.
void DrawAreaTitle(plat::Dc& dc, const k2200::SignalWindow& area, const std::string& title) {
    area.DrawTextLine(dc, " " + title, 0);
}

// i counts from 0 while the screen counts from 1, so i = 0 yields the kind followed by 1.
std::string InputTitle(const std::string& kind, unsigned i) { return k2200::format("%s%u", kind.c_str(), i + 1); }

} // namespace

CGraphRecActual::CGraphRecActual(const RecorderLiveRecord* live, plat::Window* parent, const plat::Rect& rect, int id)
    : live_(live), acCount_(ClampCount(Instrument::Global().acPerBoard)),
      dcCount_(ClampCount(Instrument::Global().dcPerBoard)),
      style_(k2200::GraphStyle::FromResources(GuiResources::Global())), speedArea_(style_), dcArea_(style_) {
    Build(parent, rect, id);
}

CGraphRecActual::CGraphRecActual(const RecorderLiveRecord* live, unsigned acCount, unsigned dcCount,
                                 plat::Window* parent, const plat::Rect& rect, int id)
    : live_(live), acCount_(ClampCount(acCount)), dcCount_(ClampCount(dcCount)),
      style_(k2200::GraphStyle::FromResources(GuiResources::Global())), speedArea_(style_), dcArea_(style_) {
    Build(parent, rect, id);
}

CGraphRecActual::~CGraphRecActual() { Destroy(); }

// The vectors must be complete before CreateChild, because OnResized and Draw index them up to the
// counts once the window exists.
void CGraphRecActual::Build(plat::Window* parent, const plat::Rect& rect, int id) {
    for (unsigned i = 0; i < acCount_; ++i) {
        acPlots_.push_back(std::make_unique<k2200::SignalWindowProporcional>(style_));
        // Draw sets the Y range itself from the extremes of each block, hence the manual mode.
        acPlots_.back()->axisY.SetMode(k2200::Axe::kManual);
    }
    acTitles_.assign(acCount_, std::string());
    dcBoxes_.resize(dcCount_);
    for (unsigned i = 0; i < dcCount_; ++i) {
        dcBoxes_[i].SetCount(3);
        dcBoxes_[i].lines[0].text = InputTitle(MenuSensors.Dc, i);
    }
    speedBox_.SetCount(2);
    CreateChild(parent, rect, id);
}

// Heights are counted in bold font heights: 3 for the speed, 4 for the DC inputs, and the AC plots
// share the rest.
void CGraphRecActual::OnResized(int cx, int cy) {
    const int h = utils::GetFontHeight(GuiResources::Global().fontTextBold);
    speedArea_.SetRect({1, 0, cx - 2, 3 * h}, 1, false);
    speedBox_.Layout(speedArea_.PlotRect(), h);
    dcArea_.SetRect({1, 3 * h, cx - 2, 7 * h}, 1, false);
    const plat::Rect dcPlot = dcArea_.PlotRect();
    const int w = (cx - 3) / static_cast<int>(dcCount_);
    for (unsigned i = 0; i < dcCount_; ++i) {
        const int left = dcPlot.left + static_cast<int>(i) * w;
        dcBoxes_[i].Layout({left, dcPlot.top, left + w, dcPlot.bottom}, h);
    }
    // The division drops a remainder, which the last plot absorbs by ending at cy - 1. With h =
    // 20, cy = 501 and four plots, o is 90, so the last one runs from 410 to 500 instead of
    // stopping at its pitch.
    const int o = (cy - 7 * h) / static_cast<int>(acCount_);
    for (unsigned i = 0; i < acCount_; ++i) {
        const int top = 7 * h + static_cast<int>(i) * o;
        const int bottom = i + 1 == acCount_ ? cy - 1 : top + o;
        acPlots_[i]->SetRect({1, top, cx - 2, bottom}, 1, false);
    }
    Redraw();
}

// Keeps the layout and colours of a live drawing. The AC titles are rewritten without a range, so
// AcTitle does not go on reporting the limits of an earlier block.
void CGraphRecActual::DrawNoData(plat::Dc& dc) {
    const GuiResources& g = GuiResources::Global();
    dc.SetTextColor(g.signalColors[0].color);
    DrawAreaTitle(dc, speedArea_, Common.Speed);
    speedArea_.DrawCentredText(dc, Error.NoData);
    speedArea_.DrawFrame(dc);
    dc.SetTextColor(g.colTextSelected);
    DrawAreaTitle(dc, dcArea_, MenuSensors.Dc);
    dcArea_.DrawCentredText(dc, Error.NoData);
    dcArea_.DrawFrame(dc);
    for (unsigned i = 0; i < acCount_; ++i) {
        dc.SetTextColor(g.signalColors[2 + std::min(i, 3u)].color);
        acPlots_[i]->DrawCentredText(dc, Error.NoData);
        acPlots_[i]->DrawFrame(dc);
        acTitles_[i] = InputTitle(MenuSensors.Ac, i);
        DrawAreaTitle(dc, *acPlots_[i], acTitles_[i]);
    }
}

void CGraphRecActual::Draw(plat::Dc& dc) {
    const GuiResources& g = GuiResources::Global();
    dc.Save();
    dc.SelectFont(g.fontTextBold);
    dc.SetBkMode(plat::BkMode::Transparent);
    dc.FillRect(clientRect, g.brBackground);
    // Cleared ahead of the early return, so that DcNote is empty after a drawing without live data
    // too.
    dcNote_.clear();
    if (!live_ || !live_->live) {
        DrawNoData(dc);
        dc.Restore();
        return;
    }
    // The nested Save and Restore confine the note's colour, small font and right alignment;
    // otherwise the titles and values drawn after it would inherit them.
    auto cornerNote = [&](const k2200::SignalWindow& area, const std::string& text) {
        dc.Save();
        dc.SetTextColor(g.colTextError);
        dc.SelectFont(g.fontNormal);
        dc.SetTextAlign(plat::TA_RIGHT | plat::TA_TOP);
        dc.TextOut(area.OuterRect().right - 2, area.OuterRect().top, text);
        dc.Restore();
    };

    // Speed.
    dc.SetTextColor(g.signalColors[0].color);
    DrawAreaTitle(dc, speedArea_, Common.Speed);
    if (live_->speed.valid) {
        speedBox_.lines[1].text = ui::GetSpeedUnitName();
        speedBox_.lines[0].text = ui::SpeedToText(live_->speed.speed, InstrumentGlobals::Global().precisionGraph, false);
        speedBox_.Draw(dc);
    } else {
        speedArea_.DrawCentredText(dc, Common.Off);
    }
    speedArea_.DrawFrame(dc);
    if (live_->speed.tooHigh) cornerNote(speedArea_, Error.HiSpeed);

    // DC inputs.
    dc.SetTextColor(g.colTextSelected);
    DrawAreaTitle(dc, dcArea_, MenuSensors.Dc);
    std::string overloads;
    for (unsigned i = 0; i < dcCount_; ++i) {
        TextLines& box = dcBoxes_[i];
        dc.SetTextColor(g.signalColors[2 + std::min(i, 3u)].color);
        if (i >= RecorderLiveRecord::kBlocks || !live_->dc[i].valid) {
            box.lines[1].text = Common.Off;
            box.lines[2].text.clear();
        } else if (live_->dc[i].overload) {
            box.lines[1].text.assign(1, '-');
            box.lines[2].text.clear();
            // Overloaded inputs are gathered into one list for a single corner note. The list uses
            // the record's channel number plus 1, which need not equal the box position i.
            ui::AppendNumberToList(overloads, live_->dc[i].channel + 1);
        } else {
            const RecorderLiveRecord::Dc& d = live_->dc[i];
            double factor = 1, offset = 0;
            // The record carries the unscaled reading. With a factor of 2 and an offset of 1, a
            // raw value of 3 is shown as 7.
            GetDcScaling(nullptr, d.unit, d.sensitivity, d.zero, factor, offset);
            box.lines[1].text = ui::GraphValueToTextPlain(factor * d.raw + offset);
            box.lines[2].text = ui::UnitToText(&d.unit);
        }
        box.Draw(dc);
    }
    dcArea_.DrawFrame(dc);
    if (!overloads.empty()) {
        dcNote_ = Error.Overload + " " + overloads;
        cornerNote(dcArea_, dcNote_);
    }

    // AC inputs.
    for (unsigned i = 0; i < acCount_; ++i) {
        k2200::SignalWindowProporcional& plot = *acPlots_[i];
        const SignalColor& colour = g.signalColors[2 + std::min(i, 3u)];
        dc.SetTextColor(colour.color);
        if (i >= RecorderLiveRecord::kBlocks || !live_->ac[i].valid) {
            plot.SelectClip(dc);
            plot.DrawCentredText(dc, Common.Off);
            plot.ReleaseClip(dc);
            plot.DrawFrame(dc);
            acTitles_[i] = InputTitle(MenuSensors.Ac, i);
            DrawAreaTitle(dc, plot, acTitles_[i]);
            continue;
        }
        const RecorderLiveRecord::Ac& a = live_->ac[i];
        const int n = static_cast<int>(a.samples.size());
        plot.axisX.SetRange(0, n);
        // The larger magnitude sets both limits, which keeps zero in the middle: min = -3 and max
        // = 2 give -3 to 3 before rounding. The extremes come from the record and are not searched
        // for in the samples.
        const double m = std::max(std::fabs(a.min), std::fabs(a.max));
        double low = 0.0 - m, high = m; // never -0
        k2200::RoundRangeOutward(low, high);
        plot.axisY.SetRange(low, high);
        plot.SelectClip(dc);
        // An empty block would make the last index -1, so only its frame and title are drawn.
        if (n > 0) plot.DrawCurve(dc, colour.pen, a.samples.data(), 0, n - 1);
        plot.ReleaseClip(dc);
        plot.DrawFrame(dc);
        // Built after the rounding, so the title states the limits the curve is really drawn
        // against.
        acTitles_[i] = k2200::format("%s%u (%s;%s)%s", MenuSensors.Ac.c_str(), i + 1, ui::GraphValueToTextPlain(low).c_str(),
                                     ui::GraphValueToTextPlain(high).c_str(), ui::UnitToText(&a.unit).c_str());
        dc.SetTextColor(colour.color);
        DrawAreaTitle(dc, plot, acTitles_[i]);
        // The corner has room for one note, and the ICP error takes precedence over an overload.
        if (a.icpError)
            cornerNote(plot, Error.Icp);
        else if (a.overload)
            cornerNote(plot, Error.Overload);
    }
    dc.Restore();
}
