// Seeds of the cell-parameter block and of the JSON forms of its spectrum and
// condition-point members. The block has no writer here: the images are built
// field by field from the member tables.
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/seeds/Seeds.h"

namespace {

// Builds cell-parameter blocks as byte images and wraps them in length-prefixed frames. The small
// helpers make nested blocks (unit, window, severity), a member image is put together from them,
// and cell or cell_of adds the type words and the outer frame. Frames are closed from the inside
// out, because a length word can be written only when its content is complete. The JSON seeds at
// the end are plain texts and use none of this.
struct Image {
    // Grows in call order; nothing is patched afterwards, which is why block() copies the content
    // behind a new length word.
    std::vector<uint8_t> bytes;

    Image& u8(uint8_t v) {
        bytes.push_back(v);
        return *this;
    }
    // Low byte first on any host: 28 becomes 1C 00.
    Image& u16(uint16_t v) { return u8(uint8_t(v)).u8(uint8_t(v >> 8)); }
    Image& u32(uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(v >> (8 * i)));
        return *this;
    }
    Image& f32(float v) {
        // Copies the bit pattern instead of converting the value, so the stored word is the
        // float's own representation.
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return u32(bits);
    }
    Image& f64(double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        for (int i = 0; i < 8; ++i) bytes.push_back(uint8_t(bits >> (8 * i)));
        return *this;
    }
    Image& add(const Image& other) {
        bytes.insert(bytes.end(), other.bytes.begin(), other.bytes.end());
        return *this;
    }
    // The image as a block: its length word counts itself.
    Image block() const { return Image().u32(uint32_t(bytes.size() + 4)).add(*this); }
};

// The body is two words, 20 zero bytes and a closing zero word, 32 bytes in all, so the framed
// unit takes 36 bytes and its length word says 36.
Image unit(uint32_t id, uint32_t prefix) {
    Image body;
    body.u32(id).u32(prefix);
    for (int i = 0; i < 20; ++i) body.u8(0);
    return body.u32(0).block();
}
Image window(uint32_t kind) { return Image().u32(kind).u32(0).f32(10).f32(100).block(); }
// A block without content: the length word counts only itself, hence 4. Image().block() would give
// the same bytes.
Image empty() { return Image().u32(4); }
Image severity(uint32_t type) { return Image().u32(type).f64(1).f64(2).f64(3).f64(1).block(); }

// Left unframed (110 bytes) because its users frame it differently: cell and cell_of wrap it as
// the member, while the condition point nests two copies that it frames itself.
Image spec_body() {
    return Image().f32(10).f32(1600).u8(0).u32(1600).u8(1).u8(0).add(window(0)).add(unit(5, 5)).u32(0).u8(0)
        .f32(6400).u8(0).u8(1).add(window(0)).u32(4).f32(0);
}

// Layout: outer length, type, a zero word, the framed member, then the tail. The tail is added as
// it is, so one that needs a length word must arrive already framed.
std::vector<uint8_t> cell(uint32_t type, const Image& member, const Image& tail = Image()) {
    return Image().u32(type).u32(0).add(member.block()).add(tail).block().bytes;
}

// Same layout as cell, with a source word between the zero word and the member.
std::vector<uint8_t> cell_of(uint32_t type, uint32_t source, const Image& member, const Image& tail) {
    return Image().u32(type).u32(0).u32(source).add(member.block()).add(tail).block().bytes;
}

} // namespace

