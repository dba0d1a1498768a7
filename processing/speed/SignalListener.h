#pragma once
// The listener interfaces through which a module's board data decoder feeds
// the signal-driven speed sources, and the view of the signal-source settings
// that it hands them when it is set up for a run (the decoder's own copy of
// the settings implements it).
//
// Init is called on the device's measurement-loop thread before any data;
// the data operations on the module's data-processing thread, for every
// decoded frame (DC) or complete block (AC, tacho), before the module
// processes that block; Reset when the device gives up on its data after an
// error.
#include <cstdint>

namespace k2200 {
struct Sensor;
struct ChannelSettings;
struct TachoSettings;
}

namespace SignalAnalysis {

class SourceSettingsView {
public:
    virtual ~SourceSettingsView() = default;
    // Samples per second of the source.
    virtual double GetFs() const = 0;
    // The sensor of AC channel 0 ... 3.
    virtual const k2200::Sensor& GetSensor(int channel) const = 0;
    // The record of DC channel 0 ... 3.
    virtual const k2200::ChannelSettings& GetDcChannel(int channel) const = 0;
    virtual const k2200::TachoSettings& GetTacho() const = 0;
};

class SignalListener {
public:
    virtual ~SignalListener() = default;
    virtual void Init(const SourceSettingsView& settings) = 0;
    virtual void Reset() = 0;
};

// A module channel's samples, block by block, in the sensor's unit.
class AcSignalListener : public SignalListener {
public:
    explicit AcSignalListener(int32_t channel) : channel_(channel) {}
    virtual void OnSignal(const double* samples, unsigned count) = 0;
    int32_t Channel() const { return channel_; }

protected:
    int32_t channel_;
};

// A module channel's DC value, frame by frame.
class DcSignalListener : public SignalListener {
public:
    explicit DcSignalListener(int32_t channel) : channel_(channel) {}
    virtual void OnValue(double value) = 0;
    int32_t Channel() const { return channel_; }

protected:
    int32_t channel_;
};

// The decoder's tacho speeds (Hz) and pulse flags, block by block.
class TachoSignalListener : public SignalListener {
public:
    void Init(const SourceSettingsView&) override {}
    virtual void OnSpeeds(const double* speeds, const uint8_t* flags, unsigned count) = 0;
};

} // namespace SignalAnalysis
