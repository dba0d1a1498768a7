#pragma once
// The capture of a waveform over a whole number of shaft revolutions, shared
// by the speed-controlled time and orbit processors: the frame starts at a
// revolution mark and is complete at the wanted count of further marks. A
// mark that does not come within the wait limit, or a frame that runs full
// before the wanted revolutions, gives a status reading (low speed in free
// run, no trigger when triggered) and the capture starts again.
#include <cstdint>

#include "processing/processors/CursorProcessor.h"
#include "processing/processors/DataProcessor.h"
#include "processing/processors/MarkedFrame.h"
#include "processing/processors/RevolutionGate.h"

namespace SignalAnalysis {

struct StreamRequest;

class RevolutionFrameProcessor : public CursorProcessor {
public:
    void ProcessBlock() override;
    void FreeBuffers() override { frame.Free(); }
    bool IsFinished() const override { return finished; }
    int GetValueCount() const override { return 1; }

    const MarkedFrame& Frame() const { return frame; }
    uint32_t RevolutionsWanted() const { return gate.wanted; }
    uint32_t TriggerWaitLimit() const { return gate.waitLimit; }

protected:
    explicit RevolutionFrameProcessor(bool twoChannels) : twoChannels(twoChannels) {}
    // The stream (two for the orbit), the frame of dataLength samples, the
    // wanted revolutions, the wait limit and the free-running gate. False
    // without a stream or without room for a sample.
    bool BeginRevolutions();
    void ResetReading() override;
    // Writes the completed frame (position values) into the buffer and
    // stores it, under the buffer lock.
    virtual void StoreFrame(uint32_t count) = 0;
    // The common end: counters, channel flags, the final store, the online
    // cell, the next capture.
    void Complete();

    const bool twoChannels;
    MarkedFrame frame;
    RevolutionGate gate;
};

} // namespace SignalAnalysis
