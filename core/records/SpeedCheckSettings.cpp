/*
 * Moves the speed check to and from a block of fixed size, with the same field order in both
 * directions.
 */
#include "core/records/SpeedCheckSettings.h"

#include "core/streams/BlockReader.h"
#include "core/streams/BlockWriter.h"

namespace k2200 {

// Length word plus fields make 26. Write announces kBlockSize, so a new field must be added to the
// constant and to this sum.
static_assert(SpeedCheckSettings::kBlockSize == 4 + 1 + 1 + 8 + 4 + 8);

bool SpeedCheckSettings::Read(Stream& stream) {
    *this = SpeedCheckSettings();
    BlockReader r;
    return r.Open(stream) && r.ReadBool(on) && r.ReadU8(channel) && r.ReadF64(expectedSpeed) &&
           r.ReadU32(tolerancePercent) && r.ReadF64(resolution) && r.Close();
}

bool SpeedCheckSettings::Write(Stream& stream) const {
    BlockWriter w;
    return w.Open(stream, kBlockSize) && w.WriteBool(on != 0) && w.WriteU8(channel) && w.WriteF64(expectedSpeed) &&
           w.WriteU32(tolerancePercent) && w.WriteF64(resolution) && w.Close();
}

} // namespace k2200
