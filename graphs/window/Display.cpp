/*
 * Lays out and paints small display fields on a device context: an icon with level bars or a zone
 * badge, fitted text, a value with its unit, and a three-phasor diagram. Display::SetArea comes
 * first, storing the outer rectangle and deriving the inner one, which the icon fields split into
 * rectangles their draw methods read later. The text, value and phasor fields work out their
 * placement while drawing, because it depends on measured text. Drawing paints the frame first and
 * then works between SelectClip and ClearClip, so the caller's device context state comes back
 * afterwards.
 */
#include "graphs/window/Display.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

#include "graphs/panels/SparePanels.h"
#include "ui/pictures/MemBitmap.h"
#include "ui/text/ChannelTexts.h"
#include "ui/text/TextExtent.h"
#include "ui/text/ValueTexts.h"
#include "ui/utils/DrawHelpers.h"
#include "ui/widgets/GuiResources.h"
#include "ui/widgets/ScreenLayout.h"
#include "ui/widgets/TextDraw.h"
#include "core/texts/MeasDlgSection.h"

namespace k2200 {

namespace {

constexpr unsigned kDisplayCentredLine = plat::DT_CENTER | plat::DT_VCENTER | plat::DT_SINGLELINE | plat::DT_NOPREFIX;

// The font-range index whose line height rules the caption strips.
constexpr int kDisplayCaptionFont = 2;

// The negated comparison also catches NaN, for which every comparison is false; infinities and
// plus or minus FLT_MAX count as no value too.
bool IsDisplayNoValue(double v) { return !(std::fabs(v) < FLT_MAX); }

// The side of a point a label goes to so that it lies beyond a ray at the
// angle (counter-clockwise degrees): the text helper puts 0 left, 90 below.
float LabelSideAngle(double degrees) { return static_cast<float>(std::fmod(std::fmod(180.0 + degrees, 360.0) + 360.0, 360.0)); }

// The largest font of the range, from maxIndex down, in which the text fits.
int LargestFittingRangeFont(const FontRange& range, const std::string& text, plat::Size box, int maxIndex) {
    // A maxIndex beyond the range is clamped to the last font; -1 tells the caller that not even
    // index 0 fits.
    for (int i = std::min(maxIndex, FontRange::kCount - 1); i >= 0; --i)
        if (utils::TextFits(range.Get(i), text, box)) return i;
    return -1;
}

} // namespace

// Zero is kept apart because it stands for an undefined level in DrawLevel. The added 1 lights a
// bar for even the smallest other level, and the minimum is needed at 255, where the formula gives
// kBars + 1.
int LevelBarCount(std::uint8_t level) {
    if (level == 0) return 0;
    return std::min(DisplayIconBars::kBars, 1 + level * DisplayIconBars::kBars / 255);
}

// A positive height from the screen metrics wins; otherwise the row holds two lines of the large
// font plus 8 pixels, so a 20 pixel font gives 48.
int GraphValueRowHeight() {
    const int box = ScreenMetrics::Global().valueBoxHeight;
    if (box > 0) return box;
    return 2 * utils::GetFontHeight(GuiResources::Global().fontLarge) + 8;
}

// ---- Display ----

void Display::SetArea(const plat::Rect& r) {
    area_ = r;
    inner_ = framed_ ? r.Inflate(-kFrameWidth, -kFrameWidth) : r;
    // Called last so that the hook finds both rectangles already updated.
    OnAreaChanged();
}

void Display::SetFramed(bool framed) {
    if (framed == framed_) return;
    framed_ = framed;
    // The inner rectangle depends on the frame, so the unchanged area is set again, which also
    // runs the hook.
    SetArea(area_);
}

void Display::DrawFrame(plat::Dc& dc) const {
    if (framed_ && !area_.IsEmpty()) dc.FrameRect(area_, GuiResources::Global().colGraphNotSelected, kFrameWidth);
}

// Saves the whole state before narrowing the clip, so each call needs a matching ClearClip. Fonts,
// colours and background mode selected in between are undone as well and must be selected again in
// the next clipped section.
void Display::SelectClip(plat::Dc& dc) const {
    dc.Save();
    dc.IntersectClipRect(inner_);
}

void Display::ClearClip(plat::Dc& dc) const { dc.Restore(); }

// ---- DisplayIcon ----

void DisplayIcon::PlaceIcon() {
    int side = 0;
    if (icon_ && !icon_->IsEmpty()) {
        const plat::Size s = icon_->GetSize();
        // The icon stays square and takes at most half the inner width: a 48 x 32 icon in a width
        // of 50 gets a side of 25. Without an icon the side is 0, and whatever is placed at
        // iconRect_.right starts at the left edge.
        side = std::max(0, std::min({s.cx, s.cy, inner_.Width() / 2}));
    }
    iconRect_ = {inner_.left, inner_.top, inner_.left + side, inner_.top + side};
}

void DisplayIcon::Layout(const plat::Rect& r) {
    SetArea(r);
    PlaceIcon();
}

void DisplayIcon::DrawIcon(plat::Dc& dc) const {
    DrawFrame(dc);
    if (icon_ && !iconRect_.IsEmpty()) icon_->DrawStretched(dc, iconRect_);
}

// ---- DisplayIconBars ----

void DisplayIconBars::SetLayout(const plat::Rect& r, bool withCaption, bool captionLine, const char* text) {
    captionLine_ = captionLine;
    SetArea(r);
    PlaceIcon();
    barArea_ = inner_;
    if (!withCaption) return;
    const FontRange& range = GuiResources::Global().fontRange;
    const int h = utils::GetFontHeight(range.Get(kDisplayCaptionFont));
    // The caption strip is taken off the top of the bars; the minimum keeps the bar area from
    // turning inside out when the field is lower than one line.
    barArea_.top = std::min(inner_.bottom, inner_.top + h);
    captionRect_.left = iconRect_.right;
    captionRect_.top = inner_.top;
    if (captionLine_) {
        captionRect_.right = inner_.right;
        captionRect_.bottom = inner_.top + h;
    } else {
        // Without a line of its own the caption uses the free corner above the short bars, left of
        // bar 17 and above its top. BarRect reads barArea_, which therefore has to be set by now.
        const plat::Rect bar = BarRect(17);
        captionRect_.right = bar.left;
        captionRect_.bottom = bar.top;
    }
    captionFont_ = kDisplayCaptionFont;
    // The sample text picks the largest font that fits the caption box. When none fits, -1 is
    // raised to 0, because DrawBars leaves out the caption for a negative index.
    if (text && *text)
        captionFont_ = std::max(0, LargestFittingRangeFont(range, text, {captionRect_.Width(), captionRect_.Height()},
                                                      FontRange::kCount - 1));
}

// Bars rise from left to right on a common bottom edge, and an index outside 0..kBars-1 or an
// empty area gives an empty rectangle.
plat::Rect DisplayIconBars::BarRect(int k) const {
    const int w = barArea_.Width(), h = barArea_.Height();
    if (w <= 0 || h <= 0 || k < 0 || k >= kBars) return {};
    // One pixel of each bar's share is the gap, and the pixels left over go to the first bars.
    // With w = 3 * kBars + 2, bars 0 and 1 are 3 wide, the rest 2, and bar 2 starts at 4 + 4 = 8.
    const int cell = w / kBars - 1, extraW = w % kBars;
    int left = barArea_.left;
    for (int i = 0; i < k; ++i) left += cell + (i < extraW ? 1 : 0) + 1;
    const int width = cell + (k < extraW ? 1 : 0);
    const int step = h / kBars, extraH = h % kBars;
    // The remainder is spread over the lowest steps so that the last bar fills the full height.
    // With h = 2 * kBars + 3 the heights run 3, 6, 9, 11, 13 and so on up to h.
    const int height = (k + 1) * step + std::min(k + 1, extraH);
    const plat::Rect bar{left, barArea_.bottom - height, left + width, barArea_.bottom};
    return bar.Intersect(barArea_);
}

void DisplayIconBars::DrawBars(plat::Dc& dc, const std::string& caption, int count) const {
    DrawIcon(dc);
    const GuiResources& g = GuiResources::Global();
    SelectClip(dc);
    if (captionFont_ >= 0 && !caption.empty() && !captionRect_.IsEmpty()) {
        dc.SetBkMode(plat::BkMode::Transparent);
        const unsigned align = captionLine_ ? plat::DT_RIGHT : plat::DT_LEFT;
        DrawTextShrinkIndex(dc, caption, captionRect_, captionFont_, align | plat::DT_VCENTER | plat::DT_SINGLELINE);
    }
    for (int k = 0; k < kBars; ++k) {
        const plat::Rect bar = BarRect(k);
        // In a very narrow area some or all bars have no width left.
        if (bar.IsEmpty()) continue;
        // Unlit bars are painted too, which covers bars lit by an earlier, higher level.
        dc.FillRect(bar, k < count ? g.brLevel[static_cast<size_t>(k)] : g.brBackgroundShade);
    }
    ClearClip(dc);
}

void DisplayIconBars::DrawLevel(plat::Dc& dc, const std::string& caption, std::uint8_t level) const {
    if (level != 0) {
        DrawBars(dc, caption, LevelBarCount(level));
        return;
    }
    DrawBars(dc, caption, 0);
    // DrawBars has already restored the state, so the clip, background mode and font are set anew
    // for the text over the unlit bars.
    SelectClip(dc);
    dc.SetBkMode(plat::BkMode::Transparent);
    dc.SelectFont(GuiResources::Global().fontRange.Get(kDisplayCaptionFont));
    dc.DrawText(texts::MeasDlg.Undef, secondTextRect_, kDisplayCentredLine);
    ClearClip(dc);
}

// ---- DisplayIconCondition ----

void DisplayIconCondition::Layout(const plat::Rect& r) {
    DisplayIcon::Layout(r);
    const int h = utils::GetFontHeight(GuiResources::Global().fontRange.Get(kDisplayCaptionFont));
    // One caption line at the top, cut to the inner height; the lower box takes what remains and
    // is empty when the field is no higher than that line.
    upper_ = {iconRect_.right, inner_.top, inner_.right, std::min(inner_.bottom, inner_.top + h)};
    lower_ = {iconRect_.right, upper_.bottom, inner_.right, inner_.bottom};
}

// ---- DisplayIconIso ----

void DisplayIconIso::Layout(const plat::Rect& r) {
    DisplayIcon::Layout(r);
    int h = utils::GetFontHeight(GuiResources::Global().fontSmall);
    // The badge is 2 * h across, so h is halved when two lines do not fit. With a 16 pixel font an
    // inner height of 40 gives a circle of 32, a height of 30 one of 16.
    if (inner_.Height() < 2 * h) h /= 2;
    const int left = iconRect_.right + h;
    const int top = (inner_.top + inner_.bottom) / 2 - h;
    zone_ = {left, top, left + 2 * h, top + 2 * h};
}

void DisplayIconIso::DrawIso(plat::Dc& dc, const std::string& text1, const std::string& text2, int zone) const {
    DrawIcon(dc);
    const GuiResources& g = GuiResources::Global();
    SelectClip(dc);
    dc.SetBkMode(plat::BkMode::Transparent);
    dc.SelectFont(g.fontSmall);
    const int h = utils::GetDcFontHeight(dc);
    plat::Rect text = inner_;
    text.left = std::max(text.left, zone_.right);
    // The number of whole lines that fit decides which texts appear; a zero font height counts as
    // none.
    const int lines = h > 0 ? inner_.Height() / h : 0;
    if (lines >= 3) {
        dc.DrawText("20816", {text.left, text.top, text.right, text.top + h}, kDisplayCentredLine);
        // Moves text1 to the second line, below the heading.
        text.top += h;
    }
    // With room for fewer than two lines text2 takes precedence and text1 is dropped, as both
    // would overlap. text2 is anchored to the bottom edge, not to the line above.
    if (lines >= 2 || text2.empty()) dc.DrawText(text1, {text.left, text.top, text.right, text.top + h}, kDisplayCentredLine);
    if (!text2.empty()) dc.DrawText(text2, {text.left, inner_.bottom - h, text.right, inner_.bottom}, kDisplayCentredLine);
    if (zone != 0) {
        // Zones 3 and 4 have their own brushes; any other nonzero zone shares the third, and zone
        // 0 gets no badge.
        const plat::Brush& badge = zone == 3 ? g.brLook[26] : zone == 4 ? g.brLook[27] : g.brLook[25];
        dc.SelectPen(plat::NullPen());
        dc.SelectBrush(badge);
        dc.Ellipse(zone_);
        dc.SelectFont(g.fontTextBold);
        dc.SetTextColor(g.colSemaphoreNotice);
        dc.DrawText(CGraphEmpty::ZoneLetter(zone), zone_, kDisplayCentredLine);
    }
    ClearClip(dc);
}

// ---- DisplayText ----

DisplayText::DisplayText() : font_(GuiResources::Global().fontNormal), colour_(GuiResources::Global().colTextNotSelected) {}

int DisplayText::GetHeight(int lines) const {
    // The unframed padding of 6 matches the 3 pixel inset Draw applies above and below. Two lines
    // of a 16 pixel font need 44 framed and 38 unframed.
    return lines * utils::GetFontHeight(font_) + 12 - (framed_ ? 0 : 6);
}

// Returns the text actually shown, which is "-" when a single line fits in no font; wrapped text
// is returned unchanged.
std::string DisplayText::Draw(plat::Dc& dc, const std::string& text, bool singleLine) const {
    DrawFrame(dc);
    SelectClip(dc);
    const plat::Rect r = inner_.Inflate(-3, -3);
    dc.SetBkMode(plat::BkMode::Transparent);
    dc.SetTextColor(colour_);
    dc.SelectFont(font_);
    std::string shown = text;
    if (singleLine) {
        const plat::Size box{r.Width(), r.Height()};
        if (!utils::TextFits(font_, text, box)) {
            const int i = LargestFittingRangeFont(GuiResources::Global().fontRange, text, box, FontRange::kCount - 1);
            if (i >= 0)
                dc.SelectFont(GuiResources::Global().fontRange.Get(i));
            else
                shown = "-";
        }
        dc.DrawText(shown, r, plat::DT_LEFT | plat::DT_VCENTER | plat::DT_SINGLELINE | plat::DT_NOPREFIX);
    } else {
        // DT_CALCRECT draws nothing and overwrites the rectangle it is given, hence the copy. The
        // small font is not measured again, so text still too long for it is cut at the clip.
        plat::Rect measure = r;
        dc.DrawText(text, measure, plat::DT_WORDBREAK | plat::DT_CALCRECT | plat::DT_NOPREFIX);
        if (measure.Height() > r.Height()) dc.SelectFont(GuiResources::Global().fontSmall);
        dc.DrawText(text, r, plat::DT_WORDBREAK | plat::DT_NOPREFIX);
    }
    ClearClip(dc);
    return shown;
}

// ---- DisplayValue ----

void DisplayValue::SetCaptions(const std::string& first, const std::string& second) {
    // The blocks form one row: caption, its subscript, "=", the value, a space and the unit. The
    // subscript is six font steps smaller and hangs from the baseline of the block before it.
    blocks_[0] = Block{first, {}, 0, {}, 0, 0, {}, false, kDisplayCentredLine};
    blocks_[1] = Block{second, {}, -6, {}, 0, 0, {}, true, kDisplayCentredLine};
    blocks_[2] = Block{"=", {}, 0, {}, 0, 0, {}, false, kDisplayCentredLine};
}

void DisplayValue::SetUnitTexts(const std::string& unit) {
    blocks_[5] = Block{unit, {}, 0, {}, 0, 0, {}, false, kDisplayCentredLine};
    blocks_[4] = Block{" ", {}, 0, {}, 0, 0, {}, false, kDisplayCentredLine};
}

// Finds one font size at which the whole row fits, starting from the size kept from the last call,
// so here the size can shrink but not grow back.
void DisplayValue::FitFont(plat::Dc& dc) {
    const FontRange& range = GuiResources::Global().fontRange;
    // The block's font at the size and the larger extent of its two texts;
    // gives the caption's height.
    auto measure = [&](Block& b, int size) {
        b.font = range.Get(b.fontOffset + size);
        dc.SelectFont(b.font);
        const plat::Size c = utils::GetTextExtentDc(dc, b.caption);
        const plat::Size s = b.sizing.empty() ? plat::Size{} : utils::GetTextExtentDc(dc, b.sizing);
        b.width = std::max(c.cx, s.cx);
        b.height = std::max(c.cy, s.cy);
        return c.cy;
    };
    int size = fontSize_ < 0 ? kStartSize : fontSize_;
    const int maxH = inner_.Height() - 10, maxW = inner_.Width() - 10;
    for (; size >= 0; --size) {
        bool fits = true;
        int sum = 0;
        for (Block& b : blocks_) {
            const int captionHeight = measure(b, size);
            // Widths include the sizing text, while the height test looks at the caption alone.
            sum += b.width;
            if (captionHeight > maxH || sum > maxW) {
                fits = false;
                break;
            }
        }
        if (fits) break;
    }
    // The size is -1 here when nothing fitted, and the smallest is used then. All blocks are
    // measured again, since a failed attempt stops partway through the row.
    fontSize_ = std::max(size, 0);
    for (Block& b : blocks_) measure(b, fontSize_);
}

void DisplayValue::Arrange(plat::Dc& dc) {
    int x = inner_.left, total = 0;
    const int midY = (inner_.top + inner_.bottom) / 2;
    for (size_t i = 0; i < blocks_.size(); ++i) {
        Block& b = blocks_[i];
        int top = midY - b.height / 2;
        if (b.baseline && i > 0) {
            dc.SelectFont(b.font);
            // Puts the bottom edge one descent of the smaller font below that of the previous
            // block. With that block at top 10 and height 30, a height of 12 and a descent of 3
            // give a top of 31 and a bottom of 43, against 40.
            top = blocks_[i - 1].rect.top + (blocks_[i - 1].height - b.height) + dc.GetTextMetrics().descent;
        }
        b.rect = {x, top, x + b.width, top + b.height};
        x += b.width;
        total += b.width;
    }
    // Centres the row; one that is too wide stays at the left edge and is clipped on the right.
    const int shift = std::max(0, (inner_.Width() - total) / 2);
    for (Block& b : blocks_) b.rect = b.rect.Offset(shift, 0);
}

void DisplayValue::Draw(plat::Dc& dc, double value) {
    DrawFrame(dc);
    SelectClip(dc);
    // The sizing text reserves a constant minimum width and the value is right-aligned in it, so
    // the row does not shift as the digits change.
    blocks_[3] = Block{IsDisplayNoValue(value) ? std::string("-") : ui::GraphValueToTextPlain(value), "-888.88", 0, {}, 0, 0,
                       {}, false, plat::DT_RIGHT | plat::DT_VCENTER | plat::DT_SINGLELINE | plat::DT_NOPREFIX};
    // Must run before Arrange, which places the blocks by the widths and heights measured here.
    FitFont(dc);
    Arrange(dc);
    dc.SetBkMode(plat::BkMode::Transparent);
    dc.SetTextColor(colour_);
    for (const Block& b : blocks_) {
        if (b.caption.empty()) continue;
        dc.SelectFont(b.font);
        dc.DrawText(b.caption, b.rect, b.format | plat::DT_SINGLELINE);
    }
    ClearClip(dc);
}

// ---- DisplayPhasorDiagram ----

DisplayPhasorDiagram::DisplayPhasorDiagram()
    : deltaFont_(GuiResources::Global().fontSmall), labelFont_(GuiResources::Global().fontNormal) {
    for (size_t i = 0; i < colours_.size(); ++i) colours_[i] = GuiResources::Global().signalColors[2 + i].color;
}

void DisplayPhasorDiagram::SetPhasorColour(int i, plat::Color c) {
    if (i >= 0 && i < 3) colours_[static_cast<size_t>(i)] = c;
}

void DisplayPhasorDiagram::SetFonts(const plat::Font& deltaFont, const plat::Font& labelFont) {
    deltaFont_ = deltaFont;
    labelFont_ = labelFont;
}

void DisplayPhasorDiagram::Draw(plat::Dc& dc, float a12, float a23, float a31, bool againstRotation) {
    const GuiResources& g = GuiResources::Global();
    DrawFrame(dc);
    SelectClip(dc);
    dc.SelectFont(labelFont_);
    const plat::Size im = utils::GetTextExtentDc(dc, "IM");
    // The margin leaves room for the labels outside the tips and also serves as the radius of the
    // angle arcs around the centre.
    const int m = std::max(im.cx, im.cy) + 3;
    const plat::Rect inside = area_.Inflate(-m, -m);
    const int side = std::max(0, std::min(inside.Width(), inside.Height()));
    centre_ = {(inside.left + inside.right) / 2, (inside.top + inside.bottom) / 2};
    radius_ = side / 2;
    // The first phasor is the zero reference and the others add up from it: 120 and 120 put them
    // at 0, 120 and 240 degrees. a31 moves no phasor and is only used for the last arc and its
    // text.
    const double angles[3] = {0.0, double(a12), double(a12) + double(a23)};
    // The third phasor needs both differences, because its angle is their sum.
    const bool valid[3] = {true, !IsDisplayNoValue(a12), !IsDisplayNoValue(a12) && !IsDisplayNoValue(a23)};
    const float deltas[3] = {a12, a23, a31};
    static const char* const kLabels[3] = {"I\u2081", "I\u2082", "I\u2083"};
    auto at = [&](double radius, double degrees) {
        const double a = degrees * std::numbers::pi / 180.0;
        // Pixel y grows downwards, so the sine is subtracted to make positive angles turn
        // counter-clockwise.
        return plat::Point{centre_.x + static_cast<int>(std::lround(std::cos(a) * radius)),
                           centre_.y - static_cast<int>(std::lround(std::sin(a) * radius))};
    };
    dc.SetBkMode(plat::BkMode::Transparent);
    for (size_t i = 0; i < 3; ++i) {
        // A phasor that is not drawn keeps its tip and label at the centre instead of at a point
        // from an earlier drawing.
        tips_[i] = labels_[i] = centre_;
        if (!valid[i] || radius_ <= 0) continue;
        tips_[i] = at(radius_, angles[i]);
        utils::DrawArrowLine(dc, colours_[i], 1.0, centre_, tips_[i], 3.0, 0.0);
        labels_[i] = at(radius_ + 3, angles[i]);
        dc.SelectFont(labelFont_);
        dc.SetTextColor(colours_[i]);
        // The label lies beyond the tip, on the side the phasor points to.
        utils::DrawTextAroundPoint(dc, kLabels[i], labels_[i], LabelSideAngle(angles[i]));
        // The arrow stays even when the difference to the next phasor is missing; just the arc and
        // its text are left out.
        if (IsDisplayNoValue(deltas[i])) continue;
        const plat::Rect box{centre_.x - m, centre_.y - m, centre_.x + m, centre_.y + m};
        // Screen arcs run clockwise; the phasors' angles counter-clockwise.
        utils::DrawArc(dc, g.colGraphNotSelected, 1.0, box, -angles[i], -double(deltas[i]));
        dc.SelectFont(deltaFont_);
        dc.SetTextColor(g.colTextNotSelected);
        // The text sits 3 pixels outside the arc at the middle of its sweep: from 120 degrees with
        // a difference of 120 that is at 180.
        const plat::Point mid = at(m + 3, angles[i] + deltas[i] / 2.0);
        utils::DrawTextAroundPoint(dc, ui::AngleToText(deltas[i]) + ui::DegreeRotationMarkToText(againstRotation), mid,
                                   LabelSideAngle(angles[i] + deltas[i] / 2.0));
    }
    ClearClip(dc);
}

} // namespace k2200
