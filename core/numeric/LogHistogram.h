#pragma once
// How often measured values fall into classes of equal width on a logarithmic
// scale: one map of class counts for positive values, one for negative values
// (classed by their magnitude) and a count of values too close to zero to
// class. The density readings store one with every reading.
#include <cstdint>
#include <map>

#include "core/streams/Stream.h"

namespace k2200 {

class LogHistogram {
public:
    using Classes = std::map<int32_t, uint32_t>;  // class index -> count

    // Magnitudes below this count as zero.
    static constexpr double kZeroLimit = 1e-32;
    static constexpr uint32_t kDefaultBase = 2;
    static constexpr uint32_t kDefaultClassesPerBase = 5;
    // The block of an empty histogram; every class adds 8 bytes.
    static constexpr uint32_t kEmptyStoredSize = 24;

    // The factor spanned by classesPerBase classes; 0 is taken as 2.
    uint32_t base = kDefaultBase;
    uint32_t classesPerBase = kDefaultClassesPerBase;
    uint32_t zeroCount = 0;
    Classes positive;
    Classes negative;

    // The class width in decades, log10(base^(1/classesPerBase)). A base of 1
    // or no classes per base give no usable width: the default width is taken.
    double ClassWidth() const;

    // Counts one value. Values that are not finite are not counted; a count
    // stays at its largest value instead of wrapping.
    void Add(double x);
    // The lower edge of class k, 10^(k x width).
    double ClassEdge(int32_t k) const;
    // floor(log10(x) / width) for a positive x; the index saturates at the
    // 32-bit range (0 for NaN).
    int32_t ClassOf(double x) const;
    // All class counts plus the zero count.
    uint64_t Total() const;
    // Counts cleared; base and classes per base kept.
    void Clear();

    // The block: length, base, classes per base, zero count, then each map as
    // its entry count and (index, count) pairs in ascending index order.
    // Reading starts from the defaults; fields behind the block's end keep
    // them. An entry count beyond the entries the block holds fails with 20.
    // Failures leave the stream's result code; nothing throws.
    bool Read(Stream& stream);
    bool Write(Stream& stream) const;
    uint32_t StoredSize() const;
    // One map's share of the block: 4 + 8 x entries.
    static uint32_t MapStoredSize(const Classes& classes);

    bool operator==(const LogHistogram&) const = default;
};

// Holds a histogram and its class width, so that a run of values is classed
// without working the width out again for each one.
class LogHistogramClassifier {
public:
    explicit LogHistogramClassifier(LogHistogram& histogram);
    void Add(double x);
    double Width() const { return width_; }

private:
    LogHistogram& histogram_;
    double width_;
};

// The stored size that a density reading of that many values may take at most.
uint64_t density_record_size(uint64_t values);

} // namespace k2200
