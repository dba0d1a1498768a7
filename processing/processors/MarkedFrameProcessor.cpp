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

int32_t MarkedFrameProcessor::FeedRun(const SampleRun& run, bool twoChannels, bool averaging) {
    int32_t i = 0;
    auto y = [&](int32_t at) { return twoChannels ? run.Sample2(at) : 0.0; };
    if (finished) {
        for (; i < run.count; ++i) ring.Append(run.Sample(i), run.Mark(i), y(i));
        return i;
    }
    if (!trigger.IsOpen()) {
        for (; i < run.count; ++i) {
            const uint8_t mark = run.Mark(i);
            if (ring.full && trigger.WouldOpen(mark)) break;
            if (ring.full) trigger.Update(mark);
            ring.Append(run.Sample(i), mark, y(i));
        }
        return i;
    }
    const bool waits = averaging && trigger.IsFreeRunning();
    for (; i < run.count; ++i) {
        const uint8_t mark = run.Mark(i);
        if (waits && frame.position == 0 && !frame.full) {
            if (mark != 1) {
                if (triggerWait + 1 > triggerWaitLimit) break;
                ++triggerWait;
                continue;
            }
            if (!frame.TakesOneMore()) break;
            triggerWait = 0;
        }
        if (!frame.TakesOneMore()) break;
        frame.Append(run.Sample(i), mark, y(i));
    }
    return i;
}

void MarkedFrameProcessor::NextFrame() {
    if (RestartIfFinished()) return;
    Retrigger();
    frame.Restart();
}

} // namespace SignalAnalysis
