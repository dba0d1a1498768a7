/*
 * Drives the graph properties dialog the way a graph would: a set-up goes in, and the result
 * struct is checked after the dialog closes. Run returns after the dialog has closed, so each test
 * lines up its key presses and timed script steps beforehand. The fixture's set-up has an axis of
 * 0.5 ms per index and data from 0 to 99, which the expected cursor numbers rest on. The last two
 * tests check how a set-up becomes dialog contexts, and that the dialog gets installed as the
 * graphs' runner.
 */
#include <string>
#include <vector>

#include "graphs/plot/SignalWindow.h"
#include "graphs/properties/GraphPropertiesDlg.h"
#include "tests/graphs/base/GraphTestSupport.h"
#include "tests/ui/paramdlg/ParamDlgFixture.h"
#include "tests/ui/text/GlobalsScope.h"
#include "ui/dialogs/TextEditDlg.h"

namespace {

using namespace k2200;

// The opener the graphs call: the dialog over the graph's set-up, what it
// hands back on OK and nothing on Cancel.
class GraphPropertiesRunnerTest : public paramdlgtest::ParamDlgTest {
protected:
    void SetUp() override {
        ParamDlgTest::SetUp();
        StartDialogs();
        buffer = graphtest::MakeBuffer(DataType::Time, 5);
        area.axisX.SetUnitFactor(0.5);
        setup.buffer = buffer.get();
        setup.hasCursor = true;
        setup.cursor = 10;
        setup.dataFirst = 0;
        setup.dataLast = 99;
        setup.xUnitText = "ms";
        setup.plotArea = &area;
        setup.samples = 99;
        setup.dynamicType = true;
        setup.defaultDelta = 7;
        setup.settings = buffer->Item().Cell().graph;
    }
    // Types text into the open text editor and confirms it.
    void TypeAt(std::uint32_t at, const std::string& text) {
        script.At(at, [this, text] {
            // Focus may sit on a child of the editor, so the search climbs the parents until it
            // meets the dialog.
            for (plat::Window* w = desktop->GetFocus(); w; w = w->GetParent())
                if (auto* editor = dynamic_cast<CTextEditDlg*>(w)) {
                    editor->Edit().SetWindowText(text);
                    Key(plat::VK_RETURN);
                    return;
                }
            ADD_FAILURE() << "no text editor open";
        });
    }
    bool Run(GraphPropertiesResult& result) {
        GraphPropertiesDialogRunner runner;
        // The result starts out with the set-up's cursor and settings, so a field the dialog
        // leaves alone compares equal to what went in.
        result.cursor = setup.cursor;
        result.settings = setup.settings;
        return runner.Run(setup, result);
    }

    std::unique_ptr<FinalBuffer<DataBufferTime>> buffer;
    SignalWindowPlain area;
    GraphPropertiesSetup setup;
    uitest::GlobalsScope keep;
};

TEST_F(GraphPropertiesRunnerTest, TypedCursorOnOk) {
    // The first row is the cursor: typed 20 ms is index 40.
    Key(plat::VK_RIGHT);
    TypeAt(40, "20");
    // Left closes the dialog with OK. It comes at 80, after the text typed at 40 has been
    // confirmed.
    script.At(80, [this] { Key(plat::VK_LEFT); });
    GraphPropertiesResult result;
    ASSERT_TRUE(Run(result));
    EXPECT_EQ(result.cursor, 40);
    EXPECT_EQ(result.delta, 0);
    EXPECT_EQ(result.settings, setup.settings);
}

TEST_F(GraphPropertiesRunnerTest, DeltaCursorTakesTheDefaultDistance) {
    setup.settings.timeCursorType() = 2;
    setup.cursor = 98;
    script.At(5, [this] { Key(plat::VK_LEFT); });
    GraphPropertiesResult result;
    ASSERT_TRUE(Run(result));
    // The set-up's default of 7 becomes the distance. The last index is 99, so the cursor may
    // stand at 99 - 7 = 92 at most, and 98 is pulled back to that.
    EXPECT_EQ(result.delta, 7);
    EXPECT_EQ(result.cursor, 92) << "pulled back so that the delta cursor stays inside";
}

TEST_F(GraphPropertiesRunnerTest, CancelHandsNothingBack) {
    Key(plat::VK_RIGHT);
    TypeAt(40, "20");
    script.At(80, [this] { Key(plat::VK_ESCAPE); });
    GraphPropertiesResult result;
    // A value the dialog could not produce from this set-up, so any write on Cancel would show.
    // The runner is called directly because the Run helper would overwrite it with the set-up's
    // cursor.
    result.cursor = -5;
    GraphPropertiesDialogRunner runner;
    EXPECT_FALSE(runner.Run(setup, result));
    EXPECT_EQ(result.cursor, -5);
}

TEST_F(GraphPropertiesRunnerTest, CursorKeptByTheGraphStaysUntilTyped) {
    setup.initialView = true;
    script.At(5, [this] { Key(plat::VK_LEFT); });
    GraphPropertiesResult result;
    setup.cursor = 150; // past the data: the dialog's own copy is limited, the graph's stays
    ASSERT_TRUE(Run(result));
    EXPECT_EQ(result.cursor, 150);
}

TEST_F(GraphPropertiesRunnerTest, ContextFromTheSetup) {
    setup.historyView = true;
    setup.hostShowsHistory = true;
    setup.option = true;
    setup.valueList = {1, 2};
    setup.labelList = {"a", "b"};
    setup.delta = -3;
    GraphPropertiesContext context;
    GraphCursorContext cursor;
    AxeCursorAxis axis(area.axisX);
    ContextFromSetup(setup, context, cursor, &axis, &axis);
    EXPECT_EQ(context.cell.type, DataType::Time);
    EXPECT_TRUE(context.storedView);
    EXPECT_TRUE(context.trendCapable);
    EXPECT_TRUE(context.statisticsAvailable);
    EXPECT_FALSE(context.frfFormatAvailable);
    EXPECT_EQ(cursor.delta, 0);
    EXPECT_EQ(cursor.maxDelta, 99);
    EXPECT_EQ(cursor.labelList, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(cursor.xAxis, &axis);
    EXPECT_EQ(cursor.secondAxis, nullptr) << "no second cursor";
    // With the factor 0.5, index 40 lies at 20 ms and 20 ms leads back to index 40.
    EXPECT_DOUBLE_EQ(axis.ValueOf(40), 20.0);
    EXPECT_DOUBLE_EQ(axis.IndexOf(20), 40.0);
    EXPECT_DOUBLE_EQ(axis.Resolution(), 0.5);
}

TEST_F(GraphPropertiesRunnerTest, InstalledAsTheGraphsRunner) {
    // Cleared first, so that the runner found afterwards can come from the install call alone. It
    // is cleared again at the end because the runner is global and would outlast this test.
    SetGraphPropertiesRunner(nullptr);
    InstallGraphPropertiesDialog();
    EXPECT_NE(dynamic_cast<GraphPropertiesDialogRunner*>(GetGraphPropertiesRunner()), nullptr);
    SetGraphPropertiesRunner(nullptr);
}

} // namespace
