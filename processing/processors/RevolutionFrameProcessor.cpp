#include "processing/processors/RevolutionFrameProcessor.h"

#include "core/buffers/DataBuffer.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/log/Logger.h"
#include "processing/chain/SignalStream.h"

namespace SignalAnalysis {

bool RevolutionFrameProcessor::BeginRevolutions() {
    FreeBuffers();
    if (!buffer || !blockFormat || acChannels.size() < (twoChannels ? 2u : 1u)) return false;
    if (dataLength == 0) {
        k2200::app_log().Logf(0, "no samples for the revolutions of item %u", buffer->ItemId());
        return false;
    }
    const k2200::DataCellTypeParam& cell = buffer->CellParams();
    cursor = RequestCellStreams(twoChannels);
    if (!cursor) return false;
    frame.Init(dataLength, twoChannels);
    revolutionsWanted = ClampedRevolutions(cell);
    triggerWaitLimit = PerMinimumSpeed(cell.GetFs());
    trigger.Init(blockFormat->FreeRun(), 0, 0);
    revolutionsCounted = 0;
    triggerWait = 0;
    finished = true;
    return true;
}

void RevolutionFrameProcessor::ResetReading() {
    trigger.Reset();
    frame.Restart();
}

void RevolutionFrameProcessor::ProcessBlock() {
    if (errorReading || newReading || finished || !cursor || !cursor->HasSample()) return;
    const double x = cursor->Sample();
    const double y = twoChannels ? cursor->Sample2() : 0.0;
    const uint8_t mark = cursor->Mark();
    if (trigger.IsOpen()) {
        if (frame.position > 0) {
            frame.Append(x, mark, y);
            if (mark == 1 && ++revolutionsCounted >= revolutionsWanted) {
                Complete();
                return;
            }
        } else if (mark == 1) {
            revolutionsCounted = 0;
            triggerWait = 0;
            frame.Append(x, mark, y);
        } else {
            if (++triggerWait > triggerWaitLimit) {
                triggerWait = 0;
                StoreStatusReadingWithSpeed(k2200::MS_LOW_SPEED);
            }
            return;
        }
    } else if (trigger.Update(mark)) {
        revolutionsCounted = 0;
        triggerWait = 0;
        if (mark == 1) frame.Append(x, mark, y);
    }
    if (frame.full) {
        // The wanted marks did not come within the frame.
        frame.Restart();
        revolutionsCounted = 0;
        header.valueCount = 0;
        StoreStatusReadingWithSpeed(trigger.IsFreeRunning() ? k2200::MS_LOW_SPEED : k2200::MS_NO_TRIGGER);
    }
}

void RevolutionFrameProcessor::Complete() {
    revolutionsCounted = 0;
    ApplyChannelFlags();
    const uint32_t n = frame.full ? frame.capacity : frame.position;
    header.valueCount = n;
    const double c1 = acGains.empty() ? 1.0 : acGains[0];
    for (uint32_t i = 0; i < n; ++i) frame.samples[i] *= c1;
    if (twoChannels) {
        const double c2 = acGains.size() > 1 ? acGains[1] : 1.0;
        for (uint32_t i = 0; i < n; ++i) frame.samples2[i] *= c2;
    }
    header.avgCount = 1;
    newReading = finished = true;
    StoreFrame(n);
    if (onlineCell) onlineCell->SaveReading();
    ResetReading();
}

} // namespace SignalAnalysis
