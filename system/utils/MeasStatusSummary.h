#pragma once
// The measurement status of several channels in one line of text, for the
// balancer's measurement window.
#include <cstdint>
#include <string>
#include <vector>


namespace utils {

class MeasStatusSummary {
public:
    uint32_t status = 0;                    // OR of every status added
    std::vector<uint8_t> icpChannels;       // 0-based, in the order added
    std::vector<uint8_t> overloadChannels;  // 0-based, in the order added

    // ORs the status in and lists the channel under ICP error and/or overload.
    void Add(uint32_t channelStatus, uint8_t channel);
    // The text of the most important condition; empty when there is none.
    std::string GetText() const;
};

} // namespace utils
