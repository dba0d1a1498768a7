// Reading groups and the end of a module's cycle through the engine's own
// factory, module and processors: two waveforms of one reading group and one
// in no group measure a generator's tone in run mode 1 (a start whenever a
// measurement is free), beside a spectrum of many averages; a stop-all ends
// the cycle.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/buffers/DataBuffer.h"
#include "core/buffers/MeasCycleRequests.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/records/ProjectItem.h"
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
#include "tests/support/Eventually.h"
#include "tests/support/TempDir.h"

namespace readinggroupstest {
namespace {

namespace fs = std::filesystem;
using k2200::DataType;

std::unique_ptr<k2200::DataBuffer> Measurement(DataType type, uint32_t id, int32_t samples, int32_t group) {
    k2200::k2200_item item;
    k2200::make_default_measurement_item(item);
    item.id = id;
    item.Cell().readingsPerStart = 1;
    k2200::DataCellTypeParam& cell = item.Cell().typeParam;
    cell.SetType(type, 0, true);
    if (int32_t* n = cell.GetNumSamples(); n && samples > 0) *n = samples;
    // The spectrum averages far longer than the test runs.
    if (uint32_t* avg = cell.GetAvgNum(); avg && type == DataType::Spec) *avg = 100000;
    auto buffer = k2200::create_buffer_by_type(int32_t(cell.type), int32_t(cell.sourcetype), &cell);
    if (!buffer) return buffer;
    buffer->SetItem(item);
    buffer->readingGroup = group;
    return buffer;
}

// Each buffer's stored readings in order: start time and whether final.
struct Stores {
    std::mutex lock;
    std::map<uint32_t, std::vector<std::pair<plat::FileTime, bool>>> byId;
    std::vector<plat::FileTime> Finals(uint32_t id) {
        std::lock_guard guard(lock);
        std::vector<plat::FileTime> out;
        for (const auto& [time, final] : byId[id])
            if (final) out.push_back(time);
        return out;
    }
    size_t Count(uint32_t id) {
        std::lock_guard guard(lock);
        return byId[id].size();
    }
};

TEST(ReadingGroups, AGroupsMembersStartTogetherAndTheCycleEndWritesWhatWasHeldBack) {
    testsupport::AppLogCapture log;
    testsupport::SettingsScope settings;
    settings.CoefficientsDir(K2200_COEFFICIENTS_DIR);
    int32_t& playSpeed = InstrumentGlobals::Global().recPlaySpeed;
    const int32_t playSpeedBefore = playSpeed;
    playSpeed = 0;  // blocks as fast as they come
    fs::create_directories(AppPaths::GeneratorDir());
    std::ofstream(fs::path(AppPaths::GeneratorDir()) / "groups.json")
        << R"({"AC1": {"type": "sine", "ampl": 100, "freq": 50}})";
    signal_source_maker().Set(std::make_shared<engineset::GeneratorMaker>());
    testsupport::TempDir dir;
    {
        Instrument instrument;
        SourceSlot& slot = engineset::generator_slot(instrument, "groups.json", 100.0f);
        // 1-2 of group 5 (the second four times as long), 3 in no group, 4 the spectrum.
        std::vector<std::unique_ptr<k2200::DataBuffer>> owned;
        owned.push_back(Measurement(DataType::Time, 1, 1024, 5));
        owned.push_back(Measurement(DataType::Time, 2, 4096, 5));
        owned.push_back(Measurement(DataType::Time, 3, 1024, 0));
        owned.push_back(Measurement(DataType::Spec, 4, 0, 0));
        Stores stores;
        std::vector<k2200::DataBuffer*> set;
        for (auto& b : owned) {
            ASSERT_TRUE(b);
            ASSERT_TRUE(b->OpenForAppend(dir.Path().string()));
            b->AddListener([&stores](const k2200::DataBuffer* buffer) {
                std::lock_guard guard(stores.lock);
                stores.byId[buffer->ItemId()].emplace_back(buffer->CurrentHeader().startTime, buffer->storeFlag);
            });
            set.push_back(b.get());
        }
        SignalAnalysis::InstrumentEngineView view(instrument);
        SignalAnalysis::MeasEngine engine(view);
        std::vector<std::string> errors, warnings;
        ASSERT_TRUE(engine.Init(errors, "set", nullptr));
        slot.activeTrigger = 1;
        for (k2200::DataBuffer* b : set) {
            int32_t code = -1;
            ASSERT_TRUE(engine.AddMeas(b, set, code, errors, warnings)) << (errors.empty() ? "" : errors.back());
        }
        ASSERT_TRUE(engine.EndInitialisation(errors, false)) << (errors.empty() ? "" : errors.back());
        ASSERT_TRUE(engine.StartMeasuring());
        // Four readings of the longer member, and the spectrum's progress held back.
        ASSERT_TRUE(testsupport::Eventually([&] { return stores.Finals(2).size() >= 4 && stores.Count(4) >= 2; }));
        k2200::meas_cycle_requests().RequestStopAll(true);
        ASSERT_TRUE(testsupport::Eventually([&] { return !engine.IsThreadRunning(); }));
        k2200::meas_cycle_requests().RequestStopAll(false);

        // Before the buffers close: the spectrum's reading in progress is in
        // its file, each waveform's readings once each.
        auto inFile = [&](uint32_t id) {
            auto reader = Measurement(id == 4 ? DataType::Spec : DataType::Time, id, id == 2 ? 4096 : 1024, 0);
            EXPECT_TRUE(reader->Open(dir.Path().string(), "reader"));
            return reader->Index().Count();
        };
        EXPECT_EQ(inFile(4), 1u) << "the reading in progress";
        for (uint32_t id : {1u, 2u, 3u}) EXPECT_EQ(inFile(id), stores.Finals(id).size()) << id;

        // The members started together: every reading of the longer one began
        // with one of the shorter one, which measures no reading more (but the
        // one it may have finished while its partner's last one ran).
        const std::vector<plat::FileTime> shorter = stores.Finals(1), longer = stores.Finals(2);
        for (plat::FileTime t : longer)
            EXPECT_NE(std::find(shorter.begin(), shorter.end(), t), shorter.end()) << t;
        EXPECT_GE(shorter.size(), longer.size());
        EXPECT_LE(shorter.size(), longer.size() + 1);
        // The one in no group goes on at its own pace.
        EXPECT_GE(stores.Finals(3).size(), 3 * longer.size());
        EXPECT_TRUE(engine.Close());
    }
    signal_source_maker().Set(nullptr);
    playSpeed = playSpeedBefore;
}

} // namespace
} // namespace readinggroupstest
