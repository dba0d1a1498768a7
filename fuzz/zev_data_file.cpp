// Scans a deflection-shape data file made of the input with an APS record, as
// a project scan does. Every record that reads must write to a fresh file and
// read back with the same values.
#include <cstring>
#include <filesystem>

#include "core/records/ProjectItem.h"
#include "fuzz/FuzzSupport.h"
#include "modules/zev/DataFile.h"
#include "modules/zev/Records.h"

namespace {

// Gives an empty record shaped for APS data. The type parameters are worked out once, on the first
// call, and reused, so the record read from the input and the one read back start with the same
// layout and length.
zev::RecordOrda aps_record() {
    static const k2200::DataCellTypeParam params = [] {
        k2200::k2200_item item;
        k2200::make_default_measurement_item(item);
        item.Cell().typeParam.SetType(k2200::DataType::Aps, 0, true);
        return item.Cell().typeParam;
    }();
    zev::RecordOrda r(1, 2, static_cast<unsigned>(params.GetDataLength()));
    r.Params() = params;
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    const std::string input = fuzz::write_input(data, size, "Data_00002.bin");
    const std::string copy = fuzz::work_dir() + "/copy.bin";
    zev::DataFile file;
    try {
        file.Open(input);
    } catch (const zev::Exception&) {
        return 0;
    }
    // At most 64 records are taken, which bounds the file work for an input of many small records.
    for (int n = 0; n < 64 && !file.AtEnd(); ++n) {
        zev::RecordOrda record = aps_record();
        zev::RecordIndexEntry entry;
        uint32_t id = 0;
        try {
            file.ReadRecord(id, record, entry);
        } catch (const zev::Exception&) {
            return 0;
        }
        // The copy must start empty: a record left from the previous round would be read back
        // first in place of the one just written.
        std::filesystem::remove(copy);
        zev::DataFile out;
        zev::RecordIndexEntry written;
        zev::RecordOrda back = aps_record();
        try {
            out.Open(copy);
            out.WriteRecord(id, record, written);
            out.Close();
            // Closing and opening again makes the read start at the first record and take what
            // reached the file.
            out.Open(copy);
            zev::RecordIndexEntry again;
            uint32_t backId = 0;
            out.ReadRecord(backId, back, again);
            if (backId != id) fuzz::fail("a written record reads under another direction");
        } catch (const zev::Exception&) {
            fuzz::fail("a record that was read does not write and read back");
        }
        // Values are compared by their bytes, because == would report a NaN as changed and would
        // miss a zero that lost its sign.
        for (unsigned c = 0; c < record.ChannelCount(); ++c)
            for (unsigned i = 0; i < record.Length(); ++i)
                if (std::memcmp(&record.Channel(c)[i], &back.Channel(c)[i], sizeof(double)) != 0)
                    fuzz::fail("a written record reads back other values");
    }
    return 0;
}
