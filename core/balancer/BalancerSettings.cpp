/*
 * Keeps a balancing job's settings, moves them between memory and a fixed 316-byte block, and
 * holds two global records of default display units. Read restores the defaults, then overwrites
 * them field by field in the order Write uses, so a short block leaves the rest at its default.
 * Both directions limit mode and option1 and treat settingC together with its legacy byte, so the
 * two must be changed together. The default-unit records are reached under one mutex.
 */
#include "core/balancer/BalancerSettings.h"

#include <array>
#include <mutex>

#include "core/numeric/NumericHelpers.h"
#include "core/streams/BlockReader.h"
#include "core/streams/BlockWriter.h"

namespace k2200 {

namespace {

constexpr uint32_t kUnitBlocks = 6;
// Counts the 4-byte block length too: 100 + 6 * 36 = 316.
constexpr uint32_t kFixedFields = 100;
static_assert(kFixedFields + kUnitBlocks * Unit::kSerializedSize == BalancerSettings::kStoredSize);

// A nested unit block only while the settings block has bytes left, so that an
// older, shorter block keeps the default unit.
bool read_unit(BlockReader& block, Unit& unit) {
    if (!block.HasMore()) return true;
    return unit.Read(*block.GetStream());
}

} // namespace

unsigned balancer_plane_count(uint32_t kind) {
    // An unknown kind counts as two planes. The result is never 0, so it can serve as a divisor.
    return (kind == 0 || kind == 1 || kind == 4) ? 1 : 2;
}

bool balancer_has_option1(uint32_t kind) {
    return kind == 0 || kind == 1 || kind == 6;
}

BalancerSettings::BalancerSettings(const BalancerDefaults* defaultsRecord) : defaults(defaultsRecord) {}

// Zero means not set at both levels: a job with 0 and a global 2 gives 2, while 0 in both, or no
// defaults record, gives RMS.
int32_t BalancerSettings::EffectiveDetection() const {
    if (detection != 0) return static_cast<int32_t>(detection);
    if (defaults && defaults->detection != 0) return static_cast<int32_t>(defaults->detection);
    return kDetectRms;
}

// Only the units change; rotorMass, the radii and the other numbers are not converted. Speed is in
// rpm in either system.
void BalancerSettings::SetUnitSystem(bool imperial) {
    if (imperial) {
        vibrationUnit = Unit(kUnitIps, kNoPrefix);
        massUnit = Unit(kUnitOunce, kNoPrefix);
        rotorMassUnit = Unit(kUnitPound, kNoPrefix);
        radiusUnit = Unit(kUnitInch, kNoPrefix);
        unbalanceUnit = Unit(kUnitOunceMeter, kNoPrefix);
    } else {
        vibrationUnit = Unit(kUnitMeterPerSecond, 5);
        massUnit = Unit(kUnitGram, kNoPrefix);
        rotorMassUnit = Unit(kUnitGram, 3);
        radiusUnit = Unit(kUnitMeter, 5);
        unbalanceUnit = Unit(kUnitGramMeter, kNoPrefix);
    }
    speedUnit = Unit(kUnitRpm, kNoPrefix);
}

// no program calls this: the settings take their units through SetUnitSystem
void BalancerSettings::ClearUnits() {
    vibrationUnit = kNoUnit;
    speedUnit = kNoUnit;
    massUnit = kNoUnit;
    rotorMassUnit = kNoUnit;
    radiusUnit = kNoUnit;
}

// savedTime takes part, so settings that were just written can differ from a copy taken before.
bool BalancerSettings::operator==(const BalancerSettings& o) const {
    return kind == o.kind && mode == o.mode && option1 == o.option1 && settingA == o.settingA &&
           detection == o.detection && settingB == o.settingB &&
           equal_or_both_nan(nominalSpeed, o.nominalSpeed) && plane1Positions == o.plane1Positions &&
           settingCLegacy == o.settingCLegacy && vibrationUnit == o.vibrationUnit &&
           speedUnit == o.speedUnit && massUnit == o.massUnit &&
           equal_or_both_nan(rotorMass, o.rotorMass) && equal_or_both_nan(radius1, o.radius1) &&
           trialMassKept == o.trialMassKept && equal_or_both_nan(qualityGrade, o.qualityGrade) &&
           correctionMethod == o.correctionMethod && savedTime == o.savedTime &&
           plane2Positions == o.plane2Positions && equal_or_both_nan(radius2, o.radius2) &&
           rotorMassUnit == o.rotorMassUnit && radiusUnit == o.radiusUnit &&
           angleAgainstRotation == o.angleAgainstRotation && equal_or_both_nan(fixedSpeed, o.fixedSpeed) &&
           unbalanceUnit == o.unbalanceUnit && singlePlaneOption == o.singlePlaneOption &&
           settingC == o.settingC && settingD == o.settingD && equalWeights == o.equalWeights;
}

bool BalancerSettings::Read(Stream& stream) {
    // The assignment below replaces the whole object, the pointer included, so it is saved first.
    const BalancerDefaults* keep = defaults;
    *this = BalancerSettings(keep);

    return read_block(stream, [this](BlockReader& block) { return ReadFields(block); });
}

bool BalancerSettings::ReadFields(BlockReader& block) {
    if (!block.ReadU32(kind) || !block.ReadI32(mode)) return false;
    if (mode > 2) mode = 0;
    if (!block.ReadU32(option1)) return false;
    if (option1 > 1) option1 = 0;
    if (!block.ReadU32(settingA) || !block.ReadU32(detection) || !block.ReadU8(settingB) ||
        !block.ReadF64(nominalSpeed) || !block.ReadU8(plane1Positions) || !block.ReadU8(settingCLegacy) ||
        !read_unit(block, vibrationUnit) || !read_unit(block, speedUnit) || !read_unit(block, massUnit) ||
        !block.ReadF64(rotorMass) || !block.ReadF64(radius1) || !block.ReadU8(trialMassKept) ||
        !block.ReadF64(qualityGrade) || !block.ReadU8(correctionMethod) || !block.ReadI64(savedTime) ||
        !block.ReadU8(plane2Positions) || !block.ReadF64(radius2) || !read_unit(block, rotorMassUnit) ||
        !read_unit(block, radiusUnit) || !block.ReadBool(angleAgainstRotation) || !block.ReadF64(fixedSpeed) ||
        !read_unit(block, unbalanceUnit) || !block.ReadBool(singlePlaneOption) || !block.ReadU32(settingC))
        return false;
    // Older writers kept this word in one byte only.
    if (settingC < 2) {
        // A word of 1 with byte 0 gives settingC 0, while a word of 4 stands and its byte stays in
        // settingCLegacy. A block that ends before the word leaves the default 1, so the byte is
        // used there too.
        settingC = settingCLegacy;
        settingCLegacy = 1;
    }
    return block.ReadU32(settingD) && block.ReadI32(equalWeights) && block.Close();
}

bool BalancerSettings::Write(Stream& stream) {
    // The stamp goes into the member as well as the file, which is one reason why Write is not
    // const.
    get_local_filetime(savedTime);
    // A reader takes a word below 2 from the byte: such a word goes into the
    // byte, and the settings hold what reading them back gives.
    if (settingC < 2) settingCLegacy = 1;
    // With settingC 0 and settingCLegacy 9 the file gets byte 0 and word 0, and the member becomes
    // 1, as after reading. With settingC 5 the byte carries settingCLegacy unchanged.
    const uint8_t legacyByte = settingC < 2 ? static_cast<uint8_t>(settingC) : settingCLegacy;
    BlockWriter block;
    // A mode above 2 or an option1 above 1 is written as 0, while the member keeps its value.
    return block.Open(stream, kStoredSize) && block.WriteU32(kind) &&
           block.WriteI32(mode >= 3 ? 0 : mode) && block.WriteU32(option1 >= 2 ? 0 : option1) &&
           block.WriteU32(settingA) && block.WriteU32(detection) && block.WriteU8(settingB) &&
           block.WriteF64(nominalSpeed) && block.WriteU8(plane1Positions) && block.WriteU8(legacyByte) &&
           vibrationUnit.Write(stream) && speedUnit.Write(stream) && massUnit.Write(stream) &&
           block.WriteF64(rotorMass) && block.WriteF64(radius1) && block.WriteU8(trialMassKept) &&
           block.WriteF64(qualityGrade) && block.WriteU8(correctionMethod) && block.WriteI64(savedTime) &&
           block.WriteU8(plane2Positions) && block.WriteF64(radius2) && rotorMassUnit.Write(stream) &&
           radiusUnit.Write(stream) && block.WriteBool(angleAgainstRotation) && block.WriteF64(fixedSpeed) &&
           unbalanceUnit.Write(stream) && block.WriteBool(singlePlaneOption) && block.WriteU32(settingC) &&
           block.WriteU32(settingD) && block.WriteI32(equalWeights) && block.Close();
}

namespace {

// A function-local static is built on first use, so the lock also works for calls made while other
// static objects are being set up.
std::mutex& default_units_lock() {
    static std::mutex lock;
    return lock;
}

std::array<BalancerDefaultUnits, kBalancerDefaultUnitRecords>& default_units() {
    static std::array<BalancerDefaultUnits, kBalancerDefaultUnitRecords> records;
    return records;
}

// Keeps the array index in bounds: 5 gives record 1.
size_t record_index(size_t record) { return record < kBalancerDefaultUnitRecords ? record : 1; }

} // namespace

// no program calls this: the speed-unit cache writes these records; no Part names a display that reads them
BalancerDefaultUnits get_balancer_default_units(size_t record) {
    // The returned copy is made before the guard is released, so a concurrent change of the speed
    // unit cannot tear it.
    std::lock_guard<std::mutex> guard(default_units_lock());
    return default_units()[record_index(record)];
}

void set_balancer_default_speed_unit(const Unit& speed) {
    std::lock_guard<std::mutex> guard(default_units_lock());
    for (BalancerDefaultUnits& r : default_units()) r.speed = speed;
}

} // namespace k2200
