// Opens a data file made of the input with a signal or line buffer and shows
// each of its records. The first input byte picks the buffer class, the rest
// is the file; the buffer's item id is that of the first header. Whatever the
// counts and lengths say, selecting a record must stay inside the file and
// the arrays, and a shown record holds its header's count of values.
#include <filesystem>
#include <memory>

#include "core/buffers/LineBuffers.h"
#include "core/buffers/SignalBuffers.h"
#include "core/records/ItemNaming.h"
#include "core/records/ProjectItem.h"
#include "fuzz/FuzzSupport.h"

namespace {

using namespace k2200;

std::unique_ptr<DataBuffer> make(uint8_t pick, DataType& type) {
    switch (pick % 7) {
    case 0: type = DataType::Time; return std::make_unique<FinalBuffer<DataBufferTime>>();
    case 1: type = DataType::TolmTime; return std::make_unique<FinalBuffer<DataBufferTolmNew>>();
    case 2: type = DataType::Orbit; return std::make_unique<FinalBuffer<DataBufferOrbit>>();
    case 3: type = DataType::Cepstrum; return std::make_unique<FinalBuffer<DataBufferCeps>>();
    case 4: type = DataType::Spec; return std::make_unique<FinalBuffer<DataBufferSpec>>();
    case 5: type = DataType::OctaveSpectrum; return std::make_unique<FinalBuffer<DataBufferOctave>>();
    default: type = DataType::TolmTime; return std::make_unique<FinalBuffer<DataBufferTolm>>();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    if (size < 1) return 0;
    const std::string folder = fuzz::work_dir() + "/buffer_data_file";
    std::filesystem::create_directories(folder);
    uint32_t id = 0;
    for (size_t i = 0; i < 4 && 1 + i < size; ++i) id |= uint32_t(data[1 + i]) << (8 * i);
    const std::string file = data_file_name(folder, id);
    {
        std::FILE* f = std::fopen(file.c_str(), "wb");
        if (!f) return 0;
        if (size > 1) std::fwrite(data + 1, 1, size - 1, f);
        std::fclose(f);
    }
    DataType type;
    std::unique_ptr<DataBuffer> b = make(data[0], type);
    k2200_item item;
    make_default_measurement_item(item);
    item.id = id;
    item.Cell().typeParam.SetType(type, 0, true);
    b->SetItem(item);
    b->Open(folder, "fuzz");
    const auto& entries = b->Index().Entries();
    const uint64_t fileSize = std::filesystem::file_size(file);
    for (unsigned i = 0; i < entries.size() && i < 64; ++i) {
        const RecordIndexEntry e = entries[i];
        if (b->SelectRecord(i)) {
            if (uint64_t(e.dataPosition) + e.header.dataSize > fileSize) fuzz::fail("a record past the file was shown");
            if (b->ValueCount() != e.header.valueCount) fuzz::fail("a shown record has another count");
            if (b->GetMinRecordBytes(e.header.valueCount) > e.header.dataSize)
                fuzz::fail("a record shorter than its count was shown");
            b->UpdateStatistics();
        } else if (b->hasData) {
            fuzz::fail("a refused record shows data");
        }
    }
    b->Close();
    std::filesystem::remove(file);
    return 0;
}
