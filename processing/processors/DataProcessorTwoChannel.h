#pragma once
// The base of the processors that take synchronised sample pairs of two
// channels through one cursor and evaluate blocks of N pairs (the full
// spectrum of two probes, the frequency response between an input and an
// output): the ring of pairs before the trigger, the trigger gate and the
// reading block with its overlap. The types supply the evaluation of a full
// block.
#include "processing/processors/CursorProcessor.h"
#include "processing/processors/DataProcessor.h"
#include "processing/processors/TwoChannelCollector.h"

namespace SignalAnalysis {

struct StreamRequest;

class DataProcessorTwoChannel : public CursorProcessor {
public:
    void ProcessBlock() override;
    void FreeBuffers() override;
    // Complete, and the ring before the trigger is full again, so that a new
    // reading can start at once.
    bool IsFinished() const override { return finished && ring.full; }
    uint32_t GetProcessedCount() const override { return block.position; }

    const TwoChannelCollector& Block() const { return block; }
    const TwoChannelCollector& Ring() const { return ring; }

protected:
    // Evaluates the full reading block (its pairs in time order from index 0).
    virtual void Evaluate() = 0;
    // The two-channel stream of the first two AC channels with the cell's
    // band; false without one.
    bool RequestPairs(float f1, float f2);
    // Trigger gate, ring and block for readings of n pairs with the cell's
    // overlap; the trigger offset goes to the header.
    void SetupCollection(uint32_t n, uint32_t overlapPercent);
    // After an evaluation: a complete reading is handed to the online cell and
    // reset; otherwise the gate re-arms when the module repeats readings and
    // the block keeps its overlap.
    void AfterEvaluation(bool complete);
    // The module's trigger setting in per cent.
    int32_t TriggerPercent() const;
    // Free run of the module, or a condition linked to the buffer.
    bool FreeRunning() const;

    TwoChannelCollector ring;
    TwoChannelCollector block;
};

} // namespace SignalAnalysis
