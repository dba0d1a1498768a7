#pragma once
// The running median over a mask of 2h + 1 samples centred on each sample.
//
// Edge rule: samples beyond either end of the block are taken equal to the
// nearest end sample (the first sample repeated h times before the block, the
// last one after it), so a constant block comes out unchanged and the output
// has the length of the input. Each block stands alone. A NaN counts as
// larger than every number.
//
// Init allocates; Filter never allocates and takes no lock.
#include <cstddef>
#include <vector>

namespace plat::dsp {

class MedianFilter {
public:
    // False for a negative half width or one above 1 << 20.
    bool Init(int half);
    int Half() const { return half_; }
    int MaskSize() const { return 2 * half_ + 1; }

    // dst may be src itself; other overlaps fail. False without a set-up.
    bool Filter(const double* src, double* dst, size_t n);

private:
    int half_ = -1;
    std::vector<double> window_;  // the original samples under the mask, oldest first (a ring)
    std::vector<double> sorted_;  // work copy for the selection
};

} // namespace plat::dsp
