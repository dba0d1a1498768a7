#include "app/korim/KorimData.h"

#include <mutex>

#include "core/buffers/CellWrapper.h"
#include "core/buffers/ResultBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/units/Unit.h"

KorimData::KorimData() = default;
KorimData::~KorimData() = default;

void KorimData::SetSettings(const k2200::KorimParams& settings) {
    k2200::DataCellTypeParam p = k2200::DataCellTypeParam::Default();
    p.SetType(k2200::DataType::Korim, 0, true);
    p.params = settings;
    p.SetChannel1(&settings.channel);
    if (!cell) cell = std::make_unique<k2200::CellWrapper>();
    cell->CreateBuffer(p, 0);
    if (k2200::DataBufferKorim* b = Buffer()) {
        std::lock_guard<std::recursive_mutex> hold(b->Mutex());
        b->SyncSubBuffers();
        b->Clear();
    }
}

void KorimData::SetUnit(const k2200::Unit& unit) {
    k2200::DataBufferKorim* b = Buffer();
    if (!b) return;
    std::lock_guard<std::recursive_mutex> hold(b->Mutex());
    b->Item().Cell().typeParam.SetUnit(&unit);
    using Sub = k2200::DataBufferKorim::SubBuffer;
    for (Sub which : {Sub::Velocity, Sub::Spectrum, Sub::Aps})
        if (k2200::DataBuffer* sub = b->GetSubBuffer(which)) sub->Item().Cell().typeParam.SetUnit(&unit);
}

void KorimData::GetCells(std::vector<k2200::DataBuffer*>& out) const {
    out.clear();
    if (cell && cell->GetBuffer()) out.push_back(cell->GetBuffer());
}

void KorimData::Clear() {
    if (k2200::DataBufferKorim* b = Buffer()) {
        std::lock_guard<std::recursive_mutex> hold(b->Mutex());
        b->Clear();
    }
}

bool KorimData::HasReading() const {
    k2200::DataBufferKorim* b = Buffer();
    if (!b) return false;
    std::lock_guard<std::recursive_mutex> hold(b->Mutex());
    return b->hasData;
}

k2200::DataBufferKorim* KorimData::Buffer() const {
    return cell ? dynamic_cast<k2200::DataBufferKorim*>(cell->GetBuffer()) : nullptr;
}
