#pragma once
// The source of kind 3: synthesises the blocks a measurement board would
// deliver from nine generator trees (four AC, four DC, the tacho), read from
// the generator file that the slot names in the generator folder at every
// StartTransfer. The tacho tree's level crossings become tacho bits; each DC
// tree gives one value per block.
#include <array>
#include <string>

#include "engine/generators/Generator.h"
#include "engine/sources/SyntheticSource.h"
#include "processing/triggers/LevelTrigger.h"

class SignalSourceGenerator : public SyntheticSource {
public:
    // Device error of a generator file that is not named or cannot be loaded.
    static constexpr int32_t kErrorGeneratorFile = 10;

    SignalSourceGenerator();
    ~SignalSourceGenerator() override;

    std::string GetKind() const override { return "GENERATOR"; }
    // The framing, and the tacho trigger from the slot's tacho record.
    bool Setup() override;
    bool StartTransfer(uint32_t skipBlocks) override;

    // Replaces the nine trees from a generator file ("AC1".."AC4", "DC1".."DC4",
    // "TACHO"); throws utils::UtilsError.
    void LoadGenerators(const std::string& path);
    void SaveGenerators(const std::string& path) const;

    // Fills one frame; public for tests and benchmarks that drive it directly.
    bool ReadBlock(uint8_t* block, uint32_t length) override;
    // Restarts the frame head and starts the trees at the settings' rate (DC
    // trees once per block).
    void StartGenerators();

    std::array<GeneratorPtr, 4> ac;
    std::array<GeneratorPtr, 4> dc;
    GeneratorPtr tacho;

private:
    SignalAnalysis::LevelTrigger trigger_;
};
