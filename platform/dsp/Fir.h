#pragma once
// FIR filters with a delay line that persists between blocks (zero after Init
// and Reset), so that consecutive blocks filter as one stream; their
// decimating and interpolating forms, which compute only the outputs that are
// kept and skip the stuffed zeros; and down- and up-sampling with a phase that
// is carried from block to block.
//
// Init allocates everything a filter needs; Filter never allocates and takes
// no lock. Failures return false and change nothing.
#include <cstddef>
#include <vector>

namespace plat::dsp {

// y[i] = sum over k of taps[k] x[i - k], with the samples before the block
// taken from the delay line.
class FirFilter {
public:
    // False for no taps or a tap that is not finite.
    bool Init(const double* taps, size_t count);
    // The delay line back to zero.
    void Reset();
    size_t TapCount() const { return rev_.size(); }

    // dst may be src itself; other overlaps fail.
    bool Filter(const double* src, double* dst, size_t n);
    bool FilterInPlace(double* values, size_t n) { return Filter(values, values, n); }

private:
    std::vector<double> rev_;    // the taps, last first
    std::vector<double> delay_;  // the last count - 1 inputs, oldest first
    std::vector<double> head_;   // the delay line followed by the block's first inputs
    std::vector<double> next_;   // the delay line being built for the next block
};

// The filter's outputs at input indexes phase, phase + factor, ... only; the
// phase is carried on (afterwards it is the offset of the next kept output in
// the next block). Equal to FirFilter followed by sample_down, up to the last
// bits: each output adds its taps into one sum (with symmetric taps, the two
// inputs of a tap pair added first and multiplied once, the pairs in one
// sweep per phase of the factor; other taps one after the other from the
// first on), and every output is summed that way, alone or in lanes
// (FilterLanes), on any processor kind.
class FirDecimator {
public:
    // False for no taps, a tap that is not finite, factor < 1 or a phase
    // outside 0 ... factor - 1.
    bool Init(const double* taps, size_t count, int factor, int phase = 0);
    // The delay line back to zero and the phase set (false when out of range).
    bool Reset(int phase = 0);
    int Factor() const { return factor_; }
    int Phase() const { return phase_; }
    // The number of outputs of a block of n inputs at the current phase.
    size_t OutputCount(size_t n) const;

    // dst receives OutputCount(n) values; it must not overlap src.
    bool Filter(const double* src, size_t n, double* dst, size_t& produced);

    // Decimators that FilterLanes runs side by side: the same taps, factor
    // and phase.
    bool CanShareLanes(const FirDecimator& other) const;
    // Up to kLanes decimators that can share lanes, each over its own block
    // of n values, run side by side in one vector (the blocks interleaved;
    // fewer than kLanes run one after the other, each over every lane, which
    // leaves no lane idle); each result is exactly its own Filter's. produced is the outputs of
    // each. False, with nothing changed, for a decimator without a set-up, a
    // missing block, more than kLanes, decimators that cannot share lanes or
    // an output that overlaps an input.
    static constexpr size_t kLanes = 4;
    static bool FilterLanes(FirDecimator* const* lanes, const double* const* src, size_t count, size_t n,
                            double* const* dst, size_t& produced);

private:
    // Outputs of one lane per pass over the interleaved rows.
    static constexpr size_t kChunk = 512;
    double* Rows() { return rows_.data() + rowsOffset_; }
    // The history followed by the block, at input index v (0 beyond the block).
    void FillLane(double* rows, size_t lane, const double* src, size_t n, size_t v, size_t count) const;
    // The rows of kLanes lanes side by side from input index v on.
    static void FillRows(FirDecimator* const* lanes, const double* const* src, size_t n, size_t v, size_t rowCount,
                         double* rows);
    void KeepHistory(const double* src, size_t n);

    std::vector<double> rev_;
    std::vector<double> delay_;  // the last count - 1 inputs, oldest first
    std::vector<double> rows_;   // kLanes interleaved input lanes of one pass, then its outputs
    size_t rowsOffset_ = 0;      // to the first 32-byte boundary in rows_
    size_t rowCount_ = 0;
    bool symmetric_ = false;  // tap t equals tap count - 1 - t
    int factor_ = 0;
    int phase_ = 0;
};

// The filter run over the input with factor - 1 zeros stuffed after every
// input value (the value at offset phase of its group of factor), computed
// from the input values alone. Equal to sample_up followed by FirFilter.
class FirInterpolator {
public:
    bool Init(const double* taps, size_t count, int factor, int phase = 0);
    void Reset();
    int Factor() const { return factor_; }
    int Phase() const { return phase_; }

    // dst receives n * factor values; it must not overlap src.
    bool Filter(const double* src, size_t n, double* dst);

private:
    std::vector<std::vector<double>> branches_;  // taps[q + factor t], last first, for q = 0 ... factor - 1
    std::vector<double> history_;                // the last inputs, oldest first
    std::vector<double> head_;
    std::vector<double> next_;
    int factor_ = 0;
    int phase_ = 0;
};

// dst = src[phase], src[phase + factor], ...; produced is their number and the
// phase becomes the offset of the next value to keep in the next block. dst
// may be src. False (nothing written) for factor < 1 or a phase outside
// 0 ... factor - 1.
bool sample_down(const double* src, size_t n, double* dst, size_t& produced, int factor, int& phase);
// dst[factor i + phase] = src[i], the other n * (factor - 1) values 0. The
// phase stays as it is (every block fills whole groups). dst may be src when
// it holds n * factor values.
bool sample_up(const double* src, size_t n, double* dst, int factor, int phase);

} // namespace plat::dsp
