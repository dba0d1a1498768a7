// Reads the records of a data file made of the input through a typed buffer:
// the first byte picks the buffer type, the rest is the file of item 1. Every
// record the index holds is selected; a selection that fails must show no
// data, one that succeeds must show data.
#include <memory>

#include "core/buffers/CellWrapper.h"
#include "core/buffers/DataBuffer.h"
#include "core/buffers/DataBufferOld.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/records/ProjectItem.h"
#include "fuzz/FuzzSupport.h"

namespace {

struct Kind {
    k2200::DataType type;
    k2200::FrespResult result;
};

const Kind kKinds[] = {
    {k2200::DataType::Wideband, {}},     {k2200::DataType::Aps, {}},
    {k2200::DataType::ComplexSmax, {}},  {k2200::DataType::CenterLine, {}},
    {k2200::DataType::PhaseShift, {}},   {k2200::DataType::Ultrasound, {}},
    {k2200::DataType::Orders, {}},       {k2200::DataType::FilteredOrbit, {}},
    {k2200::DataType::BinaryInput, {}},  {k2200::DataType::Fresp, k2200::FrespResult::H1},
    {k2200::DataType::Fresp, k2200::FrespResult::Pas}, {k2200::DataType::Korim, {}},
    {k2200::DataType::VexelPoint, {}},   {k2200::DataType::Mcsa, {}},
    {k2200::DataType::Density, {}},      {k2200::DataType::SoundLevel, {}},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    if (size < 1) return 0;
    const Kind& kind = kKinds[data[0] % (sizeof kKinds / sizeof kKinds[0])];
    fuzz::write_input(data + 1, size - 1, "Data_00001.bin");

    k2200::k2200_item item;
    k2200::make_default_measurement_item(item);
    item.id = 1;
    item.Cell().typeParam.SetType(kind.type, 0, true);
    if (auto* r = item.Cell().typeParam.GetFrespResult()) *r = kind.result;
    std::unique_ptr<k2200::DataBuffer> buffer = k2200::create_buffer_for_item(&item, nullptr);
    if (!buffer) fuzz::fail("no buffer for a type that has one");
    std::lock_guard<std::recursive_mutex> guard(buffer->Mutex());
    buffer->Open(fuzz::work_dir(), fuzz::work_dir());
    const size_t count = buffer->Index().Count();
    for (size_t i = 0; i < count && i < 32; ++i) {
        const bool shown = buffer->SelectRecord(unsigned(i));
        if (shown != buffer->hasData) fuzz::fail("selection and shown data disagree");
        if (!shown) continue;
        // The record converts to its legacy array and back.
        auto old = k2200::create_old_array(kind.type, kind.type);
        if (old) {
            old->Resize(buffer->ValueCount());
            buffer->ToOldArray(*old);
            buffer->FromOldArray(*old);
        }
    }
    buffer->Close();
    return 0;
}
