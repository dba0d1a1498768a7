#pragma once
// Speed-dependent vibration severity limits, colour levels 0-255 relative to a
// limit, and the split of a spectrum's energy into fault-source components.
// Pure functions: no state, no locks, no allocation.
#include <array>
#include <cstddef>
#include <cstdint>

namespace k2200 {

// (slope x speed + intercept) x coefficient of the severity curve's row for the
// speed in RPM. Curve 0: 0.15 up to 400 RPM, 0.001227 s - 0.34 up to 2300, then
// 2.5. Curve 1: 0.15 up to 400, 0.000204 s + 0.068 up to 7000, then 1.5. At a
// bound the lower row applies. Any curve index other than 0 selects curve 1.
double severity_limit(double speedRpm, int curve, double coefficient);

// value / limit x 255, truncated; 255 at or above the limit; 0 for NaN and for
// a negative quotient.
uint8_t level_of(double value, double limit);
double level_to_percent(uint8_t level);
// percent / 100 x 255, truncated and held to 0-255; 0 for NaN.
uint8_t percent_to_level(double percent);

// The fault-source result of one reading. Its stored form (Store/Load) is a
// fixed 70-byte layout copied whole into a result area shared with other
// threads.
struct KorimLevels {
    static constexpr size_t kStoredSize = 70;

    double valueA = 0.0;  // compared with limit B
    double valueB = 0.0;  // the overall value; compared with limit A; caps each component
    uint8_t levelB = 0;      // value B against 3 x limit A       (offset 16)
    uint8_t levelA = 0;      // value A against 3 x limit B       (17)
    uint8_t levelComp1 = 0;  // component 1 against 3 x limit A   (18)
    uint8_t levelComp3 = 0;  // component 3                       (19)
    uint8_t levelComp2 = 0;  // component 2                       (20)
    uint8_t levelComp4 = 0;  // component 4                       (21)
    double limitA = 0.0;  // curve 0 at the speed x coefficient A (22)
    double limitB = 0.0;  // curve 1 at the speed x coefficient B (30)
    double comp1 = 0.0;   // component amplitudes                 (38, 46, 54, 62)
    double comp2 = 0.0;
    double comp3 = 0.0;
    double comp4 = 0.0;  // the rest

    // Little-endian, packed, at the offsets above.
    void Store(uint8_t* out) const;
    std::array<uint8_t, kStoredSize> ToBytes() const;
    static KorimLevels Load(const uint8_t* in);
};

void set_korim_limits(KorimLevels& record, double speedRpm, double coefficientA, double coefficientB);
// The limits, then the six levels.
void update_korim_levels(KorimLevels& record, double speedRpm, double coefficientA, double coefficientB);
// The six levels from the limits already in the record.
void refresh_korim_levels(KorimLevels& record);
// Components 1-3 in percent of the sum of all four, and the rest = max(0, 100 -
// their sum). A sum of 0 (or one that is not a positive number) gives 0, 0, 0
// and a rest of 100.
void korim_shares(const KorimLevels& record, double& share1, double& share2, double& share3,
                  double& rest);
// The four component energies of energies a, b, c and the total d.
void split_fault_energies(double a, double b, double c, double d, double& e1, double& e2, double& e3,
                          double& e4);
// split_fault_energies, the square root of each, capped at value B, stored as
// components 1-4.
void store_fault_amplitudes(double a, double b, double c, double d, KorimLevels& record);

} // namespace k2200
