#pragma once
// The frame path of the waveform processors (one channel or a pair): the
// samples before the trigger wait in a ring, the frame fills from the trigger
// on, and while frames are averaged in free run each frame after the first
// starts on a mark.
#include "processing/processors/CursorProcessor.h"
#include "processing/processors/DataProcessor.h"
#include "processing/processors/MarkedFrame.h"

namespace SignalAnalysis {

class MarkedFrameProcessor : public CursorProcessor {
public:
    bool IsFinished() const override { return finished && ring.full; }
    uint32_t GetProcessedCount() const override { return frame.position; }
    int GetValueCount() const override { return 1; }
    const MarkedFrame& Frame() const { return frame; }

protected:
    // A frame of dataLength, the trigger and a ring of the slot's pretrigger
    // share of it; the wait for a mark is bounded by the minimum speed at fs.
    void InitFrames(double fs, bool twoChannels);
    // The trigger, the ring and the frame from the start.
    void RestartFrames();
    // One sample (pair) into the ring or the frame; true when the frame is
    // full. averaging: frames are being averaged (two or more).
    bool Feed(double x, uint8_t mark, double y, bool averaging);
    // Feed over the leading samples of run that neither fill the frame nor
    // fire the trigger nor end a wait for a mark; how many it took. y is the
    // run's second sample with twoChannels, else 0.
    int32_t FeedRun(const SampleRun& run, bool twoChannels, bool averaging);
    // After a full frame is stored: a finished reading is saved and reading
    // starts again, else the next frame starts (the trigger re-armed when the
    // block format retriggers).
    void NextFrame();

    MarkedFrame ring;
    MarkedFrame frame;
    uint32_t triggerWait = 0;
    uint32_t triggerWaitLimit = 0;
};

} // namespace SignalAnalysis
