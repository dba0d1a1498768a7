/*
 * Draws the ultrasound panel, with two horizontal bars and their values, and the panel of needle
 * meters. In both, setting a reading only stores it, and the next paint turns it into texts, bar
 * lengths or needle positions. The ultrasound bars need a size first and then their scales, since
 * the value-to-pixel transforms are built from the laid-out rectangles. The meter panel loads its
 * face and places its meters when it is resized. Its needles have no timer: each paint of a meter
 * with a loaded face moves them one step, so the repaint rate sets their speed.
 */
#include "graphs/panels/ListeningPanels.h"

#include <algorithm>
#include <cmath>

#include "core/files/Paths.h"
#include "core/records/MeasHeader.h"
#include "core/scales/Transform.h"
#include "core/texts/ErrorSection.h"
#include "core/texts/MenuSensorsSection.h"
#include "core/texts/StethoscopeSection.h"
#include "core/texts/UltrasoundSection.h"
#include "core/text/Format.h"
#include "graphs/plot/SignalWindow.h"
#include "settings/instrument/Instrument.h"
#include "settings/paths/AppPaths.h"
#include "ui/text/StatusTexts.h"
#include "ui/text/TextExtent.h"
#include "ui/widgets/GuiResources.h"

using k2200::texts::Error;

bool HasHardwareBoard() { return Instrument::Global().FindHardwareSource().first; }

namespace {

// Room between the needle and the caption texts.
constexpr int kCaptionGap = 3;

// The warning that the signal is audible, centred at the top.
void DrawHeadphoneWarning(plat::Dc& dc, const plat::Rect& client) {
    const GuiResources& g = GuiResources::Global();
    dc.SelectFont(g.fontNormal);
    dc.SetTextColor(g.colTextError);
    dc.SetBkMode(plat::BkMode::Transparent);
    dc.DrawText(k2200::texts::Ultrasound.Warning, client, plat::DT_CENTER | plat::DT_NOPREFIX);
}

// Channels count from 0 and captions from 1, so channel 0 gets the number 1.
std::string AcCaption(int channel) { return k2200::format("%s %d", k2200::texts::MenuSensors.Ac.c_str(), channel + 1); }

} // namespace

// ---- LabelValueText ----

LabelValueText::LabelValueText()
    : captionFont(&GuiResources::Global().fontBig), valueFont(&GuiResources::Global().fontBig) {}

void LabelValueText::SetCaption(const std::string& text) {
    // The width is measured only when the text changes, so captionFont has to be set before the
    // caption.
    if (text == caption) return;
    caption = text;
    captionWidth = utils::GetTextExtentFont(*captionFont, text).cx;
}

void LabelValueText::SetValueWidthFrom(const std::string& sample) {
    minValueWidth = utils::GetTextExtentFont(*valueFont, sample).cx;
}

void LabelValueText::Draw(plat::Dc& dc, int x, int y, const std::string& value) const {
    const unsigned oldAlign = dc.GetTextAlign();
    dc.SetTextAlign(plat::TA_BOTTOM | plat::TA_LEFT);
    dc.SelectFont(*captionFont);
    dc.TextOut(x, y, caption);
    x += captionWidth;
    // Moves x to the right edge of the value column. The value is right-aligned there and the
    // suffix starts there, so the suffix stays put while the value grows from 9 to 100; only a
    // value wider than the sample pushes it on.
    x += std::max(minValueWidth, utils::GetTextExtentFont(*valueFont, value).cx);
    dc.SelectFont(*valueFont);
    dc.SetTextAlign(plat::TA_BOTTOM | plat::TA_RIGHT);
    dc.TextOut(x, y, value);
    dc.SetTextAlign(plat::TA_BOTTOM | plat::TA_LEFT);
    dc.TextOut(x, y, suffix);
    dc.SetTextAlign(oldAlign);
}

// ---- CGraphUltrasound ----

CGraphUltrasound::CGraphUltrasound() {
    levelText_.SetSuffix(" dB");
    levelText_.SetValueWidthFrom("999");
    shockText_.SetValueWidthFrom("9999");
}

CGraphUltrasound::~CGraphUltrasound() = default;

int CGraphUltrasound::GetPreferredHeight() const {
    const GuiResources& g = GuiResources::Global();
    // With big lines of height h and normal lines of height n the middle lies at 5h + 1.5n. That
    // leaves 2h + 1.5n above the level bar for its text and the warning, and h + 1.5n below the
    // shock bar for its scale.
    return 10 * utils::GetFontHeight(g.fontBig) + 3 * utils::GetFontHeight(g.fontNormal);
}

