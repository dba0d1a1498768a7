/*
 * Builds the stored bytes of cell records for reader tests, from small nested blocks up to a whole
 * record. The Body structs hold default field values that a test can change before it calls
 * bytes(), which gives the member without its length word. The test wraps that with nested and
 * passes it, with any tails, to cell or cell_of. Fields are packed without padding, so the order
 * of the calls in a builder is the layout.
 */
#pragma once
// Cell-parameter blocks built byte by byte from the member tables, for the
// reader tests. Each builder writes the stored fields in block order; a test
// cuts or extends the bytes to make older and newer blocks.
#include <cstdint>
#include <string>

#include "tests/core/records/RecordBytes.h"

namespace celltest {

using recordtest::Bytes;

inline Bytes nested(const Bytes& body) { return Bytes().block(body); }
// The prefix follows the id directly; a 20-byte field and a closing word complete the block.
inline Bytes unit_block(uint32_t id, uint32_t prefix) {
    return nested(Bytes().u32(id).u32(prefix).raw("", 20).u32(0));
}
inline Bytes window_block(int32_t kind = 0, float shift = 0.0f, float length = 100.0f) {
    return nested(Bytes().i32(kind).u32(0).f32(shift).f32(length));
}
inline Bytes orders_block(uint8_t half, uint8_t count) { return nested(Bytes().u8(half).u8(count).u8(0).u8(0)); }
// The length word counts its own four bytes, so 4 means that nothing follows.
inline Bytes empty_block() { return Bytes().u32(4); }
inline Bytes severity_block(int32_t type, double warning, double danger, double ref100, double multiplier) {
    return nested(Bytes().i32(type).f64(warning).f64(danger).f64(ref100).f64(multiplier));
}

// The whole record: type, subtype, then the rest (member block and tails).
inline Bytes cell(int32_t type, int32_t subtype, const Bytes& rest) {
    return Bytes().block(Bytes().i32(type).i32(subtype).append(rest));
}
// The arguments run type, source, subtype, but the bytes run type, subtype, source. All three are
// int32_t, so a swapped call still compiles.
inline Bytes cell_of(int32_t type, int32_t source, int32_t subtype, const Bytes& rest) {
    return Bytes().block(Bytes().i32(type).i32(subtype).i32(source).append(rest));
}

// Member bodies (without their length word) with the stored fields of the
// member tables.
struct WidebandBody {
    // The members are not in stored order throughout, so bytes() decides the layout: the channel
    // is at offset 12, samples at 13, avgnum_old at 17 and the unit block at 18.
    uint32_t detect = 0;
    float fmin = 10, fmax_old = 0;
    uint8_t channel = 0;
    int32_t samples = 4096;
    uint8_t avgnum_old = 1;
    uint32_t unitId = 5, unitPrefix = 5;
    uint8_t trigcontrol = 0;
    uint32_t avgtype = 0, avgnum = 1;
    float fs = 0, fmax = 1000;

    Bytes bytes() const {
        return Bytes()
            .u32(detect).f32(fmin).f32(fmax_old).u8(channel).i32(samples).u8(avgnum_old)
            .append(unit_block(unitId, unitPrefix)).u8(trigcontrol).append(empty_block())
            .u32(avgtype).u32(avgnum).f32(fs).f32(fmax);
    }
};

struct SpecBody {
    float fmin = 10, fmax = 1600;
    uint8_t channel = 0;
    int32_t lines = 1600;
    uint8_t avgnum_old = 1, overlap = 0;
    uint32_t avgtype = 0;
    uint8_t truezoom = 0;
    float fcenter = 6400;
    uint8_t full = 0, channel2 = 1;
    uint32_t avgnum = 1;
    float fs = 0;

    // Everything up to and including the flags and channel after avgtype.
    Bytes head() const {
        return Bytes()
            .f32(fmin).f32(fmax).u8(channel).i32(lines).u8(avgnum_old).u8(overlap).append(window_block())
            .append(unit_block(5, 5)).u32(avgtype).u8(truezoom).f32(fcenter).u8(full).u8(channel2)
            .append(window_block());
    }
    // The two fields after head() take eight bytes, so head() alone is the same block ending
    // before avgnum.
    Bytes bytes() const { return head().u32(avgnum).f32(fs); }
};

struct ApsBody {
    uint32_t spare = 3;
    uint8_t channel = 0, avgnum_old = 1, resolution_old = 255;
    uint32_t avgtype = 0, avgnum = 1;
    float order = 1;
    uint32_t resolution = 4;
    double frequency = 0;
    uint32_t fmaxhigh_old = 0;
    float fmax = 3200;

    // The partial builders extend one another, so a shorter block is an exact prefix of a longer
    // one and a changed field shows in all of them.
    Bytes through_resolution_old() const {
        return Bytes().u32(spare).u8(channel).u8(avgnum_old).append(unit_block(8, 4)).u8(resolution_old);
    }
    Bytes through_fmaxhigh_old() const {
        return through_resolution_old().u32(avgtype).u32(avgnum).f32(order).u32(resolution).f64(frequency)
            .u32(fmaxhigh_old);
    }
    // Adds the last four bytes, fmax; through_fmaxhigh_old() gives the block that ends before it.
    Bytes bytes() const { return through_fmaxhigh_old().f32(fmax); }
};

struct OctaveBody {
    uint8_t channel = 0;
    uint32_t octresolution = 0, octrange = 0, weighting = 0, avgtype = 0;
    uint8_t avgnum_old = 1;
    uint32_t avgnum = 1;

    // The average count is stored twice, as a byte before the unit block and as a full word after
    // it, and a test can set the two apart.
    Bytes bytes() const {
        return Bytes().u8(channel).u32(octresolution).u32(octrange).u32(weighting).u32(avgtype).u8(avgnum_old)
            .append(unit_block(20, 4)).u32(avgnum);
    }
};

// Gives a body without its length word; the closing word is the one value a test chooses.
inline Bytes tolm_time_body(uint32_t spare) {
    return Bytes().f32(500).f32(1024).u8(0).i32(4096).append(unit_block(8, 4)).u32(spare);
}

// The body has 30 bytes. Inputs ac0 and ac1 fill the first two of four bytes, dc0 the first of the
// next four, and group starts at offset 26.
inline Bytes source_settings_block(int32_t fs, uint8_t ac0, uint8_t ac1, uint8_t dc0, uint32_t group) {
    return nested(Bytes().i32(fs).u8(1).u32(4).u32(4).u32(1).u8(ac0).u8(ac1).u8(0).u8(0).u8(dc0).u8(0).u8(0).u8(0)
                      .u8(0).u32(group));
}
// The one-byte trigger channel sits at offset 12, so the fields after it are unaligned.
inline Bytes record_settings_block(float length, int32_t trigger, uint8_t triggerChannel) {
    return nested(Bytes().f32(length).i32(trigger).f32(1.0f).u8(triggerChannel).f32(0).i32(0).i32(0));
}

} // namespace celltest
