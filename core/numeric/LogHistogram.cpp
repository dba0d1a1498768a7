/*
 * Sorts values into classes by the logarithm of their magnitude, counts them by sign and stores
 * the counts as one block. LogHistogramClassifier does the counting, on the histogram it refers
 * to; LogHistogram::Add builds one for a single value, so a long run is cheaper through one
 * classifier. Write and Read take the fields in the same order and must change together.
 */
#include "core/numeric/LogHistogram.h"

#include <cmath>
#include <limits>

#include "core/streams/BlockReader.h"
#include "core/streams/BlockWriter.h"

namespace k2200 {
namespace {

double width_of(uint32_t base, uint32_t classesPerBase) {
    // The defaults 2 and 5 give log10(2^(1/5)), about 0.0602 decades. With 0 classes per base the
    // power is not finite or the width is 0, and a base of 1 gives 0; ClassWidth catches these.
    const double b = base == 0 ? 2.0 : static_cast<double>(base);
    return std::log10(std::pow(b, 1.0 / static_cast<double>(classesPerBase)));
}

// floor(q) as a class index, kept inside the 32-bit range.
int32_t class_index(double q) {
    if (std::isnan(q)) return 0;
    // Rounding down, not towards zero, keeps class 0 from taking values on both sides of 1: q =
    // -0.76 gives -1. The range checks must precede the cast, which is undefined for a double
    // outside the range.
    const double k = std::floor(q);
    if (k <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (k >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(k);
}

void increment(uint32_t& count) {
    if (count != std::numeric_limits<uint32_t>::max()) ++count;
}

bool write_classes(BlockWriter& w, const LogHistogram::Classes& classes) {
    if (!w.WriteU32(static_cast<uint32_t>(classes.size()))) return false;
    for (const auto& [index, count] : classes)
        if (!w.WriteI32(index) || !w.WriteU32(count)) return false;
    return true;
}

bool read_classes(BlockReader& r, LogHistogram::Classes& classes) {
    uint32_t entries = 0;
    if (!r.ReadU32(entries)) return false;
    if (entries == 0) return true;
    Stream& stream = *r.GetStream();
    const int64_t position = stream.Tell();
    if (position < 0) {
        stream.lastResult = RC_READ;
        return false;
    }
    // The count comes from the data: it may not promise more than the block holds.
    const int64_t remaining = r.EndPosition() - position;
    // The product is taken in 64 bits: 536870912 entries x 8 would wrap to 0 in 32 bits and pass.
    if (remaining < 0 || static_cast<uint64_t>(entries) * 8 > static_cast<uint64_t>(remaining)) {
        stream.lastResult = RC_SIZE_MISMATCH;
        return false;
    }
    for (uint32_t i = 0; i < entries; ++i) {
        int32_t index = 0;
        uint32_t count = 0;
        if (!r.ReadI32(index) || !r.ReadU32(count)) return false;
        // An index that occurs twice keeps its last count.
        classes[index] = count;
    }
    return true;
}

} // namespace

double LogHistogram::ClassWidth() const {
    const double w = width_of(base, classesPerBase);
    if (std::isfinite(w) && w > 0.0) return w;
    return width_of(kDefaultBase, kDefaultClassesPerBase);
}

void LogHistogram::Add(double x) { LogHistogramClassifier(*this).Add(x); }

// no program calls this: the classes are kept by index; kept to read a class's edge
double LogHistogram::ClassEdge(int32_t k) const {
    return std::pow(10.0, static_cast<double>(k) * ClassWidth());
}

int32_t LogHistogram::ClassOf(double x) const { return class_index(std::log10(x) / ClassWidth()); }

uint64_t LogHistogram::Total() const {
    uint64_t total = zeroCount;
    for (const auto& entry : positive) total += entry.second;
    for (const auto& entry : negative) total += entry.second;
    return total;
}

void LogHistogram::Clear() {
    zeroCount = 0;
    positive.clear();
    negative.clear();
}

// kept for the stored format: one map's share of the histogram block
uint32_t LogHistogram::MapStoredSize(const Classes& classes) {
    return static_cast<uint32_t>(4 + 8 * classes.size());
}

uint32_t LogHistogram::StoredSize() const {
    return static_cast<uint32_t>(kEmptyStoredSize + 8 * (positive.size() + negative.size()));
}

bool LogHistogram::Write(Stream& stream) const {
    // Checked in 64 bits before StoredSize narrows the same sum to the 32-bit block length; a
    // histogram too large for it writes nothing.
    if (kEmptyStoredSize + 8 * (uint64_t{positive.size()} + negative.size()) >
        std::numeric_limits<uint32_t>::max()) {
        stream.lastResult = RC_SIZE_MISMATCH;
        return false;
    }
    BlockWriter w;
    return w.Open(stream, StoredSize()) && w.WriteU32(base) && w.WriteU32(classesPerBase) &&
           w.WriteU32(zeroCount) && write_classes(w, positive) && write_classes(w, negative) &&
           w.Close();
}

bool LogHistogram::Read(Stream& stream) {
    *this = LogHistogram();
    BlockReader r;
    return r.Open(stream) && r.ReadU32(base) && r.ReadU32(classesPerBase) && r.ReadU32(zeroCount) &&
           read_classes(r, positive) && read_classes(r, negative) && r.Close();
}

// The width is fixed here, so a later change of base or classesPerBase does not reach it. The
// histogram must outlive the classifier, which holds only a reference.
LogHistogramClassifier::LogHistogramClassifier(LogHistogram& histogram)
    : histogram_(histogram), width_(histogram.ClassWidth()) {}

void LogHistogramClassifier::Add(double x) {
    if (!std::isfinite(x)) return;
    const double magnitude = std::fabs(x);
    if (magnitude < LogHistogram::kZeroLimit) {
        increment(histogram_.zeroCount);
        return;
    }
    // With the default width, 10 gives 1 / 0.0602 = 16.6, class 16, and -10 the same class of the
    // negative map. A class not yet in the map starts at 0.
    const int32_t k = class_index(std::log10(magnitude) / width_);
    increment((x > 0.0 ? histogram_.positive : histogram_.negative)[k]);
}

uint64_t density_record_size(uint64_t values) { return 24 + 800 * values; }

} // namespace k2200
