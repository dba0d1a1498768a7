// The cepstrum graph on a headless desktop: the three cursor modes with their
// read-outs and dotted lines, the delta step's bounds and the y range from
// the record's extremes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <mutex>

#include "core/buffers/SignalBuffers.h"
#include "graphs/kinds/GraphCepstrum.h"
#include "settings/instrument/InstrumentGlobalGraphProperties.h"
#include "tests/graphs/base/GraphTestSupport.h"

using namespace k2200;

namespace {

constexpr int kCepstrumSamples = 512;

class GraphCepstrumTest : public graphtest::GraphFixture {
protected:
    void SetUp() override {
        GraphFixture::SetUp();
        buffer = graphtest::MakeBuffer<DataBufferCeps>(DataType::Cepstrum, 81);
    }
    void TearDown() override {
        graph.reset();
        GraphFixture::TearDown();
    }
    // A rahmonic every 40 samples on a small floor.
    void Store() {
        std::lock_guard<std::recursive_mutex> hold(buffer->Mutex());
        buffer->Allocate(kCepstrumSamples);
        // Sample 0 stays on the floor, so the peaks lie at 40, 80 and so on up to 480, and the
        // extremes are 0.05 and 1.0.
        for (int i = 0; i < kCepstrumSamples; ++i) buffer->GetData()[i] = i > 0 && i % 40 == 0 ? 1.0 : 0.05;
        buffer->UpdateStatistics();
        MeasHeader h;
        h.valueCount = kCepstrumSamples;
        // The live header gets the same count as the stored one, so both describe all 512 samples.
        buffer->LiveHeader().valueCount = kCepstrumSamples;
        ASSERT_TRUE(buffer->StoreRecord(h, false, false));
    }
    // The cursor mode and the record are in place before the graph opens. The cursor and width are
    // set afterwards and need the refresh to reach the readout. Cursor 80 and width 40 match the
    // peak spacing, so the delta lines fall on peaks.
    void Open(int mode) {
        GraphSettings s = buffer->Item().Cell().graph;
        s.timeCursorType() = uint32_t(mode);
        buffer->SetGraphSettings(s);
        Store();
        graph = graphtest::OpenGraph<CGraphCepstrum>(top, buffer.get());
        ASSERT_TRUE(graph);
        buffer->Window().cursor = 80;
        buffer->Window().width = 40;
        graph->Refresh();
    }

    std::unique_ptr<FinalBuffer<DataBufferCeps>> buffer;
    std::unique_ptr<CGraphCepstrum> graph;
};

TEST_F(GraphCepstrumTest, ReadoutOfEachCursorMode) {
    struct Case {
        int mode;
        const char* prefix;
        bool delta;
    };
    for (const Case& c : {Case{0, "q=", false}, Case{1, "q=", true}, Case{2, "q=", true}}) {
        SCOPED_TRACE(c.mode);
        Open(c.mode);
        const std::string& text = graph->ReadoutText();
        // A search from the end limited to position 0 succeeds only if the text starts with the
        // prefix.
        EXPECT_EQ(text.rfind(c.prefix, 0), 0u) << text;
        EXPECT_EQ(text.find(";d=") != std::string::npos, c.delta) << text;
        EXPECT_NE(text.find("A="), std::string::npos);
        EXPECT_EQ(graph->CanIncreaseDeltaX(), c.delta);
        EXPECT_EQ(graph->CanDecreaseDeltaX(), c.delta);
        graph.reset();
    }
}

TEST_F(GraphCepstrumTest, HarmonicLinesStopAtTheWindowAndTheCount) {
    InstrumentGlobalGraphProperties& g = InstrumentGlobalGraphProperties::Global();
    // The line count is a global setting shared with other tests, so it is saved here and put back
    // below.
    const uint32_t saved = g.periodicLines;
    g.periodicLines = 3;
    Open(1);
    // Right: 120, 160, 200 (three lines); left: 40, 0.
    std::vector<int> lines = graph->CursorLines();
    // Sorted because the order in which the lines are listed is not part of the expectation. The
    // left side has only two, as a third would lie at -40; the cursor's own line at 80 is not in
    // the list.
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<int>{0, 40, 120, 160, 200}));
    Save("graph_cepstrum_harmonic.png");
    g.periodicLines = saved;
    graph.reset();
    Open(2);
    // Mode 2 has a single delta line, at 80 + 40.
    EXPECT_EQ(graph->CursorLines(), std::vector<int>{120});
}

TEST_F(GraphCepstrumTest, DeltaStepStaysWithinOneAndTheLastSample) {
    Open(1);
    buffer->Window().width = 1;
    EXPECT_FALSE(graph->CanDecreaseDeltaX());
    graph->DecreaseDeltaX(0);
    EXPECT_EQ(buffer->Window().width, 1);
    // Far more steps than should be needed, so the width must stop exactly at the maximum and not
    // run past it.
    for (int i = 0; i < 100; ++i) graph->IncreaseDeltaX(50);
    EXPECT_EQ(buffer->Window().width, buffer->Window().max);
    EXPECT_FALSE(graph->CanIncreaseDeltaX());
}

TEST_F(GraphCepstrumTest, SingleCursorAtZeroReadsNoFrequency) {
    Open(0);
    // Frequency is the inverse of the cursor's time, so at zero there is none and a dash takes its
    // place.
    buffer->Window().cursor = 0;
    graph->Refresh();
    EXPECT_NE(graph->ReadoutText().find("(f=-"), std::string::npos) << graph->ReadoutText();
    // The y range holds the record's extremes.
    EXPECT_LE(graph->Area().axisY.FullMax(), 1.5);
    // The peaks of 1.0 must fit on the axis, while the upper bound of 1.5 keeps the range close to
    // the data.
    EXPECT_GE(graph->Area().axisY.FullMax(), 1.0);
}

} // namespace
