/*
 * Collects sample pairs of two channels into blocks and hands each full block to Evaluate.
 * SetupCollection prepares the trigger, the ring and the block for the same pair count. Between
 * readings ProcessBlock fills the ring; during a reading it waits for the trigger and then fills
 * the block.
 */
#include "processing/processors/DataProcessorTwoChannel.h"

#include "core/buffers/DataBuffer.h"
#include "core/cells/DataCellTypeParam.h"
#include "processing/chain/SignalStream.h"

namespace SignalAnalysis {

void DataProcessorTwoChannel::FreeBuffers() {
    ring.Free();
    block.Free();
}

int32_t DataProcessorTwoChannel::TriggerPercent() const { return sourceSlot ? sourceSlot->TriggerPercent() : 0; }

bool DataProcessorTwoChannel::FreeRunning() const {
    // A condition linked to the buffer also selects free run, whatever the module's own setting
    // is.
    return (blockFormat && blockFormat->FreeRun()) || (buffer && buffer->HasCondition());
}

bool DataProcessorTwoChannel::RequestPairs(float f1, float f2) {
    cursor = nullptr;
    cursor = RequestChannelStreams(true, f1, f2);
    return cursor != nullptr;
}

void DataProcessorTwoChannel::SetupCollection(uint32_t n, uint32_t overlapPercent) {
    const int32_t percent = TriggerPercent();
    header.triggerOffset = PretrigOffset(percent, n);
    trigger.Init(FreeRunning(), percent, n);
    ring.Init(PretrigSamples(percent, n), 0);
    block.Init(n, overlapPercent);
}

void DataProcessorTwoChannel::ProcessBlock() {
    if (errorReading || !cursor || !cursor->HasSample()) return;
    const double x = cursor->Sample();
    const double y = cursor->Sample2();
    if (finished) {
        ring.Append(x, y);
        return;
    }
    if (trigger.IsOpen()) {
        // Once the gate is open, pairs go straight to the block. Until then the ring must be full
        // before the trigger is even asked, so a trigger that comes too early is not used.
        block.Append(x, y);
    } else if (!ring.full || !trigger.Update(cursor->Mark())) {
        ring.Append(x, y);
        return;
    } else {
        // The pairs from before the trigger must enter the block ahead of the current pair, or the
        // time order would break.
        if (ring.enabled) {
            block.TakeRing(ring);
            ring.Restart();
        }
        block.Append(x, y);
    }
    if (block.full) Evaluate();
}

void DataProcessorTwoChannel::AfterEvaluation(bool complete) {
    if (complete) {
        if (onlineCell) onlineCell->SaveReading();
        ResetReading();
        return;
    }
    Retrigger();
    block.KeepOverlap();
}

} // namespace SignalAnalysis
