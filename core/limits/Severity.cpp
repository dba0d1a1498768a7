/*
 * Computes speed-dependent limits, rates values against them as 0-255 levels, and splits energies
 * into four components. valueB must be set before store_fault_amplitudes, which caps the
 * components at it. update_korim_levels comes after that, because the levels depend on the values
 * and components as well as on the limits it sets.
 */
#include "core/limits/Severity.h"

#include <algorithm>
#include <cmath>

#include "platform/ByteOrder.h"

namespace k2200 {

namespace {

struct CurveRow {
    double slope;
    double intercept;
    double upper;  // RPM; the last row's bound is never compared
};

constexpr CurveRow kCurves[2][4] = {
    {{0.0, 0.15, 400}, {0.001227, -0.34, 2300}, {0.0, 2.5, 12000}, {0.0, 2.5, 32760}},
    {{0.0, 0.15, 400}, {0.000204, 0.068, 7000}, {0.0, 1.5, 12000}, {0.0, 1.5, 32760}},
};

// The product as a level: NaN and negatives 0, above 255 held at 255.
uint8_t level_from_scaled(double scaled) {
    // The range tests come before the cast because converting a double outside the target type's
    // range is undefined behaviour.
    if (std::isnan(scaled) || scaled <= 0.0) return 0;
    if (scaled > 255.0) return 255;
    return static_cast<uint8_t>(scaled);
}

} // namespace

double severity_limit(double speedRpm, int curve, double coefficient) {
    const CurveRow* rows = kCurves[curve == 0 ? 0 : 1];
    // Speeds above 12000, and NaN, match no bound and keep the last row. On curve 0, 1500 RPM
    // passes 400, stops at 2300 and gives 0.001227 x 1500 - 0.34 = 1.5005 before the coefficient.
    const CurveRow* row = &rows[3];
    for (int i = 0; i < 3; ++i) {
        if (rows[i].upper >= speedRpm) {
            row = &rows[i];
            break;
        }
    }
    return (row->slope * speedRpm + row->intercept) * coefficient;
}

uint8_t level_of(double value, double limit) { return level_from_scaled(value / limit * 255.0); }

double level_to_percent(uint8_t level) { return level * 100.0 / 255.0; }

// Truncation makes the round trip lossy: 50 percent becomes 127, which level_to_percent returns as
// about 49.8.
uint8_t percent_to_level(double percent) { return level_from_scaled(percent / 100.0 * 255.0); }

void KorimLevels::Store(uint8_t* out) const {
    plat::store_le(out + 0, valueA);
    plat::store_le(out + 8, valueB);
    out[16] = levelB;
    out[17] = levelA;
    out[18] = levelComp1;
    // Component 3 precedes component 2 among the level bytes but not among the amplitudes below;
    // Load has to keep the same order.
    out[19] = levelComp3;
    out[20] = levelComp2;
    out[21] = levelComp4;
    plat::store_le(out + 22, limitA);
    plat::store_le(out + 30, limitB);
    plat::store_le(out + 38, comp1);
    plat::store_le(out + 46, comp2);
    plat::store_le(out + 54, comp3);
    plat::store_le(out + 62, comp4);
}

std::array<uint8_t, KorimLevels::kStoredSize> KorimLevels::ToBytes() const {
    std::array<uint8_t, kStoredSize> bytes{};
    Store(bytes.data());
    return bytes;
}

KorimLevels KorimLevels::Load(const uint8_t* in) {
    KorimLevels r;
    r.valueA = plat::load_le<double>(in + 0);
    r.valueB = plat::load_le<double>(in + 8);
    r.levelB = in[16];
    r.levelA = in[17];
    r.levelComp1 = in[18];
    r.levelComp3 = in[19];
    r.levelComp2 = in[20];
    r.levelComp4 = in[21];
    r.limitA = plat::load_le<double>(in + 22);
    r.limitB = plat::load_le<double>(in + 30);
    r.comp1 = plat::load_le<double>(in + 38);
    r.comp2 = plat::load_le<double>(in + 46);
    r.comp3 = plat::load_le<double>(in + 54);
    r.comp4 = plat::load_le<double>(in + 62);
    return r;
}

void set_korim_limits(KorimLevels& record, double speedRpm, double coefficientA, double coefficientB) {
    record.limitA = severity_limit(speedRpm, 0, coefficientA);
    record.limitB = severity_limit(speedRpm, 1, coefficientB);
}

void refresh_korim_levels(KorimLevels& record) {
    // Full scale is three times the limit: a limit of 1.0 and a value of 1.5 give 0.5 x 255,
    // truncated to 127. While a limit is still 0, a positive value gives 255, and 0 gives 0 by way
    // of NaN.
    const double refA = 3.0 * record.limitA;
    const double refB = 3.0 * record.limitB;
    record.levelB = level_of(record.valueB, refA);
    record.levelA = level_of(record.valueA, refB);
    record.levelComp1 = level_of(record.comp1, refA);
    record.levelComp2 = level_of(record.comp2, refA);
    record.levelComp3 = level_of(record.comp3, refA);
    record.levelComp4 = level_of(record.comp4, refA);
}

void update_korim_levels(KorimLevels& record, double speedRpm, double coefficientA, double coefficientB) {
    set_korim_limits(record, speedRpm, coefficientA, coefficientB);
    refresh_korim_levels(record);
}

void korim_shares(const KorimLevels& record, double& share1, double& share2, double& share3,
                  double& rest) {
    const double sum = record.comp1 + record.comp2 + record.comp3 + record.comp4;
    if (!(sum > 0.0) || std::isinf(sum)) {
        share1 = share2 = share3 = 0.0;
        rest = 100.0;
        return;
    }
    share1 = record.comp1 * 100.0 / sum;
    share2 = record.comp2 * 100.0 / sum;
    share3 = record.comp3 * 100.0 / sum;
    rest = std::max(0.0, 100.0 - (share1 + share2 + share3));
}

void split_fault_energies(double a, double b, double c, double d, double& e1, double& e2, double& e3,
                          double& e4) {
    // The inputs are energies, so 4/9 corresponds to an amplitude ratio of 2/3, and 1/9 to 1/3.
    constexpr double kFourNinths = 4.0 / 9.0;
    const double s = b + c;
    e1 = e2 = e3 = e4 = 0.0;

    // With a = 90, b = 50, c = 10, s is 60: e1 = 90, e2 = 60 because 40 < 50, and e3 = 150. The
    // components can therefore overlap and add up to more than d.
    if (a / 9.0 > s) {
        if (kFourNinths * a >= b)
            e1 = a + s;
        else if (b <= a)
            e1 = a - s / 9.0;
    } else if (b <= a) {
        e1 = a;
    }
    if (e1 < 0.0) e1 = 0.0;

    if (b > a)
        e2 = a + s;
    else if (kFourNinths * a < b)
        e2 = s;

    if (a / 9.0 <= s && b <= a) e3 = a + s;

    // A total below a + s would otherwise leave a negative energy, whose square root is NaN.
    e4 = std::max(0.0, d - (a + s));
}

void store_fault_amplitudes(double a, double b, double c, double d, KorimLevels& record) {
    double e[4];
    split_fault_energies(a, b, c, d, e[0], e[1], e[2], e[3]);
    double* comps[4] = {&record.comp1, &record.comp2, &record.comp3, &record.comp4};
    for (int i = 0; i < 4; ++i) {
        const double amplitude = std::sqrt(e[i]);
        *comps[i] = amplitude > record.valueB ? record.valueB : amplitude;
    }
}

} // namespace k2200
