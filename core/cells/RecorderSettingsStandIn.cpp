// STAND-IN readers; see RecorderSettingsStandIn.h.
#include "core/cells/RecorderSettingsStandIn.h"

#include "core/streams/BlockReader.h"

namespace k2200 {

bool SignalSourceSettings::Read(Stream& stream) {
    *this = SignalSourceSettings();
    BlockReader r;
    // The reads add up to 34 bytes: length word 4, fs 4, board option 1, slot counts 12, eight
    // enable flags 8, tacho flag 1, group 4. ok carries a failure past both loops, so nothing more
    // is read after it.
    bool ok = r.Open(stream) && r.ReadI32(fs) && r.ReadBool(boardOption) && r.ReadU32(acSlots) &&
              r.ReadU32(dcSlots) && r.ReadU32(tachoSlots);
    for (uint8_t& flag : acEnabled) ok = ok && r.ReadBool(flag);
    for (uint8_t& flag : dcEnabled) ok = ok && r.ReadBool(flag);
    return ok && r.ReadBool(tachoEnabled) && r.ReadU32(group) && r.Close();
}

bool RecordSettings::Read(Stream& stream) {
    *this = RecordSettings();
    BlockReader r;
    // Field order is storage order: swapping two reads would still compile but mix up the values.
    return r.Open(stream) && r.ReadF32(length) && r.ReadI32(triggerMode) && r.ReadF32(triggerLevel) &&
           r.ReadU8(triggerChannel) && r.ReadF32(pretrigger) && r.ReadI32(lengthUnit) &&
           r.ReadI32(pretriggerUnit) && r.Close();
}

} // namespace k2200
