// The condition values' copied form as the service reads it back: frames of
// sign, id, a 2244-byte values block and end sign. Any input ends with true or
// false; what it read into a destination must write as a whole block again.
#include <cstdint>
#include <map>
#include <vector>

#include "core/buffers/VexelValueNode.h"
#include "core/streams/StreamMem.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    k2200::VexelNodeValues a, b;
    // Both ways of meeting an unknown id: skipped, or the end of the read.
    for (const auto unknown : {k2200::UnknownCopiedId::Skip, k2200::UnknownCopiedId::Fail}) {
        k2200::StreamMem in;
        in.OpenReadOnly(data, static_cast<uint32_t>(size));
        k2200::ReadCopiedValues(in, {{1, &a}, {2, &b}, {3, nullptr}}, unknown);
    }
    for (const k2200::VexelNodeValues* v : {&a, &b}) {
        std::vector<uint8_t> bytes;
        k2200::StreamMem out;
        out.OpenVector(&bytes);
        if (!v->WriteBlock(out) || bytes.size() != k2200::VexelNodeValues::kBlockSize)
            fuzz::fail("values read from a frame do not write as one block");
    }
    return 0;
}
