// Indexes a data file made of the input: the cell is the one of the first
// record's parameter block when it has one (a Wideband cell otherwise), the
// buffer id that of the first header. The entries must come out in strictly
// increasing time order, and each record's data must load within the file.
#include "core/cells/DataCellTypeParam.h"
#include "core/cells/RecordIndex.h"
#include "core/sensors/Sensors.h"
#include "core/streams/StreamFile.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    const std::string path = fuzz::write_input(data, size, "Data_00001.bin");
    k2200::StreamFile file;
    if (!file.OpenRead(path)) return 0;
    k2200::MeasHeader first;
    k2200::DataCellTypeParam params;
    k2200::ReadHeaderAndParams(file, first, params);
    k2200::RecordIndex index;
    index.Build(file, params, k2200::Sensors(), first.itemId);
    if (index.Progress() > 100) fuzz::fail("progress above 100");
    const auto& entries = index.Entries();
    for (size_t i = 1; i < entries.size(); ++i)
        if (entries[i].Time() <= entries[i - 1].Time() && entries[i - 1].Time() != INT64_MAX)
            fuzz::fail("entries out of time order");
    k2200::RecordReader reader;
    for (size_t i = 0; i < entries.size() && i < 16; ++i) {
        if (!reader.Load(&entries[i], file)) fuzz::fail("an indexed record does not load");
        if (reader.Length() != entries[i].header.dataSize) fuzz::fail("a record loads another length");
    }
    return 0;
}
