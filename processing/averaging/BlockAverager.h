#pragma once
// Averages successive blocks of real values line by line: linear mean,
// maximum hold, or the root of the mean square, optionally as an exponential
// (running) average. A cycle of `count` blocks restarts by itself. Init
// allocates; the Add functions never do.
#include <cstdint>
#include <vector>

namespace SignalAnalysis {

class BlockAverager {
public:
    enum Mode : int32_t { Linear = 0, MaxHold = 1, Exponential = 2 };

    // count below 1 counts as 1 (no averaging); mode 2 becomes 0 unless
    // allowExponential.
    void Init(int length, unsigned count, int mode, bool allowExponential);
    // The same with count 1 and mode 0 for null pointers; true when there is
    // no averaging (count <= 1).
    bool Init(int length, const unsigned* count, const int* mode, bool allowExponential);

    // Fold a block of Length() values in and overwrite it with the average
    // (nothing when count < 2). Linear: the mean, or the maximum in mode 1.
    void AddLinear(double* values);
    // The root of the mean square (the maximum in mode 1); in mode 2 an
    // exponential average of the mean square with weight 1/count for the newest.
    void AddEnergy(double* values);
    // Copy src into dst, then as above on dst.
    void AddLinearCopy(const double* src, double* dst);
    void AddEnergyCopy(const double* src, double* dst);
    // dst[i] = max(dst[i], src[i]).
    static void MaxInto(const double* src, double* dst, int n);
    // A new cycle.
    void Reset() { n_ = count_ <= 1 ? 1 : 0; }

    int32_t Length() const { return length_; }
    int32_t GetMode() const { return mode_; }
    uint32_t Count() const { return count_; }
    uint32_t Folded() const { return n_; }

private:
    std::vector<double> hold_;
    int32_t length_ = 0;
    int32_t mode_ = Linear;
    uint32_t count_ = 1;
    uint32_t n_ = 1;
};

} // namespace SignalAnalysis
