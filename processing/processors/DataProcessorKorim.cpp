/*
 * Rates a machine from three readings that the module takes for it: two overall values and a
 * spectrum. AttachToModul requests these sources; each time one is stored, OnSourceStored copies
 * its numbers into members, and ProcessSources later works from those copies and not from the
 * source buffers. It measures the spectrum's power at the running speed, turns the parts into
 * amplitudes and levels, and stores the record in the Korim buffer.
 */
#include "processing/processors/DataProcessorKorim.h"

#include <algorithm>
#include <cmath>

#include "core/buffers/LineBuffers.h"
#include "core/buffers/ResultBuffers.h"
#include "core/buffers/TrendBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/limits/Severity.h"
#include "processing/lines/KorimBands.h"

namespace SignalAnalysis {

bool DataProcessorKorim::Prepare(k2200::DataBuffer* buf, int*, Errors& errors, Errors*) {
    korimBuffer = BufferAs<k2200::DataBufferKorim>(buf, errors);
    return korimBuffer != nullptr;
}

DataProcessor* DataProcessorKorim::GetSpectrumProcessor() const {
    return modul && spectrumBuffer ? modul->GetProcessorOf(spectrumBuffer) : nullptr;
}

// The sub-buffers are brought up to date first, because their cell parameters are what the module
// is asked for. Without the first value or the spectrum the set-up fails; the second value may be
// missing.
bool DataProcessorKorim::AttachToModul(HwModul* m, int*, Errors&, int) {
    if (!korimBuffer) return false;
    korimBuffer->SyncSubBuffers();
    k2200::DataBuffer* subFirst = korimBuffer->GetSubBuffer(k2200::DataBufferKorim::Velocity);
    k2200::DataBuffer* subSecond = korimBuffer->GetSubBuffer(k2200::DataBufferKorim::Acceleration);
    k2200::DataBuffer* subSpectrum = korimBuffer->GetSubBuffer(k2200::DataBufferKorim::Spectrum);
    if (!subFirst || !subSecond || !subSpectrum) return false;
    enbw = subSpectrum->CellParams().GetWindowEnbw();
    // Written as a negated test so that NaN also falls back to 1.
    if (!(enbw > 0)) enbw = 1.0;
    firstLineFrequency = subSpectrum->CellParams().GetFrequencyShift();
    lineSpacing = subSpectrum->GetLineSpacing();

    // The index is the number of sources before the call, which is the place of a source appended
    // by it. OnSourceStored tells the sources apart by this index; when the module gives no
    // buffer, the index keeps its old value.
    auto add = [&](k2200::DataBuffer* sub, const MergePairs& pairs, size_t& index) -> k2200::DataBuffer* {
        const size_t before = SourceCount();
        k2200::DataBuffer* b = AddSourceFromModul(m, sub->CellParams(), pairs);
        if (b) index = before;
        return b;
    };
    firstBuffer = add(subFirst, {}, firstIndex);
    // OnSourceStored uses static_cast on these pointers, so a buffer of another type has to be
    // dropped here.
    if (firstBuffer && !dynamic_cast<k2200::DataBufferStatic*>(firstBuffer)) firstBuffer = nullptr;
    secondBuffer = add(subSecond, {}, secondIndex);
    if (secondBuffer && !dynamic_cast<k2200::DataBufferStatic*>(secondBuffer)) secondBuffer = nullptr;
    spectrumBuffer = add(subSpectrum, {{0, 0}}, spectrumIndex);
    if (spectrumBuffer && !dynamic_cast<k2200::DataBufferSpec*>(spectrumBuffer)) spectrumBuffer = nullptr;
    return firstBuffer && spectrumBuffer;
}

void DataProcessorKorim::OnSourceStored(size_t index) {
    // Inside the dependency's store, its buffer locked.
    if (index == firstIndex && firstBuffer) {
        auto* s = static_cast<k2200::DataBufferStatic*>(firstBuffer);
        firstHasData = s->hasData;
        firstValue = s->value;
        const k2200::MeasHeader& h = s->CurrentHeader();
        firstWord32 = h.faultWord32;
        firstWord36 = h.faultWord36;
        firstByte40 = h.faultByte40;
    } else if (index == secondIndex && secondBuffer) {
        auto* s = static_cast<k2200::DataBufferStatic*>(secondBuffer);
        secondHasData = s->hasData;
        secondValue = s->value;
    } else if (index == spectrumIndex && spectrumBuffer) {
        auto* s = static_cast<k2200::DataBufferSpec*>(spectrumBuffer);
        // The flag also needs a line array, so ProcessSources never measures bands on an empty
        // pointer from a source without lines.
        spectrumHasData = s->hasData && s->Spectrum();
        const uint32_t n = s->ValueCount();
        if (spectrumHasData)
            lines.assign(s->Spectrum(), s->Spectrum() + n);
        else
            lines.clear();
        if (spectrumHasData) ShowSpectrum(*s);
    }
}

// The module measures the spectrum in a buffer of its own; the Korim buffer's
// spectrum sub-buffer, which the screens draw, gets each reading of it.
void DataProcessorKorim::ShowSpectrum(const k2200::DataBufferSpec& source) {
    auto* shown = korimBuffer ? dynamic_cast<k2200::DataBufferSpec*>(
                                    korimBuffer->GetSubBuffer(k2200::DataBufferKorim::Spectrum))
                              : nullptr;
    // When the module measures straight into the shown buffer there is nothing to copy.
    if (!shown || shown == &source) return;
    // Taken while the source's buffer is still locked by its store. Code that locks the same two
    // buffers in the opposite order could deadlock.
    std::lock_guard<std::recursive_mutex> guard(shown->Mutex());
    const uint32_t n = source.ValueCount();
    if (n == 0 || !source.Spectrum()) return;
    // Allocates again only when the line count changes, so repeated readings of the same length
    // reuse the memory.
    if (shown->Allocated() < n || shown->LineCount() != n) shown->Allocate(n);
    std::copy_n(source.Spectrum(), n, shown->Spectrum());
    shown->StoreRecord(source.CurrentHeader(), true, false);
}

bool DataProcessorKorim::ProcessSources() {
    finished = true;
    MergeSourceHeaders();
    k2200::KorimLevels& lv = result.levels;
    // Starts from a fresh record, so no part of the previous reading survives when a source has no
    // data.
    lv = k2200::KorimLevels{};
    // The nine bytes after the level record stay 0.
    result.extra = 0.0;
    result.flag = 0;

    if (firstHasData) {
        lv.valueB = firstValue;
        header.faultWord32 = firstWord32;
        header.faultWord36 = firstWord36;
        header.faultByte40 = firstByte40;
    } else {
        lv.valueB = 0.0;
        header.faultWord32 = 0;
    }

    KorimPowers p;
    if (spectrumHasData) {
        const double f = header.speed;
        // Below 1 Hz no bands are measured: the powers keep their initial values and the reading
        // is marked as low speed.
        if (f >= 1.0) {
            const KorimBands bands(int32_t(lines.size()), 0, enbw, firstLineFrequency, lineSpacing);
            p = bands.Measure(lines.data(), f);
        } else {
            header.status |= k2200::MS_LOW_SPEED;
        }
    }
    // The parts as amplitudes, none above the first value.
    k2200::store_fault_amplitudes(p.first, p.second, p.harmonics, p.total, lv);
    // The second source is optional; without it this value is 0 and the rating still runs.
    lv.valueA = secondHasData ? secondValue : 0.0;

    const k2200::DataCellTypeParam& cell = buffer->CellParams();
    // Both multipliers stay 1 for a cell that holds other parameters.
    double factor1 = 1.0, factor2 = 1.0;
    if (const auto* k = std::get_if<k2200::KorimParams>(&cell.params)) {
        factor1 = k->vellimitsmultiplier;
        factor2 = k->acclimitsmultiplier;
    }
    // The speed is held in Hz and passed per minute: 25 Hz goes in as 1500.
    k2200::update_korim_levels(lv, header.speed * 60.0, factor1, factor2);

    ApplyChannelFlags();
    {
        // Record and reading are stored under one lock, so a reader that holds it can't see the
        // new record with the old reading.
        std::lock_guard<std::recursive_mutex> guard(buffer->Mutex());
        korimBuffer->resultRecord = result;
        header.avgCount = 1;
        StoreReading(true, true);
    }
    ResetReading();
    return true;
}

void DataProcessorKorim::StoreValues() {
    if (values.size() < 6) return;
    const k2200::KorimLevels& lv = result.levels;
    // The second source's value comes first, then the first source's, then the four parts.
    values[0] = {lv.valueA, 0.0};
    values[1] = {lv.valueB, 0.0};
    values[2] = {lv.comp1, 0.0};
    values[3] = {lv.comp2, 0.0};
    values[4] = {lv.comp3, 0.0};
    values[5] = {lv.comp4, 0.0};
}

} // namespace SignalAnalysis
