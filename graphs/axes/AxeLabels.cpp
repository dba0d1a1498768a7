/*
 * Picks tick values for an axis, turns them into text and finds room for each text along the pixel
 * span. A builder first calls Begin, which stores the span and the line from values to pixels. The
 * linear, seconds and date-time builders then try interval counts from the densest down, and the
 * logarithmic one widens its decades, until an attempt has no collision. Place does the collision
 * test on state shared by the whole class, so ResetPlacement has to run before each attempt. A
 * label that overhangs an end is set aside during the attempt, and most builders place it
 * afterwards through PlaceStartLabel and PlaceEndLabel.
 */
#include "graphs/axes/AxeLabels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/scales/ScaleRounding.h"
#include "core/scales/Transform.h"
#include "graphs/axes/AxeValuesCreator.h"
#include "platform/gui/Dc.h"
#include "ui/text/DateTexts.h"
#include "ui/text/NumberFormat.h"
#include "ui/text/ValueTexts.h"

namespace k2200 {

namespace {

// The format must take an int precision, a double and a string, in that order. snprintf returns
// the full length, so a text that does not fit buf is printed again into a string with one extra
// place for the terminator, which is then cut off.
std::string printf_text(const char* fmt, int decimals, double x, const char* tail) {
    char buf[512];
    const int n = std::snprintf(buf, sizeof buf, fmt, decimals, x, tail);
    if (n < 0) return {};
    if (n < static_cast<int>(sizeof buf)) return std::string(buf, static_cast<size_t>(n));
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), fmt, decimals, x, tail);
    big.resize(static_cast<size_t>(n));
    return big;
}

// Seconds steps of duration axes.
constexpr double kSecondSteps[] = {1, 2, 5, 10, 20, 30, 60, 120, 300, 600, 900, 1800, 3600};

// Above one second the result is the first table step strictly greater than s: 45 gives 60, and 60
// gives 120. From 3600 on, the rounding is done in hours, so that long steps stay round in the
// unit shown.
double seconds_step(double s) {
    if (s < 1) {
        RoundStep125(s);
        return s;
    }
    for (double t : kSecondSteps)
        if (t > s) return t;
    double hours = s / 3600;
    RoundStep125(hours);
    return 3600 * hours;
}

// Seconds of the time units the first tick of a date-time axis is rounded to.
constexpr int64_t kWholeSecond = 1, kWholeMinute = 60, kWholeHour = 3600, kWholeDay = 86400;

// The step goes to accepts by reference, so a candidate can replace it with a rounded one as it
// accepts it.
struct TimeCandidate {
    bool (*accepts)(double&, double);
    double unit; // seconds
    int formatClass;
    int64_t roundTo; // seconds
};

// The first candidate that accepts wins, so the order of the rows matters. The units are not
// sorted throughout (6134400 stands before 2678400), and sorting them could change the format
// chosen.
constexpr TimeCandidate kTimeCandidates[] = {
    {StepMultiple125, 0.001, 0, kWholeSecond},     {StepMultiple125, 0.01, 0, kWholeSecond},
    {StepMultiple125, 0.1, 0, kWholeSecond},       {StepMultiple125, 1, 1, kWholeMinute},
    {StepMultiple123, 10, 1, kWholeMinute},        {StepMultiple125, 60, 2, kWholeHour},
    {StepMultiple123, 600, 2, kWholeHour},         {StepMultiple12612, 3600, 2, kWholeDay},
    {StepAtLeast, 86400, 4, kWholeDay},            {StepMultiple123, 604800, 4, kWholeDay},
    {StepAtLeast, 6134400, 4, kWholeDay},          {StepAtLeast, 2678400, 5, kWholeDay},
    {StepAtLeast, 5270400, 5, kWholeDay},          {StepAtLeast, 15811200, 5, kWholeDay},
    {StepMultiple125, 31536000, 6, kWholeDay},     {StepMultiple125, 315360000, 6, kWholeDay},
};

// Times beyond this many 100-ns ticks from the origin are not labelled (about
// 29000 years either way), so that no tick arithmetic overflows.
constexpr double kLargestTickSpan = 9.0e18;

// Integer division cuts towards zero, so negative times need the correction: -7 with unit 5 gives
// q = -1, lowered to -2, and the result is -10. The unit must be positive.
int64_t floor_to(int64_t t, int64_t unit) {
    int64_t q = t / unit;
    if (t % unit != 0 && t < 0) --q;
    return q * unit;
}

} // namespace

