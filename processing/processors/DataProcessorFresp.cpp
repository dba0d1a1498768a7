/*
 * Estimates the response between two channels from blocks of n sample pairs. BeginMeasuring sizes
 * the blocks and the estimator from the cell, the base class collects the pairs, and Evaluate
 * folds a block into the estimator and reads the running result back into the buffer's arrays.
 * Evaluate works under the buffer's mutex from the window update to StoreReading, so a reader that
 * takes the same mutex sees arrays from one block. The cell's average count decides when the
 * reading is complete.
 */
#include "processing/processors/DataProcessorFresp.h"

#include <algorithm>

#include "core/buffers/FrespBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/numeric/SamplingTables.h"
#include "settings/store/InstrumentGlobals.h"

namespace SignalAnalysis {

namespace {
// The buffer's arrays by their view operations.
enum : int {
    // These numbers are the keys Evaluate hands to ResizeData to get each array, so they must
    // match the ones the buffer knows.
    kReal = 60, kImag = 61, kCoherence = 62, kMagnitude = 63, kPhase = 64,
    kInputTime = 65, kOutputTime = 66, kInputSpectrum = 67, kOutputSpectrum = 68
};
} // namespace

DataProcessorFresp::DataProcessorFresp() = default;
DataProcessorFresp::~DataProcessorFresp() = default;

bool DataProcessorFresp::Prepare(k2200::DataBuffer* buf, int*, Errors& errors, Errors*) {
    frespBuffer = BufferAs<k2200::DataBufferFresp>(buf, errors);
    return frespBuffer != nullptr;
}

void DataProcessorFresp::FreeBuffers() {
    DataProcessorTwoChannel::FreeBuffers();
    // An estimator without averages holds nothing.
    estimator.Init(nullptr, 0, 0, nullptr, nullptr, 0.0, 0);
}

bool DataProcessorFresp::BeginMeasuring(int) {
    FreeBuffers();
    if (!buffer || !frespBuffer) return false;
    const k2200::DataCellTypeParam& cell = buffer->CellParams();
    float fmax = 0.0f;
    cell.GetFmax(fmax);
    if (!RequestPairs(0.0f, fmax)) return false;

    // The block length is the sample count of the line count's range step
    // (400 lines: 1024 pairs; 401 lines: 2048).
    int32_t lines = 0;
    cell.GetLines(lines);
    uint32_t step = 0;
    // n is cleared first, so a failed lookup, whose return value is not tested, is caught by the n
    // < 2 check below.
    n = 0;
    k2200::next_range_step(std::max(lines, 0), step, n);
    m = dataLength;
    if (n < 2 || m == 0) return false;

    uint8_t overlap = 0;
    if (!(sourceSlot && sourceSlot->TriggerKind() >= 3)) cell.GetOverlap(overlap);
    SetupCollection(n, overlap);
    const uint32_t* avg = cell.GetAvgNum();
    // A missing or zero average count becomes 1, so that a reading completes with its first block.
    averages = avg && *avg ? *avg : 1;
    // H1 applies when the cell names no form. Evaluate's switch agrees: 1 is H2, 2 is H3, 3 is
    // PAS, and anything else falls to H1.
    k2200::FrespResult result = k2200::FrespResult::H1;
    cell.GetFrespResult(result);
    form = int32_t(result);
    const k2200::SpecWindowSettings* input = cell.GetWindow();
    const k2200::SpecWindowSettings* output = cell.GetSecondWindow();
    if (!estimator.Init(&averages, int(n), int(m), input, output, cell.GetSamplePeriod(), header.triggerOffset))
        return false;
    finished = true;
    return true;
}

void DataProcessorFresp::ResetReading() {
    trigger.Reset();
    block.Restart();
    ring.Restart();
    estimator.Reset();
}

void DataProcessorFresp::Evaluate() {
    ApplyChannelFlags();
    bool complete = false;
    {
        std::lock_guard<std::recursive_mutex> guard(buffer->Mutex());
        // A changed window has to take effect before Add, because the block is weighted as it is
        // folded into the sums.
        estimator.UpdateWindows();
        estimator.Add(block.first.get(), block.second.get());
        double* re = frespBuffer->ResizeData(kReal, m);
        double* im = frespBuffer->ResizeData(kImag, m);
        double* coherence = frespBuffer->ResizeData(kCoherence, m);
        double* magnitude = frespBuffer->ResizeData(kMagnitude, m);
        double* phase = frespBuffer->ResizeData(kPhase, m);
        // The two time blocks are n samples long, while the frequency arrays have m lines.
        double* inputTime = frespBuffer->ResizeData(kInputTime, n);
        double* outputTime = frespBuffer->ResizeData(kOutputTime, n);
        double* inputSpectrum = frespBuffer->ResizeData(kInputSpectrum, m);
        // PAS has no output spectrum of its own: its magnitude is the output.
        double* outputSpectrum = frespBuffer->ResizeData(kOutputSpectrum, m);
        unsigned count = 0;
        if (re && im && coherence && magnitude && phase) {
            switch (form) {
            case 1: count = estimator.FrfH2(re, im, coherence, magnitude, phase); break;
            case 2: count = estimator.FrfH3(re, im, coherence, magnitude, phase); break;
            case 3: count = estimator.FrfPas(re, im, coherence, magnitude, phase); break;
            default: count = estimator.FrfH1(re, im, coherence, magnitude, phase); break;
            }
        } else {
            // If one of the five response arrays is unavailable, no response is computed, but the
            // count still advances the header and lets the reading complete.
            count = estimator.Reading();
        }
        if (inputTime) std::copy_n(block.first.get(), n, inputTime);
        if (outputTime) std::copy_n(block.second.get(), n, outputTime);
        if (inputSpectrum) estimator.ExcitationSpectrum(inputSpectrum);
        if (outputSpectrum) estimator.ResponseSpectrum(outputSpectrum);
        header.avgCount = count;
        header.valueCount = m;
        // The forms return how many blocks have been folded so far: with 10 averages, the tenth
        // block completes the reading.
        complete = count >= averages;
        const double limit = ::InstrumentGlobals::Global().minimalCoherence;
        // A limit of 0 or less turns the blanking off. With a limit of 0.5, a line with coherence
        // 0.4 loses its magnitude, phase, real and imaginary parts, while the coherence itself
        // stays so that the reason remains visible. The estimator's sums are untouched, so a line
        // can return when its coherence recovers.
        if (limit > 0 && re && im && coherence && magnitude && phase) {
            const uint32_t k = std::min(header.valueCount, m);
            for (uint32_t i = 0; i < k; ++i)
                if (coherence[i] < limit) magnitude[i] = phase[i] = re[i] = im[i] = 0.0;
        }
        StoreReading(complete, true);
    }
    // Follow-up work starts after the lock's scope has ended, so the buffer's mutex is no longer
    // held by this method.
    AfterEvaluation(complete);
}

} // namespace SignalAnalysis
