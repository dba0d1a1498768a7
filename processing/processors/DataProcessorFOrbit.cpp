/*
 * Gathers the order amplitudes and phases of two probes into one orbit record. AttachToModul,
 * which needs the buffer found by Prepare, requests one order-analysis source per probe. Each
 * source's store then runs OnSourceStored, which copies its lines into the matching probe.
 * ProcessSources publishes those copies, and StoreValues derives the overall values from them, so
 * neither reads a source buffer.
 */
#include "processing/processors/DataProcessorFOrbit.h"

#include <algorithm>
#include <cmath>

#include "core/buffers/TrendBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/records/MeasHeader.h"

namespace SignalAnalysis {

bool DataProcessorFOrbit::Prepare(k2200::DataBuffer* buf, int*, Errors& errors, Errors*) {
    forbitBuffer = BufferAs<k2200::DataBufferFOrbit>(buf, errors);
    return forbitBuffer != nullptr;
}

k2200::DataCellTypeParam DataProcessorFOrbit::OrdersCellOf(const k2200::DataCellTypeParam& cell, bool second) {
    k2200::DataCellTypeParam out = cell;
    out.type = k2200::DataType::Orders;
    out.sourcetype = k2200::DataType::Orders;
    k2200::OrdersCellParams orders;
    // A cell without filtered-orbit parameters still becomes an Orders cell, with default order
    // settings.
    if (const auto* f = cell.Member<k2200::FilteredOrbitParams>()) {
        orders.channel = second ? f->channel2 : f->channel;
        orders.avgnum_old = f->avgnum_old;
        orders.orders = f->orders;
        orders.unit = f->unit;
        orders.avgtype = f->avgtype;
        orders.avgnum = f->avgnum;
        orders.resolution = f->resolution;
        orders.fmax = f->fmax;
    }
    out.params = orders;
    return out;
}

bool DataProcessorFOrbit::AttachToModul(HwModul* m, int*, Errors& errors, int) {
    if (!buffer || !forbitBuffer) return false;
    const k2200::DataCellTypeParam& cell = buffer->CellParams();
    const auto* f = cell.Member<k2200::FilteredOrbitParams>();
    if (!f) {
        errors.push_back("wrong cell type");
        return false;
    }
    // The order of registration matters: the source index selects the probe in OnSourceStored, so
    // channel must be added before channel2.
    k2200::DataBuffer* first = AddSourceFromModul(m, OrdersCellOf(cell, false), {{0, 0}});
    probes[0].buffer = dynamic_cast<k2200::DataBufferOrda*>(first);
    k2200::DataBuffer* second = probes[0].buffer ? AddSourceFromModul(m, OrdersCellOf(cell, true), {{0, 1}}) : nullptr;
    probes[1].buffer = dynamic_cast<k2200::DataBufferOrda*>(second);
    // The half order (index 0) joins the overall values when the orders start there.
    orderZero = f->orders.halfOrder;
    // The line arrays end at index 10, so a maxOrder of 20 is cut to 10, while 5 stays 5.
    highestOrder = std::min<uint32_t>(f->orders.maxOrder, 10);
    readingsWanted = f->avgnum ? f->avgnum : 1;
    return probes[0].buffer && probes[1].buffer;
}

void DataProcessorFOrbit::OnSourceStored(size_t index) {
    // A store that comes before AttachToModul has set the probe's buffer is ignored.
    if (index >= 2 || !probes[index].buffer) return;
    Probe& p = probes[index];
    p.amplitude = p.buffer->orderAmplitude;
    p.phase = p.buffer->orderPhase;
    p.largest = p.buffer->scaleMaximum;
}

bool DataProcessorFOrbit::ProcessSources() {
    MergeSourceHeaders();
    // Held until the record is stored, so a reader that locks the buffer never sees one probe's
    // new lines beside the other's old ones.
    std::lock_guard<std::recursive_mutex> guard(buffer->Mutex());
    forbitBuffer->amplitude1 = probes[0].amplitude;
    forbitBuffer->phase1 = probes[0].phase;
    forbitBuffer->amplitude2 = probes[1].amplitude;
    forbitBuffer->phase2 = probes[1].phase;
    forbitBuffer->scaleMaximum = std::max(probes[0].largest, probes[1].largest);
    header.valueCount = k2200::DataBufferFOrbit::kOrders;
    const bool complete = header.avgCount == readingsWanted;
    StoreReading(complete, false);
    return complete;
}

void DataProcessorFOrbit::StoreValues() {
    if (values.empty()) return;
    // Root of the summed squares: amplitudes 3 and 4 at indices 1 and 2, the rest zero, give 5.
    // With orderZero set, 12 at index 0 makes it 13. One invalid line within the range invalidates
    // that probe's whole result.
    auto overall = [&](const Orders& a) {
        double sum = 0.0;
        for (uint32_t k = orderZero ? 0 : 1; k <= highestOrder && k < a.size(); ++k) {
            if (k2200::is_invalid_value(a[k])) return k2200::invalid_value();
            sum += a[k] * a[k];
        }
        return std::sqrt(sum);
    };
    values[0] = {overall(probes[0].amplitude), overall(probes[1].amplitude)};
}

} // namespace SignalAnalysis
