#pragma once
// The analysis parameters of each measurement data type: one record per type
// (several types share one), held by a cell's parameter record as the member
// of its effective type. Every record begins with a size word that lives in
// memory only; the other fields follow in the order in which a cell block
// stores them, each with its default.
//
// Fields(v) walks the stored fields in block order for a field visitor:
//   v(field)          a number, flag or enumeration at its own width
//   v.Nested(record)  a record stored as a nested block of its own
//   v.Obsolete(word)  the length word of a block that older versions stored
//   v.Then(f)         a step of the reader at that place (older blocks)
//   v.Type()          the data type whose member is walked
#include <cstdint>
#include <variant>

#include "core/cells/OrdersParam.h"
#include "core/cells/VexelSeverity.h"
#include "core/numeric/FftWindowSettings.h"
#include "core/params/ParamEnums.h"
#include "core/recordings/RecordSettings.h"
#include "core/recordings/SignalSourceSettings.h"
#include "core/units/Unit.h"

namespace Json {
class Value;
}

namespace k2200 {

// A unit record as the members hold it: with its record size.
constexpr Unit member_unit(uint32_t id, uint32_t prefix) {
    Unit u;
    u.id = id;
    u.prefix = prefix;
    return u;
}

// Types without member fields (ir temperature, ultrasound, unknown types).
struct NoParams {
    template <class V>
    void Fields(V&) {}
};

// IRCamera and Image: a member that holds only its size word.
struct EmptyParams {
    uint32_t size = sizeof(EmptyParams);
    template <class V>
    void Fields(V&) {}
};

// 1 Wideband
struct WidebandParams {
    uint32_t size = sizeof(WidebandParams);
    DetectTypes detect = DetectTypes::Rms;
    float fmin = 10.0f;
    float fmax_old = 0.0f;
    uint8_t channel = 0;
    int32_t samples = 4096;
    uint8_t avgnum_old = 1;
    Unit unit = member_unit(kUnitMeterPerSecond, 5);
    bool trigcontrol = false;
    uint32_t obsolete = 0;
    StatAveragingTypes avgtype = StatAveragingTypes::Linear;
    uint32_t avgnum = 1;
    float fs = 0.0f;
    float fmax = 1000.0f;

    template <class V>
    void Fields(V& v) {
        v(detect);
        v(fmin);
        v(fmax_old);
        v.Then([this] {
            if (fmax_old > 0.0f) fmax = fmax_old;
        });
        v(channel);
        v(samples);
        v(avgnum_old);
        v.Nested(unit);
        v(trigcontrol);
        v.Obsolete(obsolete);
        v(avgtype);
        v(avgnum);
        v(fs);
        v(fmax);
    }
};

// 2 Time
struct TimeParams {
    uint32_t size = sizeof(TimeParams);
    float fmin = 10.0f;
    float fmax_old = 0.0f;
    uint8_t channel = 0;
    int32_t samples = 4096;
    uint8_t avgnum_old = 1;
    Unit unit = member_unit(kUnitMeterPerSecond, 5);
    bool trigcontrol = false;
    uint32_t avgnum = 1;
    float fs = 0.0f;
    float fmax = 1000.0f;

    template <class V>
    void Fields(V& v) {
        v(fmin);
        v(fmax_old);
        v.Then([this] {
            if (fmax_old > 0.0f) fmax = fmax_old;
        });
        v(channel);
        v(samples);
        v(avgnum_old);
        v.Nested(unit);
        v(trigcontrol);
        v(avgnum);
        v(fs);
        v(fmax);
    }
};

// 3 Orbit
struct OrbitParams {
    uint32_t size = sizeof(OrbitParams);
    float fmax_old = 0.0f;
    uint8_t channel = 0;
    uint8_t channel2 = 1;
    int32_t samples = 4096;
    uint8_t avgnum_old = 1;
    Unit unit = member_unit(kUnitMeter, 6);
    bool trigcontrol = false;
    float fmin = 0.0f;
    uint32_t avgnum = 1;
    float fs = 0.0f;
    float fmax = 1000.0f;

