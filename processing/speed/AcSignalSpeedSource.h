#pragma once
// The speed from an AC channel that carries a once-per-revolution signal:
// the block is low-passed at 1000 Hz (when a design exists), a rising
// crossing of 0 with a hysteresis of half the block's peak fires a pulse, and
// the tacho processing turns the pulses into a speed per sample.
#include <cstdint>
#include <memory>
#include <vector>

#include "processing/filters/IirFilter.h"
#include "processing/speed/SignalListener.h"
#include "processing/speed/SpeedSource.h"
#include "processing/tacho/TachoProcessor.h"
#include "processing/triggers/LevelTrigger.h"

namespace SignalAnalysis {

class AcSignalSpeedSource : public SignalSpeedSource, public AcSignalListener {
public:
    // A module channel outside 0 ... 3 throws utils::UtilsError.
    explicit AcSignalSpeedSource(int32_t channel);

    // The low-pass (none when no design fits the rate), the level of 1 mV of
    // sensor output as the smallest hysteresis, the trigger and the tacho
    // processing; the current hysteresis stays.
    void Init(const SourceSettingsView& settings) override;
    // Speeds and pulse flags emptied; filter, trigger and level keep their state.
    void Reset() override;
    void OnSignal(const double* samples, unsigned count) override;

    double Level() const { return level_; }
    double MinLevel() const { return minLevel_; }
    bool HasFilter() const { return filter_ != nullptr; }

private:
    double minLevel_ = 0.0;
    double level_;
    std::unique_ptr<IirFilter> filter_;
    LevelTrigger trigger_;
    TachoProcessor tacho_;
    std::vector<double> filtered_;
};

} // namespace SignalAnalysis