std::string NumberToText3(double x) { return ui::NumberToText(x, 3, true, true, true, false); }

// min and max are seconds from origin, while origin and the results are in 100-ns ticks.
// BuildDateTime takes a step of 0 or less as a sign that no labelling is possible.
TimeStep ChooseTimeStep(int n, double min, double max, int64_t origin) {
    TimeStep result;
    // The negated comparison also turns away NaN ends.
    if (n < 1 || !(min <= max) || std::fabs(min) * 1e7 > kLargestTickSpan || std::fabs(max) * 1e7 > kLargestTickSpan)
        return result;
    double s = (max - min) / n;
    // Class 6 and whole days hold when no candidate accepts the step.
    result.formatClass = 6;
    int64_t roundTo = kWholeDay;
    for (const TimeCandidate& c : kTimeCandidates) {
        if (c.accepts(s, c.unit)) {
            result.formatClass = c.formatClass;
            roundTo = c.roundTo;
            break;
        }
    }
    const double ticks = s * 1e7;
    // A step below one tick would be cut to 0, and a loop that adds it would never end.
    if (!(ticks >= 1) || ticks > kLargestTickSpan) return result;
    result.step = static_cast<int64_t>(ticks);
    const double start = static_cast<double>(origin) + min * 1e7;
    // min can be within the limit while origin + min is not. The step is already set here, so it
    // has to be cleared for the caller to notice.
    if (std::fabs(start) > kLargestTickSpan) {
        result.step = 0;
        return result;
    }
    // The first tick lies at or before min and is rounded to the candidate's larger unit, not to
    // the step: with whole hours, a start at 10:07 counts from 10:00. The caller must skip the
    // ticks that fall before the axis.
    result.firstTick = floor_to(static_cast<int64_t>(std::floor(start)), roundTo * plat::kTicksPerSecond);
    return result;
}

AxeLabels::AxeLabels() = default;
AxeLabels::~AxeLabels() = default;

// Takes ownership. Labels made with the previous creator are dropped, which forces a rebuild.
void AxeLabels::SetCreator(std::unique_ptr<AxeValuesCreator> creator) {
    creator_ = std::move(creator);
    Invalidate();
}

// DBL_MAX stands for a missing value and passes through unconverted.
double AxeLabels::CreatorToDisplay(double x) const {
    if (!creator_ || x == DBL_MAX) return x;
    return creator_->ToDisplay(x);
}

// no program calls this: the read-outs convert only towards the display
double AxeLabels::CreatorFromDisplay(double x) const {
    if (!creator_ || x == DBL_MAX) return x;
    return creator_->FromDisplay(x);
}

// The creator delivers finished labels, so Begin and Place are not involved and their state stays
// as the last build left it. Without a creator the result is false and labels_ is not touched.
bool AxeLabels::BuildFromCreator(plat::Dc* dc, Axe& axe, double min, double max) {
    mode_ = kCreator;
    if (!creator_) return false;
    labels_ = creator_->CreateLabels(dc, axe, min, max);
    return true;
}

// On false the labels are already cleared and the builder must return at once, because the
// geometry has not been set for this call.
bool AxeLabels::Begin(plat::Dc* dc, int pixelStart, int pixelEnd, double min, double max) {
    labels_.clear();
    if (pixelStart == pixelEnd || !(min <= max) || !dc) return false;
    dc_ = dc;
    pixelStart_ = pixelStart;
    pixelEnd_ = pixelEnd;
    cachedMin_ = min;
    cachedMax_ = max;
    // The direction follows from the pixel order: a vertical axis runs from a larger pixel at the
    // bottom to a smaller one at the top.
    horizontal_ = pixelStart < pixelEnd;
    const plat::Size sample = dc->GetTextExtent("88888");
    textWidth_ = sample.cx;
    textHeight_ = sample.cy;
    gap_ = horizontal_ ? 5 : 0;
    // At least 1, since IntervalCount divides by it. A text height of 12 gives a vertical spacing
    // of 18 pixels.
    spacing_ = std::max(1, horizontal_ ? textWidth_ : textHeight_ * 3 / 2);
    // For 0..10 on pixels 300..100 the slope is -20 and the intercept 300, so 5 lands on 200. An
    // empty range would divide by zero; slope 0 puts every value on pixelStart.
    slope_ = min == max ? 0.0 : (pixelEnd - pixelStart) / (max - min);
    intercept_ = pixelStart - slope_ * min;
    ResetPlacement();
    return true;
}

