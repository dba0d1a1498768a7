#pragma once
// The speed from a DC channel of a measurement board: (value - offset) x
// factor, the factor turning the channel's unit per sensitivity into Hz.
#include <cstdint>

#include "processing/speed/SignalListener.h"
#include "processing/speed/SpeedSource.h"

namespace SignalAnalysis {

class DcSpeedSource : public ValueSpeedSource, public DcSignalListener {
public:
    // A module channel outside 0 ... 3 throws utils::UtilsError.
    explicit DcSpeedSource(int32_t channel);

    // The channel's sensitivity, offset and unit; a unit that does not
    // convert to Hz is logged and taken as Hz. The lowest tacho speed
    // becomes the minimum. A sensitivity of 0, or a factor or offset that is
    // not finite, gives no speed at all (logged here, once) rather than an
    // infinite one.
    void Init(const SourceSettingsView& settings) override;
    void Reset() override;
    void OnValue(double value) override;

    double Factor() const { return factor_; }
    double Offset() const { return offset_; }

private:
    double factor_ = 1.0;
    double offset_ = 0.0;
    bool usable_ = true;
};

} // namespace SignalAnalysis
