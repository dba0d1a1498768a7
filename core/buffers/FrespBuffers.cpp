/*
 * Connects the generic data buffer to FrespViews, which holds the record and its derived views.
 * Reading goes in a fixed order: seek to the entry, set units and axes, read the lines, then size
 * the time views and spectra from the line count. Display settings come from the cell's graph and
 * are passed on with the units of sensors 0 and 1.
 */
#include "core/buffers/FrespBuffers.h"

#include "core/buffers/ReadingMath.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/cells/GraphSettings.h"
#include "core/signals/SignalView.h"

namespace k2200 {

DataBufferFresp::DataBufferFresp(FrespViews::Form form) : views_(form) { valueKind = 0; }

std::vector<std::shared_ptr<SignalView>> DataBufferFresp::Shared(const std::vector<SignalView*>& views) const {
    // The views live as long as the buffer: the shared pointers do not own them.
    std::vector<std::shared_ptr<SignalView>> out;
    // An empty owner gives a use count of 0, so dropping the last copy deletes nothing, and a
    // pointer kept after the buffer is gone dangles.
    for (SignalView* v : views) out.push_back(std::shared_ptr<SignalView>(std::shared_ptr<void>(), v));
    return out;
}

void DataBufferFresp::GetSignalViews(std::vector<std::shared_ptr<SignalView>>& out) const {
    out = Shared(views_.SignalViews());
}

void DataBufferFresp::GetShownViews(std::vector<std::shared_ptr<SignalView>>& out) const {
    out = Shared(views_.ShownViews(DisplayOf().mode));
}

FrespViews::Display DataBufferFresp::DisplayOf() const {
    const GraphSettings& g = item.Cell().graph;
    FrespViews::Display d;
    d.mode = g.freqRespView();
    d.scale = int32_t(g.yAxisKind());
    d.detection = int32_t(g.detectType());
    d.resultForm = g.frfFormat();
    return d;
}

// Saturated: a count whose lines cannot fit a record never fits an entry.
uint32_t DataBufferFresp::GetRecordBytes(uint32_t count) const { return saturate_bytes(uint64_t{24} * count); }

// Returns 24 bytes per value, or 0 when a write fails.
uint32_t DataBufferFresp::WriteData(Stream& stream) { return views_.Write(stream, ValueCount()); }

bool DataBufferFresp::ReadRecord(uint32_t index) {
    const RecordIndexEntry* e = EntryAt(index);
    if (!e || !File().Seek(e->dataPosition)) {
        views_.Clear();
        hasData = false;
        return false;
    }
    // The phase convention comes from the entry being read, so it is set again for each record.
    SetupViews(e->header.IsPhaseAgainstRotation());
    // No Clear is needed on this path, since Read empties the views itself when it fails.
    if (!views_.Read(File(), e->header.valueCount)) {
        hasData = false;
        return false;
    }
    views_.ResetSignalViews();
    return true;
}

void DataBufferFresp::ToOldArray(DataBufferOld& a) const { views_.ToOldArray(a, ValueCount()); }

void DataBufferFresp::FromOldArray(const DataBufferOld& a) {
    uint32_t n = 0;
    // n is set only when the array is a DataBufferOldFresp; for another kind the header keeps its
    // count.
    if (views_.FromOldArray(a, n)) header.valueCount = n;
}

void DataBufferFresp::CopyIndexWindow(const DataBuffer* other) {
    DataBuffer::CopyIndexWindow(other);
    const auto* o = dynamic_cast<const DataBufferFresp*>(other);
    // The second window is copied only between frequency-response buffers whose cells have the
    // same type.
    if (o && o->CellParams().type == CellParams().type) secondWindow = o->secondWindow;
}

void DataBufferFresp::SetupViews(bool phaseAgainstRotation) {
    const DataCellTypeParam& p = CurrentParams();
    views_.Setup(GetSensor(0).unit, GetSensor(1).unit, p.GetFrequencyShift(), p.GetAbscissaStep(),
                 p.GetSamplePeriod(), phaseAgainstRotation);
}

void DataBufferFresp::ApplyDisplaySettings(const GraphPropertiesGlobals& globals) {
    views_.ApplyDisplay(DisplayOf(), GetSensor(0).unit, GetSensor(1).unit, &globals);
}

} // namespace k2200
