#pragma once
// One plane's record of one balancing run: the vibration reading, the masses of
// the run, the influence coefficient learned from a trial run and the way the
// computed correction is realised on the rotor.
//
// Entry block (little-endian, n weight positions):
//   0 length 275 + 8n, 4 flags, 5 warnings, 6 manual, 7 time (8),
//   15 trimFlag, 19 runKind, 23 detection, 27 plane, 28 channel,
//   29 vibrationUnit, 65 speedUnit, 101 massUnit (36-byte unit blocks),
//   137 amplitude, 145 phase, 153 speed, 161 massAmount, 169 massAngle,
//   177 reserved1, 185 reserved2,
//   193 influence block {length 60, amplitude, phase, unit block, detection},
//   253 fixedAngle1, 261 fixedAngle2, 269 positionA, 270 positionB, 271 n,
//   275 n doubles of weight positions.
// A shorter (older) block leaves the later fields at their defaults.
#include <cfloat>
#include <cstdint>
#include <vector>

#include "core/time/FileTime.h"
#include "core/units/Unit.h"

namespace k2200 {

class BlockReader;
class Stream;

// Runtime data of the balancing screens kept beside each entry; never stored.
struct BalancerDisplayWork {
    std::vector<double> series[3];
    uint32_t counters[9] = {};
    std::vector<double> extra[2];
    uint32_t state = 0;
    void* owner = nullptr;
};

// Marks of an entry (its flags, or as warnings its warnings byte).
enum : uint8_t {
    kBalMarkMissing = 0x01,         // a value the computation needs is missing
    kBalMarkSpeedTolerance = 0x02,  // speed off the nominal speed
    kBalMarkTrialMass = 0x04,       // trial mass zero or missing
    kBalMarkTrialEffect = 0x08,     // the trial mass changed too little
    kBalMarkSpeed = 0x10,           // speed missing or below the minimum
    kBalMarkSingular = 0x20,        // influence or determinant too small
    kBalMarkPhase = 0x40,
    kBalMarkAmplitude = 0x80,
};

// Run kinds.
enum : uint32_t { kRunInitial = 1, kRunTrial = 2, kRunCorrection = 3 };

inline constexpr Unit kBalancerInfluenceUnit{kUnitMeterPerSecond, 5};  // mm/s, RMS

struct BalancerRunEntry {
    static constexpr uint32_t kFixedSize = 275;
    static constexpr uint32_t kInfluenceBlockSize = 60;

    // Starts from the default entry; a field behind the block's end keeps its
    // default. Weight positions are read while the block holds them, at most
    // the stored count. False with the stream's code.
    bool Read(Stream& stream);
    bool Write(Stream& stream) const;
    uint32_t StoredSize() const;
    // The stored fields in order; doubles equal or both NaN.
    bool operator==(const BalancerRunEntry& other) const;
    bool operator!=(const BalancerRunEntry& other) const { return !(*this == other); }

    // Marks cleared; reading, influence, masses and fixed angles without value,
    // positions 0; the weight positions and the display work as asked.
    void Reset(bool clearDisplay, bool clearWeights);
    void ClearInfluence();
    void ClearCorrection();

    // Amplitude, phase and speed are not all missing.
    bool HasReading() const;
    // No flags; speed and amplitude present and above 0; phase present.
    bool ReadingValid() const;
    bool InfluenceValid() const;
    // No flags; amount and angle present and not NaN.
    bool CorrectionValid() const;

    uint8_t flags = 0;
    uint8_t warnings = 0;
    bool manual = false;
    FileTime time = 0;
    uint32_t trimFlag = 0;
    uint32_t runKind = 0;
    int32_t detection = 3;
    uint8_t plane = 0;
    uint8_t channel = 0;
    Unit vibrationUnit{kUnitMeterPerSecond, 5};
    Unit speedUnit{kUnitRpm, kNoPrefix};
    Unit massUnit{kUnitGram, kNoPrefix};
    double amplitude = DBL_MAX;
    double phase = DBL_MAX;
    double speed = DBL_MAX;
    // Run 0: the trial mass of this plane; runs from the plane count on: the
    // correction computed for this plane.
    double massAmount = DBL_MAX;
    double massAngle = DBL_MAX;
    double reserved1 = DBL_MAX;
    double reserved2 = DBL_MAX;
    // Trial runs: vibration per kg of trial mass (mm/s RMS per kg when computed).
    double influenceAmplitude = DBL_MAX;
    double influencePhase = DBL_MAX;
    Unit influenceUnit = kBalancerInfluenceUnit;
    int32_t influenceDetection = 3;
    double fixedAngle1 = DBL_MAX;
    double fixedAngle2 = DBL_MAX;
    uint8_t positionA = 0;
    uint8_t positionB = 0;
    std::vector<double> weightPositions;  // degrees
    BalancerDisplayWork display;

private:
    bool ReadFields(BlockReader& block);
};

} // namespace k2200
