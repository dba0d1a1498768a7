#pragma once
// The peaks of a magnitude spectrum sorted by energy, largest first: every
// peak window of the given width whose energy exceeds 5 % of the spectrum's
// energy, as {frequency, energy}; for choosing a running speed among them.
#include <cstdint>
#include <utility>
#include <vector>

namespace SignalAnalysis {

class PeakListRequest {
public:
    void Init(const double* values, int32_t count, double spacing, int32_t width, int32_t kind);
    // Appends the pairs to out.
    void Find(std::vector<std::pair<double, double>>& out) const;

private:
    const double* values_ = nullptr;
    int32_t count_ = 0;
    double spacing_ = 0.0;
    int32_t width_ = 0;
    int32_t kind_ = 0;
};

} // namespace SignalAnalysis