    template <class V>
    void Fields(V& v) {
        v(fmax_old);
        v.Then([this] {
            if (fmax_old > 0.0f) fmax = fmax_old;
        });
        v(channel);
        v(channel2);
        v(samples);
        v(avgnum_old);
        v.Nested(unit);
        v(trigcontrol);
        v(fmin);
        v(avgnum);
        v(fs);
        v(fmax);
    }
};

// 4 Spec, 54 VfdBearingSpec; also the two spectra of a condition point.
struct SpecParams {
    uint32_t size = sizeof(SpecParams);
    float fmin = 10.0f;
    float fmax = 1600.0f;
    uint8_t channel = 0;
    int32_t lines = 1600;
    uint8_t avgnum_old = 1;
    uint8_t overlap = 0;
    SpecWindowSettings window;
    Unit unit = member_unit(kUnitMeterPerSecond, 5);
    SpecAveragingTypesEx avgtype = SpecAveragingTypesEx::Linear;
    bool truezoom = false;
    float fcenter = 6400.0f;
    bool full = false;
    uint8_t channel2 = 1;
    SpecWindowSettings window2;
    uint32_t avgnum = 1;
    float fs = 0.0f;

    template <class V>
    void Fields(V& v) {
        v(fmin);
        v(fmax);
        v(channel);
        v(lines);
        v(avgnum_old);
        v(overlap);
        v.Nested(window);
        v.Nested(unit);
        v(avgtype);
        v(truezoom);
        v(fcenter);
        v(full);
        v(channel2);
        v.Nested(window2);
        v(avgnum);
        v(fs);
    }

    // The member as a nested block of its own (the spectra of a condition
    // point): its defaults, then the stored fields, then the fix-ups of older
    // blocks.
    bool Read(Stream& stream);
    // The same block, its legacy fields recomputed on the way.
    bool Write(Stream& stream) const;
    // Reads each member that is present (see the cell JSON reader); true when
    // "fs" was present and read.
    bool FromJson(const Json::Value& value);
    // The JSON form FromJson reads: "fmin", "fmax", "channel1"/"channel2" and
    // "window1"/"window2" when full, else "channel" and "window"; "lines",
    // "overlap", "unit", "avgtype", "avgnum", "truezoom", "fcenter" (only with
    // truezoom), "full", "fs". Members of value not named here stay.
    void ToJson(Json::Value& value) const;
};

// 5 Spec2
struct Spec2Params {
    uint32_t size = sizeof(Spec2Params);
    float fmin = 10.0f;
    float fmax = 6400.0f;
    uint8_t channel = 0;
    uint8_t channel2 = 1;
    int32_t lines = 1600;
    uint8_t avgnum_old = 1;
    uint8_t overlap = 0;
    SpecWindowSettings window;
    Unit unit = member_unit(kUnitG, 4);
    uint32_t avgnum = 1;

    template <class V>
    void Fields(V& v) {
        v(fmin);
        v(fmax);
        v(channel);
        v(channel2);
        v(lines);
        v(avgnum_old);
        v(overlap);
        v.Nested(window);
        v.Nested(unit);
        v(avgnum);
    }
};

// 6 Speed
struct SpeedParams {
    uint32_t size = sizeof(SpeedParams);
    uint8_t channel = 0;
    uint8_t avgnum_old = 1;
    Unit unit = member_unit(kUnitRpm, 4);
    uint32_t obsolete = 0;
    StatAveragingTypes avgtype = StatAveragingTypes::Linear;
    uint32_t avgnum = 1;

    template <class V>
    void Fields(V& v) {
        v(channel);
        v(avgnum_old);
        v.Nested(unit);
        v.Obsolete(obsolete);
        v(avgtype);
        v(avgnum);
    }
};

// 7 TolmTime, 47 TolmDemodTime
struct TolmTimeParams {
    uint32_t size = sizeof(TolmTimeParams);
    float fmin = 500.0f;
    float tolmfs = 1024.0f;
    uint8_t channel = 0;
    int32_t samples = 4096;
    Unit unit = member_unit(kUnitG, 4);
    uint32_t spare = 0;  // stored for TolmTime only

