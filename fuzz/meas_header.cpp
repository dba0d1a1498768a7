// Reads the 131-byte measurement header; what was read must write and read
// back byte for byte.
#include <cstring>

#include "core/records/MeasHeader.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::read_write_read<k2200::MeasHeader>(data, size, [](const k2200::MeasHeader& a, const k2200::MeasHeader& b) {
        uint8_t x[k2200::MeasHeader::kSize], y[k2200::MeasHeader::kSize];
        a.ToBytes(x);
        b.ToBytes(y);
        return std::memcmp(x, y, sizeof x) == 0;
    });
    return 0;
}
