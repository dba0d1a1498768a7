#pragma once
// The speed from the board's tacho input: the decoder's speeds and pulse
// flags of each block, published as they come.
#include "processing/speed/SignalListener.h"
#include "processing/speed/SpeedSource.h"

namespace SignalAnalysis {

class TachoSpeedSource : public SignalSpeedSource, public TachoSignalListener {
public:
    void Reset() override;
    void OnSpeeds(const double* speeds, const uint8_t* flags, unsigned count) override;
};

} // namespace SignalAnalysis
