/*
 * Turns the values of one graph axis into pixels and keeps the part of its range that is in view.
 * Setters store a setting and rebuild when it changed: FullRebuild returns the view to the full
 * range, while Update carries a zoomed view over in proportion. Both clear the owned transforms,
 * let BuildTransforms make the value chain and the full range, and then call BuildPixelMaps, which
 * points into that chain, so this order matters. Zooming and scrolling compute a window in display
 * units, push it inside the full range and call Update. Labels are cached and dropped on these
 * rebuilds.
 */
#include "graphs/axes/Axe.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/scales/ScaleRounding.h"
#include "core/scales/Transform.h"
#include "graphs/axes/AxeFeedbackI.h"

namespace k2200 {

namespace {

// DBL_MAX is the mark for no value, so the exact comparison is intended to match that mark alone.
bool missing(double x) { return x == DBL_MAX; }

// A range end the axes take: finite and below the measured-data no-value mark.
bool usable(double x) { return std::fabs(x) < FLT_MAX; }

// Stores the value and tells whether it differed, which lets the setters skip a rebuild for an
// unchanged setting.
template <typename T>
bool assign(T& member, T value) {
    if (member == value) return false;
    member = value;
    return true;
}

} // namespace

// Creates a transform that lives in transforms_ and returns a plain pointer to it. The pointer
// survives growth of the list, since the list holds owning pointers, but dies with
// transforms_.clear(), after which the chains and pixel maps must be built again.
template <typename T, typename... Args>
T* Axe::Own(Args&&... args) {
    auto t = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = t.get();
    transforms_.push_back(std::move(t));
    return raw;
}

// Building at once gives the chains and pixel maps valid targets before any setter is called.
Axe::Axe() { Update(); }
Axe::~Axe() = default;

// When decibel values are allowed, a decibel scale is kept as a linear one with decibelValues_
// set: the values already are decibels, and a second logarithm would distort them.
void Axe::SetScale(int scale, bool allowDecibelValues) {
    decibelValues_ = allowDecibelValues && scale == kDecibel;
    if (decibelValues_) scale = kLinear;
    if (assign(scale_, scale)) FullRebuild();
}
// From here through SetUpperLimit a changed setting drops the zoom, as FullRebuild sets the view
// to the new full range.
void Axe::SetMode(int mode) { if (assign(rangeMode_, mode)) FullRebuild(); }
void Axe::SetRounding(bool round) { if (assign(roundRange_, round)) FullRebuild(); }
void Axe::SetRoundWholeRange(bool round) { if (assign(roundWholeRange_, round)) FullRebuild(); }
void Axe::SetIncludeZero(bool include) { if (assign(includeZero_, include)) FullRebuild(); }
void Axe::SetPhase(bool phase) { if (assign(phase_, phase)) FullRebuild(); }
void Axe::SetSquared(bool squared) { if (assign(squared_, squared)) FullRebuild(); }
void Axe::SetZoomable(bool zoomable) { if (assign(zoomable_, zoomable)) FullRebuild(); }
void Axe::SetReference(double reference) { if (assign(reference_, reference)) FullRebuild(); }
void Axe::SetDbRange(double range) { if (assign(dbRange_, range)) FullRebuild(); }
void Axe::SetRelativeDb(bool relative) { if (assign(relativeDb_, relative)) FullRebuild(); }
void Axe::SetUpperLimit(double limit) { if (assign(upperLimit_, limit)) FullRebuild(); }
// From here on the setters use Update, so a zoomed view keeps its relative place in the full
// range.
void Axe::SetUnitFactor(double factor) { if (assign(unitFactor_, factor)) Update(); }
void Axe::SetUnitOffset(double offset) { if (assign(unitOffset_, offset)) Update(); }
void Axe::SetDisplayFactor(double factor) { if (assign(displayFactor_, factor)) Update(); }
void Axe::SetAspect(double aspect) { if (assign(aspect_, aspect)) Update(); }
void Axe::SetPixelOffset(int offset) { if (assign(pixelOffset_, offset)) Update(); }

void Axe::SetUnitConversion(double factor, double offset) {
    // A zero factor converts nothing; the identity keeps the values readable.
    if (factor == 0 || !std::isfinite(factor) || !std::isfinite(offset)) factor = 1, offset = 0;
    // Both assignments run before the test, as joining the calls with || would skip the second
    // once the first had changed something.
    const bool a = assign(unitFactor_, factor);
    // The offset is stored in units before the factor, so factor times offset gives it back:
    // factor 1.8 and offset 32 store about 17.78. AdjustRange relies on this product.
    const bool b = assign(unitOffset_, offset / factor);
    if (a || b) Update();
}

void Axe::SetPixelRange(int start, int end) {
    const bool a = assign(pixelStart_, start);
    const bool b = assign(pixelEnd_, end);
    if (a || b) Update();
}

// Sets the manual range; in the other modes it is stored without a rebuild. Ends that are
// infinite, NaN or at least FLT_MAX in size leave the old range in place. The extension is added
// before the test for equal ends, so that a range of no width is widened: with no extension 50 to
// 50 becomes 49.5 to 50.5, and 0 to 0 becomes -1 to 1.
void Axe::SetRange(double min, double max) {
    if (!usable(min) || !usable(max)) return;
    max += endExtension_;
    if (min == max) {
        if (max == 0) {
            min = -1;
            max = 1;
        } else {
            const double d = std::fabs(max) / 100;
            min -= d;
            max += d;
        }
    }
    if (min == manualMin_ && max == manualMax_) return;
    manualMin_ = min;
    manualMax_ = max;
    if (rangeMode_ == kManual) Update();
}

// Held ends passed in replace the stored ones unless they are DBL_MAX; then the current data
// widens them. With 0 to 10 held and data from 3 to 12, the current range is 3 to 12 and the held
// range 0 to 12.
void Axe::SetDataRange(double min, double max, double heldMin, double heldMax) {
    bool changed = false;
    if (!missing(heldMin)) changed |= assign(heldMin_, heldMin);
    if (!missing(heldMax)) changed |= assign(heldMax_, heldMax);
    if (usable(min) && usable(max) && (min != currentMin_ || max != currentMax_)) {
        currentMin_ = min;
        currentMax_ = max;
        heldMin_ = std::min(heldMin_, min);
        heldMax_ = std::max(heldMax_, max);
        changed = true;
    }
    // The manual range does not depend on data, so that mode needs no rebuild here.
    if (changed && (rangeMode_ == kHeld || rangeMode_ == kCurrent)) Update();
    // In relative decibels the reference follows the data maximum in each range mode, and a new
    // reference drops the zoom.
    if (relativeDb_ && usable(max) && max != reference_) {
        reference_ = max;
        FullRebuild();
    }
}

// no program calls this: one of the axis's rebuild entries; no graph's drawing names it
void Axe::SetDataRangeAndReset(double min, double max, double heldMin, double heldMax) {
    // Unlike SetDataRange, this rebuilds even when nothing changed, returns to the full view and
    // leaves the reference alone.
    if (!missing(heldMin)) heldMin_ = heldMin;
    if (!missing(heldMax)) heldMax_ = heldMax;
    if (usable(min) && usable(max)) {
        currentMin_ = min;
        currentMax_ = max;
        heldMin_ = std::min(heldMin_, min);
        heldMax_ = std::max(heldMax_, max);
    }
    FullRebuild();
}

// The inverted ends stand for an empty range: the next data replaces both through min and max, and
// until then GetModeRange falls back to the current range. Nothing is rebuilt here, so the picture
// stays until the next rebuild.
void Axe::ResetHeldRange() {
    heldMin_ = DBL_MAX;
    heldMax_ = -DBL_MAX;
}

// Sets up an axis over item indices. The upper index gets one more unit so that the last item has
// a full width: 0 to 9 gives 0 to 10, and 9 down to 0 gives 10 to 0. The fields are written
// directly, so endExtension_ is not added and one rebuild serves them all.
void Axe::SetIndexRange(int first, int last) {
    unitFactor_ = 1;
    unitOffset_ = 0;
    rangeMode_ = kManual;
    scale_ = kLinear;
    decibelValues_ = false;
    phase_ = false;
    pixelOffset_ = 1;
    if (first < last) {
        manualMin_ = first;
        manualMax_ = last + 1.0;
    } else {
        manualMin_ = first + 1.0;
        manualMax_ = last;
    }
    FullRebuild();
}

// Gives the raw range of the mode, before unit conversion and rounding.
void Axe::GetModeRange(double& min, double& max) const {
    if (rangeMode_ == kHeld && heldMin_ != DBL_MAX) {
        min = heldMin_;
        max = heldMax_;
    } else if (rangeMode_ == kHeld || rangeMode_ == kCurrent) {
        min = currentMin_;
        max = currentMax_;
    } else {
        min = manualMin_;
        max = manualMax_;
    }
}

// The ends are in display units, as fullMin_ and fullMax_ are. A window that equals the full range
// counts as not zoomed and follows later changes of that range.
void Axe::SetViewRange(double min, double max) {
    viewMin_ = min;
    viewMax_ = max;
    Fit(viewMin_, viewMax_);
    Update();
}

// The reference goes through the same chain as the values. For absolute decibels the display
// factor is divided out again, so it shifts the level shown; in relative mode it stays in and
// cancels against the values.
double Axe::GetReference() const {
    const double r = unitChain_ ? unitChain_->Apply(reference_) : reference_;
    return relativeDb_ ? r : r / displayFactor_;
}

void Axe::FullRebuild() {
    transforms_.clear();
    labels_.Invalidate();
    BuildTransforms();
    viewMin_ = fullMin_;
    viewMax_ = fullMax_;
    BuildPixelMaps(viewMin_, viewMax_);
}

void Axe::Reset() { FullRebuild(); }

// Builds the chain in a fixed order: unit, phase, square, display factor. Steps that would change
// nothing are left out, and an identity keeps the chain from being null. unitChain_ must be set
// before GetReference is called, which applies it.
void Axe::BuildTransforms() {
    const Transform* chain = nullptr;
    if (unitFactor_ != 1 || unitOffset_ != 0) chain = Own<TransformLin2>(chain, unitFactor_, unitOffset_);
    if (phase_) chain = Own<TransformPhase>(chain);
    if (squared_) chain = Own<TransformSqr>(chain);
    if (displayFactor_ != 1) chain = Own<TransformLin1>(chain, displayFactor_, 0.0);
    if (!chain) chain = Own<TransformIdentity>();
    unitChain_ = chain;
    // Squared values are powers and take 10 per decade, others are amplitudes and take 20.
    const double dbFactor = squared_ ? 10.0 : 20.0;
    // This transform has no chain before it and takes values already converted by unitChain_, as
    // AdjustRange holds them; displayChain_ takes raw values.
    dbTransform_ = Own<TransformLog1>(nullptr, dbFactor, GetReference());
    displayChain_ = scale_ == kDecibel ? Own<TransformLog1>(unitChain_, dbFactor, GetReference()) : unitChain_;

    double min, max;
    GetModeRange(min, max);
    min = unitChain_->Apply(min);
    max = unitChain_->Apply(max);
    AdjustRange(min, max);
    fullMin_ = min;
    fullMax_ = max;
}

// Takes the ends in converted units and makes the full range of them. On the decibel scale they
// come back as decibels, on the logarithmic scale as plain values.
void Axe::AdjustRange(double& min, double& max) const {
    // A negative unit factor turns the ends around, so they are swapped back. Other descending
    // ranges, such as the one from SetIndexRange, stay descending.
    if (min > max && unitFactor_ < 0) std::swap(min, max);
    const bool rounding = rangeMode_ != kManual && roundRange_;
    if (decibelValues_) {
        if (rounding) RoundUpToDbStep(max, static_cast<int>(dbRange_));
        // The lower end of the data is ignored: a top of 87 with a range of 50 shows 37 to 87, and
        // without a range 40 below the top is shown.
        min = max - (dbRange_ > 0 ? dbRange_ : 40.0);
        return;
    }
    if (scale_ == kLinear) {
        if (rangeMode_ == kManual) {
            if (roundWholeRange_) RoundUpCoarse(max);
        } else if (roundRange_) {
            // The offset of the unit in display terms; rounding works on the
            // unit's own zero.
            const double offset = unitOffset_ * unitFactor_;
            min -= offset;
            max -= offset;
            // Data on one side of zero is extended to zero, so 3 to 8 becomes 0 to 8. Data on both
            // sides becomes symmetric, so -3 to 8 becomes -8 to 8.
            if (includeZero_) {
                if (min >= 0) min = 0;
                else if (max <= 0) max = 0;
                else {
                    const double m = std::max(std::fabs(min), std::fabs(max));
                    min = -m;
                    max = m;
                }
            }
            RoundRangeOutward(min, max);
            // Applied after rounding, which could otherwise lift the top over the limit, and
            // before the offset returns, so the limit counts from the unit's own zero.
            max = std::min(max, upperLimit_);
            min += offset;
            max += offset;
        }
        // Scales the width about the centre: 0 to 10 with aspect 2 becomes -5 to 15. This also
        // applies to a manual range, and a descending one comes out ascending.
        if (aspect_ != 1) {
            const double c = (min + max) / 2, half = std::fabs(max - min) * aspect_ / 2;
            min = c - half;
            max = c + half;
        }
        return;
    }
    if (max < 0) max = reference_;
    double top = dbTransform_->Forward(max);
    if (rounding && !missing(top)) {
        RoundUpToDbStep(top, static_cast<int>(dbRange_));
        if (scale_ == kLogarithmic) max = dbTransform_->Inverse(top);
    }
    double bottom;
    // A set range fixes the bottom from the top: 80 dB with a range of 60 starts at 20 dB,
    // whatever the data minimum.
    if (dbRange_ > 0) {
        bottom = top - dbRange_;
        if (scale_ == kLogarithmic) min = dbTransform_->Inverse(bottom);
    } else {
        // A logarithm needs a bottom above zero. The search starts at the converted 1.0 and goes
        // down by decades until it is under the top: with no conversion, a top of 0.05 gives 1,
        // 0.1, then 0.01. The limit of 400 steps is more than the decades a double spans.
        if (min <= 0) {
            min = unitChain_->Apply(1.0);
            // A top at or below zero has no decade under it.
            for (int i = 0; i < 400 && min >= max && max > 0; ++i) min /= 10;
        }
        bottom = dbTransform_->Forward(min);
    }
    if (scale_ == kDecibel) {
        min = bottom;
        max = top;
    }
}

void Axe::Update() {
    transforms_.clear();
    labels_.Invalidate();
    if (viewMin_ == fullMin_ && viewMax_ == fullMax_) {
        BuildTransforms();
        viewMin_ = fullMin_;
        viewMax_ = fullMax_;
    } else {
        // The old ends are saved because BuildTransforms overwrites them. A zoomed view is then
        // mapped in proportion: 20 to 40 of 0 to 100 becomes 40 to 80 of 0 to 200. An old range of
        // no width takes k = 0 to avoid a division by zero.
        const double oldMin = fullMin_, oldMax = fullMax_;
        BuildTransforms();
        if (oldMin != fullMin_ || oldMax != fullMax_) {
            const double k = oldMax == oldMin ? 0.0 : (fullMax_ - fullMin_) / (oldMax - oldMin);
            if (!missing(viewMin_)) viewMin_ = fullMin_ + (viewMin_ - oldMin) * k;
            if (!missing(viewMax_)) viewMax_ = fullMin_ + (viewMax_ - oldMin) * k;
        }
    }
    BuildPixelMaps(viewMin_, viewMax_);
}

// no program calls this: one of the axis's rebuild entries; no graph's drawing names it
void Axe::UpdateRange() {
    // The old chain stays owned until the axis next rebuilds: the pixel maps
    // still point into it.
    const double oldMin = fullMin_, oldMax = fullMax_;
    // Must be taken before BuildTransforms changes the full range. As transforms_ is not cleared
    // here, each call adds to it until the next rebuild.
    const bool whole = viewMin_ == fullMin_ && viewMax_ == fullMax_;
    BuildTransforms();
    if (whole) {
        viewMin_ = fullMin_;
        viewMax_ = fullMax_;
    } else if (oldMin != fullMin_ || oldMax != fullMax_) {
        const double k = oldMax == oldMin ? 0.0 : (fullMax_ - fullMin_) / (oldMax - oldMin);
        if (!missing(viewMin_)) viewMin_ = fullMin_ + (viewMin_ - oldMin) * k;
        if (!missing(viewMax_)) viewMax_ = fullMin_ + (viewMax_ - oldMin) * k;
    }
}

// Makes two maps from one line: pixelMap_ takes display values and basePixelMap_ raw values, which
// pass through displayChain_ first. On the logarithmic scale the line runs through the logarithms
// of the ends, so equal ratios take equal pixels. On a linear scale, 0 to 10 over pixels 0 to 200
// gives 20 pixels per unit.
void Axe::BuildPixelMaps(double min, double max) {
    const double p = pixelStart_ + pixelOffset_, q = pixelEnd_ + pixelOffset_;
    if (scale_ == kLogarithmic) {
        const double f = squared_ ? 10.0 : 20.0;
        const TransformLog1* log = Own<TransformLog1>(nullptr, f, GetReference());
        const TransformLog1* baseLog = Own<TransformLog1>(displayChain_, f, GetReference());
        const TransformLin3 line = TransformLin3::Through(log, log->Forward(min), p, log->Forward(max), q);
        pixelMap_ = Own<TransformLin3>(log, line.a, line.b);
        basePixelMap_ = Own<TransformLin3>(baseLog, line.a, line.b);
    } else {
        const TransformLin3 line = TransformLin3::Through(nullptr, min, p, max, q);
        pixelMap_ = Own<TransformLin3>(nullptr, line.a, line.b);
        basePixelMap_ = Own<TransformLin3>(displayChain_, line.a, line.b);
    }
}

// Slides the window inside the full range before cutting it, so its width is kept where it fits.
// In 0 to 100, a window of 90 to 110 becomes 80 to 100, and one of 90 to 210 becomes 0 to 100.
// Needs fullMin_ not above fullMax_, as std::clamp does.
void Axe::Fit(double& min, double& max) const {
    if (max > fullMax_) {
        min -= max - fullMax_;
        max = fullMax_;
    }
    if (min < fullMin_) {
        max += fullMin_ - min;
        min = fullMin_;
    }
    min = std::clamp(min, fullMin_, fullMax_);
    max = std::clamp(max, fullMin_, fullMax_);
}

void Axe::Show(double lo, double hi) {
    Fit(lo, hi);
    viewMin_ = lo;
    viewMax_ = hi;
    Update();
}

// Halves the window about c in display units: a view of 0 to 100 about 10 gives -15 to 35, which
// Fit moves to 0 to 50.
void Axe::ZoomInAbout(double c) {
    const double s = viewMax_ - viewMin_;
    double lo = c - s / 4, hi = c + s / 4;
    Fit(lo, hi);
    const double wc = (lo + hi) / 2, ws = hi - lo;
    // Doubles the new window as a test. If that gives the same window, its width has shrunk to
    // nothing and the view is left as it was.
    double lo2 = wc - ws, hi2 = wc + ws;
    Fit(lo2, hi2);
    if (lo2 == lo && hi2 == hi) return; // nothing left to zoom into
    viewMin_ = lo;
    viewMax_ = hi;
    Update();
}

// Picks the point that stays put. A view at the bottom of a logarithmic or decibel scale keeps its
// bottom, and a linear view that starts or ends at a zero edge of the full range keeps that zero,
// so 0 to 100 becomes 0 to 50. Otherwise the centre is used.
void Axe::ZoomIn() {
    if (!zoomable_) return;
    double c = (viewMin_ + viewMax_) / 2;
    if (scale_ != kLinear) {
        if (viewMin_ == fullMin_) c = viewMin_;
    } else if (fullMin_ == 0 && viewMin_ == 0) {
        c = viewMin_;
    } else if (fullMax_ == 0 && viewMax_ == 0) {
        c = viewMax_;
    }
    ZoomInAbout(c);
}

void Axe::ZoomInAt(double v) {
    if (!zoomable_) return;
    // A value at or below zero has no place on a logarithmic or decibel scale, so the zoom falls
    // back to ZoomIn's own anchor.
    if (missing(v) || (scale_ != kLinear && v <= 0)) return ZoomIn();
    ZoomInAbout(displayChain_->Apply(v));
}

void Axe::ZoomOut() {
    if (!zoomable_ || !(viewMin_ > fullMin_ || viewMax_ < fullMax_)) return;
    const double s = viewMax_ - viewMin_;
    double lo, hi;
    // Mirrors the anchors of ZoomIn. The windows of the anchored cases reach past the fixed edge,
    // and Fit slides them back: in 0 to 100, a view of 0 to 25 asks for -25 to 25 and shows 0 to
    // 50. The last case widens both sides evenly.
    if (scale_ != kLinear && viewMin_ == fullMin_) {
        lo = viewMin_ - s;
        hi = viewMax_;
    } else if (scale_ == kLinear && fullMin_ == 0 && viewMin_ == 0) {
        lo = -s;
        hi = s;
    } else if (scale_ == kLinear && fullMax_ == 0 && viewMax_ == 0) {
        lo = -s;
        hi = s;
    } else {
        lo = viewMin_ - s / 2;
        hi = viewMax_ + s / 2;
    }
    Show(lo, hi);
}

void Axe::ZoomOutAt(double v) {
    if (!zoomable_) return;
    if (missing(v) || (scale_ != kLinear && v <= 0)) return ZoomOut();
    const double s = viewMax_ - viewMin_, c = displayChain_->Apply(v);
    double lo = c - s, hi = c + s;
    Show(lo, hi);
}

// Moves by a fifth of the window. Near the end Fit shortens the step and keeps the width: 5 to 55
// asks for -5 to 45 and shows 0 to 50.
void Axe::ShiftDown() {
    if (!(viewMin_ > fullMin_)) return;
    const double d = (viewMax_ - viewMin_) / 5;
    double lo = viewMin_ - d, hi = viewMax_ - d;
    Show(lo, hi);
}

void Axe::ShiftUp() {
    if (!(viewMax_ < fullMax_)) return;
    const double d = (viewMax_ - viewMin_) / 5;
    double lo = viewMin_ + d, hi = viewMax_ + d;
    Show(lo, hi);
}

// A value in view leaves the window as it is; one outside is centred as far as the range allows.
// In 0 to 100 with 0 to 20 in view, 95 asks for 85 to 105 and shows 80 to 100.
void Axe::ScrollToValue(double v) {
    if (missing(v)) return;
    if (scale_ != kLinear && v <= 0) return Update();
    const double c = displayChain_->Apply(v), s = viewMax_ - viewMin_;
    double lo = viewMin_, hi = viewMax_;
    if (c < viewMin_ || c > viewMax_) {
        lo = c - s / 2;
        hi = c + s / 2;
    }
    Show(lo, hi);
}

// Call this before Drag, which adds its shift to the range saved here and not to the moving view,
// so that repeated calls do not add up.
void Axe::BeginDrag() {
    dragMin_ = viewMin_;
    dragMax_ = viewMax_;
}

void Axe::Drag(int fromPixel, int toPixel) {
    if (!feedback_) return;
    // The range moves against the pointer so that the content follows it: with 0 to 100 over
    // pixels 0 to 200, a drag from 100 to 120 gives 50 - 60 = -10. The new range is only requested
    // through feedback_; the view is not changed here.
    const double d = pixelMap_->ApplyInverse(fromPixel) - pixelMap_->ApplyInverse(toPixel);
    feedback_->RequestRange(*this, dragMin_ + d, dragMax_ + d);
}

// Keeps the value under the pixel in place. Over pixels 0 to 200, factor 2 at pixel 50 picks
// pixels 25 to 125, with 50 still a quarter of the way in. Working in pixels makes this hold on a
// logarithmic scale too. The test also turns away a NaN factor.
void Axe::ZoomAt(int pixel, double factor) {
    if (!feedback_ || !(factor > 0)) return;
    const double lo = pixel - (pixel - pixelStart_) / factor;
    const double hi = pixel + (pixelEnd_ - pixel) / factor;
    feedback_->RequestRange(*this, pixelMap_->ApplyInverse(lo), pixelMap_->ApplyInverse(hi));
}

// no program calls this: one of the axis's view operations; no graph's keys or drawing name it
void Axe::CenterView(double centre, double fraction) {
    // The window is not fitted, so it may reach past the full range. For 0 to 200, fraction 0.25
    // about 100 shows 75 to 125.
    const double half = std::fabs(fullMax_ - fullMin_) * fraction / 2;
    viewMin_ = centre - half;
    viewMax_ = centre + half;
    Update();
}

// Labels from a creator come first, then the scale decides, then the label mode. The order labels
// are tested before decibelValues_ and so win over it.
void Axe::BuildLabels(plat::Dc* dc) {
    if (labels_.BuildFromCreator(dc, *this, viewMin_, viewMax_)) return;
    int mode = AxeLabels::kLinear;
    int kind = labelMode_;
    if (scale_ == kDecibel) {
        kind = kDecibelSteps;
    } else if (scale_ == kLogarithmic) {
        if (!labels_.IsCached(pixelStart_, pixelEnd_, viewMin_, viewMax_, AxeLabels::kLogarithmic))
            labels_.BuildLogarithmic(dc, pixelStart_, pixelEnd_, viewMin_, viewMax_, *pixelMap_);
        return;
    } else if (labelMode_ == kOrderSteps) {
        if (!labels_.IsCached(pixelStart_, pixelEnd_, viewMin_, viewMax_, AxeLabels::kOrders))
            labels_.BuildOrders(dc, pixelStart_, pixelEnd_, viewMin_, viewMax_);
        return;
    } else if (decibelValues_) {
        kind = kDecibelSteps;
    }
    // kind is not among the values the cache is asked about, so another kind of linear label shows
    // only after labels_ has been invalidated.
    if (!labels_.IsCached(pixelStart_, pixelEnd_, viewMin_, viewMax_, mode))
        labels_.BuildLinear(dc, pixelStart_, pixelEnd_, viewMin_, viewMax_, kind);
}

void Axe::BuildDateTimeLabels(plat::Dc* dc, int64_t origin) {
    // The cache is not asked about the origin, so a new one must drop the labels or the old dates
    // would remain.
    if (origin != dateOrigin_) labels_.Invalidate();
    dateOrigin_ = origin;
    if (!labels_.IsCached(pixelStart_, pixelEnd_, viewMin_, viewMax_, AxeLabels::kDateTime))
        labels_.BuildDateTime(dc, pixelStart_, pixelEnd_, viewMin_, viewMax_, origin);
}

void Axe::BuildSecondsLabels(plat::Dc* dc) {
    if (!labels_.IsCached(pixelStart_, pixelEnd_, viewMin_, viewMax_, AxeLabels::kSeconds))
        labels_.BuildSeconds(dc, pixelStart_, pixelEnd_, viewMin_, viewMax_);
}

} // namespace k2200
