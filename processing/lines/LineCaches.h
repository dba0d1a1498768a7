#pragma once
// The spectrum graph's converted amplitudes and phases (integrated or
// differentiated once or twice), kept until the source block or the
// conversion changes, so a redraw does not convert the whole spectrum again.
// Order 0 points at the source values themselves (later changes of them show
// without an update).
#include <cstdint>
#include <vector>

namespace k2200 {

// What the converted values came from; compared whole.
struct SpectrumSourceKey {
    const double* values = nullptr;
    int32_t count = 0;
    int32_t axis1 = 0;
    int32_t axis2 = 0;
    int32_t axis3 = 0;
    bool operator==(const SpectrumSourceKey&) const = default;
};

// Zeroes every field: the next update recomputes.
void ResetSourceKey(SpectrumSourceKey& key);

struct AmplitudeConversion {
    int32_t order = 0;  // 1, 2 integrate; -1, -2 differentiate
    double f0 = 0.0;    // frequency of the first value
    double df = 0.0;    // spacing
    bool operator==(const AmplitudeConversion&) const = default;
};

struct PhaseConversion {
    int32_t order = 0;
    bool againstRotation = false;  // the record's phase counts against the rotation
    bool operator==(const PhaseConversion&) const = default;
};

// One cache per conversion kind: SpectrumAmplitudeCache, SpectrumPhaseCache.
template <class Conversion>
class SpectrumCache {
public:
    // False, doing nothing, when source and conversion are the remembered ones.
    bool Update(const SpectrumSourceKey& source, const Conversion& conversion);
    const double* Data() const { return data_; }
    int32_t Count() const { return key_.count; }
    // The remembered source; ResetSourceKey on it forces the next update.
    SpectrumSourceKey& SourceKey() { return key_; }

private:
    SpectrumSourceKey key_;
    Conversion conversion_;
    bool computed_ = false;
    std::vector<double> buffer_;
    const double* data_ = nullptr;
};

using SpectrumAmplitudeCache = SpectrumCache<AmplitudeConversion>;
using SpectrumPhaseCache = SpectrumCache<PhaseConversion>;

} // namespace k2200
