// The record runner's project holder and the analyser's: readings the runner
// appends while the record plays are where the analyser's own set finds them.
#include <gtest/gtest.h>

#include "app/analyser/Analyzer.h"
#include "core/buffers/CellWrapper.h"
#include "core/buffers/DataBuffer.h"
#include "core/records/ItemNaming.h"
#include "core/records/MeasHeader.h"
#include "engine/meas/RunnerBindings.h"
#include "tests/app/analyser/AnalyserFixtures.h"

namespace {

using namespace analysertest;
using testsupport::TempDir;


TEST(RunnerReadBack, ReadingsOfThePlaceGoIntoTheProjectsDataFolder) {
    TempDir tmp;
    ScriptPrompt prompt;
    const Structured ids = MakeStructured(tmp.Path().string(), "Plant");
    // A lock keeps a project from deleting and renaming, not from measuring.
    ASSERT_EQ(ProjectAnalyser::CreateLock(tmp.Path().string(), "Plant"), RC_OK);
    SignalAnalysis::AnalyserRunnerProject runner;
    int32_t code = -1;
    SignalAnalysis::RunnerProject::Errors errors;
    EXPECT_FALSE(runner.OpenProject(tmp.Path().string(), "Missing", code, errors));
    ASSERT_TRUE(runner.OpenProject(tmp.Path().string(), "Plant", code, errors)) << code;
    EXPECT_FALSE(runner.LoadSet(ids.s1));
    EXPECT_FALSE(runner.LoadSet(999));
    EXPECT_EQ(runner.GetPlaceSettings(), nullptr);
    ASSERT_TRUE(runner.LoadSet(ids.p1));
    EXPECT_EQ(runner.GetSetName(), "P1");
    EXPECT_NE(runner.GetPlaceSettings(), nullptr);
    const std::vector<DataBuffer*> buffers = runner.GetBuffers();
    ASSERT_EQ(buffers.size(), 2u);
    EXPECT_EQ(buffers[0]->ItemId(), ids.s1);
    // Two readings of the first measurement while the record plays.
    for (const plat::FileTime t : {kT0, kT0 + 10}) {
        buffers[0]->Allocate(4);
        MeasHeader h;
        h.timeStamp = h.startTime = t;
        h.valueCount = 4;
        ASSERT_TRUE(buffers[0]->StoreRecord(h, true, false));
    }
    ASSERT_TRUE(runner.SaveData());

    // The analyser's own set reads them back.
    Analyzer analyzer;
    ASSERT_TRUE(analyzer.OpenProject(tmp.Path().string(), "Plant", code, errors));
    ASSERT_TRUE(analyzer.OpenSet(ids.p1));
    const std::string P = analyzer.GetProjectPath();
    std::unique_ptr<DataBuffer> fresh = create_buffer_for_item(analyzer.GetProject()->GetItem(ids.s1), nullptr);
    ASSERT_TRUE(fresh->Open(data_dir(P), P));
    ASSERT_EQ(fresh->Index().Count(), 2u);
    EXPECT_EQ(fresh->Index().Entries()[1].Time(), kT0 + 10);
    EXPECT_TRUE(analyzer.PlaceHasData(false));
}

} // namespace
