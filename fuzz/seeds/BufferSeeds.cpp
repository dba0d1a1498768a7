// Seeds of the data buffers' stored forms. The old data files have no writer
// here: their value parts are built field by field.
#include <cstring>
#include <vector>

#include "fuzz/seeds/Seeds.h"

namespace {

// Builds the bytes of an old record in memory. The constructor writes the type byte, the source
// byte and a little-endian 32-bit count, and the chained calls append values in call order. The
// count is written as given and is not compared with the values that follow, so a seed can state
// more than it holds. With one double after the six header bytes, the wideband seed is 14 bytes
// long.
struct OldRecord {
    std::vector<uint8_t> bytes;
    OldRecord(uint8_t type, uint8_t source, uint32_t count) {
        bytes = {type, source};
        u32(count);
    }
    OldRecord& u8(uint8_t v) {
        bytes.push_back(v);
        return *this;
    }
    OldRecord& u32(uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(v >> (8 * i)));
        return *this;
    }
    OldRecord& f64(double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        for (int i = 0; i < 8; ++i) bytes.push_back(uint8_t(bits >> (8 * i)));
        return *this;
    }
};

} // namespace

K2200_SEEDS(old_array) {
    seeds.Add("wideband", OldRecord(1, 0, 1).f64(2.5).bytes);
    seeds.Add("aps", OldRecord(10, 0, 1).f64(1.0).f64(45.0).bytes);
    seeds.Add("binary", OldRecord(18, 0, 1).u8(1).bytes);
    OldRecord time(2, 0, 4);
    for (int i = 0; i < 4; ++i) time.u8(0).f64(0.1 * i);
    seeds.Add("time", time.bytes);
    OldRecord orbit(3, 0, 2);
    // Two byte-and-double pairs for each counted value: count 2, four pairs.
    for (int i = 0; i < 4; ++i) orbit.u8(uint8_t(i)).f64(i);
    seeds.Add("orbit", orbit.bytes);
    OldRecord octave(19, 0, 3);
    for (int i = 0; i < 6; ++i) octave.f64(60.0 + i);
    seeds.Add("octave", octave.bytes);
    OldRecord fresp(11, 0, 2);
    // Three doubles for each counted value, so count 2 takes six.
    for (int i = 0; i < 6; ++i) fresp.f64(0.5 * i);
    seeds.Add("fresp", fresp.bytes);
    OldRecord orders(9, 0, 11);
    for (int i = 0; i < 22; ++i) orders.f64(i);
    seeds.Add("orders", orders.bytes);
    OldRecord minmax(35, 13, 3);
    for (int i = 0; i < 3; ++i) minmax.f64(i);
    seeds.Add("minmax_of_demod_lines", minmax.bytes);
    // The count promises 1000, but the data ends after one double.
    seeds.Add("short_fft_lines", OldRecord(13, 0, 1000).f64(1.0).bytes);
}
