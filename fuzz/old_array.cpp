// Reads one record of the old data files' value part: the input's first two
// bytes are the data type and the source type, the next four the record's
// value count, the rest the data. A legacy array that read its block must
// hold exactly the bytes it read.
#include <cstring>

#include "core/buffers/DataBufferOld.h"
#include "fuzz/FuzzSupport.h"
#include "platform/ByteOrder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    if (size < 6) return 0;
    std::unique_ptr<k2200::DataBufferOld> array =
        k2200::create_old_array(k2200::DataType(data[0]), k2200::DataType(data[1]));
    if (!array) return 0;
    const uint32_t count = plat::load_le<uint32_t>(data + 2);
    k2200::StreamMem stream;
    stream.OpenReadOnly(data + 6, static_cast<uint32_t>(size - 6));
    if (!array->ReadRecord(stream, count)) return 0;
    const uint32_t bytes = array->GetByteSize();
    if (bytes > size - 6) fuzz::fail("an array read more than the data holds");
    if (bytes && std::memcmp(array->GetData(), data + 6, bytes) != 0) fuzz::fail("an array holds other bytes");
    if (stream.Tell() != int64_t(bytes)) fuzz::fail("an array read another number of bytes");
    return 0;
}