// An empty text marks a free slot for a set-aside label. This also clears labels_, so labels that
// belong to every attempt must be added again after it.
void AxeLabels::ResetPlacement() {
    startLabel_.text.clear();
    endLabel_.text.clear();
    occupiedLow_ = pixelStart_;
    occupiedHigh_ = pixelEnd_;
    forward_ = true;
    labels_.clear();
    current_.major = false;
}

// DBL_MAX in cachedMin_ is the mark by which IsCached knows that nothing is held.
void AxeLabels::Invalidate() {
    cachedMin_ = DBL_MAX;
    labels_.clear();
}

// The label kind of a linear axis is not compared, so a change of kind needs Invalidate, as
// Axe::SetLabelMode does.
bool AxeLabels::IsCached(int pixelStart, int pixelEnd, double min, double max, int mode) const {
    return cachedMin_ != DBL_MAX && pixelStart == pixelStart_ && pixelEnd == pixelEnd_ && min == cachedMin_ &&
           max == cachedMax_ && mode == mode_;
}

// Measures current_ on a horizontal axis, so its text must be set before the call.
int AxeLabels::LabelExtent() const {
    if (!horizontal_) return textHeight_;
    return dc_ ? dc_->GetTextExtent(current_.text).cx : 0;
}

int AxeLabels::IntervalCount() const { return std::abs(pixelEnd_ - pixelStart_) / spacing_; }

int AxeLabels::LinearPixel(double v) const { return round_clamped(slope_ * v + intercept_); }

// True means placed, set aside or off the axis; false means no room, which callers in a sweep take
// as a step that is too dense. With atEnd a label that overhangs is moved inwards instead of being
// set aside. On a horizontal axis 0..200 with gap 5, a label 30 wide at tick 100 covers 85..115;
// the next forward label must start at 120 or later, and a backward one must end by 80.
bool AxeLabels::Place(bool atEnd, bool ignoreStart) {
    ignoreStart = ignoreStart && horizontal_;
    const int lo = horizontal_ ? pixelStart_ : pixelEnd_;
    const int hi = horizontal_ ? pixelEnd_ : pixelStart_;
    int winLo, winHi;
    if (horizontal_) {
        winLo = forward_ ? occupiedLow_ : lo;
        winHi = forward_ ? hi : occupiedHigh_;
    } else {
        // On a vertical axis values grow towards smaller pixels, so occupiedLow_ starts at the
        // bottom and bounds forward labels from below, and occupiedHigh_ bounds backward ones from
        // above.
        winLo = forward_ ? lo : occupiedHigh_;
        winHi = forward_ ? occupiedLow_ : hi;
    }
    const int tick = current_.tick;
    if (tick < lo || tick > hi) return true;
    const int w = LabelExtent();
    int left = tick - w / 2;
    if (left < lo && !ignoreStart) {
        if (!atEnd) {
            // The low pixel side is the start of a horizontal axis but the end of a vertical one.
            // Each slot holds one label, so a second overhanging label fails the attempt.
            AxeLabel& slot = horizontal_ ? startLabel_ : endLabel_;
            if (!slot.text.empty()) return false;
            slot = current_;
            return true;
        }
        left = lo;
    }
    if (left + w > hi) {
        if (!atEnd) {
            AxeLabel& slot = horizontal_ ? endLabel_ : startLabel_;
            if (!slot.text.empty()) return false;
            slot = current_;
            return true;
        }
        if (shiftEndLabels) left = hi - w;
    }
    const int right = left + w;
    if ((!ignoreStart && left < winLo) || (shiftEndLabels && right > winHi)) return false;
    if (horizontal_) {
        if (forward_) {
            occupiedLow_ = right + gap_;
            // The first label also bounds the opposite direction, so a later backward pass keeps
            // clear of the forward labels.
            occupiedHigh_ = std::min(occupiedHigh_, left - gap_);
        } else {
            occupiedHigh_ = left - gap_;
            occupiedLow_ = std::max(occupiedLow_, right + gap_);
        }
    } else {
        if (forward_) {
            occupiedLow_ = left - gap_;
            occupiedHigh_ = std::max(occupiedHigh_, right + gap_);
        } else {
            occupiedHigh_ = right + gap_;
            occupiedLow_ = std::min(occupiedLow_, left - gap_);
        }
    }
    current_.left = left;
    labels_.push_back(current_);
    return true;
}

