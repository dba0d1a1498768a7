// Reads the JSON forms of a spectrum member and of a condition-point member
// from a text, and asks a cell of each for its derived values.
#include "core/cells/DataCellTypeParam.h"
#include "core/json/Json.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    Json::Value value;
    k2200::json_parse(fuzz::as_text(data, size), value);

    k2200::DataCellTypeParam spectrum;
    spectrum.type = k2200::DataType::Spec;
    k2200::SpecParams spec;
    spec.FromJson(value);
    spectrum.params = spec;
    k2200::DataCellTypeParam point;
    point.type = k2200::DataType::VexelPoint;
    k2200::VexelPointParams vexel;
    vexel.FromJson(value);
    point.params = vexel;

    for (const k2200::DataCellTypeParam* p : {&spectrum, &point}) {
        volatile double sink = 0;
        sink = sink + p->GetFs() + p->GetAbscissaStep() + p->GetRecordDuration() + p->GetDataLength();
        sink = sink + p->GetZoomUpper() + p->GetFrequencyShift() + p->GetTotalDuration(0);
        if (p->GetDataLength() < 0) fuzz::fail("a negative data length");
    }
    return 0;
}
