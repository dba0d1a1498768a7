/*
 * Stores one plane's record of one run, reads it back, and answers whether its reading, influence
 * and correction can be used. DBL_MAX stands for a missing value, and the three validity checks
 * also need flags to be 0, so one mark in flags disqualifies the whole entry. Reading starts from
 * a default entry and fills it in file order; Write must keep that same order and the size that
 * StoredSize announces.
 */
#include "core/balancer/BalancerRunEntry.h"

#include <cmath>

#include "core/numeric/NumericHelpers.h"
#include "core/records/MeasHeader.h"
#include "core/streams/BlockReader.h"
#include "core/streams/BlockWriter.h"

namespace k2200 {

namespace {

bool present(double x) { return !is_invalid_value(x); }

bool read_unit(BlockReader& block, Unit& unit) {
    // The unit reads from the stream itself, so the block is asked first; reading past its end
    // would take bytes that belong to the next record.
    if (!block.HasMore()) return true;
    return unit.Read(*block.GetStream());
}

bool read_influence(BlockReader& outer, BalancerRunEntry& e) {
    if (!outer.HasMore()) return true;
    BlockReader block;
    return block.Open(*outer.GetStream()) && block.ReadF64(e.influenceAmplitude) &&
           block.ReadF64(e.influencePhase) && read_unit(block, e.influenceUnit) &&
           block.ReadI32(e.influenceDetection) && block.Close();
}

} // namespace

uint32_t BalancerRunEntry::StoredSize() const {
    // Three weight positions give 275 + 24 = 299 bytes.
    return kFixedSize + 8 * static_cast<uint32_t>(weightPositions.size());
}

// Assigning a default entry also empties weightPositions, to which ReadFields only appends, and
// drops the display work.
bool BalancerRunEntry::Read(Stream& stream) {
    *this = BalancerRunEntry();
    return read_block(stream, [this](BlockReader& block) { return ReadFields(block); });
}

bool BalancerRunEntry::ReadFields(BlockReader& block) {
    if (!block.ReadU8(flags) || !block.ReadU8(warnings) || !block.ReadBool(manual) ||
        !block.ReadI64(time) || !block.ReadU32(trimFlag) || !block.ReadU32(runKind) ||
        !block.ReadI32(detection) || !block.ReadU8(plane) || !block.ReadU8(channel) ||
        !read_unit(block, vibrationUnit) || !read_unit(block, speedUnit) || !read_unit(block, massUnit) ||
        !block.ReadF64(amplitude) || !block.ReadF64(phase) || !block.ReadF64(speed) ||
        !block.ReadF64(massAmount) || !block.ReadF64(massAngle) || !block.ReadF64(reserved1) ||
        !block.ReadF64(reserved2))
        return false;
    ClearInfluence();
    uint32_t count = 0;
    if (!read_influence(block, *this) || !block.ReadF64(fixedAngle1) || !block.ReadF64(fixedAngle2) ||
        !block.ReadU8(positionA) || !block.ReadU8(positionB) || !block.ReadU32(count))
        return false;
    // One by one while the block holds them: the stored count never sizes
    // anything by itself.
    for (uint32_t i = 0; i < count && block.HasMore(); ++i) {
        // A count of 5 with 16 bytes left gives two positions.
        double angle = 0.0;
        if (!block.ReadF64(angle)) return false;
        weightPositions.push_back(angle);
    }
    return block.Close();
}

bool BalancerRunEntry::Write(Stream& stream) const {
    BlockWriter block;
    // The length is given before the fields, so a field added here also needs kFixedSize raised:
    // 29 bytes up to channel, 108 of units, 56 of doubles, 60 of influence and 22 behind it make
    // 275.
    if (!block.Open(stream, StoredSize()) || !block.WriteU8(flags) || !block.WriteU8(warnings) ||
        !block.WriteBool(manual) || !block.WriteI64(time) || !block.WriteU32(trimFlag) ||
        !block.WriteU32(runKind) || !block.WriteI32(detection) || !block.WriteU8(plane) ||
        !block.WriteU8(channel) || !vibrationUnit.Write(stream) || !speedUnit.Write(stream) ||
        !massUnit.Write(stream) || !block.WriteF64(amplitude) || !block.WriteF64(phase) ||
        !block.WriteF64(speed) || !block.WriteF64(massAmount) || !block.WriteF64(massAngle) ||
        !block.WriteF64(reserved1) || !block.WriteF64(reserved2))
        return false;
    // The nested block shares the stream and must be closed before the outer fields go on. Its 60
    // bytes are a length of 4, two doubles, a 36-byte unit and the detection.
    BlockWriter influence;
    if (!influence.Open(stream, kInfluenceBlockSize) || !influence.WriteF64(influenceAmplitude) ||
        !influence.WriteF64(influencePhase) || !influenceUnit.Write(stream) ||
        !influence.WriteI32(influenceDetection) || !influence.Close())
        return false;
    return block.WriteF64(fixedAngle1) && block.WriteF64(fixedAngle2) && block.WriteU8(positionA) &&
           block.WriteU8(positionB) && block.WriteU32(static_cast<uint32_t>(weightPositions.size())) &&
           block.WriteArray(weightPositions.data(), static_cast<uint32_t>(weightPositions.size())) &&
           block.Close();
}

// The display work is not compared. Sizes are checked first so that the loop can index both lists.
bool BalancerRunEntry::operator==(const BalancerRunEntry& o) const {
    if (weightPositions.size() != o.weightPositions.size()) return false;
    for (size_t i = 0; i < weightPositions.size(); ++i)
        if (!equal_or_both_nan(weightPositions[i], o.weightPositions[i])) return false;
    return flags == o.flags && warnings == o.warnings && manual == o.manual && time == o.time &&
           trimFlag == o.trimFlag && runKind == o.runKind && detection == o.detection && plane == o.plane &&
           channel == o.channel && vibrationUnit == o.vibrationUnit && speedUnit == o.speedUnit &&
           massUnit == o.massUnit && equal_or_both_nan(amplitude, o.amplitude) &&
           equal_or_both_nan(phase, o.phase) && equal_or_both_nan(speed, o.speed) &&
           equal_or_both_nan(massAmount, o.massAmount) && equal_or_both_nan(massAngle, o.massAngle) &&
           equal_or_both_nan(reserved1, o.reserved1) && equal_or_both_nan(reserved2, o.reserved2) &&
           equal_or_both_nan(influenceAmplitude, o.influenceAmplitude) &&
           equal_or_both_nan(influencePhase, o.influencePhase) && influenceUnit == o.influenceUnit &&
           influenceDetection == o.influenceDetection && equal_or_both_nan(fixedAngle1, o.fixedAngle1) &&
           equal_or_both_nan(fixedAngle2, o.fixedAngle2) && positionA == o.positionA &&
           positionB == o.positionB;
}

// Copies from a default entry, so the influence's unit and detection return to their initial
// values too; Reset clears only its amplitude and phase.
void BalancerRunEntry::ClearInfluence() {
    const BalancerRunEntry defaults;
    influenceAmplitude = defaults.influenceAmplitude;
    influencePhase = defaults.influencePhase;
    influenceUnit = defaults.influenceUnit;
    influenceDetection = defaults.influenceDetection;
}

void BalancerRunEntry::ClearCorrection() {
    massAmount = DBL_MAX;
    massAngle = DBL_MAX;
    fixedAngle1 = DBL_MAX;
    fixedAngle2 = DBL_MAX;
    positionA = 0;
    positionB = 0;
}

// Time, units, detection, channel and the manual mark stay; a caller that stores new values sets
// those itself. In run 0 this also wipes the trial mass, which SetReading therefore saves first.
void BalancerRunEntry::Reset(bool clearDisplay, bool clearWeights) {
    flags = 0;
    warnings = 0;
    amplitude = phase = speed = DBL_MAX;
    influenceAmplitude = influencePhase = DBL_MAX;
    ClearCorrection();
    if (clearWeights) weightPositions.clear();
    if (clearDisplay) display = BalancerDisplayWork();
}

// One value is enough and flags are ignored, so a failed reading still counts as data.
bool BalancerRunEntry::HasReading() const {
    return present(amplitude) || present(phase) || present(speed);
}

bool BalancerRunEntry::ReadingValid() const {
    // A phase of 0 is a real angle, so it is only tested for presence.
    return flags == 0 && present(speed) && speed > 0.0 && present(amplitude) && amplitude > 0.0 &&
           present(phase);
}

bool BalancerRunEntry::InfluenceValid() const {
    return flags == 0 && present(influenceAmplitude) && influenceAmplitude > 0.0 && present(influencePhase);
}

// An amount of 0 or below passes, since the removal method gives negative amounts.
bool BalancerRunEntry::CorrectionValid() const {
    // A NaN is no correction anyone can mount.
    return flags == 0 && present(massAmount) && present(massAngle) && !std::isnan(massAmount) &&
           !std::isnan(massAngle);
}

} // namespace k2200
