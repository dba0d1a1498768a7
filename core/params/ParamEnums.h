#pragma once
// The 32-bit enumerations that the enumeration parameters edit. Their numbers
// are stored in settings records and files and never change.
#include <cstdint>

namespace k2200 {

enum class DetectTypes : int32_t { Rms = 0, True0P = 1, TruePP = 2, Crest = 3, Kurtosis = 4, Avg = 5, Scaled0P = 6, ScaledPP = 7 };
enum class TolmDetectType : int32_t { Rms = 0, Peak = 1 };
enum class Autocorr : int32_t { No = 0, Normal = 1, Biased = 2, Unbiased = 3 };
enum class Component : int32_t { AcDc = 0, Ac = 1, Dc = 2 };
enum class FrespResult : int32_t { H1 = 0, H2 = 1, H3 = 2, Pas = 3 };
enum class PointDirection : int32_t { Radial = 0, Axial = 1 };
enum class Sampling : int32_t { Standard = 0, Fast = 1 };
enum class SeverityType : int32_t { Absolute = 0, BySpeed = 1 };
enum class SpecAveragingTypes : int32_t { Linear = 0, PeakHold = 1, Exponential = 2 };
enum class SpecAveragingTypesEx : int32_t { Linear = 0, PeakHold = 1, Exponential = 2, TimeSynchro = 3 };
enum class StatAveragingTypes : int32_t { Linear = 0, Maximum = 1, Minimum = 2, Median = 3 };
// Measurement subtype of a data cell; the parameters use only these two.
enum class QR7_Subtype : int32_t { Measured = 0, ManualEntry = 1000 };

} // namespace k2200