K2200_SEEDS(cell_param_block) {
    seeds.Add("wideband", cell(1, Image().u32(0).f32(10).f32(0).u8(0).u32(4096).u8(1).add(unit(5, 5)).u8(0)
                                      .add(empty()).u32(0).u32(4).f32(0).f32(1000)));
    // The member stops one byte after its unit block.
    seeds.Add("time_older", cell(2, Image().f32(10).f32(2000).u8(1).u32(8192).u8(3).add(unit(5, 5)).u8(1)));
    seeds.Add("orbit", cell(3, Image().f32(0).u8(0).u8(1).u32(4096).u8(1).add(unit(2, 6)).u8(0).f32(0).u32(1)
                                   .f32(0).f32(1000)));
    seeds.Add("fft", cell(4, spec_body()));
    seeds.Add("zoom_fft_lines", cell(54, Image().f32(10).f32(400).u8(0).u32(400).u8(1).u8(0).add(window(2))
                                            .add(unit(8, 4)).u32(1).u8(1).f32(1000).u8(0).u8(1).add(window(4))));
    seeds.Add("speed_obsolete", cell(6, Image().u8(0).u8(1).add(unit(14, 4)).u32(12).u32(0).u32(0).u32(0).u32(1)));
    seeds.Add("tolm_time", cell(7, Image().f32(500).f32(1024).u8(0).u32(4096).add(unit(8, 4)).u32(0)));
    // The four single bytes form a nested block of their own, eight bytes with its length word.
    seeds.Add("orders", cell(9, Image().u32(3).u8(0).u8(1).add(Image().u8(1).u8(5).u8(0).u8(0).block())
                                    .add(unit(8, 4)).u32(0).u32(1).u32(4).f32(3200)));
    seeds.Add("aps_older", cell(10, Image().u32(3).u8(0).u8(1).add(unit(8, 4)).u8(2).u32(0).u32(1).f32(1).u32(0)
                                        .f64(0).u32(1)));
    seeds.Add("fresp", cell(11, Image().u8(0).u8(1).f32(800).u32(800).u8(4).u8(0).u32(0).add(window(0))
                                    .add(window(1)).u32(1)));
    seeds.Add("demod_fft", cell(13, Image().f32(500).f32(25600).f32(0).f32(1600).u8(0).u32(1600)
                                             .add(window(0)).add(unit(8, 4)).u8(1).u8(0).u32(0).u32(1)));
    seeds.Add("octave", cell(19, Image().u8(0).u32(1).u32(8).u32(1).u32(0).u8(1).add(unit(20, 4)).u32(1)));
    seeds.Add("eq_sound_level", cell(21, Image().u8(0).u32(0).u32(0).u32(0).u8(1).u32(60).add(unit(20, 4)).u32(1)));
    seeds.Add("korim", cell(23, Image().u8(0).u32(5).f32(10).f32(1).f32(500).f32(1).u32(0)));
    seeds.Add("phase_shift", cell(24, Image().u8(0).u8(1).u8(0).u8(1).f64(0).u32(1).f32(1).u32(0).u32(1)));
    // Older blocks whose resolution comes from an old code outside the table
    // (30, 31, and the default 255 of a block that ends before the code).
    seeds.Add("aps_resolution_code_30", cell(10, Image().u32(3).u8(0).u8(1).add(unit(8, 4)).u8(30).u32(0).u32(1)
                                                     .f32(1).u32(0).f64(0).u32(1)));
    // Starts like the seed above but stops after the unit block, before the code byte. The member
    // is 4 + 1 + 1 + 36 = 42 bytes, so its length word says 46.
    seeds.Add("aps_ending_before_resolution_code", cell(10, Image().u32(3).u8(0).u8(1).add(unit(8, 4))));
    seeds.Add("phase_shift_resolution_code_31", cell(24, Image().u8(0).u8(1).u8(0).u8(31).f64(0).u32(1).f32(1)));
    // The member consists of two framed blocks, of 34 and 29 bytes, so its own length word says
    // 67.
    seeds.Add("recorder",
              cell(25, Image()
                           .add(Image().u32(65536).u8(1).u32(4).u32(4).u32(1).u8(1).u8(1).u8(0).u8(0).u8(1).u8(0)
                                    .u8(0).u8(0).u8(0).u32(1).block())
                           .add(Image().f32(1).u32(2).f32(1).u8(2).f32(0).u32(0).u32(0).block())));
    seeds.Add("order_fft", cell(29, Image().u8(0).u8(1).add(unit(8, 4)).u32(0).u32(400).f32(25).f32(3200)
                                             .u8(1).u8(1).u32(1).add(window(0))));
    // A member with no fields still has its length word, which makes the whole block 16 bytes.
    seeds.Add("image", cell(31, Image()));
    seeds.Add("motor_current", cell(32, Image().u8(1).u8(0).u8(1).u8(2).u16(1).u16(28).f32(50).f32(24)));
    seeds.Add("tolm_fft_lines", cell(48, Image().f32(500).f32(1024).u8(0).add(unit(8, 4)).u32(1600).u8(0)
                                            .add(window(0)).u32(0).u32(1)));
    // Four nested blocks in a row, two severities and two spectrum bodies, each with its own
    // length word, between plain fields.
    seeds.Add("condition_point", cell(52, Image().u32(1).u32(2).u8(0).u32(0).u32(3).u32(4).add(severity(0))
                                              .add(severity(1)).add(spec_body().block()).add(spec_body().block())
                                              .u32(0).f32(1).f32(2)));
    seeds.Add("order_analyzer", cell(56, Image().u8(0).f64(1).u32(0).f32(3200).u32(8).f64(0)));
    // Source 1 is the type of the wideband seed, and the member repeats that seed's fields up to
    // the unit. The three words of the tail are framed, so they take 16 bytes.
    seeds.Add("density", cell_of(34, 1, Image().u32(0).f32(10).f32(0).u8(0).u32(4096).u8(1).add(unit(5, 5)),
                                 Image().u32(60).u32(10).u32(3).block()));
    // Source 4 is the type of the fft seed, whose member body is reused here.
    seeds.Add("min_max", cell_of(35, 4, spec_body(), Image().u32(120).block()));
    // Has no member block at all, not even an empty one: length, type and zero word, 12 bytes.
    seeds.Add("ir_temperature", Image().u32(26).u32(0).block().bytes);
}

K2200_SEEDS(fft_params_json) {
    // Channels and windows come as arrays here, and the second window gives only its type.
    seeds.Add("fft_lines", std::string(R"({"fmin": 5, "fmax": 800, "channel": [2, 3],
 "window": [{"type": 2, "shift_ms": 1, "length_ms": 50}, {"type": 4}], "lines": 400, "overlap": 50,
 "unit": {"id": 8, "prefix": 4, "user": ""}, "avgtype": 2, "truezoom": true, "avgnum": 8, "fcenter": 1000,
 "full": true, "fs": 8192})"));
    // The same settings under numbered keys. JSON has no literal for infinity, so fmax carries it
    // as a string.
    seeds.Add("numbered_keys", std::string(R"({"channel1": 1, "channel2": 2, "window1": {"type": 1},
 "window2": {"type": 3, "length_ms": 20}, "fmax": "Infinity"})"));
    // The nested spectra are partial objects: acc_spec, for one, gives neither fmin nor lines nor
    // a unit.
    seeds.Add("condition_point", std::string(R"({"machine_id": 11, "machine_part_id": 12, "channel": 3,
 "direction": 1, "bearing_type": 5, "machine_type": 2,
 "machine_severity": {"type": 0, "warning": 4.5, "danger": 7.1, "ref100": 11, "multiplier": 1},
 "bearing_severity": {"type": 1, "multiplier": 2.5},
 "vel_spec": {"fmin": 2, "fmax": 1000, "lines": 25600, "unit": {"id": 5, "prefix": 5}},
 "acc_spec": {"fmax": 10000, "channel": 3}, "diagnostic_type": 1, "vel_th": 0.5, "acc_th": 2.5})"));
}
