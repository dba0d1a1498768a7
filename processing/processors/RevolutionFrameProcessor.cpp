/*
 * Turns the cursor's sample stream into readings that span whole shaft revolutions.
 * BeginRevolutions must succeed first, and it leaves the processor finished, so samples are
 * ignored until that flag is cleared. ProcessBlock then handles at most one sample per call and
 * lets the gate decide whether it enters the frame. Complete scales the frame, hands it to
 * StoreFrame and empties it for the next capture.
 */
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
    gate.wanted = ClampedRevolutions(cell);
    gate.waitLimit = PerMinimumSpeed(cell.GetFs());
    trigger.Init(blockFormat->FreeRun(), 0, 0);
    gate.Restart();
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
    using Step = RevolutionGate::Step;
    // With wanted = 2, marks at samples 0, 100 and 200 give a record of 201 samples, because the
    // closing mark's sample is appended before Complete.
    switch (gate.Next(trigger, mark, frame.position > 0)) {
        case Step::Wait: return;
        case Step::WaitedLong: StoreStatusReadingWithSpeed(k2200::MS_LOW_SPEED); return;
        case Step::AddAndEnd:
            frame.Append(x, mark, y);
            Complete();
            return;
        case Step::Add: frame.Append(x, mark, y); break;
        case Step::Skip: break;
    }
    // Tested after the switch, so a record whose closing mark lands in the frame's last slot still
    // completes instead of ending here.
    if (frame.full) {
        // The wanted marks did not come within the frame.
        frame.Restart();
        gate.counted = 0;
        header.valueCount = 0;
        StoreStatusReadingWithSpeed(trigger.IsFreeRunning() ? k2200::MS_LOW_SPEED : k2200::MS_NO_TRIGGER);
    }
}

void RevolutionFrameProcessor::Complete() {
    gate.counted = 0;
    ApplyChannelFlags();
    // A full frame counts by its capacity, a partly filled one by its position.
    const uint32_t n = frame.full ? frame.capacity : frame.position;
    header.valueCount = n;
    const double c1 = acGains.empty() ? 1.0 : acGains[0];
    for (uint32_t i = 0; i < n; ++i) frame.samples[i] *= c1;
    if (twoChannels) {
        const double c2 = acGains.size() > 1 ? acGains[1] : 1.0;
        for (uint32_t i = 0; i < n; ++i) frame.samples2[i] *= c2;
    }
    header.avgCount = 1;
    // Either flag makes ProcessBlock return early, so no sample enters the next frame until both
    // are cleared.
    newReading = finished = true;
    StoreFrame(n);
    if (onlineCell) onlineCell->SaveReading();
    ResetReading();
}

} // namespace SignalAnalysis
