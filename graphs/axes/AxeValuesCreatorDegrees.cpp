/*
 * Labels a signal by angle, walking from mark to mark through the shown samples: FindMark gives
 * the start, NextMark each following mark, and LabelRevolution writes the labels between two of
 * them. CreateLabels keeps the finished list and reuses it until the pixel ends, the shown samples
 * or the data change. It sets the pixel ends and text widths that LabelRevolution and Add read, so
 * these two work only within a build. ToDisplay uses the same mark search for a single sample and
 * leaves the list alone.
 */
#include "graphs/axes/AxeValuesCreatorDegrees.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "core/buffers/IndexWindow.h"
#include "core/scales/Transform.h"
#include "graphs/axes/Axe.h"
#include "platform/gui/Dc.h"

namespace k2200 {

AxeValuesCreatorDegrees::AxeValuesCreatorDegrees(const std::vector<uint8_t>* marks, const IndexWindow* window,
                                                 std::function<bool()> phaseAgainstRotation)
    : marks_(marks), window_(window), phaseAgainstRotation_(std::move(phaseAgainstRotation)) {}

bool AxeValuesCreatorDegrees::IsMark(int sample) const {
    return marks_ && sample >= 0 && static_cast<size_t>(sample) < marks_->size() && (*marks_)[sample] != 0;
}

// On failure sample keeps its value. The backward search starts no later than the window's
// maximum, while the forward one continues from the sample passed in.
bool AxeValuesCreatorDegrees::FindMark(int& sample) const {
    if (!window_) return false;
    for (int i = std::min(sample, window_->max); i >= window_->min; --i) {
        if (IsMark(i)) {
            sample = i;
            return true;
        }
    }
    int next = 0;
    if (!NextMark(sample, next)) return false;
    sample = next;
    return true;
}

bool AxeValuesCreatorDegrees::NextMark(int sample, int& next) const {
    if (!window_ || !marks_) return false;
    // Marks exist only where the array has samples.
    const int last = std::min<long long>(window_->max, static_cast<long long>(marks_->size()) - 1);
    // A negative sample starts the search at 0. An empty mark array makes last -1, so the loop
    // does not run.
    for (int i = std::max(sample + 1, 0); i <= last; ++i) {
        if (IsMark(i)) {
            next = i;
            return true;
        }
    }
    return false;
}

// Ticks outside the axis are dropped; min and max are needed because the axis may run in either
// direction. The text is centred on its tick: tick 100 and width 30 give a left edge of 85.
void AxeValuesCreatorDegrees::Add(std::string text, int tick, bool major) {
    if (tick < std::min(pixelStart_, pixelEnd_) || tick > std::max(pixelStart_, pixelEnd_)) return;
    const int width = dc_ ? dc_->GetTextExtent(text).cx : 0;
    labels_.push_back({std::move(text), tick - width / 2, tick, major});
}

void AxeValuesCreatorDegrees::LabelRevolution(int from, int to, const Axe& axe) {
    const Transform& map = axe.BasePixelMap();
    const double h = map.Apply(from);
    const double t = map.Apply(to) - h;
    const int zeroTick = round_clamped(h);
    const bool closeToPrevious = !labels_.empty() && std::abs(labels_.back().tick - zeroTick) < smallWidth_;
    // A revolution narrower than "8888" gets no angles, and its zero is left out too when it would
    // crowd the previous label.
    if (t < wideWidth_) {
        if (!closeToPrevious) Add("0", zeroTick, true);
        return;
    }
    // In a wide revolution the zero at the mark wins over a label too close before it.
    if (closeToPrevious) labels_.pop_back();
    Add("0", zeroTick, true);
    const double v = t / std::max(1, wideWidth_);
    if (v <= 1) return;
    static constexpr int kAngleSteps[] = {1, 5, 10, 15, 30, 45, 90, 180, 360};
    // Picks the smallest round step whose labels fit. A revolution of 400 pixels with a 40 pixel
    // text gives v = 10, wanted = 36 and step = 45, hence labels from 45 to 315.
    const int wanted = static_cast<int>(std::ceil(360 / v));
    int step = 360;
    for (int s : kAngleSteps) {
        if (s >= wanted) {
            step = s;
            break;
        }
    }
    // The direction changes only the sign in the text; the ticks advance the same way. Without a
    // callback the angles are negative.
    const int sign = phaseAgainstRotation_ && phaseAgainstRotation_() ? 1 : -1;
    for (int angle = step; angle < 360; angle += step)
        Add(std::to_string(sign * angle), round_clamped(h + angle * t / 360), false);
}

std::vector<AxeLabel> AxeValuesCreatorDegrees::CreateLabels(plat::Dc* dc, Axe& axe, double, double) {
    if (!window_) return {};
    const int start = axe.PixelStart() + axe.PixelOffset(), end = axe.PixelEnd() + axe.PixelOffset();
    if (!dirty_ && start == pixelStart_ && end == pixelEnd_ && window_->first == shownFirst_ &&
        window_->last == shownLast_)
        return labels_;
    labels_.clear();
    dc_ = dc;
    wideWidth_ = dc ? dc->GetTextExtent("8888").cx : 0;
    smallWidth_ = dc ? dc->GetTextExtent("0 ").cx : 0;
    pixelStart_ = start;
    pixelEnd_ = end;
    shownFirst_ = window_->first;
    shownLast_ = window_->last;
    dirty_ = false;

    int i = shownFirst_;
    if (!FindMark(i)) return labels_;
    int closing = -1;
    // The first mark may lie before the shown samples and the last one after them, so revolutions
    // cut by an edge are labelled too; Add drops the ticks outside.
    while (i <= shownLast_) {
        int j = 0;
        if (!NextMark(i, j)) break;
        LabelRevolution(i, j, axe);
        closing = j;
        i = j;
    }
    // LabelRevolution writes a zero only at its first mark, so the mark that ends the last
    // revolution gets its own here.
    if (closing >= shownFirst_ && closing <= shownLast_) {
        const int tick = round_clamped(axe.BasePixelMap().Apply(closing));
        if (labels_.empty() || std::abs(labels_.back().tick - tick) >= smallWidth_) Add("0", tick, true);
    }
    dc_ = nullptr;
    return labels_;
}

double AxeValuesCreatorDegrees::ToDisplay(double sample) {
    // The limit keeps the conversion to int within range.
    if (!std::isfinite(sample) || std::fabs(sample) > 2e9) return DBL_MAX;
    int a = static_cast<int>(sample);
    if (!FindMark(a)) return DBL_MAX;
    int b = 0;
    if (!NextMark(a, b)) return DBL_MAX;
    // With marks at 100 and 300, sample 150 gives 360 * 50 / 200 = 90. The fraction of the sample
    // number counts here, though the mark search drops it.
    return 360.0 * (sample - a) / (b - a);
}

} // namespace k2200
