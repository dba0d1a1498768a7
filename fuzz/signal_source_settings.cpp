// Reads the input as a signal-source settings block and, separately, as a
// signal-source setup block (settings, geometry, sensors, channels, tacho);
// what was read must write and read back to the same bytes.
#include <vector>

#include "core/recordings/SignalSourceSetup.h"
#include "fuzz/FuzzSupport.h"

namespace {

// Written bytes stand for the record: a NaN gain compares unequal to itself.
template <typename Record>
std::vector<uint8_t> bytes_of(const Record& record) {
    Record copy = record;
    std::vector<uint8_t> bytes;
    k2200::StreamMem out;
    out.OpenVector(&bytes);
    if (!copy.Write(out)) fuzz::fail("a record that was read does not write");
    return bytes;
}

template <typename Record>
void round_trip(const uint8_t* data, size_t size) {
    fuzz::read_write_read<Record>(data, size,
                                  [](const Record& a, const Record& b) { return bytes_of(a) == bytes_of(b); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    round_trip<k2200::SignalSourceSettings>(data, size);
    round_trip<k2200::SignalSourceSetup>(data, size);
    return 0;
}
