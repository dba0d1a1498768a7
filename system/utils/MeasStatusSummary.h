#pragma once
// The measurement status of several channels in one line of text, for the
// balancer's measurement window.
#include <cstdint>
#include <string>
#include <vector>

#include "core/texts/TrText.h"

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

// The texts of the status bits used here; the "Error" text section registers
// them under these names as keys.
namespace status_text {
extern k2200::TrText Stream;
extern k2200::TrText EndOfRec;
extern k2200::TrText Icp;
extern k2200::TrText Overload;
extern k2200::TrText LoSpeed;
extern k2200::TrText HiSpeed;
extern k2200::TrText UnstableLineFreq;
extern k2200::TrText UnstableAmplitude;
extern k2200::TrText UnstablePhase;
extern k2200::TrText UnstableSpeed;
extern k2200::TrText LineFreqError;
} // namespace status_text

} // namespace utils
