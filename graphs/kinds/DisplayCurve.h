#pragma once
// The display copy of a spectrum: the source converted for the display unit
// (integrated, differentiated or phase-shifted) only when the source or the
// conversion changed since the last update. Without a conversion it points at
// the source itself.
#include <cstdint>
#include <vector>

#include "platform/Time.h"

namespace k2200 {

class Proc;

// What a display curve was converted from: the source array and its length,
// the record (time stamp and kind), the conversion and the line axis.
struct DisplayCurveKey {
    const double* source = nullptr;
    int count = 0;
    plat::FileTime stamp = 0;
    int recordKind = 0;
    int conversion = 0;
    double firstLine = 0;
    double spacing = 0;
    bool operator==(const DisplayCurveKey& other) const = default;
};

class DisplayCurve {
public:
    // Converts through proc (null: no conversion, the curve is the source)
    // when the key differs from the last call; true then.
    bool Update(const DisplayCurveKey& key, const Proc* proc);
    // Forgets the key: the next Update converts.
    void Reset();

    const double* Data() const { return data_; }
    int Count() const { return data_ ? key_.count : 0; }
    bool Empty() const { return Count() == 0; }
    double operator[](int i) const { return data_[i]; }
    // The largest value from index first on; -DBL_MAX and index -1 when
    // there is none.
    double MaxFrom(int first, int* index = nullptr) const;

private:
    DisplayCurveKey key_;
    bool valid_ = false;
    std::vector<double> copy_;
    const double* data_ = nullptr;
};

} // namespace k2200
