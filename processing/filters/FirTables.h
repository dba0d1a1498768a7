#pragma once
// The low-pass FIR filters of the rate changes by 2 and by 3, designed by
// scripts/design_filters.py (FirTables.cpp is its output). Both are
// symmetric (linear phase) with a DC gain of 0.9993; the figures of each are
// in its comment there.
namespace SignalAnalysis {

// Factor 2: flat to 0.195 fs, -3 dB at 0.213 fs, at least 97 dB down from fs/4.
inline constexpr int kLowPassFactor2Count = 87;
extern const double kLowPassFactor2Taps[kLowPassFactor2Count];

// Factor 3: flat to 0.130 fs, -3 dB at 0.142 fs, at least 97 dB down from fs/6.
inline constexpr int kLowPassFactor3Count = 130;
extern const double kLowPassFactor3Taps[kLowPassFactor3Count];

} // namespace SignalAnalysis
