// Processors that take runs of samples store exactly what they store when the
// module calls them at every step of their stream: the engine's own factory,
// module and processors measure a generator's signal (four channels of tones
// and noise, a tacho) twice, once with runs and once without, and every
// reading of every cell must come out the same, byte for byte: each store's
// record header in the order the stores came, and each cell's data file.
// Free running, and triggered by the tacho with samples kept before the
// trigger or a delay after it.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/buffers/CellWrapper.h"
#include "core/buffers/DataBuffer.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/numeric/FftWindowSettings.h"
#include "core/records/MeasHeader.h"
#include "core/records/ProjectItem.h"
#include "core/sensors/Sensor.h"
#include "core/units/Unit.h"
#include "core/units/UnitTable.h"
#include "engine/devices/HwModul.h"
#include "engine/devices/SourceFactory.h"
#include "engine/generators/SignalSourceGenerator.h"
#include "engine/meas/HwModulAdapter.h"
#include "engine/meas/MeasEngine.h"
#include "settings/instrument/Instrument.h"
#include "settings/instrument/SourceSlot.h"
#include "settings/paths/AppPaths.h"
#include "settings/store/InstrumentGlobals.h"
#include "tests/engine/meas/EngineSet.h"
#include "tests/processing/SettingsScope.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/TempDir.h"

namespace runstest {
namespace {

namespace fs = std::filesystem;
using k2200::DataType;

constexpr plat::FileTime kStart = 133'000'000'000'000'000;

// The generator with a fixed start time: both runs stamp the same times.
class FixedTimeGenerator : public SignalSourceGenerator {
public:
    void GetTimes(plat::FileTime& blockTime, int32_t& blockBias, plat::FileTime& measTime,
                  int32_t& measBias) override {
        blockTime = measTime = kStart;
        blockBias = measBias = 0;
    }
};

class Maker : public SignalSourceMaker {
public:
    std::unique_ptr<SignalSource> Make(SourceSlot&, bool, uint32_t) override {
        return std::make_unique<FixedTimeGenerator>();
    }
};

// Tones on every channel, noise (the uniform kind: the same sequence every
// start) and a tacho of 24.5 Hz.
const char* const kGenerators = R"({
  "AC1": {"type": "sum", "generators": [{"type": "sine", "ampl": 2, "freq": 49},
         {"type": "sine", "ampl": 0.5, "freq": 1234.5}, {"type": "uniform", "ampl": 0.2}]},
  "AC2": {"type": "sum", "generators": [{"type": "sine", "ampl": 1, "freq": 73.5},
         {"type": "square", "ampl": 0.3, "freq": 3000}, {"type": "uniform", "ampl": 0.1}]},
  "AC3": {"type": "sum", "generators": [{"type": "sine", "ampl": 1.5, "freq": 98},
         {"type": "uniform", "ampl": 0.3, "fmin": 500}]},
  "AC4": {"type": "sum", "generators": [{"type": "sine", "ampl": 1, "freq": 24.5},
         {"type": "sine", "ampl": 0.2, "freq": 171.5}, {"type": "uniform", "ampl": 0.05}]},
  "TACHO": {"type": "square", "ampl": 5000, "freq": 24.5}
})";

struct Cell {
    const char* name;
    DataType type;
    uint8_t channel;
    // Adjusts the cell after its type is set.
    void (*adjust)(k2200::DataCellTypeParam&);
};

void none(k2200::DataCellTypeParam&) {}

const Cell kCells[] = {
    {"overall", DataType::Wideband, 0,
     [](k2200::DataCellTypeParam& c) {
         if (int32_t* n = c.GetNumSamples()) *n = 8192;
         if (uint32_t* a = c.GetAvgNum()) *a = 3;
     }},
    {"envelope overall", DataType::DemodWideband, 2, none},
    {"lines", DataType::Spec, 0,
     [](k2200::DataCellTypeParam& c) {
         if (int32_t* lines = c.GetLines()) *lines = 400;
         if (uint32_t* a = c.GetAvgNum()) *a = 4;
         if (uint8_t* o = c.GetOverlap()) *o = 50;
     }},
    {"lines in step with the tacho", DataType::Spec, 3,
     [](k2200::DataCellTypeParam& c) {
         if (int32_t* lines = c.GetLines()) *lines = 200;
         if (uint32_t* a = c.GetAvgNum()) *a = 4;
         const k2200::SpecAveragingTypesEx time = k2200::SpecAveragingTypesEx(3);
         c.SetSpecAvgTypeEx(&time);
     }},
    {"envelope lines", DataType::DemodSpec, 2, none},
    {"waveform", DataType::Time, 1,
     [](k2200::DataCellTypeParam& c) {
         if (int32_t* n = c.GetNumSamples()) *n = 1024;
     }},
    {"envelope waveform", DataType::DemodTime, 2, none},
    {"orbit", DataType::Orbit, 0, none},
    {"order analysis", DataType::OrderAnalyzer, 3, none},
    // Above the module's rate: an interpolated stream, several samples a step.
    {"order analysis to 6400 Hz", DataType::OrderAnalyzer, 3,
     [](k2200::DataCellTypeParam& c) {
         if (float* f = c.GetFmax()) *f = 6400.0f;
     }},
    {"orders", DataType::Orders, 3, none},
    {"octave bands", DataType::OctaveSpectrum, 1, none},
};

