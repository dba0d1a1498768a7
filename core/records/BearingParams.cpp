/*
 * Turns a bearing's geometry into four defect factors, multiples of the shaft frequency, unless
 * the record's flag says that they are given. The computed factors share one diameter ratio from
 * Ratio, which refuses unusable diameters. The setters keep kind, flags and record in step, and
 * GetKind, not the stored kind, tells whether a bearing is set. The parameters are stored as a
 * block with the record's own block nested in it.
 */
#include "core/records/BearingParams.h"

#include <cmath>

#include "core/numeric/NumericHelpers.h"
#include "core/records/MeasHeader.h"
#include "core/streams/BlockReader.h"
#include "core/streams/BlockWriter.h"

namespace k2200 {

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;

// A factor that is not finite (an extreme geometry) is no factor either.
double finite_or_none(double x) { return std::isfinite(x) ? x : invalid_value(); }

} // namespace

bool BearingRecord::operator==(const BearingRecord& other) const {
    // size is left out because it is not stored. NaN equals NaN here, so a record with a missing
    // value still equals its copy.
    return type == other.type && name == other.name && equal_or_both_nan(ballCount, other.ballCount) &&
           equal_or_both_nan(ballDiameter, other.ballDiameter) &&
           equal_or_both_nan(pitchDiameter, other.pitchDiameter) &&
           equal_or_both_nan(contactAngle, other.contactAngle) && equal_or_both_nan(ftf, other.ftf) &&
           equal_or_both_nan(bsf, other.bsf) && equal_or_both_nan(bpfo, other.bpfo) &&
           equal_or_both_nan(bpfi, other.bpfi) && flags == other.flags;
}

uint32_t BearingRecord::SerializedSize() const {
    // The 80 bytes are the length, type, name byte count and flags (4 each) and eight doubles
    // (64). A name of 4 units makes 88. The limit must match the one in Write, or the announced
    // length would be wrong.
    return kBaseBlockSize + 2 * static_cast<uint32_t>(bounded_wlength(name, kNameUnits));
}

bool BearingRecord::Read(Stream& stream) {
    *this = BearingRecord();
    BlockReader block;
    return block.Open(stream) && block.ReadU32(type) && block.ReadWChars(name, kNameUnits) &&
           block.ReadF64(ballCount) && block.ReadF64(ballDiameter) && block.ReadF64(pitchDiameter) &&
           block.ReadF64(contactAngle) && block.ReadF64(ftf) && block.ReadF64(bsf) && block.ReadF64(bpfo) &&
           block.ReadF64(bpfi) && block.ReadU32(flags) && block.Close();
}

bool BearingRecord::Write(Stream& stream) const {
    BlockWriter block;
    return block.Open(stream, SerializedSize()) && block.WriteU32(type) && block.WriteWChars(name, kNameUnits) &&
           block.WriteF64(ballCount) && block.WriteF64(ballDiameter) && block.WriteF64(pitchDiameter) &&
           block.WriteF64(contactAngle) && block.WriteF64(ftf) && block.WriteF64(bsf) && block.WriteF64(bpfo) &&
           block.WriteF64(bpfi) && block.WriteU32(flags) && block.Close();
}

bool BearingParams::Ratio(double& r) const {
    // A diameter of 0 or below (or NaN) has no geometry: no factor, rather than
    // an infinite or NaN one reaching the graphs and alarms.
    if (!(bearing.ballDiameter > 0.0) || !(bearing.pitchDiameter > 0.0)) return false;
    // Ball diameter 10, pitch diameter 50 and angle 0 give 0.2; the examples below use this ratio
    // with 8 balls.
    r = bearing.ballDiameter / bearing.pitchDiameter * std::cos(bearing.contactAngle * kRadiansPerDegree);
    return true;
}

double BearingParams::GetBpfi() const {
    // A given factor is returned as stored, without the finite test that a computed one passes.
    if (bearing.flags & BearingRecord::kFlagFactorsGiven) return bearing.bpfi;
    double r;
    // 0.5 x 8 x 1.2 = 4.8. With GetBpfo's 3.2 this adds up to the ball count.
    return Ratio(r) ? finite_or_none(0.5 * bearing.ballCount * (1.0 + r)) : invalid_value();
}