// Must follow the choice of number format, which FormatValue reads. A label without room is
// silently left out. A vertical axis shows min even if no tick was set aside, a horizontal one
// does not.
void AxeLabels::PlaceStartLabel(double min) {
    forward_ = false;
    if (!startLabel_.text.empty()) {
        current_ = startLabel_;
        Place(true, horizontal_);
    } else if (!horizontal_) {
        current_ = {FormatValue(min), 0, pixelStart_, false};
        Place(true, false);
    }
}

void AxeLabels::PlaceEndLabel(double max) {
    forward_ = true;
    if (!endLabel_.text.empty()) {
        current_ = endLabel_;
        Place(true, false);
    } else if (!horizontal_) {
        current_ = {FormatValue(max), 0, pixelEnd_, false};
        Place(true, false);
    }
}

void AxeLabels::PlaceEndLabels(double min, double max) {
    PlaceStartLabel(min);
    PlaceEndLabel(max);
}

void AxeLabels::Finish() {
    const int lo = std::min(pixelStart_, pixelEnd_), hi = std::max(pixelStart_, pixelEnd_);
    std::erase_if(labels_, [&](const AxeLabel& l) { return l.tick < lo || l.tick > hi; });
}

// significantMode_ is tested first because ChoosePrecision sets both flags when it has no usable
// step.
std::string AxeLabels::FormatValue(double x) const {
    if (significantMode_) {
        if (x == 0) return "0";
        return NumberToText3(x);
    }
    if (exponentMode_) {
        if (x == 0) return "0";
        return printf_text("%.*f%s", decimals_, x * exponentScale_, exponentText_.c_str());
    }
    return printf_text("%.*f%s", decimals_, x, "");
}

void AxeLabels::ChoosePrecision(double min, double max, double step) {
    if (!(step > 0)) {
        significantMode_ = true;
        exponentMode_ = true;
        decimals_ = 0;
        return;
    }
    significantMode_ = false;
    const double m = std::max(std::fabs(min), std::fabs(max));
    if (m >= 0.001 && m <= 1e8) {
        exponentMode_ = false;
        decimals_ = CountDecimals(step, 6);
        // A vertical axis also prints min and max, which need not be multiples of the step, so
        // their decimals count too.
        if (!horizontal_) {
            const double a = std::fabs(min), b = std::fabs(max);
            if (a > 0 && a != step) decimals_ = std::max(decimals_, CountDecimals(a, decimals_ + 1));
            if (b > 0 && b != step && b != a) decimals_ = std::max(decimals_, CountDecimals(b, decimals_ + 1));
        }
        return;
    }
    exponentMode_ = true;
    // The exponent is rounded down to a multiple of 3. For m = 2.5e9 it is 9 and the text reads
    // 2.5 followed by e+09; for m = 0.0005 the floor of the logarithm is -4, which gives -6 and a
    // mantissa of 500.
    const int g = static_cast<int>(std::floor(std::floor(std::log10(m)) / 3.0)) * 3;
    exponentScale_ = 1.0 / std::pow(10.0, g);
    char buf[16];
    std::snprintf(buf, sizeof buf, "e%+03d", g);
    exponentText_ = buf;
    decimals_ = CountDecimals(step * exponentScale_, 2);
}

// Walks up from the start, then down from it, and stops with false at the first collision. For
// -3..12 with step 5 it tries 0, 5, 10 and then finds -5 out of range. The step must be positive
// and large enough to change max, or the loops would not end. Only the upward walk is limited by
// top.
bool AxeLabels::Sweep(double min, double max, double top, double step,
                      const std::function<std::string(double)>& text) {
    // From 0 when the range holds it, else from the first step at or above min.
    double start = min <= 0 && 0 <= max ? 0 : std::ceil(min / step) * step;
    while (start < min) start += step;
    // Values as start + i step, so that long sweeps do not drift.
    for (int i = 0;; ++i) {
        const double v = start + i * step;
        if (v > max || v > top) break;
        current_ = {text(v), 0, LinearPixel(v), v == 0};
        if (!Place(false, false)) return false;
    }
    forward_ = false;
    for (int i = 1;; ++i) {
        const double v = start - i * step;
        if (v < min) break;
        current_ = {text(v), 0, LinearPixel(v), v == 0};
        if (!Place(false, false)) return false;
    }
    return true;
}

