/*
 * Turns a machine class into its severity zone boundaries and moves it between memory and its two
 * stored forms. All three limit getters take the same table row, so their boundaries stay
 * consistent for one class.
 */
#include "core/records/IsoMachineClass.h"

#include "core/streams/BlockReader.h"
#include "core/streams/BlockWriter.h"

namespace k2200 {

namespace {

// ISO 10816-3 zone boundaries A/B, B/C, C/D in mm/s RMS.
struct ZoneLimits {
    double ab, bc, cd;
};
constexpr ZoneLimits kLargeRigid{2.3, 4.5, 7.1};
constexpr ZoneLimits kLargeFlexible{3.5, 7.1, 11.0};
constexpr ZoneLimits kMediumRigid{1.4, 2.8, 4.5};
constexpr ZoneLimits kMediumFlexible{2.3, 4.5, 7.1};

// A group outside 1-4 also ends in the medium rows, as nothing here calls IsValid. Group 3 with
// foundation 1 gives 3.5, 7.1 and 11.0.
const ZoneLimits& limits_of(const IsoMachineClass& c) {
    const bool large = c.group == 1 || c.group == 3;
    if (large) return c.IsFlexible() ? kLargeFlexible : kLargeRigid;
    return c.IsFlexible() ? kMediumFlexible : kMediumRigid;
}

} // namespace

double IsoMachineClass::GetLimitAB() const { return limits_of(*this).ab; }
double IsoMachineClass::GetLimitBC() const { return limits_of(*this).bc; }
double IsoMachineClass::GetLimitCD() const { return limits_of(*this).cd; }

// kept for the stored format: the machine class as its stored byte
void IsoMachineClass::FromByte(uint8_t b) {
    // Bit 7 is ignored. 0x42 gives group 2, flexible; 0x45 holds group 5, which becomes 0, still
    // flexible.
    const uint8_t g = b & 0x3F;
    group = g < 5 ? g : 0;
    foundation = (b >> 6) & 1;
}

bool IsoMachineClass::Read(Stream& stream) {
    BlockReader block;
    return block.Open(stream) && block.ReadU8(group) && block.ReadU8(foundation) && block.Close();
}

bool IsoMachineClass::Write(Stream& stream) const {
    BlockWriter block;
    return block.Open(stream, kSerializedSize) && block.WriteU8(group) && block.WriteU8(foundation) &&
           block.Close();
}

} // namespace k2200