    template <class V>
    void Fields(V& v) {
        v(fmin);
        v(tolmfs);
        v(channel);
        v(samples);
        v.Nested(unit);
        if (v.Type() == DataType::TolmTime) v(spare);
    }
};

// 8 Tolm2
struct Tolm2Params {
    uint32_t size = sizeof(Tolm2Params);
    float fmin = 500.0f;
    float tolmfs = 1024.0f;
    uint8_t channel = 0;
    uint8_t channel2 = 1;
    int32_t samples = 4096;
    Unit unit = member_unit(kUnitG, 4);

    template <class V>
    void Fields(V& v) {
        v(fmin);
        v(tolmfs);
        v(channel);
        v(channel2);
        v(samples);
        v.Nested(unit);
    }
};

// 9 Orders
struct OrdersCellParams {
    uint32_t size = sizeof(OrdersCellParams);
    uint32_t spare = 3;
    uint8_t channel = 0;
    uint8_t avgnum_old = 1;
    OrdersParam orders;
    Unit unit = member_unit(kUnitG, 4);
    SpecAveragingTypes avgtype = SpecAveragingTypes::Linear;
    uint32_t avgnum = 1;
    uint32_t resolution = 4;
    float fmax = 3200.0f;

    template <class V>
    void Fields(V& v) {
        v(spare);
        v(channel);
        v(avgnum_old);
        v.Nested(orders);
        v.Nested(unit);
        v(avgtype);
        v(avgnum);
        v(resolution);
        v(fmax);
    }
};

// The order resolution of older blocks: 4 shifted by the stored power of two
// (the shift taken modulo 32). A code whose power does not fit into 32 bits
// (30 and 31, and 255, the default of a block that ends before the code) is
// outside the table and gives the member's default resolution: it would be 0,
// and a writer stores 0 with the code 0, which reads back as 4.
constexpr uint32_t resolution_from_old(uint8_t resolutionOld, uint32_t fallback) {
    const uint32_t shift = resolutionOld % 32u;
    return shift < 30 ? uint32_t{4} << shift : fallback;
}

// The order resolution of a fresh APS or phase-shift member.
inline constexpr uint32_t kDefaultOrderResolution = 4;

// 10 Aps
struct ApsParams {
    uint32_t size = sizeof(ApsParams);
    uint32_t spare = 3;
    uint8_t channel = 0;
    uint8_t avgnum_old = 1;
    Unit unit = member_unit(kUnitG, 4);
    uint8_t resolution_old = 255;
    SpecAveragingTypes avgtype = SpecAveragingTypes::Linear;
    uint32_t avgnum = 1;
    float order = 1.0f;
    uint32_t resolution = kDefaultOrderResolution;
    double frequency = 0.0;
    uint32_t fmaxhigh_old = 0;
    uint8_t spare3 = 0;  // in memory only
    float fmax = 3200.0f;

    template <class V>
    void Fields(V& v) {
        v(spare);
        v(channel);
        v(avgnum_old);
        v.Nested(unit);
        v(resolution_old);
        v(avgtype);
        v(avgnum);
        v(order);
        v.Then([this] { resolution = 0; });
        v(resolution);
        v.Then([this] {
            if (resolution == 0) resolution = resolution_from_old(resolution_old, kDefaultOrderResolution);
        });
        v(frequency);
        v(fmaxhigh_old);
        v.Then([this] { fmax = fmaxhigh_old == 1 ? 6400.0f : 3200.0f; });
        v(fmax);
    }
};

// 11 Fresp
struct FrespParams {
    uint32_t size = sizeof(FrespParams);
    uint8_t channel = 0;
    uint8_t channel2 = 1;
    float fmax = 800.0f;
    int32_t lines = 800;
    uint8_t avgnum_old = 4;
    uint8_t overlap = 0;
    FrespResult result = FrespResult::H1;
    SpecWindowSettings window;
    SpecWindowSettings window2;
    uint32_t avgnum = 1;

