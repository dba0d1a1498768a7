// Imports the input as one text record into an orbit buffer of a few samples
// (two value arrays and two second arrays take the fields). No input may
// throw, and an imported record must be one whole record of the data file.
#include <filesystem>

#include "core/buffers/SignalBuffers.h"
#include "core/records/ItemNaming.h"
#include "core/records/ProjectItem.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace k2200;
    fuzz::quiet_log();
    const std::string source = fuzz::work_dir() + "/text_record";
    const std::string dest = fuzz::work_dir() + "/text_record_dest";
    std::filesystem::create_directories(source);
    std::filesystem::remove_all(dest);
    fuzz::write_input(data, size, "text_record/record.txt");

    k2200_item item;
    make_default_measurement_item(item);
    item.id = 3;
    item.Cell().typeParam.SetType(DataType::Orbit, 0, true);
    *item.Cell().typeParam.GetNumSamples() = 8;
    FinalBuffer<DataBufferOrbit> b;
    b.SetItem(item);
    try {
        b.ImportTextFiles(dest, source);
    } catch (...) {
        fuzz::fail("the import threw");
    }
    const std::string file = data_file_name(dest + "/data", 3);
    if (std::filesystem::exists(file)) {
        FinalBuffer<DataBufferOrbit> check;
        check.SetItem(item);
        if (!check.Open(dest + "/data", "") || check.Index().Count() != 1) fuzz::fail("the record does not read back");
        if (!check.SelectRecord(0)) fuzz::fail("the record does not show");
    }
    return 0;
}
