#include "app/lubrication/LubriMeas.h"

#include <mutex>

#include "core/buffers/CellWrapper.h"
#include "core/buffers/TrendBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/units/Unit.h"

namespace {

k2200::DataCellTypeParam overall_cell(std::uint8_t channel) {
    k2200::DataCellTypeParam p = k2200::DataCellTypeParam::Default();
    p.SetType(k2200::DataType::Wideband, 0, true);
    if (auto* w = p.Member<k2200::WidebandParams>()) {
        w->channel = channel;
        w->fmin = 500.0f;
        w->fmax = 25600.0f;
        w->samples = 65536;
        w->unit = k2200::kG;
        w->detect = k2200::DetectTypes(0);
        w->avgnum = 1;
    }
    return p;
}

k2200::DataCellTypeParam spectrum_cell(std::uint8_t channel) {
    k2200::DataCellTypeParam p = k2200::DataCellTypeParam::Default();
    p.SetType(k2200::DataType::Spec, 0, true);
    if (auto* s = p.Member<k2200::SpecParams>()) {
        s->channel = channel;
        s->fmin = 10.0f;
        s->fmax = 25600.0f;
        s->lines = 25600;
        s->unit = k2200::kG;
        s->avgnum = 1;
    }
    return p;
}

void clear_buffer(k2200::DataBuffer* b) {
    if (!b) return;
    std::lock_guard<std::recursive_mutex> hold(b->Mutex());
    b->Clear();
}

} // namespace

LubriMeas::LubriMeas() = default;
LubriMeas::~LubriMeas() = default;

void LubriMeas::Init(std::uint8_t acChannel) {
    channel = acChannel;
    overall = std::make_unique<k2200::CellWrapper>();
    spectrum = std::make_unique<k2200::CellWrapper>();
    overall->CreateBuffer(overall_cell(channel), 1);
    spectrum->CreateBuffer(spectrum_cell(channel), 2);
    Reset();
}

k2200::DataBuffer* LubriMeas::OverallBuffer() const { return overall ? overall->GetBuffer() : nullptr; }
k2200::DataBuffer* LubriMeas::SpectrumBuffer() const { return spectrum ? spectrum->GetBuffer() : nullptr; }

void LubriMeas::GetBuffers(std::vector<k2200::DataBuffer*>& out) const {
    out.clear();
    if (OverallBuffer()) out.push_back(OverallBuffer());
    if (SpectrumBuffer()) out.push_back(SpectrumBuffer());
}

void LubriMeas::Reset() {
    lastRecordTime = 0;
    newData = true;
    hasValue = false;
    reference = 0.0;
    current = 0.0;
    clear_buffer(OverallBuffer());
    clear_buffer(SpectrumBuffer());
}

void LubriMeas::Update() {
    k2200::DataBuffer* b = OverallBuffer();
    if (!b) return;
    if (b->GetNewRecordTime(lastRecordTime)) newData = true;
    {
        std::lock_guard<std::recursive_mutex> hold(b->Mutex());
        auto* single = dynamic_cast<k2200::DataBufferStatic*>(b);
        if (b->hasData && single) {
            hasValue = true;
            current = single->value;
        } else {
            hasValue = false;
            reference = 0.0;
            current = 0.0;
        }
    }
    if (!(reference > 0)) reference = current;
}
