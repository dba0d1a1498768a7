// The buffer class of each data type, and the empty copy that needs it.
#include <memory>

#include "core/buffers/CellWrapper.h"
#include "core/buffers/DataBuffer.h"
#include "core/buffers/FrespBuffers.h"
#include "core/buffers/LineBuffers.h"
#include "core/buffers/ResultBuffers.h"
#include "core/buffers/SignalBuffers.h"
#include "core/buffers/TrendBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/records/ProjectItem.h"

namespace k2200 {

namespace {

// The switch below builds its classes through here, so they share the FinalBuffer wrapping and
// come back as owning base pointers. A class added to the switch should go the same way.
template <class T>
std::unique_ptr<DataBuffer> make() {
    return std::make_unique<FinalBuffer<T>>();
}

// The class of a type that has one of its own (not MinMax).
std::unique_ptr<DataBuffer> buffer_of_own_type(int32_t type, const DataCellTypeParam* p) {
    switch (type) {
    case 1: case 6: case 12: case 15: case 17: case 20: case 21: case 26: case 50: case 51: case 53:
        return make<DataBufferStatic>();
    case 2: case 14: case 47: case 55: case 56:
        return make<DataBufferTime>();
    case 3: return make<DataBufferOrbit>();
    case 4: case 13: case 29: case 48: case 49: case 54:
        return make<DataBufferSpec>();
    case 7: return make<DataBufferTolmNew>();
    case 9: return make<DataBufferOrda>();
    case 10: return make<DataBufferAps>();
    case 11: {
        // H1 holds when p is null, and leads to DataBufferFrf. This is the only type whose class
        // depends on the parameters as well as on the type number.
        FrespResult result = FrespResult::H1;
        if (p) p->GetFrespResult(result);
        if (result == FrespResult::Pas) return make<DataBufferPas>();
        return make<DataBufferFrf>();
    }
    case 16: return make<DataBufferGaps>();
    case 18: return make<DataBufferBinary>();
    case 19: return make<DataBufferOctave>();
    case 22: return make<DataBufferCeps>();
    case 23: return make<DataBufferKorim>();
    case 24: return make<DataBufferPhaseShift>();
    case 25: return make<DataBufferRecord>();
    case 27: return make<DataBufferUltrasound>();
    case 28: return make<DataBufferFOrbit>();
    case 30: case 31: return make<DataBufferImage>();
    case 32: return make<DataBufferMca>();
    case 33: return make<DataBufferSmax>();
    case 34: return make<DataBufferDensity>();
    case 52: return make<DataBufferVexel>();
    default: return nullptr;  // 0, 5 Spec2, 8 Tolm2, 36-46 and unknown types
    }
}

} // namespace

// The source type counts only for MinMax: 35 with source 2 gives DataBufferTime, while 2 with any
// source gives the same class. Source 34 has to be refused explicitly, because the switch would
// otherwise return DataBufferDensity for it.
std::unique_ptr<DataBuffer> create_buffer_by_type(int32_t dataType, int32_t sourceType, const DataCellTypeParam* p) {
    if (dataType != 35) return buffer_of_own_type(dataType, p);
    // MinMax takes its source type's class, resolved once: a source that is
    // itself Density or MinMax has no class of its own here.
    if (sourceType == 34 || sourceType == 35) return nullptr;
    return buffer_of_own_type(sourceType, p);
}

std::unique_ptr<DataBuffer> create_buffer_for_item(const k2200_item* item, ProjectAnalyserView* project) {
    // The null test comes first because Kind() is called on the item. Null is a normal result
    // here, so callers must check for it.
    if (item == nullptr || item->Kind() != kItemMeasurement) return nullptr;
    const DataCellTypeParam& p = item->Cell().typeParam;
    std::unique_ptr<DataBuffer> buffer =
        create_buffer_by_type(static_cast<int32_t>(p.type), static_cast<int32_t>(p.sourcetype), &p);
    // A type without a class ends here, before the item and project are handed over.
    if (!buffer) return nullptr;
    buffer->SetItem(*item);
    buffer->SetProject(project);
    return buffer;
}

// Runs the buffer's own item through the factory, so the copy's class follows the item's present
// parameters and not the class of this object. Item and project are passed on, and TakeFileStateOf
// then adds the file state. The result is null when the factory has no class for the item.
std::unique_ptr<DataBuffer> DataBuffer::CreateEmptyCopy() const {
    std::unique_ptr<DataBuffer> copy = create_buffer_for_item(&item, project);
    if (!copy) return nullptr;
    copy->TakeFileStateOf(*this);
    return copy;
}

} // namespace k2200
