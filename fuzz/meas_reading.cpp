// Readings as the data server receives them: the first byte picks the path
// (an engine ACTUAL answer's reading part, with or without the old behaviour,
// or a whole record handed in), the rest is the reading. What is stored must
// read back as a record of its own declared lengths.
#include <cstdint>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "server/data/ServerMeas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    if (size < 1) return 0;
    static k2200::k2200_item item = [] {
        k2200::k2200_item i = k2200::k2200_item::Default();
        i.id = 1;
        i.settings.kind = k2200::kItemMeasurement;
        return i;
    }();
    k2200::service::CK58ServerMeas meas(item, k2200::service::MeasClass::Double, [] { return 0u; });
    const uint8_t mode = data[0] % 3;
    size_t consumed = 0;
    bool ok = false;
    if (mode == 2) ok = meas.SetReading(data + 1, size - 1);
    else ok = meas.SetEngineReading(data + 1, size - 1, consumed, mode == 1);
    if (consumed > size - 1) fuzz::fail("consumed more than given");
    std::vector<uint8_t> record;
    if (meas.GetReading(record) != meas.ReadingValid()) fuzz::fail("reading validity disagrees");
    k2200::MeasHeader header;
    std::vector<uint8_t> payload;
    meas.CopyReading(header, payload);
    if (!record.empty() && record.size() != 139 + payload.size()) fuzz::fail("record length");
    (void)ok;
    return 0;
}
