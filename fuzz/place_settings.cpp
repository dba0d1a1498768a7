// Reads a measuring-place block with its sensors, channels, bearings, speed
// source, chained records and bump-test record; what was read must write and
// read back, equal to the record read first. Its measurement options (levels,
// steps, speed limits) are finite whatever the bytes held.
#include <bit>
#include <cmath>

#include "core/records/MeasPlaceSettings.h"
#include "core/streams/StreamMem.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::read_write_read<k2200::MeasPlaceSettings>(data, size);
    k2200::StreamMem stream;
    stream.OpenReadOnly(data, static_cast<uint32_t>(size));
    k2200::MeasPlaceSettings place;
    place.Read(stream);
    for (const k2200::MeasPlaceSettings* p = &place; p; p = p->next.get()) {
        const k2200::PlaceOptions& o = p->pointOptions;
        for (float v : {o.placeOpt4, o.placeOpt7, o.placeOpt8, o.placeOpt12, o.placeOpt14,
                        std::bit_cast<float>(o.placeOpt13)})
            if (!std::isfinite(v)) fuzz::fail("a place's measurement option is not finite");
    }
    return 0;
}