    template <class V>
    void Fields(V& v) {
        v(channel);
        v(channel2);
        v(fmax);
        v(lines);
        v(avgnum_old);
        v(overlap);
        v(result);
        v.Nested(window);
        v.Nested(window2);
        v(avgnum);
    }
};

// 12 DemodWideband
struct DemodWidebandParams {
    uint32_t size = sizeof(DemodWidebandParams);
    DetectTypes detect = DetectTypes::Rms;
    float demodfmin = 500.0f;
    float demodfmax = 25600.0f;
    uint8_t channel = 0;
    int32_t samples = 4096;
    Unit unit = member_unit(kUnitG, 4);
    uint8_t avgnum_old = 1;
    uint32_t obsolete = 0;
    StatAveragingTypes avgtype = StatAveragingTypes::Linear;
    uint32_t avgnum = 1;
    Component component = Component::AcDc;

    template <class V>
    void Fields(V& v) {
        v(detect);
        v(demodfmin);
        v(demodfmax);
        v(channel);
        v(samples);
        v.Nested(unit);
        v(avgnum_old);
        v.Obsolete(obsolete);
        v(avgtype);
        v(avgnum);
        v(component);
    }
};

// 13 DemodSpec: fmin and fmax are the band of the envelope spectrum.
struct DemodSpecParams {
    uint32_t size = sizeof(DemodSpecParams);
    float demodfmin = 500.0f;
    float demodfmax = 25600.0f;
    float fmin = 0.0f;
    float fmax = 1600.0f;
    uint8_t channel = 0;
    int32_t lines = 1600;
    SpecWindowSettings window;
    Unit unit = member_unit(kUnitG, 4);
    uint8_t avgnum_old = 1;
    uint8_t overlap = 0;
    SpecAveragingTypes avgtype = SpecAveragingTypes::Linear;
    uint32_t avgnum = 1;

    template <class V>
    void Fields(V& v) {
        v(demodfmin);
        v(demodfmax);
        v(fmin);
        v(fmax);
        v(channel);
        v(lines);
        v.Nested(window);
        v.Nested(unit);
        v(avgnum_old);
        v(overlap);
        v(avgtype);
        v(avgnum);
    }
};

// 14 DemodTime
struct DemodTimeParams {
    uint32_t size = sizeof(DemodTimeParams);
    float demodfmin = 500.0f;
    float demodfmax = 25600.0f;
    uint8_t channel = 0;
    int32_t samples = 4096;
    Unit unit = member_unit(kUnitG, 4);

    template <class V>
    void Fields(V& v) {
        v(demodfmin);
        v(demodfmax);
        v(channel);
        v(samples);
        v.Nested(unit);
    }
};

// 15 Dc
struct DcParams {
    uint32_t size = sizeof(DcParams);
    uint8_t channel = 0;
    uint8_t avgnum_old = 1;
    Unit unit = member_unit(kUnitVolt, 5);
    uint32_t obsolete = 0;
    StatAveragingTypes avgtype = StatAveragingTypes::Linear;
    uint32_t avgnum = 1;

    template <class V>
    void Fields(V& v) {
        v(channel);
        v(avgnum_old);
        v.Nested(unit);
        v.Obsolete(obsolete);
        v(avgtype);
        v(avgnum);
    }
};

// 16 CenterLine
struct CenterLineParams {
    uint32_t size = sizeof(CenterLineParams);
    uint8_t channel = 0;
    uint8_t channel2 = 1;
    uint8_t avgnum_old = 1;
    Unit unit = member_unit(kUnitMeter, 6);
    uint32_t avgnum = 1;

    template <class V>
    void Fields(V& v) {
        v(channel);
        v(channel2);
        v(avgnum_old);
        v.Nested(unit);
        v(avgnum);
    }
};

// 17 Smax and 33 ComplexSmax: one layout; the averaging type is a statistic
// for the first and a spectral one for the second.
template <class AvgType>
struct SmaxParamsT {
    uint32_t size = sizeof(SmaxParamsT);
    float fmax_old = 0.0f;
    uint8_t channel = 0;
    uint8_t channel2 = 1;
    int32_t samples = 4096;
    uint8_t avgnum_old = 1;
    Unit unit = member_unit(kUnitMeter, 6);
    bool trigcontrol = false;
    uint32_t obsolete = 0;
    AvgType avgtype = AvgType::Linear;
    float fmin = 0.0f;
    uint32_t avgnum = 1;
    float fs = 0.0f;
    float fmax = 1000.0f;

