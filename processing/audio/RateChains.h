#pragma once
// Changes a stream's sampling rate by a power of two, one stage per factor 2,
// each stage with the 87-tap low-pass FIR of the factor-2 rate changes: the
// halving chain filters and keeps every second value (only those are
// computed), the doubling chain fills in a zero after every value and
// filters (the zeros are skipped), doubling the values to keep the level.
// Each stage keeps its delay line between calls, so successive blocks of one
// stream have no seams; Init starts the stream anew. Init allocates, and a
// block longer than any before grows the work array once.
#include <cstdint>
#include <vector>

#include "platform/dsp/Fir.h"

namespace SignalAnalysis {

// What both chains keep: one factor-2 stage each and the work array.
template <class Stage>
class RateChain {
public:
    int32_t Stages() const { return stages_; }

protected:
    // A negative count of stages counts as 0; the work array gets room for
    // workLength values.
    bool InitStages(int stages, int workLength);

    int32_t stages_ = 0;
    std::vector<double> work_;
    std::vector<Stage> states_;
};

class HalvingChain : public RateChain<plat::dsp::FirDecimator> {
public:
    // maxLength reserves the work array.
    bool Init(int stages, int maxLength = 0);
    // dst (room for n values) receives n / 2^stages values; true when that is
    // `expected`. False as soon as a stage meets an odd count.
    bool Process(const double* src, int n, double* dst, int expected);
};

class DoublingChain : public RateChain<plat::dsp::FirInterpolator> {
public:
    bool Init(int stages, int maxLength = 0);
    // dst (room for `expected` values) receives n x 2^stages values; true when
    // that is `expected`. False as soon as a stage would not fit.
    bool Process(const double* src, int n, double* dst, int expected);
};

// n halved `stages` times; false at the first odd value (left in out), or for
// stages < 0 or n < 1.
bool HalvedLength(int n, int stages, int& out);
// n x 2^stages; false for stages < 0 or n < 1 (or a result beyond the int range).
bool DoubledLength(int n, int stages, int& out);

} // namespace SignalAnalysis
