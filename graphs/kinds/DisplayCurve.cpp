/*
 * Holds one curve either as a pointer to the caller's array or as a converted copy, and Update
 * picks between them by key. Readers go through data_ and Count, so they need not know which it
 * is.
 */
#include "graphs/kinds/DisplayCurve.h"

#include <algorithm>
#include <cfloat>

#include "processing/spectrum/Proc.h"

namespace k2200 {

bool DisplayCurve::Update(const DisplayCurveKey& key, const Proc* proc) {
    if (valid_ && key == key_) return false;
    key_ = key;
    valid_ = true;
    if (!key.source || key.count <= 0) {
        key_.count = 0;
        copy_.clear();
        data_ = nullptr;
        return true;
    }
    if (!proc) {
        copy_.clear();
        // Nothing is copied here, so the source array must stay alive and in place while the curve
        // is read.
        data_ = key.source;
        return true;
    }
    copy_.resize(static_cast<size_t>(key.count));
    proc->Apply(key.source, copy_.data(), key.count);
    data_ = copy_.data();
    return true;
}

void DisplayCurve::Reset() { valid_ = false; }

double DisplayCurve::MaxFrom(int first, int* index) const {
    // A NaN fails the comparison and is passed over.
    double best = -DBL_MAX;
    int at = -1;
    for (int i = std::max(0, first); i < Count(); ++i)
        if (data_[i] > best) {
            best = data_[i];
            at = i;
        }
    if (index) *index = at;
    return best;
}

} // namespace k2200