    template <class V>
    void Fields(V& v) {
        v(fmax_old);
        v.Then([this] {
            if (fmax_old > 0.0f) fmax = fmax_old;
        });
        v(channel);
        v(channel2);
        v(samples);
        v(avgnum_old);
        v.Nested(unit);
        v(trigcontrol);
        v.Obsolete(obsolete);
        v(avgtype);
        v(fmin);
        v(avgnum);
        v(fs);
        v(fmax);
    }
};
using SmaxParams = SmaxParamsT<StatAveragingTypes>;
using ComplexSmaxParams = SmaxParamsT<SpecAveragingTypes>;

// 18 BinaryInput
struct BinaryInputParams {
    uint32_t size = sizeof(BinaryInputParams);
    uint8_t channel = 0;

    template <class V>
    void Fields(V& v) {
        v(channel);
    }
};

// A stored enumeration not below its bound reads as 0.
template <class E>
void limit_enum(E& value, uint32_t bound) {
    if (static_cast<uint32_t>(value) >= bound) value = static_cast<E>(0);
}

// The fields of 19 OctaveSpectrum and 20 SoundLevel.
struct OctaveFields {
    uint32_t size = sizeof(OctaveFields);
    uint8_t channel = 0;
    OctResolutions octresolution = OctResolutions::Octave1;
    OctRanges octrange = OctRanges::F16To16000;
    OctWeightings weighting = OctWeightings::None;
    SpecAveragingTypes avgtype = SpecAveragingTypes::Linear;
    uint8_t avgnum_old = 1;
    Unit unit = member_unit(kUnitPascal, 4);
    uint32_t avgnum = 1;

    template <class V>
    void Fields(V& v) {
        v(channel);
        v(octresolution);
        v.Then([this] { limit_enum(octresolution, 4); });
        v(octrange);
        v.Then([this] { limit_enum(octrange, 9); });
        v(weighting);
        v.Then([this] { limit_enum(weighting, 5); });
        v(avgtype);
        v.Then([this] { limit_enum(avgtype, 3); });
        v(avgnum_old);
        v.Nested(unit);
        v(avgnum);
    }

    // octresolution 1, 2, 3 give 3, 12, 24 bands per octave; others 1.
    uint32_t GetBandsPerOctave() const;
};

// 19 OctaveSpectrum: sampling and band count follow the octave range.
struct OctaveParams : OctaveFields {
    // 0 65536, 1 4096, 2 8192, 3 16384, 4 32768, 5 2048, 6 1024, 7 512, 8 256;
    // any other range 65536.
    int32_t GetFs() const;
    // Ranges 0-4 11, 5 10, 6 9, 7 8, 8 7; any other range 11.
    uint32_t GetNumBands() const;
    // 8 x 2^(bands - 1).
    int64_t GetNumSamples() const;
    double GetRecordDuration() const;
};

// 20 SoundLevel: the range is stored but not used.
struct SoundLevelParams : OctaveFields {
    int32_t GetFs() const { return 65536; }
    uint32_t GetNumBands() const { return 11; }
    int64_t GetNumSamples() const { return 8 << 10; }
    double GetRecordDuration() const { return 1.0; }
};

// 21 EqSoundLevel: integrates over time seconds.
struct EqSoundLevelParams {
    uint32_t size = sizeof(EqSoundLevelParams);
    uint8_t channel = 0;
    OctResolutions octresolution = OctResolutions::Octave1;
    OctWeightings weighting = OctWeightings::None;
    SpecAveragingTypes avgtype = SpecAveragingTypes::Linear;
    uint8_t avgnum_old = 1;
    int32_t time = 1;  // seconds
    Unit unit = member_unit(kUnitPascal, 4);
    uint32_t avgnum = 1;

