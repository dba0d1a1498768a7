#include "online/OnlineReadingPacket.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <mutex>

#include "core/buffers/DataBuffer.h"
#include "core/buffers/ResultBuffers.h"
#include "core/streams/StreamMem.h"
#include "online/OnlineCell.h"
#include "platform/ByteOrder.h"

namespace k2200 {

namespace {

constexpr MeasStatus kMachineNotRunning = MeasStatus(1) << 17;
constexpr size_t kHeaderAt = 136;

} // namespace

bool BuildOnlineReadingPacket(OnlineData& data, std::vector<uint8_t>& out) {
    std::lock_guard guard(data.Lock());
    MeasHeader header = data.Header();
    DataBuffer& buffer = *data.Source();
    std::lock_guard bufferGuard(buffer.Mutex());

    const uint64_t n = header.valueCount == 0 ? 0 : buffer.ValueCount();
    const std::vector<double*> values = buffer.GetDataArrays();
    const std::vector<uint8_t*>& bytes = buffer.flagArrays;
    const auto* result = dynamic_cast<const DataBufferKorimVal*>(&buffer);
    const auto* mca = dynamic_cast<const DataBufferMca*>(&buffer);
    const uint64_t extra = buffer.GetExtraBlockSize();
    uint64_t payload = 0;
    if (n != 0)
        payload = n * (4 * values.size() + bytes.size() + (result ? KorimResult::kSize : 0) +
                       (mca ? McsaRecord::kSize : 0)) +
                  extra;
    const uint64_t total = kOnlineReadingHeadSize + payload;
    if (total - 4 > std::numeric_limits<uint32_t>::max()) {
        out.clear();
        return false;
    }
    try {
        out.assign(total, 0);
    } catch (const std::bad_alloc&) {
        out.clear();
        return false;
    }
    uint8_t* p = out.data();
    plat::store_le<uint32_t>(p, static_cast<uint32_t>(total - 4));
    const std::string& name = data.Name();
    std::memcpy(p + 4, name.data(), std::min(name.size(), kOnlineReadingNameSize - 1));
    plat::store_le<uint32_t>(p + 132, MeasHeader::kSize);
    header.dataSize = static_cast<uint32_t>(payload);
    header.status &= ~kMachineNotRunning;
    uint8_t head[MeasHeader::kSize];
    header.ToBytes(head);
    std::memcpy(p + kHeaderAt, head, MeasHeader::kSize);
    plat::store_le<uint32_t>(p + 267, static_cast<uint32_t>(payload));
    if (n == 0) return true;

    uint8_t* at = p + kOnlineReadingHeadSize;
    for (const double* array : values) {
        for (uint64_t i = 0; i < n; ++i, at += 4)
            plat::store_le<float>(at, array ? static_cast<float>(array[i]) : 0.0f);
    }
    for (const uint8_t* array : bytes) {
        if (array) std::memcpy(at, array, n);
        at += n;
    }
    if (result) {
        const auto record = result->resultRecord.ToBytes();
        std::memcpy(at, record.data(), record.size());
        at += record.size();
    }
    if (mca) {
        const auto record = mca->mcaRecord.ToBytes();
        std::memcpy(at, record.data(), record.size());
        at += record.size();
    }
    if (extra != 0) {
        StreamMem stream;
        if (stream.Open(at, static_cast<uint32_t>(extra))) buffer.WriteExtraBlock(stream);
    }
    return true;
}

} // namespace k2200
