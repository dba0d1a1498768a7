// The block framing under every stored record: a short program at the start of
// the input picks which reads to make (fields, texts, arrays, nested and
// skipped blocks); the rest is the stream, held in memory or in a file.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/streams/BlockReader.h"
#include "core/streams/StreamFile.h"
#include "core/streams/StreamFileBuffered.h"
#include "core/streams/StreamMem.h"
#include "fuzz/FuzzSupport.h"

namespace {

// Counts the outermost block too, so at most seven can be nested inside it.
constexpr size_t kMaxDepth = 8;

// The open blocks form a stack and each operation works on the innermost, the last in readers. The
// run ends at the first failure, at the end of the operations or when the outermost block is
// closed.
void run_program(k2200::Stream& stream, const uint8_t* ops, size_t opCount) {
    std::vector<std::unique_ptr<k2200::BlockReader>> readers;
    readers.push_back(std::make_unique<k2200::BlockReader>());
    if (!readers.back()->Open(stream)) return;
    for (size_t i = 0; i < opCount && !readers.empty(); ++i) {
        k2200::BlockReader& r = *readers.back();
        const uint8_t op = ops[i];
        // The low four bits pick the operation and the high four its argument: 0x35 is operation 5
        // with arg 3, an array of 3 * 7 + 1 = 22 elements.
        const uint32_t arg = op >> 4;
        bool ok = true;
        switch (op & 0x0F) {
        case 0: { uint8_t v; ok = r.ReadU8(v); break; }
        case 1: { uint32_t v; ok = r.ReadU32(v); break; }
        case 2: { double v; ok = r.ReadF64(v); break; }
        case 3: { std::string t; ok = r.ReadString(t); break; }
        case 4: { std::string t; ok = r.ReadWString(t); break; }
        case 5: { std::vector<int16_t> a(arg * 7 + 1); ok = r.ReadArray(a.data(), static_cast<uint32_t>(a.size())); break; }
        case 6: { std::string t; ok = r.ReadChars(t, arg * 9); break; }
        case 7: { std::string t; ok = r.ReadWChars(t, arg * 9); break; }
        case 8: {
            // At the depth limit the operation does nothing and ok stays true, so the program goes
            // on in the current block.
            if (readers.size() < kMaxDepth) {
                auto inner = std::make_unique<k2200::BlockReader>();
                if (inner->Open(stream)) readers.push_back(std::move(inner));
                else ok = false;
            }
            break;
        }
        // Close must come before pop_back, which destroys the reader behind r; r is not used after
        // that.
        case 9: ok = r.Close(); readers.pop_back(); break;
        case 10: { uint32_t length; ok = r.SkipBlock(length); break; }
        case 11: (void)r.HasMore(); break;
        case 12: { std::string t[3]; ok = r.ReadWStrings(t); break; }
        case 13: { bool b; ok = r.ReadBool(b); break; }
        case 14: { std::vector<uint8_t> raw(arg * 13); ok = r.ReadRaw(raw.data(), static_cast<uint32_t>(raw.size())); break; }
        default: { int64_t v; ok = r.ReadI64(v); break; }
        }
        if (!ok) return;
    }
    // Blocks still open are closed from the innermost outwards; after a failed operation this loop
    // is not reached.
    while (!readers.empty()) {
        readers.back()->Close();
        readers.pop_back();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    if (size < 2) return 0;
    const uint8_t mode = data[0] % 3;
    const size_t opCount = data[1] % 48;
    // With data[1] = 50 there are 50 % 48 = 2 operations, so 4 bytes are the minimum, and with
    // just those the body is empty.
    if (size < 2 + opCount) return 0;
    const uint8_t* ops = data + 2;
    const uint8_t* body = ops + opCount;
    const size_t bodySize = size - 2 - opCount;

    if (mode == 0) {
        k2200::StreamMem mem;
        mem.OpenReadOnly(body, static_cast<uint32_t>(bodySize));
        run_program(mem, ops, opCount);
    } else {
        const std::string path = fuzz::write_input(body, bodySize);
        if (mode == 1) {
            k2200::StreamFile file;
            if (file.OpenRead(path)) run_program(file, ops, opCount);
        } else {
            k2200::StreamFileBuffered file;
            if (file.OpenRead(path)) run_program(file, ops, opCount);
        }
    }
    return 0;
}