std::unique_ptr<k2200::DataBuffer> BufferFor(const Cell& c, uint32_t id) {
    k2200::k2200_item item;
    k2200::make_default_measurement_item(item);
    item.id = id;
    item.Cell().readingsPerStart = 3;
    k2200::DataCellTypeParam& cell = item.Cell().typeParam;
    cell.SetType(c.type, 0, true);
    if (uint8_t* ch = cell.GetChannel()) *ch = c.channel;
    // The order analysis resamples at a set shaft speed of the tacho's.
    const double speed = 24.5;
    cell.SetFrequency(&speed);
    c.adjust(cell);
    auto buffer = k2200::create_buffer_by_type(int32_t(cell.type), int32_t(cell.sourcetype), &cell);
    if (buffer) buffer->SetItem(item);
    return buffer;
}

// What one run stored: every store's item and header bytes in order, and the
// data files' bytes by name.
struct Stored {
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> stores;
    std::map<std::string, std::vector<uint8_t>> files;
};

std::vector<uint8_t> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// How the slot triggers: its trigger kind (0 free run, 4 the tacho) and the
// share of a record before the trigger (negative: a delay after it).
struct Triggering {
    int32_t kind;
    int32_t percent;
};

// One measurement of the set, runs on or off, its data files in folder.
Stored Measure(bool runs, const Triggering& triggering, const fs::path& folder) {
    Stored out;
    fs::create_directories(folder);
    Instrument instrument;
    // Accelerometers: the envelope cells measure in g, the others integrate.
    SourceSlot& slot = engineset::generator_slot(instrument, "runs.json", 100.0f);
    // The engine takes the slot's active options from its stored ones.
    for (k2200::PlaceOptions* o : {&slot.settings.pointOptions, &slot.active}) {
        meas_settings::Trig(*o) = triggering.kind;
        meas_settings::Pretrig(*o) = triggering.percent;
    }
    std::vector<std::unique_ptr<k2200::DataBuffer>> set;
    std::vector<const Cell*> cells;
    uint32_t id = 1;
    for (const Cell& c : kCells) {
        cells.push_back(&c);
        set.push_back(BufferFor(c, id++));
        EXPECT_TRUE(set.back()) << c.name;
        if (!set.back()) return out;
    }
    for (auto& b : set) {
        EXPECT_TRUE(b->OpenForAppend(folder.string()));
        b->AddListener([&out](const k2200::DataBuffer* buffer) {
            uint8_t bytes[k2200::MeasHeader::kSize];
            buffer->CurrentHeader().ToBytes(bytes);
            out.stores.emplace_back(buffer->ItemId(), std::vector<uint8_t>(bytes, bytes + sizeof bytes));
        });
    }
    std::vector<k2200::DataBuffer*> all;
    for (auto& b : set) all.push_back(b.get());
    engineset::measure_set(
        instrument, all, [&cells](size_t i) { return std::string(cells[i]->name); },
        [runs](SignalAnalysis::MeasEngine&) { HwModul::SetSampleRuns(runs); });
    for (size_t i = 0; i < set.size(); ++i) {
        // Three readings each (the orders keep one reading over the analyser's).
        EXPECT_GE(set[i]->recordCount, cells[i]->type == DataType::Orders ? 1 : 3)
            << cells[i]->name << " status " << set[i]->CurrentHeader().status;
        set[i]->Close();
    }
    for (const auto& entry : fs::directory_iterator(folder))
        out.files[entry.path().filename().string()] = ReadAll(entry.path());
    return out;
}

TEST(SampleRuns, EveryReadingIsTheOneOfThePerSampleCalls) {
    testsupport::AppLogCapture log;
    testsupport::SettingsScope settings;
    settings.CoefficientsDir(K2200_COEFFICIENTS_DIR);
    // Synthesised blocks as fast as they come.
    int32_t& playSpeed = InstrumentGlobals::Global().recPlaySpeed;
    const int32_t playSpeedBefore = playSpeed;
    playSpeed = 0;
    fs::create_directories(AppPaths::GeneratorDir());
    {
        std::ofstream file(fs::path(AppPaths::GeneratorDir()) / "runs.json");
        file << kGenerators;
    }
    signal_source_maker().Set(std::make_shared<Maker>());
    testsupport::TempDir dir;
    for (const Triggering t : {Triggering{0, 0}, Triggering{4, 25}, Triggering{4, -10}}) {
        const std::string name = "trigger " + std::to_string(t.kind) + " at " + std::to_string(t.percent) + " %";
        SCOPED_TRACE(name);
        const Stored perSample = Measure(false, t, dir.Path() / name / "per-sample");
        const Stored withRuns = Measure(true, t, dir.Path() / name / "runs");
        ASSERT_EQ(perSample.files.size(), std::size(kCells));
        ASSERT_GE(perSample.stores.size(), 3 * std::size(kCells) - 2);
        ASSERT_EQ(withRuns.stores.size(), perSample.stores.size());
        for (size_t i = 0; i < perSample.stores.size(); ++i) {
            ASSERT_EQ(withRuns.stores[i].first, perSample.stores[i].first) << "store " << i << " from another cell";
            EXPECT_EQ(withRuns.stores[i].second, perSample.stores[i].second)
                << "store " << i << " of cell " << perSample.stores[i].first;
        }
        ASSERT_EQ(withRuns.files.size(), perSample.files.size());
        for (const auto& [file, bytes] : perSample.files) {
            const auto at = withRuns.files.find(file);
            ASSERT_NE(at, withRuns.files.end()) << file;
            EXPECT_GT(bytes.size(), 0u) << file;
            EXPECT_TRUE(at->second == bytes) << file << " differs";
        }
    }
    signal_source_maker().Set(nullptr);
    HwModul::SetSampleRuns(true);
    playSpeed = playSpeedBefore;
}

} // namespace
} // namespace runstest
