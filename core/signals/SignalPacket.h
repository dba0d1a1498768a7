#pragma once
// One channel of a signal view: its samples and their characteristics.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/signals/SignalCharacteristics.h"

namespace k2200 {

class SignalPacket {
public:
    // Attaches the characteristics (the default object when none is given).
    explicit SignalPacket(int32_t channel, SignalCharacteristicsPtr characteristics = nullptr);
    ~SignalPacket();
    SignalPacket(const SignalPacket&) = delete;
    SignalPacket& operator=(const SignalPacket&) = delete;

    static std::shared_ptr<SignalPacket> Make(int32_t channel, SignalCharacteristicsPtr characteristics = nullptr);
    // The process-wide empty packet (channel 0, no samples) shown for channels
    // that do not exist; read-only.
    static const std::shared_ptr<const SignalPacket>& Empty();

    int32_t Channel() const { return channel_; }
    const std::vector<double>& Samples() const { return samples_; }
    std::vector<double>& Samples() { return samples_; }
    const SignalCharacteristicsPtr& Characteristics() const { return characteristics_; }
    // Attaches the characteristics (the default object when none is given).
    void SetCharacteristics(SignalCharacteristicsPtr characteristics);

    void Invalidate() const { characteristics_->Invalidate(); }
    void ResetHeld() const { characteristics_->ResetHeld(); }

private:
    int32_t channel_;
    std::vector<double> samples_;
    SignalCharacteristicsPtr characteristics_;
};

using SignalPacketPtr = std::shared_ptr<SignalPacket>;

} // namespace k2200
