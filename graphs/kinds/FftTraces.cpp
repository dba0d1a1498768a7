/*
 * Turns a time window of stored records into a list of spectra ordered for drawing in depth,
 * together with the depth window shown. Build reads and converts the records and drops the earlier
 * order, so Sort has to follow it before zValues and the Z range mean anything. PadTo then
 * lengthens short spectra for the drawing, and the zoom and shift methods move zMin and zMax,
 * passing through ClampZ to stay inside the whole range. Both Build and Sort return early when
 * their result still holds, and raise version when it does not.
 */
#include "graphs/kinds/FftTraces.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "core/buffers/DataBuffer.h"
#include "core/scales/ScaleRounding.h"
#include "processing/lines/Proc.h"

namespace k2200 {

namespace {
// The stamps count 10,000,000 ticks to the second: a difference of 25,000,000 gives 2.5.
double SecondsBetween(plat::FileTime from, plat::FileTime to) { return double(to - from) / 1e7; }

// A value that counts for the largest value of the traces.
bool IsValidTraceValue(double v) { return std::isfinite(v) && v < DBL_MAX && v != double(FLT_MAX); }
} // namespace

// The division rounds down, so more than cascade records can be read: 59 records with a cascade of
// 30 give step 1 and all 59 are taken.
int SpectrumTraceSet::Step(int records, int cascade) {
    // A cascade of 0 (or less) would divide by zero: one spectrum at least.
    return std::max(1, records / std::max(1, cascade));
}

bool SpectrumTraceSet::Build(DataBuffer& buffer, const SpectrumTraceKey& wanted, plat::FileTime historyStart,
                             int cascade, int skipLines) {
    // True means the records were read again. cascade and skipLines are not part of the key, so a
    // change of those alone needs Invalidate first.
    if (built && wanted == key) return false;
    Clear();
    key = wanted;
    built = true;
    const RecordIndex& index = buffer.Index();
    // The bounds move out by one tick to take in records stamped exactly on them. The extreme
    // values stay as they are, since a tick further would overflow.
    const int i0 = index.IndexAfter(key.from == INT64_MIN ? key.from : key.from - 1);
    if (i0 < 0) return true;
    const int i1 = index.IndexBefore(key.to == INT64_MAX ? key.to : key.to + 1);
    if (i1 < i0) return true;
    const int step = Step(i1 - i0 + 1, cascade);
    const std::unique_ptr<Proc> proc = CreateAmplProc({key.kind, key.origin, key.scale});
    traceMax = -DBL_MAX;
    // With records 0 to 10 and a cascade of 3 the step is 3 and the loop reads 0, 3, 6 and then 10
    // in place of 9. After the last record p lies beyond i1, which ends the loop.
    double p = i0;
    int i = i0;
    while (i <= i1) {
        // The window's last record is always read, in place of the one the
        // position would give.
        if (i1 < p + step) i = i1, p = i1;
        uint32_t n = 0;
        if (buffer.StoredValueCount(unsigned(i), n)) {
            SpectrumTrace trace;
            trace.values.resize(n);
            if (buffer.ReadArrayAt(unsigned(i), trace.values.data(), n)) {
                if (proc) proc->Apply(trace.values.data(), trace.values.data(), int(n));
                const MeasHeader& h = index.Entries()[size_t(i)].header;
                trace.count = int(n);
                trace.time = SecondsBetween(historyStart, h.timeStamp);
                trace.speed = h.speed;
                trace.recordIndex = i;
                for (size_t k = size_t(std::max(0, skipLines)); k < n; ++k)
                    if (IsValidTraceValue(trace.values[k])) traceMax = std::max(traceMax, trace.values[k]);
                traces.push_back(std::move(trace));
            }
        }
        p += step;
        i = int(p + 0.5);
    }
    // Both arrays run parallel to traces, one entry for each; Sort fills zValues by index and
    // relies on this size.
    zValues.assign(traces.size(), 0.0);
    cursorValues.assign(traces.size(), DBL_MAX);
    return true;
}

// Stable sorting keeps spectra of equal speed or time in their previous order. Record order is
// sorted by time too, and only its Z values differ.
void SpectrumTraceSet::Sort(int mode, plat::FileTime historyStart, plat::FileTime historyEnd) {
    if (sorted && zMode == mode) return;
    sorted = true;
    zMode = mode;
    ++version;
    if (traces.empty()) return;
    const auto byTime = [](const SpectrumTrace& a, const SpectrumTrace& b) { return a.time < b.time; };
    if (mode == kZSpeed)
        std::stable_sort(traces.begin(), traces.end(),
                         [](const SpectrumTrace& a, const SpectrumTrace& b) { return a.speed < b.speed; });
    else
        std::stable_sort(traces.begin(), traces.end(), byTime);
    for (size_t k = 0; k < traces.size(); ++k)
        zValues[k] = mode == kZRegular ? double(traces[k].recordIndex) : mode == kZSpeed ? traces[k].speed
                                                                                          : traces[k].time;
    if (mode == kZRegular || mode == kZSpeed) {
        zFullMin = zMin = zValues.front();
        zFullMax = zMax = zValues.back();
        if (mode == kZSpeed) EnsureMinimalSpan(zMin, zMax);
    } else {
        zFullMin = 0;
        zFullMax = SecondsBetween(historyStart, historyEnd);
        zMin = SecondsBetween(historyStart, key.from);
        zMax = SecondsBetween(historyStart, key.to);
    }
}

void SpectrumTraceSet::Clear() {
    traces.clear();
    zValues.clear();
    cursorValues.clear();
    built = sorted = false;
    traceMax = -DBL_MAX;
    ++version;
}

// count stays unchanged, so ValueAt still treats the padding as no value.
void SpectrumTraceSet::PadTo(int needed) {
    for (SpectrumTrace& t : traces)
        if (int(t.values.size()) < needed) t.values.resize(size_t(needed), DBL_MAX);
}

double SpectrumTraceSet::ValueAt(size_t k, int index) const {
    if (k >= traces.size() || index < 0 || index >= traces[k].count) return DBL_MAX;
    return traces[k].values[size_t(index)];
}

// In a whole range of 0 to 100, a window of 90 to 130 with width 40 becomes 60 to 100. A width
// above the whole range overshoots the other end, which the last two lines cut off.
void SpectrumTraceSet::ClampZ(double width) {
    if (zMax > zFullMax) {
        zMax = zFullMax;
        zMin = zFullMax - width;
    }
    if (zMin < zFullMin) {
        zMin = zFullMin;
        zMax = zFullMin + width;
    }
    zMax = std::min(zMax, zFullMax);
    zMin = std::max(zMin, zFullMin);
}

void SpectrumTraceSet::ShiftZ(bool forward) {
    const double w = zMax - zMin;
    const double d = forward ? w / 5 : -w / 5;
    zMin += d;
    zMax += d;
    ClampZ(w);
}

// A trial zoom out from the new window detects a range that cannot shrink. If all speeds are 10,
// clamping collapses the window to 10..10 and the trial gives the same, so the wider old window is
// restored.
void SpectrumTraceSet::ZoomInZ(double z) {
    const double oldMin = zMin, oldMax = zMax;
    const double w = zMax - zMin;
    zMin = z - w / 4;
    zMax = z + w / 4;
    ClampZ(w / 2);
    // The same window zoomed out again gives itself: nothing shrank.
    const double newMin = zMin, newMax = zMax, width = newMax - newMin;
    zMin = z - width;
    zMax = z + width;
    ClampZ(2 * width);
    if (zMin == newMin && zMax == newMax) {
        zMin = oldMin;
        zMax = oldMax;
    } else {
        zMin = newMin;
        zMax = newMax;
    }
}

// The width doubles about z: 40 to 60 zoomed out at 50 becomes 30 to 70.
void SpectrumTraceSet::ZoomOutZ(double z) {
    const double w = zMax - zMin;
    zMin = z - w;
    zMax = z + w;
    ClampZ(2 * w);
}

void SpectrumTraceSet::SetZWindow(double a, double b) {
    if (a > b) std::swap(a, b);
    zMin = a;
    zMax = b;
    ClampZ(b - a);
}

} // namespace k2200