    template <class V>
    void Fields(V& v) {
        v(channel);
        v(octresolution);
        v.Then([this] { limit_enum(octresolution, 4); });
        v(weighting);
        v.Then([this] { limit_enum(weighting, 5); });
        v(avgtype);
        v.Then([this] { limit_enum(avgtype, 3); });
        v(avgnum_old);
        v(time);
        v.Nested(unit);
        v(avgnum);
    }

    uint32_t GetBandsPerOctave() const;
    int32_t GetFs() const { return 65536; }
    uint32_t GetNumBands() const { return 11; }
    // time x 65536 and time x 64: beyond 32 bits from 32768 s on.
    int64_t GetNumSamples() const { return int64_t{time} * 65536; }
    int64_t GetNumBlocks() const { return int64_t{time} * 64; }
    double GetRecordDuration() const { return time; }
};

// 22 Cepstrum
struct CepstrumParams {
    uint32_t size = sizeof(CepstrumParams);
    float fmin = 10.0f;
    float fmax = 1600.0f;
    uint8_t channel = 0;
    int32_t lines = 1600;
    uint8_t avgnum_old = 1;
    uint8_t overlap = 0;
    SpecWindowSettings window;
    Unit unit = member_unit(kUnitMeterPerSecond, 5);
    uint32_t avgnum = 1;

    template <class V>
    void Fields(V& v) {
        v(fmin);
        v(fmax);
        v(channel);
        v(lines);
        v(avgnum_old);
        v(overlap);
        v.Nested(window);
        v.Nested(unit);
        v(avgnum);
    }
};

// 23 Korim
struct KorimParams {
    uint32_t size = sizeof(KorimParams);
    uint8_t channel = 0;
    uint32_t spare = 5;
    float velfmin = 10.0f;
    float vellimitsmultiplier = 1.0f;
    float accfmin = 500.0f;
    float acclimitsmultiplier = 1.0f;
    uint32_t spare2 = 0;

    template <class V>
    void Fields(V& v) {
        v(channel);
        v(spare);
        v(velfmin);
        v(vellimitsmultiplier);
        v(accfmin);
        v(acclimitsmultiplier);
        v(spare2);
    }
};

// 24 PhaseShift
struct PhaseShiftParams {
    uint32_t size = sizeof(PhaseShiftParams);
    uint8_t channel = 0;
    uint8_t channel2 = 1;
    uint8_t avgnum_old = 0;
    uint8_t resolution_old = 0;
    double frequency = 0.0;
    uint32_t avgnum = 1;
    float order = 1.0f;
    uint32_t resolution = kDefaultOrderResolution;
    uint32_t fmaxhigh_old = 0;
    float fmax = 3200.0f;

    template <class V>
    void Fields(V& v) {
        v(channel);
        v(channel2);
        v(avgnum_old);
        v(resolution_old);
        v(frequency);
        v(avgnum);
        v(order);
        v.Then([this] { resolution = 0; });
        v(resolution);
        v.Then([this] {
            if (resolution == 0) resolution = resolution_from_old(resolution_old, kDefaultOrderResolution);
        });
        v(fmaxhigh_old);
        v.Then([this] { fmax = fmaxhigh_old == 1 ? 6400.0f : 3200.0f; });
        v(fmax);
    }
};

// 25 Record: the signal-source settings (board group, channel flags, Fs) and
// the recording's settings (length, trigger).
struct RecordParams {
    uint32_t size = 0;
    SignalSourceSettings source;
    RecordSettings recording;

    template <class V>
    void Fields(V& v) {
        v.Nested(source);
        v.Nested(recording);
    }
};

// 28 FilteredOrbit
struct FilteredOrbitParams {
    uint32_t size = sizeof(FilteredOrbitParams);
    uint8_t channel = 0;
    uint8_t channel2 = 1;
    uint8_t avgnum_old = 1;
    OrdersParam orders;
    Unit unit = member_unit(kUnitG, 4);
    SpecAveragingTypes avgtype = SpecAveragingTypes::Linear;
    uint32_t avgnum = 1;
    uint32_t resolution = 4;
    float fmax = 3200.0f;