// Stacks everything round the middle in big-font lines. For 400 x 300 and h = 20, both bars span x
// 100 to 300; the level bar takes y 90 to 130, the shock text 170 to 190 and the shock bar 190 to
// 230. The gap from 130 to 170 is for the level scale. The transforms keep their old pixels until
// SetLevelScale runs again.
void CGraphUltrasound::OnResized(int cx, int cy) {
    const int h = utils::GetFontHeight(GuiResources::Global().fontBig);
    const int mid = cy / 2;
    const int left = cx / 2 - cx / 4;
    levelBarRect_ = {left, mid - 3 * h, left + cx / 2, mid - h};
    levelTextRect_ = {0, 0, cx, mid - 3 * h};
    shockTextRect_ = {0, mid + h, cx, mid + 2 * h};
    shockBarRect_ = {left, mid + 2 * h, left + cx / 2, mid + 4 * h};
}

void CGraphUltrasound::SetLevelScale(double min, double max) {
    // The one-pixel bitmap only provides a device context with the scale font selected, so the
    // scales can be built outside a paint.
    plat::Bitmap scratch(1, 1);
    plat::Dc dc(scratch);
    dc.SelectFont(GuiResources::Global().fontNormal);
    const int left = levelBarRect_.left, right = levelBarRect_.right - 1;
    levelScale_.BuildLinear(&dc, left, right, min, max, k2200::AxeLabels::kDecibel);
    // Puts min on the bar's first column and max on its last. For a bar from 100 to 300 and a
    // range of 0 to 100 the factor is 199 / 100 = 1.99, so 50 lands at 199.5. An empty range gives
    // factor 0, which avoids the division and puts every value at the left edge.
    const double scale = max == min ? 0 : (right - left) / (max - min);
    levelTransform_ = std::make_unique<k2200::TransformLin3>(nullptr, scale, left - scale * min);
    shockLogTransform_ = std::make_unique<k2200::TransformLog1>(nullptr, 20, 1);
    // The linear stage is scaled from the logarithms of the two end values, so 1 falls on the
    // first column and 1000 on the last. It is given a raw pointer to the logarithmic stage, so
    // both must be replaced together.
    const double l1 = shockLogTransform_->Apply(1), l1000 = shockLogTransform_->Apply(1000);
    const int sl = shockBarRect_.left, sr = shockBarRect_.right - 1;
    const double shockScale = (sr - sl) / (l1000 - l1);
    shockTransform_ = std::make_unique<k2200::TransformLin3>(shockLogTransform_.get(), shockScale, sl - shockScale * l1);
    shockScale_.BuildLogarithmic(&dc, sl, sr, 1, 1000, *shockTransform_);
}

std::string CGraphUltrasound::DecibelText(double level, double reference) {
    // Zero has no logarithm and shows as a dash. A level of 0.1 against a reference of 0.001 is a
    // ratio of 100 and gives "40".
    if (level == 0) return "-";
    const double db = std::min(999.0, 20 * std::log10(level / reference));
    return k2200::format("%.0f", db);
}

std::string CGraphUltrasound::ShockFactorText(double factor) {
    if (factor == 0) return "-";
    const double v = std::clamp(factor, 1.0, 1000.0);
    // The limit is 9.95 because one decimal would round anything above it to "10.0": 9.94 shows
    // "9.9" and 9.96 shows "10". Nonzero factors below 1 show as "1.0".
    return k2200::format(v < 9.95 ? "%.1f" : "%.0f", v);
}

// Returns the right edge of the fill, or -1 when nothing is filled. The outline and scale are
// drawn in either case, so a panel without a reading, or one whose transforms are not built yet,
// still shows its empty bar.
int CGraphUltrasound::DrawBar(plat::Dc& dc, const plat::Rect& bar, const k2200::AxeLabels& scale,
                              const k2200::Transform* transform, bool fill, double value) {
    const GuiResources& g = GuiResources::Global();
    const SignalColor& sc = g.signalColors[2];
    dc.SelectPen(sc.pen);
    dc.SelectBrush(plat::HollowBrush());
    dc.Rectangle(bar);
    dc.SelectFont(g.fontNormal);
    dc.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
    DrawScaleX(dc, scale, bar.left, bar.right - 1, bar.bottom, 5);
    if (!fill || !transform) return -1;
    // Values beyond the scale stop at the bar's right edge; those left of it fill nothing.
    const int x = std::min(transform->ApplyToPixel(value), bar.right);
    if (x < bar.left) return -1;
    dc.FillRect({bar.left, bar.top, x, bar.bottom}, sc.brush);
    return x;
}