void AxeLabels::BuildLinear(plat::Dc* dc, int pixelStart, int pixelEnd, double min, double max, int labelKind) {
    mode_ = kLinear;
    if (!Begin(dc, pixelStart, pixelEnd, min, max)) return;
    double previous = 0;
    for (int n = IntervalCount(); n >= 1; --n) {
        ResetPlacement();
        double step = (max - min) / n;
        if (labelKind == kAngle) RoundStepAngle(step);
        else if (labelKind == kDecibel) RoundStepDb(step);
        else RoundStep125(step);
        // A step lost in the precision of max would keep Sweep from advancing.
        if (!(step > 0) || step + max == max) break;
        // Neighbouring counts often round to the same step, which has already failed.
        if (step == previous) continue;
        previous = step;
        ChoosePrecision(min, max, step);
        if (Sweep(min, max, labelKind == kUpToOne ? 1.0 : max, step,
                  [this](double v) { return FormatValue(v); }))
            break;
    }
    // Labels stop at 1 here, so no label is placed for max.
    if (labelKind == kUpToOne && max > 1) PlaceStartLabel(min);
    else PlaceEndLabels(min, max);

    if (ensureEndLabels && labels_.size() < 4) {
        labels_.clear();
        // The smaller end magnitude serves as the step. If one end is 0, this selects significant
        // digits. The labels that follow are centred on their ticks without any collision test.
        ChoosePrecision(min, max, std::min(std::fabs(min), std::fabs(max)));
        auto append = [&](double v, int tick) {
            current_ = {FormatValue(v), 0, tick, v == 0};
            current_.left = tick - LabelExtent() / 2;
            labels_.push_back(current_);
        };
        append(min, pixelStart_);
        if (min < 0 && 0 < max) append(0, LinearPixel(0));
        append(max, pixelEnd_);
    }
    Finish();
}

void AxeLabels::BuildLogarithmic(plat::Dc* dc, int pixelStart, int pixelEnd, double min, double max,
                                 const Transform& pixelMap) {
    mode_ = kLogarithmic;
    if (!Begin(dc, pixelStart, pixelEnd, min, max)) return;
    // A logarithm has no decades at or below zero.
    if (!(min > 0) || !std::isfinite(max)) {
        labels_.clear();
        return;
    }
    significantMode_ = true;
    const int count = std::max(1, IntervalCount());
    // d is the number of decades per label, rounded up. For 1..1e6 with 4 intervals, 1.5 becomes 2
    // and the labels step by 100; below 2 each decade gets 1, 2 and 5.
    const double d = std::ceil((std::log10(max) - std::log10(min)) / count);
    double q = d < 2 ? 10 : std::pow(10.0, d);
    std::vector<double> mantissas = d < 2 ? std::vector<double>{1, 2, 5} : std::vector<double>{1};
    while (q < 1e8) {
        ResetPlacement();
        bool ok = true;
        for (double v = Decade(min); ok && v <= max; v *= q) {
            for (double m : mantissas) {
                const double value = v * m;
                if (value < min) continue;
                if (value > max) break;
                current_ = {FormatValue(value), 0, pixelMap.ApplyToPixel(value), false};
                if (!Place(false, false)) {
                    ok = false;
                    break;
                }
            }
        }
        if (ok) break;
        // The 2 and 5 go first, then whole decades are skipped.
        if (mantissas.size() == 3) mantissas = {1};
        else q *= 10;
    }
    PlaceStartLabel(min);
    PlaceEndLabel(max);
    Finish();
}

