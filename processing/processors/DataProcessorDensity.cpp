/*
 * Runs a complete inner processor and sorts the value of each of its readings into a histogram.
 * Prepare creates the inner processor, AttachToModul attaches it to the same module, and
 * ProcessBlock drives it and calls Collect when it has a reading. Collect adds the value, stores
 * an interim record and restarts the inner processor until the density reading is finished. The
 * histogram is then written out if wanted, saved and cleared.
 */
#include "processing/processors/DataProcessorDensity.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

#include "core/buffers/ResultBuffers.h"
#include "core/buffers/TrendBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/files/Paths.h"
#include "core/log/Logger.h"
#include "core/numeric/LogHistogram.h"
#include "settings/paths/AppPaths.h"
#include "settings/store/ModuleSettings.h"

namespace SignalAnalysis {

DataProcessorDensity::DataProcessorDensity(DataProcessorFactory* f) : factory(f) {}

DataProcessorDensity::~DataProcessorDensity() {
    // The base must not reach the inner processor once it is gone.
    dependents.clear();
}

bool DataProcessorDensity::Prepare(k2200::DataBuffer* buf, int* errorCode, Errors& errors, Errors*) {
    densityBuffer = BufferAs<k2200::DataBufferDensity>(buf, errors);
    if (!densityBuffer) return false;
    // The list holds plain pointers, so it is emptied before the inner processor they point to is
    // destroyed.
    dependents.clear();
    inner.reset();
    // The source buffer is rebuilt before it is fetched, since the inner processor is created for
    // exactly this buffer.
    densityBuffer->RebuildSourceBuffer();
    k2200::DataBuffer* source = densityBuffer->GetSourceBuffer();
    if (factory && source) inner = factory->Create(source, errors, naming);
    if (!inner) {
        if (errorCode) *errorCode = 2;
        errors.push_back("no processor for the density's measurement");
        return false;
    }
    const k2200::DataCellTypeParam& cell = buf->CellParams();
    k2200::LogHistogram& h = densityBuffer->histogram;
    k2200::DensityInterval interval = k2200::DensityInterval::Octave;
    h.base = cell.GetDensityInterval(interval) ? uint32_t(interval) : k2200::LogHistogram::kDefaultBase;
    uint32_t divisions = k2200::LogHistogram::kDefaultClassesPerBase;
    cell.GetBandsPerInterval(divisions);
    h.classesPerBase = divisions;
    // The base and the classes per base are set before clearing, so the histogram starts empty
    // with its new division.
    h.Clear();
    recordDuration = int64_t(cell.GetDensityDuration100ns());
    dependents = {inner.get()};
    return true;
}

bool DataProcessorDensity::AttachToModul(HwModul* m, int* errorCode, Errors& errors, int flag) {
    return inner && inner->Attach(m, errorCode, errors, flag);
}

bool DataProcessorDensity::BeginMeasuring(int) {
    if (!blockFormat) return false;
    trigger.Init(blockFormat->FreeRun(), 0, 0);
    collected = false;
    finished = true;
    return true;
}

// Drops the classes gathered so far and stops the inner processor, so whatever needs the histogram
// must have used it before.
void DataProcessorDensity::ResetReading() {
    if (densityBuffer) densityBuffer->histogram.Clear();
    collected = false;
    if (inner) inner->Stop();
}

void DataProcessorDensity::ProcessBlock() {
    if (!inner) return;
    inner->ProcessBlock();
    if (!finished && inner->HasFinishedReading() && !collected) Collect();
}

// Requires a running density reading and a finished inner one, both tested by ProcessBlock. A
// reading with a nonzero status adds nothing to the histogram.
void DataProcessorDensity::Collect() {
    k2200::DataBuffer* source = inner->GetBuffer();
    const uint32_t status = source->CurrentHeader().status;
    if (status != 0) {
        // The inner reading's status is the density's; the next inner reading
        // starts (a repeated status is stored once).
        StoreStatusReading(status);
        // Cleared only after the status has been read and stored; the inner processor may start
        // again after that.
        source->Clear();
        if (!finished) {
            inner->GetStarter()->UpdateMayStart();
            inner->CheckStart(modul);
        }
        return;
    }
    // The value of a single-value reading, else the first of its array.
    double v = 0.0;
    if (const auto* single = dynamic_cast<const k2200::DataBufferStatic*>(source))
        v = single->value;
    else if (const double* data = source->GetData())
        v = data[0];
    {
        std::lock_guard<std::recursive_mutex> guard(buffer->Mutex());
        k2200::LogHistogramClassifier(densityBuffer->histogram).Add(v);
    }
    source->Clear();
    collected = true;
    trigger.Reset();
    header.avgCount += 1;
    UpdateRecordTime();
    ApplyChannelFlags();
    // Read after the record time is updated, not before: finished was still false when
    // ProcessBlock made this call.
    const bool done = finished;
    {
        std::lock_guard<std::recursive_mutex> guard(buffer->Mutex());
        StoreReading(done, true);
    }
    if (!done) {
        // The next inner reading starts at once.
        collected = false;
        inner->GetStarter()->UpdateMayStart();
        inner->CheckStart(modul);
        return;
    }
    // The file and the saved reading both come before ResetReading, which empties the histogram.
    if (::ModuleSettings::Global().log.logDensity) WriteCsv(AppPaths::ProgramDir());
    if (onlineCell) onlineCell->SaveReading();
    ResetReading();
}

// Writes one file per item, such as density12.csv for item 12, and replaces the one from the
// reading before. The stream is tested twice: a file that did not open is skipped, and an error
// while writing is logged as well.
bool DataProcessorDensity::WriteCsv(const std::string& folder) const {
    if (!densityBuffer) return false;
    const std::string path = k2200::path_join(folder, "density" + std::to_string(densityBuffer->ItemId()) + ".csv");
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) {
        // Locking here is also possible for a caller that already holds the buffer's lock, as the
        // mutex is recursive.
        std::lock_guard<std::recursive_mutex> guard(buffer->Mutex());
        densityBuffer->WriteTextStatistics(out);
    }
    if (out) return true;
    k2200::app_log().Logf(0, "density: cannot write %s", path.c_str());
    return false;
}

} // namespace SignalAnalysis
