/*
 * Moves one record at a time between an IRecord and a binary stream, with a RecordIndexEntry
 * remembering where its parts lie. A fresh entry is read at the current stream position or written
 * at the end, and its positions are noted on the way; a known entry is sought and read or
 * rewritten in place. Both directions follow the same block order: header, parameters, sensors,
 * channel values. In-place writing works only while the block sizes stay the same, hence the
 * checks of direction, sensors and lengths before any bytes go out. Failures leave as Exception
 * with a result code and a step number.
 */
#include "modules/zev/DataFile.h"

#include <algorithm>
#include <vector>

#include "core/cells/DataCellTypeParam.h"
#include "core/sensors/Sensor.h"
#include "core/streams/BlockWriter.h"
#include "modules/zev/Records.h"

namespace zev {

using k2200::ResultCode;

namespace {

// Matches the two sensor flags of the header and the two positions in RecordIndexEntry.
constexpr int kSensorSlots = 2;

// Returns a reference into the header, so the same helper tests a flag and sets it.
uint8_t& sensor_flag(k2200::MeasHeader& h, int slot) { return slot == 0 ? h.hasSensor1 : h.hasSensor2; }

} // namespace

void DataFile::Open(const std::string& path) {
    if (!stream_.OpenOrCreate(path)) Fail(690);
    if (stream_.Tell() != 0) throw Exception(k2200::RC_END_OF_DATA, 691);
}

bool DataFile::AtEnd() { return stream_.Tell() >= stream_.Size(); }

void DataFile::Seek(uint64_t position, int line) {
    if (!stream_.Seek(static_cast<int64_t>(position))) Fail(line);
}

uint64_t DataFile::Tell(int line) {
    // The sign is tested before the cast, which would turn a failed -1 into a huge position.
    const int64_t at = stream_.Tell();
    if (at < 0) Fail(line);
    return static_cast<uint64_t>(at);
}

void DataFile::ReadRecord(uint32_t& directionId, IRecord& record, RecordIndexEntry& entry) {
    if (entry.damaged) throw Exception(k2200::RC_CORRUPTED, 1066);
    // Known() looks at the data position because a record position of 0 is valid for the first
    // record. Sensor and data positions can use 0 for unknown, as a header lies in front of them.
    const bool known = entry.Known();
    if (known) {
        if (directionId != entry.header.recordWord82) throw Exception(kIncompatible, 1071);
        Seek(entry.recordPosition, 1087);
    } else {
        entry.recordPosition = Tell(1087);
    }
    k2200::MeasHeader header;
    if (!header.Read(stream_)) Fail(1087);
    // The byte stops at 255 while the wide field holds the full count, so the larger one is right:
    // 255 and 1000 give 1000, and 40 with an empty wide field gives 40.
    header.avgCount = std::max<uint32_t>(header.avgCount, header.avgCountByte);
    if (!known)
        directionId = header.recordWord82;
    else if (header.recordWord82 != directionId)
        throw Exception(kIncompatible, 1091);
    // Only sensors the record needs must be present; an additional one in the stream is accepted
    // and read past below.
    for (int slot = 0; slot < kSensorSlots; ++slot)
        if (static_cast<unsigned>(slot) < record.SensorCount() && !sensor_flag(header, slot))
            throw Exception(kIncompatible, 1098);
    const unsigned length = record.Length();
    if (header.valueCount != length) throw Exception(kIncompatible, 1102);
    // Eight bytes per double: an order record of 11 values in 2 channels needs 176. The product is
    // formed in 64 bits so that it cannot wrap and match by chance.
    if (static_cast<uint64_t>(header.dataSize) != uint64_t{length} * record.ChannelCount() * 8)
        throw Exception(kIncompatible, 1103);
    entry.header = header;
    record.Header() = header;
    if (header.hasCellParams) {
        // Reads into a copy, so parameters with another type or length are refused before they
        // replace those of the record.
        k2200::DataCellTypeParam params = record.Params();
        if (!params.Read(stream_)) Fail(1112);
        if (params.GetEffectiveType() != record.Params().GetEffectiveType() ||
            params.GetDataLength() != record.Params().GetDataLength())
            throw Exception(kIncompatible, 1113);
        record.Params() = params;
    }
    for (int slot = 0; slot < kSensorSlots; ++slot) {
        // The position is noted even for an unflagged slot; it then equals the start of whatever
        // follows.
        if (entry.sensorPosition[slot] != 0)
            Seek(entry.sensorPosition[slot], 1129);
        else
            entry.sensorPosition[slot] = Tell(1129);
        if (!sensor_flag(header, slot)) continue;
        k2200::Sensor sensor;
        // The block is read even when the record has no such slot, because on a first read this
        // moves the stream on to the next part.
        if (!sensor.Read(stream_)) Fail(1129);
        if (static_cast<unsigned>(slot) < record.SensorCount()) record.SetSensor(static_cast<unsigned>(slot), sensor);
    }
    if (entry.dataPosition != 0)
        Seek(entry.dataPosition, 1143);
    else
        entry.dataPosition = Tell(1143);
    for (unsigned c = 0; c < record.ChannelCount(); ++c) {
        double* values = record.ChannelForWrite(c);
        if (!values || length == 0) continue;
        std::vector<uint8_t> bytes(size_t{length} * 8);
        if (!stream_.Read(bytes.data(), static_cast<uint32_t>(bytes.size()))) Fail(1143);
        for (unsigned i = 0; i < length; ++i) values[i] = plat::load_le<double>(bytes.data() + 8 * i);
    }
    // Comes last, since the views depend on the sensors and header set above.
    record.Refresh(header.IsPhaseAgainstRotation());
}

void DataFile::WriteRecord(uint32_t directionId, const IRecord& record, RecordIndexEntry& entry) {
    // These two refusals stay outside the try block and leave the entry usable. An exception from
    // inside it marks the entry damaged, after which reads and writes with that entry throw
    // RC_CORRUPTED.
    if (entry.damaged) throw Exception(k2200::RC_CORRUPTED, 950);
    const bool known = entry.Known();
    if (known && entry.header.recordWord82 != directionId) throw Exception(kIncompatible, 955);
    try {
        // Works on copies, so the id, flags and sizes set below do not reach the caller's record.
        k2200::MeasHeader header = record.Header();
        k2200::DataCellTypeParam params = record.Params();
        header.recordWord82 = directionId;
        const unsigned length = record.Length();
        if (header.valueCount != length) throw Exception(kIncompatible, 969);
        if (params.GetDataLength() < 0 || static_cast<unsigned>(params.GetDataLength()) != length)
            throw Exception(kIncompatible, 970);
        header.dataSize = length * record.ChannelCount() * 8;
        if (known) {
            // A rewrite keeps the stored flags, because adding or dropping a block would shift the
            // data behind it. The sensor flags must also agree exactly with the record's sensor
            // count.
            header.hasCellParams = entry.header.hasCellParams;
            for (int slot = 0; slot < kSensorSlots; ++slot) {
                sensor_flag(header, slot) = sensor_flag(entry.header, slot);
                if ((sensor_flag(header, slot) != 0) != (static_cast<unsigned>(slot) < record.SensorCount()))
                    throw Exception(kIncompatible, 981);
            }
        } else {
            header.hasCellParams = 1;
            for (int slot = 0; slot < kSensorSlots; ++slot)
                sensor_flag(header, slot) = static_cast<unsigned>(slot) < record.SensorCount() ? 1 : 0;
        }
        entry.header = header;
        if (known) {
            Seek(entry.recordPosition, 1006);
        } else {
            if (!stream_.SeekFromEnd(0)) Fail(1006);
            entry.recordPosition = Tell(1006);
        }
        // 300 averages store 255 here and 300 in the wide field; ReadRecord takes the larger.
        header.avgCountByte = static_cast<uint8_t>(std::min<uint32_t>(header.avgCount, 255));
        entry.header.avgCountByte = header.avgCountByte;
        if (!header.Write(stream_)) Fail(1006);
        // Parameters are written only on appending; a rewrite leaves the stored block alone and
        // jumps over it by the sensor position.
        if (!known && !params.Write(stream_)) Fail(1012);
        for (int slot = 0; slot < kSensorSlots; ++slot) {
            if (entry.sensorPosition[slot] != 0)
                Seek(entry.sensorPosition[slot], 57);
            else
                entry.sensorPosition[slot] = Tell(57);
            if (!sensor_flag(header, slot)) continue;
            const k2200::Sensor& s = record.GetSensor(static_cast<unsigned>(slot));
            k2200::BlockWriter block;
            if (!block.Open(stream_, kCompactSensorSize) || !block.WriteU32(s.reserved) ||
                !block.WriteU8(s.icp ? 1 : 0) || !block.WriteF32(static_cast<float>(s.GetSensitivity())) ||
                !block.WriteF32(s.GetAngle()) || !s.GetUnit().Write(stream_) || !block.WriteU8(s.dcChannel) ||
                !block.Close())
                Fail(57);
        }
        if (entry.dataPosition != 0)
            Seek(entry.dataPosition, 1055);
        else
            entry.dataPosition = Tell(1055);
        for (unsigned c = 0; c < record.ChannelCount(); ++c) {
            const double* values = record.Channel(c);
            // A channel without values is written as zeros, so the record still fills its declared
            // data size.
            std::vector<uint8_t> bytes(size_t{length} * 8, 0);
            if (values)
                for (unsigned i = 0; i < length; ++i) plat::store_le(bytes.data() + 8 * i, values[i]);
            if (!bytes.empty() && !stream_.Write(bytes.data(), static_cast<uint32_t>(bytes.size()))) Fail(1055);
        }
    } catch (...) {
        entry.damaged = true;
        throw;
    }
}

} // namespace zev