void AxeLabels::BuildOrders(plat::Dc* dc, int pixelStart, int pixelEnd, double min, double max) {
    mode_ = kOrders;
    if (!Begin(dc, pixelStart, pixelEnd, min, max)) return;
    const double top = std::floor(max);
    for (int i = 1; i <= top; ++i) {
        const int tick = LinearPixel(i);
        // Past the end of the axis no further order can be shown.
        if (horizontal_ ? tick > pixelEnd_ : tick < pixelEnd_) break;
        current_ = {ui::OrderToText(i), 0, tick, false};
        // The result is ignored on purpose of the loop: an order without room is skipped and the
        // next one tried.
        Place(true, false);
    }
    if (min == 0) {
        forward_ = false;
        // Order 0 is labelled at 0.5 and placed backward, so it appears only if it fits before the
        // labels already there.
        current_ = {ui::OrderToText(0), 0, LinearPixel(0.5), false};
        Place(true, false);
    }
    Finish();
}

void AxeLabels::BuildSeconds(plat::Dc* dc, int pixelStart, int pixelEnd, double min, double max) {
    mode_ = kSeconds;
    if (!Begin(dc, pixelStart, pixelEnd, min, max)) return;
    double previous = 0;
    // The largest unit comes from max and holds for all labels, while the smallest follows each
    // step tried.
    const int largest = ui::DurationUnitOf(max);
    int smallest = 0;
    for (int n = IntervalCount(); n >= 1; --n) {
        ResetPlacement();
        const double step = seconds_step((max - min) / n);
        if (!(step > 0) || step + max == max) break;
        if (step == previous) continue;
        previous = step;
        smallest = ui::DurationUnitOf(step);
        if (Sweep(min, max, max, step,
                  [&](double v) { return ui::SecondsToUnitText(v, largest, smallest); }))
            break;
    }
    // End labels set aside above carry duration texts already; a vertical
    // axis's own end texts follow the same form.
    significantMode_ = true;
    PlaceEndLabels(min, max);
    Finish();
}

void AxeLabels::BuildDateTime(plat::Dc* dc, int pixelStart, int pixelEnd, double min, double max, int64_t origin) {
    mode_ = kDateTime;
    if (!Begin(dc, pixelStart, pixelEnd, min, max)) return;
    if (std::fabs(min) * 1e7 > kLargestTickSpan || std::fabs(max) * 1e7 > kLargestTickSpan) {
        labels_.clear();
        return;
    }
    const int64_t minTime = origin + static_cast<int64_t>(min * 1e7);
    const int64_t maxTime = origin + static_cast<int64_t>(max * 1e7);
    const int h = textHeight_;
    // A vertical axis shows the date and the time of day of both ends in fixed
    // places; the ticks keep clear of them.
    int tickLo = std::min(pixelStart_, pixelEnd_), tickHi = std::max(pixelStart_, pixelEnd_);
    if (!horizontal_) {
        // With h = 12 and the axis on pixels 300..0, ticks are kept to 29..271, clear of the two
        // lines of text at each end.
        tickLo = pixelEnd_ + h + 3 * h / 2 - 1;
        tickHi = pixelStart_ - 2 * h - h / 2 + 1;
    }
    int64_t previous = 0;
    for (int n = IntervalCount(); n >= 1; --n) {
        ResetPlacement();
        if (!horizontal_) {
            // These go in without Place and are added for every attempt, since ResetPlacement has
            // just removed them.
            labels_.push_back({ui::FileTimeToDateText(minTime), pixelStart_ - h, pixelStart_, false});
            labels_.push_back({ui::FileTimeToTimeText(minTime), pixelStart_ - 2 * h, pixelStart_, false});
            labels_.push_back({ui::FileTimeToTimeText(maxTime), pixelEnd_, pixelEnd_, false});
            labels_.push_back({ui::FileTimeToDateText(maxTime), pixelEnd_ + h, pixelEnd_, false});
        }
        const TimeStep ts = ChooseTimeStep(n, min, max, origin);
        if (ts.step <= 0) break;
        if (ts.step == previous) continue;
        previous = ts.step;
        bool ok = true;
        for (int64_t t = ts.firstTick; t < maxTime; t += ts.step) {
            const double value = static_cast<double>(t - origin) / 1e7;
            const int tick = LinearPixel(value);
            if (tick < tickLo || tick > tickHi) continue;
            // Only a horizontal axis can still be empty here; its first label may overhang the
            // start. One that overhangs the end is set aside and not shown, as no end label is
            // placed afterwards.
            const bool first = labels_.empty();
            current_ = {ui::FileTimeToShortText(t, ts.formatClass), 0, tick, false};
            if (!Place(false, first)) {
                ok = false;
                break;
            }
        }
        if (ok) break;
    }
    Finish();
}

} // namespace k2200
