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
enum class OctResolutions : int32_t { Octave1 = 0, Octave3 = 1, Octave12 = 2, Octave24 = 3 };
// Bands of centre frequencies; the texts name their edges.
enum class OctRanges : int32_t {
    F16To16000 = 0, F1To1000 = 1, F2To2000 = 2, F4To4000 = 3, F8To8000 = 4,
    F1To500 = 5, F1To250 = 6, F1To125 = 7, F1To63 = 8
};
enum class OctWeightings : int32_t { None = 0, A = 1, B = 2, C = 3, D = 4 };
// Bands per octave (2) or per decade (10): the interval's frequency ratio.
enum class DensityInterval : int32_t { Octave = 2, Decade = 10 };
enum class QR7_RecorderTrigger : int32_t { Freerun = 0, External = 1, Amplitude = 2 };
enum class ValueTypes : int32_t { Undef = 0, ZeroPeak = 1, PeakPeak = 2, Rms = 3 };
enum class AxeMetrics : int32_t { Lin = 0, Log = 1, Db = 2 };
enum class GraphLines : int32_t { Continuous = 0, Discrete = 1, Both = 2 };

// The measurement data type of a data cell. Values 5, 8 and 36-46 name no
// data type.
enum class DataType : int32_t {
    Undef = 0, Wideband = 1, Time = 2, Orbit = 3, Spec = 4, Spec2 = 5, Speed = 6, TolmTime = 7, Tolm2 = 8,
    Orders = 9, Aps = 10, Fresp = 11, DemodWideband = 12, DemodSpec = 13, DemodTime = 14, Dc = 15,
    CenterLine = 16, Smax = 17, BinaryInput = 18, OctaveSpectrum = 19, SoundLevel = 20, EqSoundLevel = 21,
    Cepstrum = 22, Korim = 23, PhaseShift = 24, Record = 25, IrTemperature = 26, Ultrasound = 27,
    FilteredOrbit = 28, OrderSpectrum = 29, IRCamera = 30, Image = 31, Mcsa = 32, ComplexSmax = 33,
    Density = 34, MinMax = 35, TolmDemodTime = 47, TolmSpec = 48, TolmDemodSpec = 49, TolmOverall = 50,
    TolmDemodOverall = 51, VexelPoint = 52, VfdBearing = 53, VfdBearingSpec = 54, OrderTime = 55,
    OrderAnalyzer = 56
};

} // namespace k2200