    template <class V>
    void Fields(V& v) {
        v(channel);
        v(channel2);
        v(avgnum_old);
        v.Nested(orders);
        v.Nested(unit);
        v(avgtype);
        v(avgnum);
        v(resolution);
        v(fmax);
    }
};

// 29 OrderSpectrum
struct OrderSpectrumParams {
    uint32_t size = sizeof(OrderSpectrumParams);
    uint8_t channel = 0;
    uint8_t avgnum_old = 1;
    Unit unit = member_unit(kUnitG, 4);
    SpecAveragingTypes avgtype = SpecAveragingTypes::Linear;
    int32_t lines = 400;
    float maxorder = 25.0f;
    float fmax = 3200.0f;
    bool full = false;
    uint8_t channel2 = 1;
    uint32_t avgnum = 1;
    SpecWindowSettings window;
    float fmin = 0.0f;  // in memory only

    template <class V>
    void Fields(V& v) {
        v(channel);
        v(avgnum_old);
        v.Nested(unit);
        v(avgtype);
        v(lines);
        v(maxorder);
        v(fmax);
        v(full);
        v(channel2);
        v(avgnum);
        v.Nested(window);
    }
};

// 32 Mcsa: the three phases of a motor and its pole pairs and rotor bars.
struct McsaParams {
    uint32_t size = sizeof(McsaParams);
    bool threephase = true;
    uint8_t channel = 0;
    uint8_t channel2 = 1;
    uint8_t channel3 = 2;
    uint16_t poles = 1;
    uint16_t rotorBars = 0;
    float lineFreq = -1.0f;
    float speedFreq = -1.0f;

    template <class V>
    void Fields(V& v) {
        v(threephase);
        v(channel);
        v(channel2);
        v(channel3);
        v(poles);
        v(rotorBars);
        v(lineFreq);
        v(speedFreq);
    }
};

// 48 TolmSpec, 49 TolmDemodSpec
struct TolmSpecParams {
    uint32_t size = sizeof(TolmSpecParams);
    float fmin = 500.0f;
    float tolmfs = 1024.0f;
    uint8_t channel = 0;
    Unit unit = member_unit(kUnitG, 4);
    int32_t lines = 1600;
    uint8_t overlap = 0;
    SpecWindowSettings window;
    SpecAveragingTypes avgtype = SpecAveragingTypes::Linear;
    uint32_t avgnum = 1;

    template <class V>
    void Fields(V& v) {
        v(fmin);
        v(tolmfs);
        v(channel);
        v.Nested(unit);
        v(lines);
        v(overlap);
        v.Nested(window);
        v(avgtype);
        v(avgnum);
    }
};

// 50 TolmOverall, 51 TolmDemodOverall
struct TolmOverallParams {
    uint32_t size = sizeof(TolmOverallParams);
    float fmin = 500.0f;
    float tolmfs = 1024.0f;
    uint8_t channel = 0;
    int32_t samples = 4096;
    Unit unit = member_unit(kUnitG, 4);
    DetectTypes detect = DetectTypes::Rms;
    StatAveragingTypes avgtype = StatAveragingTypes::Linear;
    uint32_t avgnum = 1;

    template <class V>
    void Fields(V& v) {
        v(fmin);
        v(tolmfs);
        v(channel);
        v(samples);
        v.Nested(unit);
        v(detect);
        v(avgtype);
        v(avgnum);
    }
};

// 52 VexelPoint: a condition point of the online unit.
struct VexelPointParams {
    uint32_t size = 0;
    uint32_t machine_id = 0;
    uint32_t machine_part_id = 0;
    uint8_t channel = 0;
    PointDirection direction = PointDirection::Radial;
    uint32_t bearing_type = 0;
    uint32_t machine_type = 0;
    VexelSeverity machine_severity;
    VexelSeverity bearing_severity;
    SpecParams vel_spec;
    // Its values are published as acceleration in g: a point that names no
    // unit of its own measures in g, not in the spectrum's velocity default.
    SpecParams acc_spec = [] {
        SpecParams s;
        s.unit = member_unit(kUnitG, 4);
        return s;
    }();
    uint32_t diagnostic_type = 0;
    float vel_th = 0.0f;
    float acc_th = 0.0f;