void CGraphUltrasound::Draw(plat::Dc& dc) {
    const GuiResources& g = GuiResources::Global();
    dc.Save();
    dc.FillRect(clientRect, g.brBackground);
    if (showWarning && HasHardwareBoard()) DrawHeadphoneWarning(dc, clientRect);
    const plat::Color colour = g.signalColors[2].color;
    const unsigned errorFormat = plat::DT_SINGLELINE | plat::DT_CENTER | plat::DT_BOTTOM | plat::DT_NOPREFIX;
    auto drawError = [&](const plat::Rect& r) {
        dc.SetTextColor(g.colTextError);
        dc.SelectFont(g.fontBig);
        dc.DrawText(reading_.icpError ? Error.Icp : Error.Overload, r, errorFormat);
    };
    // A failed reading puts the same error text in place of both values and leaves both bars
    // empty. The ICP error takes precedence when both flags are set.
    const bool failed = reading_.icpError || reading_.overload;
    dc.SetBkMode(plat::BkMode::Transparent);

    bool fillLevel = false;
    double db = 0;
    levelValue_.clear();
    if (failed) {
        drawError(levelTextRect_);
    } else {
        levelValue_ = DecibelText(reading_.level, reading_.reference);
        fillLevel = reading_.level != 0;
        // Uses the same formula and cap as DecibelText, unrounded, so the bar and the text agree;
        // change them together.
        if (fillLevel) db = std::min(999.0, 20 * std::log10(reading_.level / reading_.reference));
        levelText_.SetCaption(k2200::texts::Ultrasound.Level + ": ");
        dc.SetTextColor(colour);
        levelText_.Draw(dc, levelBarRect_.left, levelBarRect_.top, levelValue_);
    }
    dc.SetTextColor(colour);
    levelBarEnd_ = DrawBar(dc, levelBarRect_, levelScale_, levelTransform_.get(), fillLevel, db);

    bool fillShock = false;
    double v = 0;
    shockValue_.clear();
    if (failed) {
        drawError(shockTextRect_);
    } else {
        shockValue_ = ShockFactorText(reading_.shockFactor);
        fillShock = reading_.shockFactor != 0;
        // Held to the ends of the logarithmic scale. A factor of 0 becomes 1 here, but fillShock
        // keeps the bar empty.
        v = std::clamp(reading_.shockFactor, 1.0, 1000.0);
        shockText_.SetCaption(k2200::texts::Ultrasound.ShockFactor + ": ");
        dc.SetTextColor(colour);
        shockText_.Draw(dc, shockBarRect_.left, shockBarRect_.top, shockValue_);
    }
    dc.SetTextColor(colour);
    shockBarEnd_ = DrawBar(dc, shockBarRect_, shockScale_, shockTransform_.get(), fillShock, v);
    dc.Restore();
}

// ---- PeakMeter ----

void PeakMeter::SetReading(const MeterReading* r) {
    if (!r) {
        Reset();
        return;
    }
    // Only the reading changes; needle and peak go on from where they are, so the movement stays
    // continuous across readings.
    reading = *r;
}

std::string PeakMeter::StatusText() const {
    if (reading.statusFlags != 0) return ui::StatusFlagsToText(reading.statusFlags, reading.statusDetails);
    if (reading.icpError) return Error.Icp;
    if (reading.overload) return Error.Overload;
    return {};
}

void PeakMeter::Reset() {
    needle = peak = kRest;
    reading = MeterReading();
}

void PeakMeter::SetCaption(int channel) { caption = AcCaption(channel); }

double PeakMeter::Target(double v) {
    // A tenfold level moves the needle by 16: 0.00012 gives 16 x 1 - 48 = -32 and 0.012 gives 16 x
    // 3 - 48 = 0. Zero and negative levels go to rest, as they have no logarithm.
    const double t = v > 0 ? 16 * std::log10(v * 1000000 / 12) - 48 : kRest;
    return std::clamp(t, kRest, kTop);
}

bool PeakMeter::Overloaded() const {
    return reading.overload || k2200::has_overload(static_cast<k2200::MeasStatus>(reading.statusFlags));
}

