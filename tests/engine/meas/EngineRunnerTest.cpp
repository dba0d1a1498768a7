/*
 * Runs an EngineRunner against fakes and checks its exit code, its log lines and what it did to
 * the project and the instrument place. A RunnerRig holds the fakes, and a test sets their
 * switches before calling Run, because Run builds the runner and takes it through all its steps in
 * one call. Results are read back from the rig afterwards: Project writes into the rig's
 * ProjectState, Place keeps its own record, and the module fakes report through their shared
 * block.
 */
#include "engine/meas/EngineRunner.h"

#include <gtest/gtest.h>

#include "core/records/MeasPlaceSettings.h"
#include "tests/engine/meas/EngineFakes.h"
#include "tests/support/AppLogCapture.h"

namespace enginetest {
namespace {

// Lives in the rig, not in Project, because each Project is handed over to the runner; the test
// can still set switches and read results here. The bools down to hasPlace choose what succeeds,
// the rest records calls.
struct ProjectState {
    bool opens = true, loads = true, saves = true, hasPlace = true;
    std::string folder, file;
    uint32_t setId = 0;
    bool saved = false;
    // Not owned: the rig's unique_ptrs keep these buffers alive.
    std::vector<k2200::DataBuffer*> buffers;
};

class Project : public RunnerProject {
public:
    explicit Project(ProjectState& s) : state(s) {}
    bool OpenProject(const std::string& folder, const std::string& file, int32_t&, Errors&) override {
        state.folder = folder;
        state.file = file;
        return state.opens;
    }
    bool LoadSet(uint32_t id) override {
        state.setId = id;
        return state.loads;
    }
    std::string GetSetName() const override { return "route"; }
    // Null stands for a set that loads but has no place settings, which must end with the same
    // code 5 as a failed load.
    const k2200::MeasPlaceSettings* GetPlaceSettings() const override { return state.hasPlace ? &place : nullptr; }
    k2200::MeasPlaceSettings place;
    std::vector<k2200::DataBuffer*> GetBuffers() const override { return state.buffers; }
    bool SaveData() override {
        // Stays false both when saving fails and when it is never called.
        state.saved = state.saves;
        return state.saves;
    }
    ProjectState& state;
};

class Place : public RunnerInstrument {
public:
    std::string RecordsFolder() const override { return "/records"; }
    bool OpenRecordAsSource(const std::string& folder, const std::string& name) override {
        // Recorded before the result is returned, so an empty string means that no open was even
        // tried.
        opened = folder + "|" + name;
        return recordOpens;
    }
    void ApplyPlaceSettings(const k2200::MeasPlaceSettings&) override { placeApplied = true; }
    void SetSingleReadings() override { singleReadings = true; }
    std::string opened;
    bool recordOpens = true, placeApplied = false, singleReadings = false;
};

// A runner over fakes: one Time measurement per channel.
struct RunnerRig {
    // Buffers are numbered from 1 in channel order: {0, 1, 2} gives 1, 2 and 3, the keys
    // AllMeasurementsFailing uses for its failures.
    explicit RunnerRig(std::vector<uint8_t> channels = {0, 1}) {
        for (uint8_t ch : channels)
            buffers.push_back(MakeBuffer(uint32_t(buffers.size() + 1), k2200::DataType::Time, ch));
        for (auto& b : buffers) state.buffers.push_back(b.get());
        modules->shared->storesReadings = true;
    }
    int32_t Run(const std::string& record, const std::string& project, uint32_t id = 3) {
        // The factories can only be set once the runner and its engine exist, and must be in place
        // before Run adds measurements.
        runner = std::make_unique<EngineRunner>(record, project, id, std::make_unique<Project>(state), place,
                                                instrument);
        runner->Engine().SetProcessorFactory(processors);
        runner->Engine().SetModuleFactory(modules);
        return runner->Run();
    }
    std::vector<std::unique_ptr<k2200::DataBuffer>> buffers;
    ProjectState state;
    Place place;
    Instrument instrument;
    std::shared_ptr<FakeProcessorFactory> processors = std::make_shared<FakeProcessorFactory>();
    std::shared_ptr<ModuleFactory> modules = std::make_shared<ModuleFactory>();
    // Declared last so that it is destroyed first, while the place, instrument and buffers it
    // works on still exist.
    std::unique_ptr<EngineRunner> runner;
};

TEST(EngineRunner, ExitCodesOfEachStep) {
    struct Case {
        const char* name;
        // Null where the record and project strings alone decide the code.
        std::function<void(RunnerRig&)> arrange;
        std::string record, project;
        int32_t code;
    };
    // Each row spoils one thing and leaves the rest valid, so the run gets as far as the step
    // under test. Code 7 has its own test, AllMeasurementsFailing.
    const Case cases[] = {
        {"no record", nullptr, "", "proj/p.prj", 1},
        {"record fails", [](RunnerRig& r) { r.place.recordOpens = false; }, "rec", "proj/p.prj", 2},
        {"no project", nullptr, "rec", "", 3},
        {"no separator", nullptr, "rec", "p.prj", 3},
        {"empty file", nullptr, "rec", "proj/", 3},
        {"project fails", [](RunnerRig& r) { r.state.opens = false; }, "rec", "proj/p.prj", 4},
        {"set fails", [](RunnerRig& r) { r.state.loads = false; }, "rec", "proj/p.prj", 5},
        {"no place", [](RunnerRig& r) { r.state.hasPlace = false; }, "rec", "proj/p.prj", 5},
        {"tacho pulses", [](RunnerRig& r) { r.instrument.invalidTacho = true; }, "rec", "proj/p.prj", 6},
        {"end init", [](RunnerRig& r) { r.modules->shared->endInitFails = true; }, "rec", "proj/p.prj", 8},
        {"save fails", [](RunnerRig& r) { r.state.saves = false; }, "rec", "proj/p.prj", 10},
        {"no reading", [](RunnerRig& r) { r.modules->shared->storesReadings = false; }, "rec", "proj/p.prj", 11},
        {"measured", nullptr, "rec", "proj/p.prj", 0},
    };
    for (const Case& c : cases) {
        testsupport::AppLogCapture log;
        // A new rig for each row, so no switch carries over to the next.
        RunnerRig rig;
        rig.modules->shared->blocks = 1;
        if (c.arrange) c.arrange(rig);
        EXPECT_EQ(rig.Run(c.record, c.project), c.code) << c.name;
        EXPECT_EQ(log.Contains("Engine error: "), c.code != 0) << c.name;
        if (c.code != 0) {
            EXPECT_TRUE(log.Contains(std::string("Engine error: ") + EngineRunner::ErrorText(c.code)));
        }
        // Nothing is opened after the record is missing.
        if (c.code == 1) {
            EXPECT_TRUE(rig.place.opened.empty());
        }
        // The runner still exists here, so the modules must have been released by Run itself, on
        // failure as well as on success.
        EXPECT_EQ(rig.modules->shared->alive, 0) << c.name;
    }
}

TEST(EngineRunner, ProjectPathSplitsAtTheLastSeparator) {
    RunnerRig rig;
    rig.modules->shared->blocks = 1;
    // Both kinds of separator are mixed on purpose. The last one is a backslash; splitting at the
    // last slash instead would give the file "sub\set.prj". The id 7 differs from Run's default 3,
    // so a fixed id would show.
    ASSERT_EQ(rig.Run("rec", "C:\\data\\proj/sub\\set.prj", 7), 0);
    EXPECT_EQ(rig.state.folder, "C:\\data\\proj/sub");
    EXPECT_EQ(rig.state.file, "set.prj");
    EXPECT_EQ(rig.state.setId, 7u);
    EXPECT_EQ(rig.place.opened, "/records|rec");
    EXPECT_TRUE(rig.place.singleReadings);
    EXPECT_TRUE(rig.place.placeApplied);
}

TEST(EngineRunner, AllMeasurementsFailing) {
    testsupport::AppLogCapture log;
    RunnerRig rig({0, 1, 2});
    // Every measurement is refused, which leaves the engine nothing to start.
    for (uint32_t id : {1u, 2u, 3u}) rig.processors->failures[id] = 4;
    EXPECT_EQ(rig.Run("rec", "proj/p.prj"), 7);
    size_t errorLines = 0;
    for (const auto& line : log.Lines())
        if (line.find("Error meas: ") != std::string::npos) {
            ++errorLines;
            EXPECT_NE(line.find("(BUFFER_ERROR_SENSOR_SETTINGS)"), std::string::npos) << line;
        }
    // One line for each refused measurement, so the first failure must not stop the others from
    // being tried.
    EXPECT_EQ(errorLines, 3u);
    EXPECT_TRUE(log.Contains("Engine error: Nothing to measure"));
}

// A module that fails its set-up (a missing coefficient file) ends at once:
// the set is not saved and the run is no success.
TEST(EngineRunner, AFailedModuleSetUpIsNoSuccess) {
    testsupport::AppLogCapture log;
    RunnerRig rig;
    rig.modules->shared->blocks = 1;
    rig.modules->shared->storesReadings = false;
    // As the real module: the error on the status, a stream-error reading per measurement.
    rig.modules->shared->onStart = [&rig] {
        for (size_t i = 0; i < rig.runner->Engine().ModuleCount(); ++i)
            rig.runner->Engine().Module(i)->Status()->SetError(7, true, "coefficient file missing");
        k2200::MeasHeader failed;
        failed.status = k2200::MS_STREAM_ERROR;
        // Readings do reach the buffers, but all carry the stream error, and such readings must
        // not count as measured.
        for (auto& b : rig.buffers) b->StoreRecord(failed, true, false);
    };
    EXPECT_EQ(rig.Run("rec", "proj/p.prj"), EngineRunner::kNothingMeasured);
    EXPECT_FALSE(rig.state.saved);
    EXPECT_TRUE(log.Contains("Engine error: Nothing was measured"));
    EXPECT_TRUE(log.Contains("coefficient file missing"));
    EXPECT_STREQ(EngineRunner::ErrorText(10), "Data could not be saved");
    // A code past the known ones gets a fallback text.
    EXPECT_STREQ(EngineRunner::ErrorText(12), "Unknown error");
}

TEST(EngineRunner, SuccessfulRunLogsItsStepsInOrder) {
    testsupport::AppLogCapture log;
    RunnerRig rig;
    rig.modules->shared->blocks = 2;
    rig.modules->shared->endOfData = true;
    ASSERT_EQ(rig.Run("rec", "proj/p.prj"), 0);
    EXPECT_TRUE(rig.runner->EndOfRecord());
    EXPECT_TRUE(rig.state.saved);
    const std::vector<std::string> expected = {
        "Engine started (rec: rec; proj: proj/p.prj; id: 3)",
        "OpenRecord OK", "OpenProject OK", "LoadSet OK", "SetEnviroment OK", "Meas OK: ",
        "InitMeasEngine OK", "StartMeasuring OK", "MeasLoop OK", "END OF RECORD!!!", "SaveData OK",
    };
    // Looks for the expected texts as a subsequence: other lines may stand between them, but a
    // text logged too early is not matched, and next then stops at the first one missing.
    size_t next = 0;
    for (const auto& line : log.Lines())
        if (next < expected.size() && line.find(expected[next]) != std::string::npos) ++next;
    EXPECT_EQ(next, expected.size()) << "missing: " << (next < expected.size() ? expected[next] : "");
    // The runner closed the engine: its modules are gone, their starts stay.
    EXPECT_EQ(rig.modules->shared->starts.size(), 1u);
    EXPECT_EQ(rig.modules->shared->blocksDone, 2);
}

} // namespace
} // namespace enginetest
