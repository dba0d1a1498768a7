/*
 * Stores the order range as a nested block; both methods chain their steps with &&, so the first
 * failure ends the work and returns false.
 */
#include "core/cells/OrdersParam.h"

#include "core/streams/BlockReader.h"
#include "core/streams/BlockWriter.h"

namespace k2200 {

bool OrdersParam::Read(Stream& stream) {
    *this = OrdersParam();
    BlockReader r;
    return r.Open(stream) && r.ReadBool(halfOrder) && r.ReadU8(maxOrder) && r.Close();
}

bool OrdersParam::Write(Stream& stream) const {
    BlockWriter w;
    return w.Open(stream, kBlockSize) && w.WriteBool(halfOrder) && w.WriteU8(maxOrder) && w.Close();
}

} // namespace k2200
