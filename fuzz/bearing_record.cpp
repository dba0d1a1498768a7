// Reads the bearing block of a measuring point (kind, rotation, the bearing
// record with its name and geometry); what was read must write and read back,
// and the defect factors are never NaN or infinite.
#include <cmath>

#include "core/records/BearingParams.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::read_write_read<k2200::BearingParams>(data, size, [](const k2200::BearingParams& a,
                                                               const k2200::BearingParams& b) {
        return a == b;
    });
    k2200::StreamMem in;
    in.OpenReadOnly(data, static_cast<uint32_t>(size));
    k2200::BearingParams p;
    if (p.Read(in) && !(p.bearing.flags & 1)) {
        for (double f : {p.GetBpfi(), p.GetBpfo(), p.GetBsf(), p.GetFtf()})
            if (!std::isfinite(f)) fuzz::fail("a defect factor is not finite");
    }
    return 0;
}
