// Seeds of the block framing: a program prefix (see block_reader.cpp) and
// blocks written by the block writer.
#include <string>
#include <vector>

#include "core/streams/BlockWriter.h"
#include "core/streams/StoredSize.h"
#include "core/streams/StreamMem.h"
#include "fuzz/seeds/Seeds.h"

namespace {

std::vector<uint8_t> with_program(uint8_t mode, const std::vector<uint8_t>& ops,
                                  const std::vector<uint8_t>& body) {
    std::vector<uint8_t> out{mode, static_cast<uint8_t>(ops.size())};
    out.insert(out.end(), ops.begin(), ops.end());
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// An outer block with a field, two texts, an array and a nested block.
std::vector<uint8_t> nested_record() {
    std::vector<uint8_t> bytes;
    k2200::StreamMem mem;
    mem.OpenVector(&bytes);
    const std::string narrow = "Motor DE";
    const std::string wide = "Lüfter NDE";
    const int16_t values[5] = {1, -2, 300, -4000, 32767};
    const uint32_t innerLength = 4 + 8 + 4;
    const uint32_t outerLength = 4 + 4 + k2200::stored_size_string(narrow) +
                                 k2200::stored_size_wstring(wide) + sizeof(values) + innerLength;
    k2200::BlockWriter outer;
    outer.Open(mem, outerLength);
    outer.WriteU32(7);
    outer.WriteString(narrow);
    outer.WriteWString(wide);
    outer.WriteArray(values, 5);
    k2200::BlockWriter inner;
    inner.Open(mem, innerLength);
    inner.WriteF64(2.5);
    inner.WriteI32(-1);
    inner.Close();
    outer.Close();
    return bytes;
}

} // namespace

K2200_SEEDS(block_reader) {
    const auto body = nested_record();
    // u32, string, wstring, array of 5 (op 5 with arg 0 reads 1; arg... see target), nested, f64, i32
    const std::vector<uint8_t> ops = {0x01, 0x03, 0x04, 0x05, 0x08, 0x02, 0x0F, 0x09, 0x09};
    seeds.Add("nested_memory", with_program(0, ops, body));
    seeds.Add("nested_file", with_program(1, ops, body));
    seeds.Add("nested_buffered", with_program(2, ops, body));
    seeds.Add("skip_inner", with_program(0, {0x01, 0x03, 0x04, 0x0E, 0x0A, 0x0B, 0x09}, body));
}
