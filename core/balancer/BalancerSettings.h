#pragma once
// The settings of one balancing job: balancing kind (and with it the number of
// correction planes), units, rotor data, correction method and the options of
// the two planes. A balancer project keeps one as the first block of its file;
// the instrument's globals keep one more as the defaults of new jobs.
//
// Settings block (little-endian, 316 bytes):
//   0 length 316, 4 kind, 8 mode, 12 option1, 16 settingA, 20 detection,
//   24 settingB (1), 25 nominalSpeed (8), 33 plane1Positions (1),
//   34 settingCLegacy (1), 35 vibrationUnit, 71 speedUnit, 107 massUnit (36-byte
//   unit blocks), 143 rotorMass, 151 radius1, 159 trialMassKept (1),
//   160 qualityGrade, 168 correctionMethod (1), 169 savedTime (8),
//   177 plane2Positions (1), 178 radius2, 186 rotorMassUnit, 222 radiusUnit,
//   258 angleAgainstRotation (1), 259 fixedSpeed, 267 unbalanceUnit,
//   303 singlePlaneOption (1), 304 settingC, 308 settingD, 312 equalWeights.
#include <cstddef>
#include <cstdint>

#include "core/time/FileTime.h"
#include "core/units/Unit.h"

namespace k2200 {

class BlockReader;
class Stream;

// The part of the instrument's global balancer defaults that a job falls back
// on: the detection type shown when the job sets none.
struct BalancerDefaults {
    uint32_t detection = 3;
};

// Default display units of balancing: a velocity, a speed and a mass unit. Two
// global records exist; the speed-unit choice of the display writes its speed
// unit into both. Read as whole copies under one lock.
struct BalancerDefaultUnits {
    Unit velocity = kMmPerS;
    Unit speed = kRPM;
    Unit mass = kGram;
};
inline constexpr size_t kBalancerDefaultUnitRecords = 2;
// A copy of record 0 or 1 (any other index gives record 1).
BalancerDefaultUnits get_balancer_default_units(size_t record);
// Writes the speed unit into both records.
void set_balancer_default_speed_unit(const Unit& speed);

// Correction methods.
enum : uint8_t {
    kCorrectionAdd = 0,
    kCorrectionRemove = 1,
    kCorrectionEqualWeights = 2,  // a fixed set of equal weights moved around
};

// 1 for the kinds 0, 1 and 4, else 2.
unsigned balancer_plane_count(uint32_t kind);
// The kinds 0, 1 and 6 offer option1 (the viewing side).
bool balancer_has_option1(uint32_t kind);

class BalancerSettings {
public:
    static constexpr uint32_t kStoredSize = 316;

    explicit BalancerSettings(const BalancerDefaults* defaultsRecord = nullptr);

    unsigned GetPlaneCount() const { return balancer_plane_count(kind); }
    bool HasOption1() const { return balancer_has_option1(kind); }
    // The detection type of the job: its own, else the global default, else RMS.
    int32_t EffectiveDetection() const;

    // Metric or imperial units of every quantity; user texts cleared.
    void SetUnitSystem(bool imperial);
    // Vibration, speed, mass, rotor-mass and radius units become the empty unit.
    void ClearUnits();

    // Every stored field in order; doubles equal or both NaN. The defaults
    // pointer is not compared.
    bool operator==(const BalancerSettings& other) const;
    bool operator!=(const BalancerSettings& other) const { return !(*this == other); }

    // Starts from the defaults (keeping the defaults pointer) and reads the block;
    // fields behind its end keep their defaults. False with the stream's code.
    bool Read(Stream& stream);
    // Stamps savedTime with the local time and writes the block. A settingC
    // below 2 is written into the legacy byte as well (the reader takes it
    // from there), and settingCLegacy becomes 1, as reading gives it.
    bool Write(Stream& stream);

    uint32_t kind = 4;
    int32_t mode = 2;          // direction of rotation: 0, 1, or 2 not known
    uint32_t option1 = 0;      // viewing side, 0 or 1
    uint32_t settingA = 1;
    uint32_t detection = 0;    // 1 0P, 2 PP, 3 RMS; 0 the global default
    uint8_t settingB = 0;
    double nominalSpeed = 0.0;  // Hz
    uint8_t plane1Positions = 0;  // fixed positions when above 2
    uint8_t settingCLegacy = 1;
    Unit vibrationUnit{kUnitMeterPerSecond, 5};
    Unit speedUnit{kUnitRpm, kNoPrefix};
    Unit massUnit{kUnitGram, kNoPrefix};
    double rotorMass = 0.0;
    double radius1 = 0.0;
    uint8_t trialMassKept = 0;  // bit 0 plane 1, bit 1 plane 2
    double qualityGrade = 0.0;  // G, mm/s
    uint8_t correctionMethod = kCorrectionAdd;
    FileTime savedTime = 0;
    uint8_t plane2Positions = 0;  // 0 as plane 1, 1 free
    double radius2 = 0.0;         // 0 as plane 1
    Unit rotorMassUnit{kUnitGram, 3};
    Unit radiusUnit{kUnitMeter, 5};
    bool angleAgainstRotation = false;
    double fixedSpeed = 0.0;  // Hz; overrides the measured speed when above 0
    Unit unbalanceUnit{kUnitGramMeter, kNoPrefix};
    // The second keep switch of plane 1: its trial mass stays through the trial
    // run of plane 2 and comes off before the correction.
    bool singlePlaneOption = false;
    uint32_t settingC = 1;
    uint32_t settingD = 0;
    int32_t equalWeights = 3;

    const BalancerDefaults* defaults = nullptr;  // not owned, not stored

private:
    bool ReadFields(BlockReader& block);
};

} // namespace k2200
