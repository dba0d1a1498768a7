#include "core/signals/SignalPacket.h"

namespace k2200 {

SignalPacket::SignalPacket(int32_t channel, SignalCharacteristicsPtr characteristics) : channel_(channel) {
    SetCharacteristics(std::move(characteristics));
}

SignalPacket::~SignalPacket() {
    // The characteristics may outlive this packet (a reader still holds them):
    // they must not keep pointing at its samples.
    characteristics_->ReleaseOwner(this);
}

std::shared_ptr<SignalPacket> SignalPacket::Make(int32_t channel, SignalCharacteristicsPtr characteristics) {
    return std::make_shared<SignalPacket>(channel, std::move(characteristics));
}

const std::shared_ptr<const SignalPacket>& SignalPacket::Empty() {
    static const std::shared_ptr<const SignalPacket> empty = std::make_shared<SignalPacket>(0);
    return empty;
}

void SignalPacket::SetCharacteristics(SignalCharacteristicsPtr characteristics) {
    if (!characteristics) characteristics = default_signal_characteristics();
    if (characteristics_ && characteristics_ != characteristics) characteristics_->ReleaseOwner(this);
    characteristics_ = std::move(characteristics);
    characteristics_->SetOwner(this);
}

} // namespace k2200
