// The analyser and run-up screens while a set runs, driven by the program's
// keys over a generator tone: a manually triggered set (START, the status box
// asks for Enter, each Enter takes the next reading until STOP) and the
// count-down bar of a long reading.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/analyser/AnalyzerSet.h"
#include "app/analyser/ScreenModulAnalyser.h"
#include "core/buffers/DataBuffer.h"
#include "core/projects/ProjectAnalyser.h"
#include "ui/jobs/MeasCountDownWnd.h"
#include "tests/app/AnalyserFixtures.h"
#include "tests/app/AppRig.h"
#include "ui/keys/KeyPanel.h"
#include "ui/widgets/InfoWnd.h"

namespace {

using apptest::AppRig;

int Stored(k2200::DataBuffer* b) {
    std::lock_guard<std::recursive_mutex> guard(b->Mutex());
    return b->hasData ? b->recordCount : 0;
}

// The fewest readings any of the set's buffers stored.
int FewestStored(const std::vector<k2200::DataBuffer*>& buffers) {
    int fewest = -1;
    for (k2200::DataBuffer* b : buffers) fewest = fewest < 0 ? Stored(b) : std::min(fewest, Stored(b));
    return std::max(fewest, 0);
}

// The device's status box as shown (for a failed check).
std::string BoxText(ScreenModulAnalyser& screen) {
    InfoWnd* box = screen.Info(0);
    if (!box) return "no box";
    return (box->IsWindowVisible() ? "shown: " : "hidden: ") + box->Line2() + " / " + box->Footer();
}

struct Case {
    const char* what;
    unsigned module;
    int facelift;
    const char* measSettings;
    const char* line;
    const char* detail;
    // The readings a start takes before the first Enter.
    int atStart;
    const char* picture;
};

TEST(AnalyserManualTrigger, EachEnterTakesTheNextReadingUntilStop) {
    const Case cases[] = {
        {"trigger source manual, default look", 1, 2, "trig=2\r\nTrigMode=1\r\n", "Waiting for manual trigger",
         "Press enter for trigger", 0, "manual_trigger_default.png"},
        {"manual sequential, classic look", 1, 0, "trig=5\r\nTrigMode=1\r\n", "Waiting for manual trigger",
         "Press enter for trigger", 0, "manual_sequential_classic.png"},
        {"run-up manual retrig, default look", 3, 2, "trig=0\r\nRunupMode=1\r\n", "Waiting for manual retrig",
         "Press enter for retrig", 1, "manual_retrig_default.png"},
        {"run-up manual retrig, classic look", 3, 0, "trig=0\r\nRunupMode=1\r\n", "Waiting for manual retrig",
         "Press enter for retrig", 1, "manual_retrig_classic.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string settings = "[globals]\r\nfacelift=" + std::to_string(c.facelift) +
                                     "\r\nrec play speed=0\r\n[SIGNAL SOURCE 0]\r\ntype=3\r\nname=tone.json\r\n"
                                     "[meas settings]\r\n" +
                                     c.measSettings;
        AppRig rig(settings, [] {
            AppRig::WriteTone("tone.json", 250.0, 200.0);
            for (const std::string& folder : {AppPaths::AnalyserDir(), AppPaths::RunupDir()})
                EXPECT_EQ(apptest::MakeFlatProject(folder, "Pump", apptest::SpectrumAndOverall()), 0);
        });
        ASSERT_TRUE(rig.Open());
        rig.Boxes();
        rig.OpenModule(c.module, "Pump");
        auto* screen = rig.ModuleAs<ScreenModulAnalyser>();
        ASSERT_NE(screen, nullptr);
        ASSERT_NE(screen->GraphWindow(), nullptr);
        const std::vector<k2200::DataBuffer*> buffers = screen->GetAnalyzer().GetBuffers();
        ASSERT_EQ(buffers.size(), 2u);

        rig.Key(plat::VK_RETURN);
        ASSERT_TRUE(screen->IsMeasuring()) << rig.AllPanes();
        for (int reading = 1; reading <= 3; ++reading) {
            SCOPED_TRACE(reading);
            // The box asks for the trigger only once the readings before are in.
            ASSERT_TRUE(rig.WaitUntil([&] {
                InfoWnd* box = screen->Info(0);
                return box && box->IsWindowVisible() && box->Line2() == c.line;
            })) << BoxText(*screen) << ", " << FewestStored(buffers) << " stored";
            EXPECT_EQ(screen->Info(0)->Footer(), c.detail);
            EXPECT_EQ(FewestStored(buffers), c.atStart + reading - 1);
            if (reading == 1) rig.Snapshot(c.picture);
            rig.Key(plat::VK_RETURN);
            ASSERT_TRUE(rig.WaitUntil([&] { return FewestStored(buffers) >= c.atStart + reading; }));
        }
        rig.Key(plat::VK_ESCAPE);
        ASSERT_TRUE(rig.WaitUntil([&] { return !screen->IsMeasuring(); }));
        EXPECT_EQ(FewestStored(buffers), c.atStart + 3);
        if (HardwareKeyMode) KeyPanel::Global().Destroy();
    }
}

// A reading of 4 s (four averages of a 1 s spectrum) in real time: the bar
// in the status line starts at "0s/4s" and counts the seconds of all the
// reading's averages.
TEST(AnalyserCountDown, TheBarCountsTheReadingsSeconds) {
    AppRig rig(AppRig::GeneratorSettings("tone.json", "rec play speed=1\r\n"), [] {
        AppRig::WriteTone("tone.json", 250.0, 200.0);
        ASSERT_EQ(apptest::MakeFlatProject(AppPaths::AnalyserDir(), "Pump", {{"spectrum", k2200::DataType::Spec}}), 0);
        k2200::ProjectAnalyser project;
        ASSERT_EQ(project.Load(AppPaths::AnalyserDir(), "Pump", true), 0);
        k2200::k2200_item* item =
            project.GetItem(apptest::StoredItemId(AppPaths::AnalyserDir(), "Pump", "spectrum"));
        ASSERT_NE(item, nullptr);
        const uint32_t averages = 4;
        ASSERT_TRUE(item->Cell().typeParam.SetAvgNum(&averages));
        ASSERT_EQ(project.Save(), 0);
    });
    ASSERT_TRUE(rig.Open());
    rig.Boxes();
    rig.OpenModule(1, "Pump");
    auto* screen = rig.ModuleAs<ScreenModulAnalyser>();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->GraphWindow(), nullptr);

    rig.Key(plat::VK_RETURN);
    ASSERT_TRUE(screen->IsMeasuring()) << rig.AllPanes();
    auto text = [&] {
        auto* bar = dynamic_cast<MeasCountDownWnd*>(screen->CountDownWindow());
        return bar ? bar->Text() : std::string("no bar");
    };
    ASSERT_EQ(text(), "0s/4s");
    // Within the reading (each reading of the run counts again).
    ASSERT_TRUE(rig.WaitUntil([&] { return text() == "2s/4s" || text() == "3s/4s"; })) << text();
    rig.Snapshot("analyser_count_down.png");
    rig.Key(plat::VK_ESCAPE);
    ASSERT_TRUE(rig.WaitUntil([&] { return !screen->IsMeasuring(); }));
}

} // namespace