// Rises by at most 8 and falls by at most 4 per call. The peak holds the highest target seen
// during a rise, so a short burst is still reached after the level has dropped. From -50 with a
// target of -30 the needle goes to -42, -34 and -30, where the peak is cleared; if the level is
// then gone, it falls to -34, -38 and so on.
void PeakMeter::Step() {
    // An overloaded reading carries no level of its own (the bump test's has
    // none at all): left to its value the needle would lie at rest.
    const double target = Overloaded() ? kTop : Target(std::fabs(reading.sensitivity) * reading.voltage);
    if (target > peak) peak = target;
    if (peak > needle) {
        if (needle + 8 >= peak) {
            needle = peak;
            peak = kRest;
        } else {
            needle += 8;
        }
    } else {
        // While falling, the peak follows the target down, so no old maximum pulls the needle up
        // again.
        peak = target;
        if (target >= needle - 4) {
            needle = target;
            peak = kRest;
        } else {
            needle -= 4;
        }
    }
}

plat::Point PeakMeter::NeedleEnd(double position, int px, int py, int h) {
    // Position 0 points straight up, -50 is 50 degrees to the left and 50 as far to the right. The
    // sine is negated because y grows downwards. A face of height 200 gives a length of 190.
    const double angle = (90 - position) * M_PI / 180;
    const int length = 9 * h / 10 + 10;
    return {px + static_cast<int>(std::cos(angle) * length), py + static_cast<int>(-std::sin(angle) * length)};
}

plat::Rect PeakMeter::CaptionRect(plat::Dc& dc, int w, int h) const {
    const GuiResources& g = GuiResources::Global();
    dc.Save();
    dc.SelectFont(g.fontNormal);
    const plat::Size peakSize = dc.GetTextExtent(k2200::texts::Stethoscope.PeakLevel);
    dc.SelectFont(g.fontTextBold);
    const plat::Size captionSize = caption.empty() ? plat::Size{0, 0} : dc.GetTextExtent(caption);
    dc.Restore();
    const int line = utils::GetFontHeight(g.fontNormal);
    const int half = std::max(peakSize.cx, captionSize.cx) / 2 + kCaptionGap;
    const int top = y + h - 15 - line - (caption.empty() ? 0 : utils::GetFontHeight(g.fontTextBold));
    const int centreX = x + w / 2;
    return {centreX - half, top - kCaptionGap, centreX + half, y + h - 10};
}

void PeakMeter::Draw(plat::Dc& dc, const ui::MemBitmap& face) {
    const GuiResources& g = GuiResources::Global();
    // Without its face (not yet loaded) the meter has no place for its
    // captions and needle.
    if (face.IsEmpty()) return;
    const plat::Size size = face.GetSize();
    const int w = size.cx, h = size.cy;
    dc.Save();
    dc.SetTextColor(g.lookColor[0]);
    face.DrawAt(dc, x, y);
    // The inner state holds the clip to the face interior. It has to be dropped before the status
    // text, which lies below the face and would be cut away.
    dc.Save();
    const plat::Rect inside{x + 10, y + 10, x + w - 10, y + h - 10};
    dc.IntersectClipRect(inside);
    const int centreX = x + w / 2;
    dc.SetTextAlign(plat::TA_BOTTOM | plat::TA_CENTER);
    dc.SetBkMode(plat::BkMode::Transparent);
    dc.SelectFont(g.fontNormal);
    dc.TextOut(centreX, y + h - 15, k2200::texts::Stethoscope.PeakLevel);
    const int line = utils::GetFontHeight(g.fontNormal);
    dc.SelectFont(g.fontTextBold);
    dc.TextOut(centreX, y + h - 15 - line, caption);
    // Must come before NeedleEnd, so the paint shows the new position. The early return for an
    // empty face skips it, and the needle then stands still.
    Step();
    // The pivot lies below the captions: the needle passes behind them, so
    // the interior is clipped around their box.
    const plat::Rect box = CaptionRect(dc, w, h);
    if (!box.IsEmpty())
        dc.IntersectClipPolygon({{inside.left, inside.top},
                                 {inside.right, inside.top},
                                 {inside.right, inside.bottom},
                                 {box.right, inside.bottom},
                                 {box.right, box.top},
                                 {box.left, box.top},
                                 {box.left, inside.bottom},
                                 {inside.left, inside.bottom}});
    // The pivot is 9 pixels below the face, so the clip hides the lower end of the needle.
    const plat::Point pivot{centreX, y + h + 9};
    const plat::Point end = NeedleEnd(needle, pivot.x, pivot.y, h);
    dc.SelectPen(g.penLook28);
    dc.MoveTo(pivot.x, pivot.y);
    dc.LineTo(end.x, end.y);
    dc.Restore(); // the clip, pen, font and alignment
    const std::string status = StatusText();
    if (!status.empty()) {
        dc.SetTextAlign(plat::TA_CENTER | plat::TA_TOP);
        dc.SetBkMode(plat::BkMode::Transparent);
        dc.SelectFont(g.fontNormalBold);
        dc.SetTextColor(g.colTextError);
        dc.TextOut(centreX, y + h + 5, status);
    }
    dc.Restore();
}

