// The condition node values block (2244 bytes, nested point, window, live,
// fast-change and severity blocks): read, write, read back the same bytes.
#include <cstdint>
#include <vector>

#include "core/records/VexelNodeValues.h"
#include "core/streams/StreamMem.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    k2200::VexelNodeValues first;
    k2200::StreamMem in;
    in.OpenReadOnly(data, static_cast<uint32_t>(size));
    if (!first.ReadBlock(in)) return 0;
    std::vector<uint8_t> bytes;
    k2200::StreamMem out;
    out.OpenVector(&bytes);
    if (!first.WriteBlock(out)) fuzz::fail("node values that were read do not write");
    k2200::VexelNodeValues second;
    k2200::StreamMem back;
    back.OpenReadOnly(bytes.data(), static_cast<uint32_t>(bytes.size()));
    if (!second.ReadBlock(back)) fuzz::fail("written node values do not read back");
    std::vector<uint8_t> again;
    k2200::StreamMem out2;
    out2.OpenVector(&again);
    second.WriteBlock(out2);
    if (again != bytes) fuzz::fail("node values write other bytes the second time");
    // Evaluation and merging never fail on what was read.
    second.Evaluate();
    first.MergeMax(second);
    first.OutputCopy();
    return 0;
}
