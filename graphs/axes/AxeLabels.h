#pragma once
// The label generator of an axis: chooses tick values over the view range,
// formats their texts and places them along the axis so that no two texts
// overlap (a gap of 5 pixels on horizontal axes). The plot area draws ticks,
// texts and grid lines from the resulting list. A build remembers its range,
// pixels and way, so that the axis rebuilds only when one of them changed.
//
// Placement runs in two sweeps from a starting value, forward and then
// backward; a text that sticks out at an end of the axis is set aside once per
// end and placed last, moved inside the axis.
#include <cfloat>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plat {
class Dc;
}

namespace k2200 {

class Axe;
class AxeValuesCreator;
class Transform;

struct AxeLabel {
    std::string text;
    int left = 0;  // first pixel of the text along the axis (left edge, or top edge on a vertical axis)
    int tick = 0;  // pixel of the labelled value
    bool major = false; // 0 on linear axes: drawn with the major grid pen
};

// Tick values with 3 significant digits in the labels' number form.
std::string NumberToText3(double x);

// The first tick, step and text form of a date-time axis of n intervals over
// min..max seconds after origin (100-ns ticks since 1601). A step of 0 or less
// means no usable step.
struct TimeStep {
    int64_t firstTick = 0; // time of min rounded down to the step's unit
    int64_t step = 0;      // 100-ns units
    int formatClass = 0;   // text form of the tick times, 0 (milliseconds) .. 6 (years)
};
TimeStep ChooseTimeStep(int n, double min, double max, int64_t origin);

class AxeLabels {
public:
    AxeLabels();
    ~AxeLabels();
    AxeLabels(const AxeLabels&) = delete;
    AxeLabels& operator=(const AxeLabels&) = delete;

    enum Mode { kCreator = 0, kLinear = 1, kLogarithmic = 2, kOrders = 3, kSeconds = 4, kDateTime = 5 };
    // Kinds of linear labels.
    enum LinearKind { kDecimal = 0, kAngle = 1, kUpToOne = 3, kDecibel = 4 };

    // Each build first clears the labels; nothing is built when the pixel ends
    // are equal or min > max.
    void BuildLinear(plat::Dc* dc, int pixelStart, int pixelEnd, double min, double max, int labelKind);
    // pixelMap gives the pixel of a value (a line over a logarithm).
    void BuildLogarithmic(plat::Dc* dc, int pixelStart, int pixelEnd, double min, double max,
                          const Transform& pixelMap);
    void BuildOrders(plat::Dc* dc, int pixelStart, int pixelEnd, double min, double max);
    void BuildSeconds(plat::Dc* dc, int pixelStart, int pixelEnd, double min, double max);
    // Values are seconds after origin (100-ns ticks since 1601).
    void BuildDateTime(plat::Dc* dc, int pixelStart, int pixelEnd, double min, double max, int64_t origin);
    // The attached creator makes the whole list; false without one.
    bool BuildFromCreator(plat::Dc* dc, Axe& axe, double min, double max);

    // Takes ownership; the previous creator is deleted. Null detaches.
    void SetCreator(std::unique_ptr<AxeValuesCreator> creator);
    bool HasCreator() const { return creator_ != nullptr; }
    AxeValuesCreator* Creator() const { return creator_.get(); }
    // An axis value in the creator's terms and back; unchanged without a
    // creator, and DBL_MAX stays DBL_MAX.
    double CreatorToDisplay(double x) const;
    double CreatorFromDisplay(double x) const;

    bool IsCached(int pixelStart, int pixelEnd, double min, double max, int mode) const;
    void Invalidate();

    const std::vector<AxeLabel>& Labels() const { return labels_; }
    bool Horizontal() const { return horizontal_; }
    int Mode() const { return mode_; }

    bool shiftEndLabels = true;   // a label sticking out at an end is moved inside
    bool ensureEndLabels = false; // linear: fewer than four labels become min, 0 and max

    // Texts: 3 significant digits, a common exponent, or fixed decimals, as
    // the last ChoosePrecision decided.
    std::string FormatValue(double x) const;
    void ChoosePrecision(double min, double max, double step);

    // Low-level placement, public for the builders of other label ways.
    bool Begin(plat::Dc* dc, int pixelStart, int pixelEnd, double min, double max);
    void ResetPlacement();
    bool Place(bool atEnd, bool ignoreStart);
    void PlaceStartLabel(double min);
    void PlaceEndLabel(double max);
    void PlaceEndLabels(double min, double max);
    void Finish();
    AxeLabel& Current() { return current_; }
    void SetForward(bool forward) { forward_ = forward; }
    int LabelExtent() const;
    // The number of label intervals that fit: |pixel span| / spacing.
    int IntervalCount() const;

private:
    int LinearPixel(double v) const;
    // The forward sweep up to max (and top), then the backward one down to
    // min; false when a label did not fit.
    bool Sweep(double min, double max, double top, double step, const std::function<std::string(double)>& text);

    std::unique_ptr<AxeValuesCreator> creator_;
    std::vector<AxeLabel> labels_;
    int mode_ = kCreator;
    int pixelStart_ = 0, pixelEnd_ = 0;
    double cachedMin_ = DBL_MAX, cachedMax_ = 0;
    int gap_ = 0;
    AxeLabel current_;
    plat::Dc* dc_ = nullptr;
    bool horizontal_ = false;
    AxeLabel startLabel_, endLabel_;
    int occupiedLow_ = 0, occupiedHigh_ = 0;
    bool forward_ = true;
    int textHeight_ = 0, textWidth_ = 0;
    int spacing_ = 1;
    bool significantMode_ = true;
    bool exponentMode_ = false;
    int decimals_ = 0;
    double exponentScale_ = 1;
    std::string exponentText_;
    // The line from value to pixel of the linear ways.
    double slope_ = 0, intercept_ = 0;
};

} // namespace k2200