// ---- CGraphValues ----

void CGraphValues::SetMeterCount(unsigned n) {
    // Replaces all meters, which puts needles at rest and positions at 0, 0. Positions are
    // assigned only in OnResized, so the count should be set before the window gets its size.
    meters_.assign(n, PeakMeter());
    for (unsigned i = 0; i < n; ++i) meters_[i].SetCaption(static_cast<int>(i));
}

// no program calls this: the meter count captions every meter, and the bump test only clears one;
// no screen names another channel for a meter
void CGraphValues::SetMeterCaption(unsigned i, int channel) {
    if (i < meters_.size()) meters_[i].SetCaption(channel);
}

void CGraphValues::ClearMeterCaption(unsigned i) {
    if (i < meters_.size()) meters_[i].ClearCaption();
}

void CGraphValues::SetReadings(const MeterReading* readings, unsigned count) {
    // Surplus readings are ignored, and meters beyond count keep their previous reading.
    for (unsigned i = 0; i < meters_.size() && i < count; ++i) meters_[i].SetReading(&readings[i]);
}

void CGraphValues::ResetMeters() {
    for (auto& m : meters_) m.Reset();
}

void CGraphValues::GridFor(unsigned n, int& rows, int& cols) {
    rows = cols = 0;
    if (n == 0) return;
    // Rounds the square root for the rows, then rounds the columns up so that every meter has a
    // cell: 5 meters give 2 rows of 3, and 3 give 2 rows of 2. At least one row keeps the division
    // valid.
    rows = std::max(1, static_cast<int>(std::lround(std::sqrt(static_cast<double>(n)))));
    cols = (static_cast<int>(n) + rows - 1) / rows;
}

void CGraphValues::OnResized(int cx, int cy) {
    const std::string path =
        facePath.empty() ? k2200::path_join3(AppPaths::BmpDir(), "stethoscope", "stethoscope.bmp") : facePath;
    // A failed load drops the previous face too, and the meters then draw nothing.
    if (!face_.LoadBmp(path)) face_.Release();
    const plat::Size size = face_.GetSize();
    int rows = 0, cols = 0;
    GridFor(MeterCount(), rows, cols);
    // No meters: nothing to lay out (the grid would have no rows).
    if (rows > 0) {
        const int cellW = cx / cols, cellH = cy / rows;
        // Centres the face in its cell: a cell 300 wide and a face 200 wide give an offset of 50,
        // so column 1 starts at 350. The offset turns negative when the face is larger than the
        // cell.
        const int xOff = cellW / 2 - size.cx / 2, yOff = cellH / 2 - size.cy / 2;
        for (unsigned k = 0; k < meters_.size(); ++k) {
            // Fills row by row: with 3 columns, meter 4 goes to row 1, column 1.
            const int r = static_cast<int>(k) / cols, c = static_cast<int>(k) % cols;
            meters_[k].SetPosition(xOff + c * cellW, yOff + r * cellH);
        }
    }
    // Paints straight into the buffer, so a resize also moves the needles by one step once there
    // is a face and something to lay out.
    Draw(*memDC);
}

void CGraphValues::Draw(plat::Dc& dc) {
    const GuiResources& g = GuiResources::Global();
    dc.Save();
    dc.FillRect(clientRect, g.brLook[29]);
    // Nothing laid out (no meters, or the window not yet placed: screens make
    // their panels 1 x 1 first): the background alone.
    if (meters_.empty() || clientRect.Width() <= 1 || clientRect.Height() <= 1) {
        dc.Restore();
        return;
    }
    if (showWarning && HasHardwareBoard()) DrawHeadphoneWarning(dc, clientRect);
    dc.SelectFont(g.fontNormalBold);
    dc.SelectPen(g.penLook0);
    dc.SelectBrush(g.brLook[0]);
    for (auto& m : meters_) m.Draw(dc, face_);
    // Drawn after the meters, so the title lies over any face that reaches the bottom left corner.
    if (!title.empty()) {
        dc.SelectFont(g.fontBig);
        dc.SetTextColor(g.lookColor[1]);
        dc.SetBkMode(plat::BkMode::Transparent);
        dc.DrawText(title, clientRect, plat::DT_SINGLELINE | plat::DT_BOTTOM | plat::DT_LEFT | plat::DT_NOPREFIX);
    }
    dc.Restore();
    dc.SelectPen(plat::NullPen());
    dc.SelectBrush(plat::HollowBrush());
}
