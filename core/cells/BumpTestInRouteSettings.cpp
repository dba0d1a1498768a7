/*
 * Stores the record as one block and loads it back; the fields carry no tags, so Read and Write
 * must keep the same order.
 */
#include "core/cells/BumpTestInRouteSettings.h"

#include "core/streams/BlockReader.h"
#include "core/streams/BlockWriter.h"

namespace k2200 {

bool BumpTestInRouteSettings::Read(Stream& stream) {
    *this = BumpTestInRouteSettings();
    BlockReader block;
    return block.Open(stream) && block.ReadU32(value1) && block.ReadU32(triggerLevelPercent) &&
           block.ReadBool(negAveraging) && block.Close();
}

bool BumpTestInRouteSettings::Write(Stream& stream) const {
    BlockWriter block;
    // The size includes the length word: 4 + 4 + 4 + 1 = 13.
    return block.Open(stream, kSerializedSize) && block.WriteU32(value1) && block.WriteU32(triggerLevelPercent) &&
           block.WriteBool(negAveraging) && block.Close();
}

} // namespace k2200
