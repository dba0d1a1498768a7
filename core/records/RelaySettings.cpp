/*
 * Compares relay settings and moves them to and from one length-prefixed block; Read and Write
 * must name the fields in the same order.
 */
#include "core/records/RelaySettings.h"

#include "core/streams/BlockReader.h"
#include "core/streams/BlockWriter.h"
#include "core/streams/StoredSize.h"

namespace k2200 {

bool RelaySettings::operator==(const RelaySettings& o) const {
    return relay == o.relay && startDelay == o.startDelay && stopDelay == o.stopDelay && hold == o.hold &&
           mode1 == o.mode1 && polarity == o.polarity && name == o.name;
}

// kFixedSize already counts the 4-byte name count, which stored_size_wstring counts too, hence the
// minus 4. A name of 3 units gives 25 + 4 + 6 = 35.
uint32_t RelaySettings::StoredSize() const { return kFixedSize - 4 + stored_size_wstring(name); }

bool RelaySettings::Read(Stream& stream) {
    *this = RelaySettings();
    BlockReader b;
    return b.Open(stream) && b.ReadU32(relay) && b.ReadI32(startDelay) && b.ReadI32(stopDelay) && b.ReadBool(hold) &&
           b.ReadU32(mode1) && b.ReadU32(polarity) && b.ReadWideText(name) && b.Close();
}

bool RelaySettings::Write(Stream& stream) const {
    BlockWriter b;
    return b.Open(stream, StoredSize()) && b.WriteU32(relay) && b.WriteI32(startDelay) && b.WriteI32(stopDelay) &&
           b.WriteBool(hold) && b.WriteU32(mode1) && b.WriteU32(polarity) && b.WriteWideText(name) && b.Close();
}

} // namespace k2200
