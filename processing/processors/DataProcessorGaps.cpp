/*
 * Reads two DC gap values from the module and places the shaft centre from them. BeginMeasuring
 * checks the channels and prepares the averagers and the converter; ProcessBlock then acts once
 * per DC update, using the trigger as a gate that it closes again after each value. Gaps, centre
 * and reading are written together under the buffer's mutex. A complete reading is saved through
 * the online cell, if there is one, before the averagers are reset.
 */
#include "processing/processors/DataProcessorGaps.h"

#include "core/buffers/TrendBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/records/MeasHeader.h"
#include "core/sensors/ChannelSettings.h"
#include "core/sensors/SensorHelpers.h"

namespace SignalAnalysis {

bool DataProcessorGaps::Prepare(k2200::DataBuffer* buf, int*, Errors& errors, Errors*) {
    gapsBuffer = BufferAs<k2200::DataBufferGaps>(buf, errors);
    return gapsBuffer != nullptr;
}

void DataProcessorGaps::FreeBuffers() {
    converter.Release();
    averager1.Init(0, 1u, BlockAverager::Linear, false);
    averager2.Init(0, 1u, BlockAverager::Linear, false);
}

bool DataProcessorGaps::BeginMeasuring(int) {
    FreeBuffers();
    newReading = false;
    finished = true;
    // Two channels with a gain and an offset each are required, because ProcessBlock indexes 0 and
    // 1 without checking the gains and offsets again.
    if (!buffer || !gapsBuffer || !modul || dcChannels.size() < 2 || dcGains.size() < 2 || dcOffsets.size() < 2)
        return false;
    const uint32_t* avg = buffer->CellParams().GetAvgNum();
    const unsigned count = avg && *avg ? *avg : 1;
    averager1.Init(1, count, BlockAverager::Linear, false);
    averager2.Init(1, count, BlockAverager::Linear, false);
    // Both gaps come from the module's DC values.
    if (!modul->GetDcChannel(dcChannels[0]) || !modul->GetDcChannel(dcChannels[1])) return false;
    const double a1 = buffer->GetChannelRecord(0).angle;
    const double a2 = buffer->GetChannelRecord(1).angle;
    // Unusable angles do not stop the measurement: the gaps are still read, and just the centre is
    // marked as having no value.
    positionDefined = k2200::is_valid_angle(a1) && k2200::is_valid_angle(a2) && converter.SetAngles(a1, a2);
    // Each new DC value opens the gate once.
    trigger.Init(false, 0, 0);
    return true;
}

void DataProcessorGaps::ResetReading() {
    trigger.Reset();
    averager1.Reset();
    averager2.Reset();
}

void DataProcessorGaps::StoreValues() {
    if (!values.empty() && gapsBuffer) values[0] = {gapsBuffer->gap1, gapsBuffer->gap2};
}

void DataProcessorGaps::ProcessBlock() {
    if (errorReading || finished || newReading || !modul || !gapsBuffer || dcChannels.size() < 2) return;
    if (modul->GetDcTrigger()) trigger.Latch(true);
    if (!trigger.IsOpen()) return;
    // Set before the work starts, this makes further calls return at the top until the flag is
    // cleared elsewhere.
    newReading = true;
    ApplyChannelFlags();
    bool complete = false;
    {
        std::lock_guard<std::recursive_mutex> guard(buffer->Mutex());
        k2200::DataBufferGaps& b = *gapsBuffer;
        // Gain first, then offset: a raw value of 10 with gain 0.5 and offset -1 gives 4.
        b.gap1 = modul->GetDcValue(dcChannels[0]) * dcGains[0] + dcOffsets[0];
        b.gap2 = modul->GetDcValue(dcChannels[1]) * dcGains[1] + dcOffsets[1];
        averager1.AddLinear(&b.gap1);
        averager2.AddLinear(&b.gap2);
        header.avgCount = averager1.Folded();
        // Both averagers receive one value per pass, so the first speaks for both. With a count of
        // 4, the fourth update completes the reading.
        complete = averager1.GetMode() != BlockAverager::Exponential && averager1.Folded() >= averager1.Count();
        if (positionDefined) {
            converter.ConvertPoint(b.gap1, b.gap2, b.centreX, b.centreY);
        } else {
            // Probes on one line (equal, or 180 degrees apart) give no frame to place
            // the shaft in.
            k2200::set_invalid_value(b.centreX);
            k2200::set_invalid_value(b.centreY);
        }
        StoreReading(complete, true);
    }
    if (complete) {
        if (onlineCell) onlineCell->SaveReading();
        ResetReading();
    } else {
        // The next value waits for the next DC update.
        trigger.Reset();
    }
}

} // namespace SignalAnalysis
