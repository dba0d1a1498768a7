#include "system/utils/MeasStatusSummary.h"

#include "core/records/MeasHeader.h"
#include "core/texts/ErrorSection.h"

namespace utils {
namespace {

using namespace k2200;

// "text 1, 3" with the channels counted from 1.
std::string with_channels(const std::string& text, const std::vector<uint8_t>& channels) {
    std::string out = text + " ";
    for (size_t i = 0; i < channels.size(); ++i) {
        if (i) out += ", ";
        out += std::to_string(channels[i] + 1);
    }
    return out;
}

} // namespace

void MeasStatusSummary::Add(uint32_t channelStatus, uint8_t channel) {
    status |= channelStatus;
    if (channelStatus & MS_ICP_BITS) icpChannels.push_back(channel);
    if (channelStatus & MS_OVERLOAD_BITS) overloadChannels.push_back(channel);
}

std::string MeasStatusSummary::GetText() const {
    const auto& t = texts::Error;
    if (status & MS_STREAM_ERROR) return t.Stream;
    if (status & MS_END_OF_RECORD) return t.EndOfRec;
    if (status & MS_ICP_BITS) return with_channels(t.Icp, icpChannels);
    if (status & MS_OVERLOAD_BITS) return with_channels(t.Overload, overloadChannels);
    struct Rule { MeasStatus bit; const std::string& text; };
    const Rule rules[] = {
        {MS_LOW_SPEED, t.LoSpeed},
        {MS_HIGH_SPEED, t.HiSpeed},
        {MS_UNSTABLE_LINE_FREQ, t.UnstableLineFreq},
        {MS_UNSTABLE_AMPLITUDE, t.UnstableAmplitude},
        {MS_UNSTABLE_PHASE, t.UnstablePhase},
        {MS_UNSTABLE_SPEED, t.UnstableSpeed},
        {MS_LINE_FREQ_ERROR, t.LineFreqError},
    };
    for (const auto& r : rules)
        if (status & r.bit) return r.text;
    return {};
}

} // namespace utils
