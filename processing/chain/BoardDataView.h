#pragma once
// What the processing chain, its filter banks and its trigger pools read of a
// module's board data path for the block just decoded: the block geometry,
// the two gain factors of the source settings, the per-sample flag bytes, the
// speed trace, the four channels' samples and the DC values. The board data
// path of the devices implements it, so the processing library never links
// the engine; tests and benchmarks fill it from plain arrays.
//
// The arrays stay at their addresses from one block to the next while the
// chain is set up (the banks and pools keep the pointers).
#include <cstdint>

namespace SignalAnalysis {

class BoardDataView {
public:
    virtual ~BoardDataView() = default;

    virtual int32_t SamplesPerBlock() const = 0;
    virtual int32_t SamplingFrequency() const = 0;
    // The source settings' rate scale and the factor stored after it (both
    // 1.0 by default): they multiply the gains of the single- and of the
    // double-integrating high-pass stages.
    virtual float RateScale() const = 0;
    virtual float SecondRateFactor() const = 0;

    // One byte per sample of the block each: the trigger marks (1 = trigger),
    // the raw tacho input bits and the accepted tacho pulses.
    virtual const uint8_t* TriggerBytes() const = 0;
    virtual const uint8_t* RawTachoBits() const = 0;
    virtual const uint8_t* TachoPulses() const = 0;
    // The tacho speed per sample of the block, Hz.
    virtual const double* SpeedTrace() const = 0;
    // The block of AC channel 0 ... 3, in the sensor's unit.
    virtual const double* ChannelSamples(int channel) const = 0;
    // One DC value per channel (four).
    virtual const double* DcValues() const = 0;
};

} // namespace SignalAnalysis
