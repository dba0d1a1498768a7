/*
 * Runs two inner overall-value processors on the sub-buffers of one ultrasound buffer and combines
 * their results. Each block is passed to both, and Evaluate runs once both have finished. It
 * converts the first value to decibels, stores the second as it is, and merges the status bits of
 * both. Afterwards it resets and restarts the inner processors, handing on the trigger state.
 */
#include "processing/processors/DataProcessorUltrasound.h"

#include <cmath>

#include "core/buffers/TrendBuffers.h"
#include "processing/processors/DataProcessorWideband.h"

namespace SignalAnalysis {

// An overall-value processor whose trigger the ultrasound processor opens.
class UltrasoundInner : public DataProcessorWideband {
public:
    void TakeTriggerFired() { trigger.Latch(true); }
    void Reset() { ResetReading(); }
};

DataProcessorUltrasound::DataProcessorUltrasound() = default;
DataProcessorUltrasound::~DataProcessorUltrasound() = default;

DataProcessor* DataProcessorUltrasound::Inner(int i) const { return i >= 0 && i < 2 ? inner[i].get() : nullptr; }

double DataProcessorUltrasound::LevelDb(double w) {
    // An invalid input is returned unchanged. For valid ones, 0.001 gives 0 dB, 0.002 gives about
    // 6.02 dB and 0.01 gives 20 dB.
    if (!k2200::is_valid_value(w)) return w;
    if (!(w > 0)) return k2200::invalid_value();
    return 20.0 * std::log10(w / 0.001);
}

bool DataProcessorUltrasound::Prepare(k2200::DataBuffer* buf, int* errorCode, Errors& errors, Errors* warnings) {
    ultrasoundBuffer = BufferAs<k2200::DataBufferUltrasound>(buf, errors);
    if (!ultrasoundBuffer) return false;
    // Both inner processors are made anew on each call, and a missing sub-buffer or a failed Init
    // of either one fails the whole preparation.
    for (int i = 0; i < 2; ++i) {
        inner[i] = std::make_unique<UltrasoundInner>();
        k2200::DataBuffer* sub = ultrasoundBuffer->GetSubBuffer(i);
        if (!sub || !inner[i]->Init(sub, 0, errorCode, errors, warnings, naming)) return false;
    }
    return true;
}

bool DataProcessorUltrasound::BeginMeasuring(int flag) {
    for (auto& p : inner) {
        // An inner processor without its stream would never end a reading.
        if (!p || !p->Start(blockFormat, flag)) return false;
        p->CheckStart(nullptr);
    }
    // With no block format the trigger is set to free run; there is no pre-trigger part.
    trigger.Init(blockFormat ? blockFormat->FreeRun() : true, 0, 0);
    finished = true;
    newReading = false;
    return true;
}

void DataProcessorUltrasound::ResetReading() {
    trigger.Reset();
    for (auto& p : inner)
        if (p) p->Reset();
}

void DataProcessorUltrasound::StoreValues() {
    if (values.size() < 2 || !ultrasoundBuffer) return;
    values[0] = {ultrasoundBuffer->level1, 0.0};
    values[1] = {ultrasoundBuffer->level2, 0.0};
}

void DataProcessorUltrasound::ProcessBlock() {
    if (!inner[0] || !inner[1]) return;
    inner[0]->ProcessBlock();
    // Both processors see every block, whichever finishes first. If only one has a reading,
    // Evaluate waits for a later block.
    const bool firstDone = inner[0]->HasFinishedReading();
    inner[1]->ProcessBlock();
    if (!inner[1]->HasFinishedReading()) return;
    if (firstDone) Evaluate();
}

void DataProcessorUltrasound::AfterBlock() {
    // The inner processors finish their block before the base class finishes this one.
    for (auto& p : inner)
        if (p) p->AfterBlock();
    DataProcessor::AfterBlock();
}

void DataProcessorUltrasound::Evaluate() {
    ApplyChannelFlags();
    double w1 = 0.0, w2 = 0.0;
    auto* first = static_cast<k2200::DataBufferStatic*>(ultrasoundBuffer->GetSubBuffer(0));
    auto* second = static_cast<k2200::DataBufferStatic*>(ultrasoundBuffer->GetSubBuffer(1));
    {
        // The sub-buffers are locked one after the other and released before the outer buffer is
        // locked, so this method never holds two of these locks itself. The speed comes from the
        // first alone.
        std::lock_guard<std::recursive_mutex> guard(first->Mutex());
        header.speed = first->CurrentHeader().speed;
        header.status |= first->CurrentHeader().status;
        w1 = first->value;
    }
    {
        std::lock_guard<std::recursive_mutex> guard(second->Mutex());
        header.status |= second->CurrentHeader().status;
        w2 = second->value;
    }
    newReading = finished = true;
    {
        std::lock_guard<std::recursive_mutex> guard(buffer->Mutex());
        ultrasoundBuffer->level1 = LevelDb(w1);
        ultrasoundBuffer->level2 = w2;
        header.avgCount = 1;
        StoreReading(true, true);
    }
    if (onlineCell) onlineCell->SaveReading();
    trigger.Latch(true);
    // The state is read before ResetReading, because that resets this trigger as well as the inner
    // processors.
    const bool fired = trigger.IsOpen();
    ResetReading();
    for (auto& p : inner) {
        // The trigger is passed on after the inner reset, which would otherwise come after the
        // latch, and before CheckStart.
        if (fired) p->TakeTriggerFired();
        p->CheckStart(modul);
    }
}

} // namespace SignalAnalysis
