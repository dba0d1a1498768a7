#include "system/utils/MeasStatusSummary.h"

namespace utils {

namespace status_text {
k2200::TrText Stream("Stream error");
k2200::TrText EndOfRec("End of Record");
k2200::TrText Icp("ICP error");
k2200::TrText Overload("overload");
k2200::TrText LoSpeed("Low speed");
k2200::TrText HiSpeed("High speed");
k2200::TrText UnstableLineFreq("Unstable line frequency");
k2200::TrText UnstableAmplitude("Unstable amplitude");
k2200::TrText UnstablePhase("Unstable phase");
k2200::TrText UnstableSpeed("Unstable speed");
k2200::TrText LineFreqError("Line frequency error");
} // namespace status_text

namespace {

// Bits of the measurement status word.
constexpr uint32_t kIcpBits = 0x0400002C;       // ICP error on channels 1-4
constexpr uint32_t kOverloadBits = 0x02000013;  // overload on channels 1-4
constexpr uint32_t kLowSpeed = 1u << 7;
constexpr uint32_t kHighSpeed = 1u << 8;
constexpr uint32_t kUnstableAmplitude = 1u << 9;
constexpr uint32_t kUnstablePhase = 1u << 10;
constexpr uint32_t kUnstableSpeed = 1u << 11;
constexpr uint32_t kLineFreqError = 1u << 12;
constexpr uint32_t kUnstableLineFreq = 1u << 14;
constexpr uint32_t kStreamError = 1u << 15;
constexpr uint32_t kEndOfRecord = 1u << 16;

// "text 1, 3" with the channels counted from 1.
std::string with_channels(const k2200::TrText& text, const std::vector<uint8_t>& channels) {
    std::string out = text.Get() + " ";
    for (size_t i = 0; i < channels.size(); ++i) {
        if (i) out += ", ";
        out += std::to_string(channels[i] + 1);
    }
    return out;
}

} // namespace

void MeasStatusSummary::Add(uint32_t channelStatus, uint8_t channel) {
    status |= channelStatus;
    if (channelStatus & kIcpBits) icpChannels.push_back(channel);
    if (channelStatus & kOverloadBits) overloadChannels.push_back(channel);
}

std::string MeasStatusSummary::GetText() const {
    if (status & kStreamError) return status_text::Stream.Get();
    if (status & kEndOfRecord) return status_text::EndOfRec.Get();
    if (status & kIcpBits) return with_channels(status_text::Icp, icpChannels);
    if (status & kOverloadBits) return with_channels(status_text::Overload, overloadChannels);
    struct Rule { uint32_t bit; const k2200::TrText& text; };
    const Rule rules[] = {
        {kLowSpeed, status_text::LoSpeed},
        {kHighSpeed, status_text::HiSpeed},
        {kUnstableLineFreq, status_text::UnstableLineFreq},
        {kUnstableAmplitude, status_text::UnstableAmplitude},
        {kUnstablePhase, status_text::UnstablePhase},
        {kUnstableSpeed, status_text::UnstableSpeed},
        {kLineFreqError, status_text::LineFreqError},
    };
    for (const auto& r : rules)
        if (status & r.bit) return r.text.Get();
    return {};
}

} // namespace utils
