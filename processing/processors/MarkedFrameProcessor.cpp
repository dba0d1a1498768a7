#include "processing/processors/MarkedFrameProcessor.h"

#include "processing/chain/SignalStream.h"

namespace SignalAnalysis {

void MarkedFrameProcessor::InitFrames(double fs, bool twoChannels) {
    triggerWaitLimit = PerMinimumSpeed(fs);
    frame.Init(dataLength, twoChannels);
    const int32_t percent = sourceSlot ? sourceSlot->TriggerPercent() : 0;
    trigger.Init(blockFormat->FreeRun(), percent, dataLength);
    ring.Init(PretrigSamples(percent, dataLength), twoChannels);
    header.triggerOffset = PretrigOffset(percent, dataLength);
    triggerWait = 0;
}

void MarkedFrameProcessor::RestartFrames() {
    trigger.Reset();
    ring.Restart();
    frame.Restart();
}

bool MarkedFrameProcessor::Feed(double x, uint8_t mark, double y, bool averaging) {
    if (finished) {
        ring.Append(x, mark, y);
        return false;
    }
    if (trigger.IsOpen()) {
        if (averaging && trigger.IsFreeRunning() && frame.position == 0 && !frame.full) {
            if (mark != 1) {
                if (++triggerWait > triggerWaitLimit) {
                    triggerWait = 0;
                    StoreStatusReadingWithSpeed(k2200::MS_LOW_SPEED);
                }
                return false;
            }
            triggerWait = 0;
        }
        frame.Append(x, mark, y);
    } else if (ring.full && trigger.Update(mark)) {
        triggerWait = 0;
        ring.CopyRingTo(frame);
        ring.Restart();
        frame.Append(x, mark, y);
    } else {
        ring.Append(x, mark, y);
        return false;
    }
    return frame.full;
}

void MarkedFrameProcessor::NextFrame() {
    if (RestartIfFinished()) return;
    Retrigger();
    frame.Restart();
}

} // namespace SignalAnalysis
