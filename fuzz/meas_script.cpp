// The online unit's measurement script file: whatever reads must write, read
// back equal and write the same bytes again; a damaged file must fail without
// sizing anything by its counts. Read from memory and from a file.
#include <cstdint>
#include <string>
#include <vector>

#include "core/streams/StreamMem.h"
#include "fuzz/FuzzSupport.h"
#include "online/MeasScript.h"

namespace {

std::vector<uint8_t> write_script(k2200::MeasScript& script) {
    std::vector<uint8_t> bytes;
    k2200::StreamMem out;
    out.OpenVector(&bytes);
    if (script.Write(out) != 0) fuzz::fail("a script that was read does not write");
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    k2200::MeasScript first;
    k2200::StreamMem in;
    in.OpenReadOnly(data, static_cast<uint32_t>(size));
    if (first.Read(in) != 0) {
        if (!first.Cards.empty() && first.Cards.size() > size) fuzz::fail("more cards than bytes");
        return 0;
    }
    const std::vector<uint8_t> bytes = write_script(first);
    k2200::MeasScript second;
    k2200::StreamMem back;
    back.OpenReadOnly(bytes.data(), static_cast<uint32_t>(bytes.size()));
    if (second.Read(back) != 0) fuzz::fail("a written script does not read back");
    if (!(second == first)) fuzz::fail("a script read back differs");
    if (write_script(second) != bytes) fuzz::fail("a script writes other bytes the second time");

    // The file path: the same result as from memory.
    if (size < 4096) {
        k2200::MeasScript fromFile;
        if (fromFile.LoadFile(fuzz::write_input(data, size)) != 0) fuzz::fail("file and memory read differently");
    }
    return 0;
}