double BearingParams::GetBpfo() const {
    if (bearing.flags & BearingRecord::kFlagFactorsGiven) return bearing.bpfo;
    double r;
    return Ratio(r) ? finite_or_none(0.5 * bearing.ballCount * (1.0 - r)) : invalid_value();
}

double BearingParams::GetBsf() const {
    if (bearing.flags & BearingRecord::kFlagFactorsGiven) return bearing.bsf;
    double r;
    // 0.5 x 50 / 10 x (1 - 0.04) = 2.4. The ball diameter is a divisor here, and Ratio has already
    // ruled out 0.
    return Ratio(r) ? finite_or_none(0.5 * bearing.pitchDiameter / bearing.ballDiameter * (1.0 - r * r))
                    : invalid_value();
}

double BearingParams::GetFtf() const {
    if (bearing.flags & BearingRecord::kFlagFactorsGiven) return bearing.ftf;
    double r;
    if (!Ratio(r)) return invalid_value();
    // Gives 0.4, or 0.6 when the outer ring rotates. Any stored value other than 1 counts as a
    // rotating inner ring; the other three factors do not depend on it.
    return finite_or_none(outerRingRotates == 1 ? 0.5 * (1.0 + r) : 0.5 * (1.0 - r));
}

uint8_t BearingParams::GetKind() const {
    const BearingRecord& r = bearing;
    // The name, type and flags play no part, so a named record with eight zeros still counts as no
    // bearing.
    const bool allZero = r.ballCount == 0.0 && r.ballDiameter == 0.0 && r.pitchDiameter == 0.0 &&
                         r.contactAngle == 0.0 && r.ftf == 0.0 && r.bsf == 0.0 && r.bpfo == 0.0 && r.bpfi == 0.0;
    return allZero ? uint8_t(kKindNone) : kind;
}

void BearingParams::SetGeometry(const BearingRecord* entry) {
    if (!entry) {
        SetNone();
        return;
    }
    kind = kKindGeometry;
    bearing.ballCount = entry->ballCount;
    bearing.ballDiameter = entry->ballDiameter;
    bearing.pitchDiameter = entry->pitchDiameter;
    bearing.contactAngle = entry->contactAngle;
    // The factors and the flag go together: with the flag left set, the getters would return these
    // zeros instead of computing. If the entry's geometry is all 0 too, GetKind reports kKindNone
    // despite the kind set above.
    bearing.ftf = bearing.bsf = bearing.bpfo = bearing.bpfi = 0.0;
    bearing.flags = 0;
    bearing.type = 0;
}

void BearingParams::SetFromDatabase(const BearingRecord* entry) {
    if (!entry || entry->name.empty()) {
        SetNone();
        return;
    }
    // Takes over the flags as well, so factors given in the entry stay in force.
    bearing = *entry;
    kind = kKindDatabase;
}

void BearingParams::SetNone() {
    kind = kKindNone;
    // The default record still has a usable geometry (one ball, both diameters 1), for which
    // GetBpfi gives 1.0. The factor getters do not look at kind, so callers have to ask GetKind
    // first.
    bearing = BearingRecord();
}

bool BearingParams::operator==(const BearingParams& other) const {
    return kind == other.kind && outerRingRotates == other.outerRingRotates && bearing == other.bearing;
}

// no program calls this: one of the bearing record's comparisons
bool BearingParams::SameSelection(const BearingParams& other) const {
    if (kind != other.kind) return false;
    // Two typed geometries match even when their numbers differ; operator== is the full
    // comparison.
    return kind != kKindDatabase || bearing.name == other.bearing.name;
}

bool BearingParams::Read(Stream& stream) {
    // Nothing is reset first, so start from a fresh object where leftovers from earlier use would
    // matter.
    BlockReader block;
    return block.Open(stream) && block.ReadU8(kind) && block.ReadU8(outerRingRotates) &&
           block.ReadNested(bearing) && block.Close();
}

bool BearingParams::Write(Stream& stream) const {
    BlockWriter block;
    // The 6 bytes that SerializedSize adds to the record's block are this block's length and the
    // two single bytes.
    return block.Open(stream, SerializedSize()) && block.WriteU8(kind) && block.WriteU8(outerRingRotates) &&
           bearing.Write(stream) && block.Close();
}

} // namespace k2200