    template <class V>
    void Fields(V& v) {
        v(machine_id);
        v(machine_part_id);
        v(channel);
        v(direction);
        v(bearing_type);
        v(machine_type);
        v.Nested(machine_severity);
        v.Nested(bearing_severity);
        v.Nested(vel_spec);
        v.Nested(acc_spec);
        v(diagnostic_type);
        v(vel_th);
        v(acc_th);
    }

    // From the member's defaults, every member that is present (see the cell
    // JSON reader). False when the value is not an object.
    bool FromJson(const Json::Value& value);
    // Every member as FromJson reads it; the severities and spectra as nested
    // objects.
    void ToJson(Json::Value& value) const;

    // A spectrum of a condition point: the spectrum defaults with the channel,
    // band and unit, 25600 lines, Fs 65536, one average, linear averaging.
    static SpecParams MakeVexelSpec(uint8_t channel, float fmin, float fmax, const Unit& unit);
    // The same from another spectrum's channel, band and unit.
    static SpecParams MakeVexelSpec(const SpecParams& from);
};

// 53 VfdBearing
struct VfdBearingParams {
    uint32_t size = sizeof(VfdBearingParams);
    float fmin = 500.0f;
    float fmax = 25600.0f;
    uint8_t channel = 0;
    Unit unit = member_unit(kUnitG, 4);
    StatAveragingTypes avgtype = StatAveragingTypes::Linear;
    uint32_t avgnum = 1;

    template <class V>
    void Fields(V& v) {
        v(fmin);
        v(fmax);
        v(channel);
        v.Nested(unit);
        v(avgtype);
        v(avgnum);
    }
};

// 55 OrderTime
struct OrderTimeParams {
    uint32_t size = sizeof(OrderTimeParams);
    uint8_t channel = 0;
    Unit unit = member_unit(kUnitG, 4);
    float fmax = 3200.0f;
    uint32_t resolution = 0;
    double frequency = 0.0;

    template <class V>
    void Fields(V& v) {
        v(channel);
        v.Nested(unit);
        v(fmax);
        v(resolution);
        v(frequency);
    }
};

// 56 OrderAnalyzer
struct OrderAnalyzerParams {
    uint32_t size = sizeof(OrderAnalyzerParams);
    uint8_t channel = 0;
    double spare = 1.0;      // not edited
    uint32_t spare2 = 0;     // not edited
    float fmax = 3200.0f;
    uint32_t resolution = 0;
    double frequency = 0.0;

    template <class V>
    void Fields(V& v) {
        v(channel);
        v(spare);
        v(spare2);
        v(fmax);
        v(resolution);
        v(frequency);
    }
};

// The member of a cell record: the record of its effective type.
using CellMember =
    std::variant<NoParams, EmptyParams, WidebandParams, TimeParams, OrbitParams, SpecParams, Spec2Params, SpeedParams,
                 TolmTimeParams, Tolm2Params, OrdersCellParams, ApsParams, FrespParams, DemodWidebandParams,
                 DemodSpecParams, DemodTimeParams, DcParams, CenterLineParams, SmaxParams, ComplexSmaxParams,
                 BinaryInputParams, OctaveParams, SoundLevelParams, EqSoundLevelParams, CepstrumParams, KorimParams,
                 PhaseShiftParams, RecordParams, FilteredOrbitParams, OrderSpectrumParams, McsaParams,
                 TolmSpecParams, TolmOverallParams, VexelPointParams, VfdBearingParams, OrderTimeParams,
                 OrderAnalyzerParams>;

// A type that can be the effective type of a cell: 1-33 and 47-56.
bool is_known_effective_type(DataType type);
// The default member of a data type; NoParams for the types without member
// fields (26, 27) and for every type that is not a known effective type.
CellMember default_member(DataType type);

} // namespace k2200
