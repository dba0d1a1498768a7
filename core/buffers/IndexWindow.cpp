#include "core/buffers/IndexWindow.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace k2200 {

namespace {

constexpr int64_t kIntMin = std::numeric_limits<int32_t>::min();
constexpr int64_t kIntMax = std::numeric_limits<int32_t>::max();

int32_t clamp_int(int64_t v) { return static_cast<int32_t>(std::clamp(v, kIntMin, kIntMax)); }

// Integer part, held to the int range; NaN gives 0.
int32_t trunc_int(double v) {
    if (std::isnan(v)) return 0;
    if (v <= double(kIntMin)) return int32_t(kIntMin);
    if (v >= double(kIntMax)) return int32_t(kIntMax);
    return static_cast<int32_t>(v);
}

// Nearest integer, halves away from zero, held to the int range.
int32_t round_int(double v) { return trunc_int(std::round(v)); }

} // namespace

bool IndexWindow::IsUsableMapping(double newStep, double newOffset) {
    return std::isfinite(newStep) && newStep != 0.0 && std::isfinite(newOffset);
}

void IndexWindow::Normalize() {
    if (first >= min && last <= max && cursor >= min && cursor <= max) return;
    if (last > max) {
        const int64_t shift = int64_t(last) - max;
        first = clamp_int(int64_t(first) - shift);
        last = max;
        if (first < min) first = min;
    } else if (first < min) {
        last = clamp_int(std::min<int64_t>(int64_t(last) + (int64_t(min) - first), max));
        first = min;
    }
    if (cursor > max) cursor = max;
    if (cursor < min) cursor = min;
}

void IndexWindow::ResetRange(int32_t newCount, double newStep, double newOffset) {
    count = newCount;
    first = 0;
    min = 0;
    last = max = clamp_int(int64_t(newCount) - 1);
    if ((newStep != step || newOffset != offset) && IsUsableMapping(newStep, newOffset)) {
        cursor = trunc_int((cursor * step + offset - newOffset) / newStep + 0.5);
        width = round_int(step / newStep * width);
        step = newStep;
        offset = newOffset;
    }
    Normalize();
}

void IndexWindow::Rescale(int32_t newCount, double newStep, double newOffset) {
    if (first == min && last == max) {
        ResetRange(newCount, newStep, newOffset);
        return;
    }
    count = newCount;
    max = clamp_int(int64_t(newCount) - 1);
    min = 0;
    if ((newStep != step || newOffset != offset) && IsUsableMapping(newStep, newOffset)) {
        width = trunc_int(step / newStep * width);
        cursor = trunc_int((cursor * step + offset - newOffset) / newStep + 0.5);
        first = trunc_int((first * step + offset - newOffset) / newStep);
        last = trunc_int((last * step + offset - newOffset) / newStep + 0.999);
        if (first >= last) last = clamp_int(int64_t(first) + 1);
        step = newStep;
        offset = newOffset;
    }
    Normalize();
}

void IndexWindow::AdoptFrom(const IndexWindow& other) {
    if (!IsUsableMapping(step, offset) || !IsUsableMapping(other.step, other.offset)) return;
    const double m = std::max(step, other.step);
    auto abscissa = [](const IndexWindow& w, int32_t index) { return index * w.step + w.offset; };
    if (std::fabs(abscissa(*this, max) - abscissa(other, other.max)) <= m &&
        std::fabs(abscissa(*this, min) - abscissa(other, other.min)) <= m) {
        first = round_int((abscissa(other, other.first) - offset) / step);
        last = round_int((abscissa(other, other.last) - offset) / step);
    }
    width = round_int(other.width * other.step / step);
    cursor = trunc_int((abscissa(other, other.cursor) - offset) / step + 0.5);
    if (cursor > max) cursor = max;
    if (cursor < min) cursor = min;
}

void IndexWindow::SetLimits(int32_t lo, int32_t hi) {
    lo = std::max(lo, 0);
    hi = std::max(hi, lo);
    hi = clamp_int(std::min<int64_t>(hi, int64_t(count) - 1));
    max = hi;
    min = std::min(hi, lo);
    Normalize();
}

void IndexWindow::EnsureCursorVisible() {
    if (cursor < first) {
        const int64_t w = int64_t(last) - first;
        first = clamp_int(cursor - w / 2);
        last = clamp_int(first + w);
        Normalize();
    }
    if (last < cursor) {
        const int64_t w = int64_t(last) - first;
        last = clamp_int(cursor + w / 2);
        first = clamp_int(last - w);
        Normalize();
    }
    if (cursor > max) cursor = max;
    if (cursor < min) cursor = min;
    if (cursor > last) cursor = last;
    if (cursor < first) cursor = first;
}

} // namespace k2200
