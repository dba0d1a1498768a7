#include "processing/processors/DataProcessorSpec.h"

#include <algorithm>
#include <cmath>

#include "core/buffers/LineBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/numeric/FftWindowSettings.h"
#include "core/numeric/SamplingTables.h"
#include "core/records/MeasHeader.h"
#include "processing/chain/SignalStream.h"
#include "processing/speed/SpeedSource.h"
#include "settings/store/InstrumentGlobals.h"

namespace SignalAnalysis {

DataProcessorSpec::DataProcessorSpec() = default;
DataProcessorSpec::~DataProcessorSpec() = default;

bool DataProcessorSpec::Prepare(k2200::DataBuffer* buf, int*, Errors& errors, Errors*) {
    specBuffer = dynamic_cast<k2200::DataBufferSpec*>(buf);
    if (!specBuffer) {
        errors.push_back("wrong buffer type");
        return false;
    }
    view = std::make_unique<DataBufferView>(*specBuffer);
    return true;
}

void DataProcessorSpec::FreeBuffers() {
    ring.Init(0);
    frame.Init(0);
    windowed.clear();
    packed.clear();
    power.clear();
    phase.clear();
}

bool DataProcessorSpec::BeginMeasuring(int) {
    FreeBuffers();
    if (!buffer || !blockFormat || acChannels.empty()) return false;
    const k2200::DataCellTypeParam& cell = buffer->CellParams();
    const int32_t percent = sourceSlot ? sourceSlot->TriggerPercent() : 0;
    header.triggerOffset = PretrigOffset(percent, dataLength);
    header.spectrumValue = cell.GetFrequencyShift();
    const double c = acGains.empty() ? 1.0 : acGains[0];
    acScale = std::fabs(c) * 1.414213562373095;
    dcScale = std::fabs(c);
    minBlocks = header.avgCount + 1;
    const uint32_t* avg = cell.GetAvgNum();
    const int count = avg ? int(*avg) : 1;

    StreamRequest request;
    request.channel = acChannels[0];
    request.fs = cell.GetFs();
    float f = 0.0f;
    if (cell.GetFmin(f)) request.f1 = f;
    request.f2 = cell.GetFmax(f) && f > 0 ? f : float(request.fs);
    request.integration = integrations.empty() ? 0 : integrations[0];
    if (cell.IsDemod()) {
        request.envelope = true;
        request.envFs = cell.GetFs();
        request.envF2 = float(request.envFs);
    }
    samplePeriod = cell.GetSamplePeriod();
    cursor = blockFormat->RequestStream(request, nullptr);
    if (!cursor) return false;

    // The stored record holds line 0 and the cell's lines (dataLength values);
    // the transform length comes from the cell's line count (400 lines, 1024).
    lines = dataLength;
    int32_t cellLines = 0;
    n = k2200::fs_for_fmax_wide(cell.GetLines(cellLines) && cellLines > 0 ? cellLines : lines);
    // A record of more lines than the transform has bins is refused.
    if (n < 2 || lines > n / 2 + 1) return false;
    windowed.assign(n + 2, 0.0);
    packed.assign(n + 2, 0.0);
    power.assign(n + 2, 0.0);
    phase.assign(n + 2, 0.0);
    // Trigger kinds 3 and up start every frame on a trigger: no overlap.
    uint8_t overlap = 0;
    if (!(sourceSlot && sourceSlot->TriggerKind() >= 3)) cell.GetOverlap(overlap);
    frame.Init(n, overlap);
    if (const k2200::SpecWindowSettings* w = cell.GetWindow())
        window.Set(*w, int(n), samplePeriod, 0);
    else
        window.SetRectangular();
    transform.Prepare(int(n));
    averager = CreateAvgSpec(k2200::to_basic_avg_type(cell.GetAvgType()));
    averager->Init(count, lines);
    phaseAverager.SetResetWhenFull(false);
    phaseAverager.Init(unsigned(std::max(count, 1)), int(lines));
    trigger.Init(blockFormat->FreeRun(), percent, n);
    ring.Init(PretrigSamples(percent, n));
    for (DataProcessorSpecListener* l : listeners) l->OnSpectrumInit(power.data(), lines);
    finished = true;
    return true;
}

void DataProcessorSpec::ResetReading() {
    frame.Restart();
    ring.Restart();
    trigger.Reset();
    if (averager) averager->Reset();
    phaseAverager.Reset();
}

void DataProcessorSpec::StoreValues() {
    if (values.empty()) return;
    values[0] = GetOverallFromSpectrum(power.data(), lines, 0.0);
}

void DataProcessorSpec::Append(double x) {
    frame.Append(x);
    if (frame.full) Transform();
}

void DataProcessorSpec::ProcessBlock() {
    if (errorReading || newReading || !cursor || !cursor->HasSample()) return;
    const double x = cursor->Sample();
    if (finished) {
        ring.Append(x);
        return;
    }
    if (trigger.IsOpen()) {
        Append(x);
        return;
    }
    if (ring.full && trigger.Update(cursor->Mark())) {
        const uint32_t k = std::min(ring.capacity, n);
        if (ring.enabled) {
            for (uint32_t i = 0; i < k; ++i)
                frame.samples[i] = ring.samples[(ring.position + ring.capacity - k + i) % ring.capacity];
            frame.position = k % n;
            frame.full = k >= n;
        }
        ring.Restart();
        Append(x);
        return;
    }
    ring.Append(x);
}

void DataProcessorSpec::Transform() {
    ApplyChannelFlags();
    // The frame in time order: the write position is where its oldest sample is.
    const double* src = frame.samples.get();
    for (uint32_t i = 0; i < n; ++i) windowed[i] = src[(frame.position + i) % n];
    window.ApplyInPlace(windowed.data(), int(n));
    transform.Forward(windowed.data(), packed.data(), int(n));
    for (uint32_t i = 0; i < lines; ++i)
        power[i] = packed[2 * i] * packed[2 * i] + packed[2 * i + 1] * packed[2 * i + 1];
    averager->Add(power.data(), lines);
    header.avgCount = uint32_t(std::max(averager->Folded(), 0));
    const bool complete = averager->Count() <= 1 || averager->Folded() >= averager->Count();
    for (uint32_t i = 0; i < lines; ++i) power[i] = std::sqrt(power[i]) * (i ? acScale : dcScale);
    phaseAverager.AddComplex(packed.data(), phase.data(), int(lines));
    for (DataProcessorSpecListener* l : listeners) l->OnSpectrum();
    {
        std::lock_guard<std::recursive_mutex> guard(buffer->Mutex());
        header.valueCount = lines;
        specBuffer->Allocate(lines);
        std::copy_n(power.data(), lines, specBuffer->Spectrum());
        std::copy_n(phase.data(), lines, specBuffer->Spectrum2());
        StoreReading(complete, true);
    }
    if (finished) {
        if (onlineCell) onlineCell->SaveReading();
        ResetReading();
        return;
    }
    if (blockFormat && blockFormat->Retriggers()) trigger.Reset();
    // Keep the overlap: the newest k samples start the next frame.
    const uint32_t k = frame.overlap;
    if (k > 0 && k < n) {
        std::vector<double>& tmp = windowed;  // free again until the next transform
        for (uint32_t i = 0; i < k; ++i) tmp[i] = src[(frame.position + n - k + i) % n];
        std::copy_n(tmp.data(), k, frame.samples.get());
        frame.position = k;
        frame.full = false;
    } else if (k >= n && n > 0) {
        frame.full = true;
    } else {
        frame.Restart();
    }
}

} // namespace SignalAnalysis
