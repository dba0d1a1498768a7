// The octave graph on a headless desktop, with and without a frequency
// weighting: the overall bars beside the band area, the cursor's last
// position, the read-outs, the max-holds, the band labels and the band that
// the cursor keeps when the band table changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <mutex>

#include "core/buffers/LineBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/scales/Transform.h"
#include "graphs/kinds/GraphOctave.h"
#include "tests/graphs/base/GraphTestSupport.h"
#include "tests/support/ImageCompare.h"

using namespace k2200;

namespace {

// Holds one octave buffer and one graph on it. A test calls Make, Store and Open in this order,
// and may call Store again to change the record under an open graph. The buffer is declared first,
// so it is destroyed after the graph that points to it.
class GraphOctaveTest : public graphtest::GraphFixture {
protected:
    void TearDown() override {
        // The graph was opened on the base fixture's window, so it goes before the base tears
        // down.
        graph.reset();
        GraphFixture::TearDown();
    }
    // Replaces the buffer, so a graph still open on the old one must be reset before a second
    // call. Weighting and resolution are written into the item while the buffer is being made.
    void Make(OctWeightings weighting, OctResolutions resolution = OctResolutions::Octave1) {
        buffer = graphtest::MakeBuffer<DataBufferOctave>(DataType::OctaveSpectrum, 71, [&](k2200_item& item) {
            OctaveParams* p = item.Cell().typeParam.Member<OctaveParams>();
            // This leaves only the lambda; Make itself continues.
            ASSERT_NE(p, nullptr);
            p->weighting = weighting;
            p->octresolution = resolution;
        });
    }
    // Band i at level 1 + i (the top band highest), totals 20 and 15.
    void Store(int bands) {
        // The lock covers the allocation, the values and the storing, so that a reader using the
        // same lock cannot meet a half-filled record.
        std::lock_guard<std::recursive_mutex> hold(buffer->Mutex());
        buffer->Allocate(uint32_t(bands));
        for (int i = 0; i < bands; ++i) buffer->Bands()[i] = 1.0 + i;
        buffer->Block()[0] = 20;
        buffer->Block()[1] = 15;
        buffer->Block()[2] = 20;  // the larger total, as the processor gives it
        MeasHeader h;
        h.valueCount = uint32_t(bands);
        // The band count goes into the live header as well as into the one that is stored.
        buffer->LiveHeader().valueCount = uint32_t(bands);
        ASSERT_TRUE(buffer->StoreRecord(h, false, false));
    }
    void Open(int width = 400) {
        graph = graphtest::OpenGraph<CGraphOctave>(top, buffer.get(), {0, 0, width, 300});
        ASSERT_TRUE(graph);
    }

    std::unique_ptr<FinalBuffer<DataBufferOctave>> buffer;
    std::unique_ptr<CGraphOctave> graph;
};

TEST_F(GraphOctaveTest, WeightingAddsASecondOverallBarAndCursorPosition) {
    struct Case {
        OctWeightings weighting;
        bool weighted;
    };
    for (const Case& c : {Case{OctWeightings::None, false}, Case{OctWeightings::A, true}, Case{OctWeightings::C, true}}) {
        SCOPED_TRACE(int(c.weighting));
        Make(c.weighting);
        Store(11);
        Open();
        EXPECT_EQ(graph->Bands(), 11);
        EXPECT_EQ(graph->ShowsWeighted(), c.weighted);
        // Bands take the cursor positions 0 to 10, the linear total 11 and the weighted total, if
        // there is one, 12.
        EXPECT_EQ(graph->LastCursor(), c.weighted ? 12 : 11);
        const plat::Rect lin = graph->LinearBar();
        // A bar is a 35th of the plot's width but at least 10 pixels: 420 pixels would give 12,
        // while 300 give 8 and so 10.
        EXPECT_EQ(lin.right - lin.left, std::max(10, (graph->PlotRect().right - graph->PlotRect().left) / 35));
        EXPECT_LT(graph->BandArea().OuterRect().right, lin.left);
        if (c.weighted) {
            EXPECT_GT(graph->WeightedBar().left, lin.right);
        } else {
            EXPECT_EQ(graph->WeightedBar().right - graph->WeightedBar().left, 0);
        }
        // The cursor keys stop at the last position.
        for (int i = 0; i < 30; ++i) graph->CursorRightCommand(0);
        // Thirty steps are more than the 12 or 13 positions, so the cursor has run against the
        // end.
        EXPECT_EQ(buffer->Window().cursor, graph->LastCursor());
        if (c.weighted) {
            // The last position reads the weighted total of 15; without a weighting it is the
            // linear bar, which reads 20.
            EXPECT_NE(graph->ReadoutText().find("=15"), std::string::npos) << graph->ReadoutText();
        } else {
            EXPECT_EQ(graph->ReadoutText(), "L=20");
        }
        // The next round's Make destroys the buffer this graph points to.
        graph.reset();
    }
}

TEST_F(GraphOctaveTest, BandReadoutAndTheBarTopOnItsPixel) {
    Make(OctWeightings::None);
    Store(11);
    Open();
    for (int i = 0; i < 10; ++i) graph->CursorRightCommand(0);
    // Ten steps from the first band lead to index 10, whose level is 1 + 10 = 11.
    EXPECT_EQ(graph->ReadoutText(), "f=16000;Y=11");
    // The top band's bar reaches its level: the curve brush fills the pixel
    // just under the level line.
    const SignalWindowProporcional& area = graph->BandArea();
    // Band 9 spans 9 to 10 on the x axis and has level 10, so this point is the middle of its
    // bar's upper edge. Three pixels below it lie in the fill, four above it outside.
    const plat::Point p = area.MapPoint(9.5, 10.0);
    const plat::Color fill = graph->CurvePens().front()->color;
    EXPECT_EQ(graph->BackBuffer().GetPixel(p.x, p.y + 3), fill);
    EXPECT_NE(graph->BackBuffer().GetPixel(p.x, p.y - 4), fill);
}

TEST_F(GraphOctaveTest, MaxHoldsFollowTheLevelsAndRestartWithANewBandCount) {
    Make(OctWeightings::A);
    Store(11);
    Open();
    EXPECT_DOUBLE_EQ(graph->BandMaxHold()[3], 4.0);
    EXPECT_DOUBLE_EQ(graph->LinearMaxHold(), 20.0);
    {
        std::lock_guard<std::recursive_mutex> hold(buffer->Mutex());
        // The levels are lowered in place, without storing a new record, so the next Refresh meets
        // the same band count with smaller values.
        buffer->Bands()[3] = 0.5;
        buffer->Block()[0] = 5;
    }
    graph->Refresh();
    EXPECT_DOUBLE_EQ(graph->BandMaxHold()[3], 4.0) << "held";
    EXPECT_DOUBLE_EQ(graph->LinearMaxHold(), 20.0);
    // The held level shows above the lowered bar, but not in the history view.
    const plat::Point mark = graph->BandArea().MapPoint(3.5, 4.0);
    const plat::Color live = graph->BackBuffer().GetPixel(mark.x, mark.y);
    HistoryPosition::Global().historyView = true;
    graph->Refresh();
    // A non-fatal check, so that the global history flag is switched back below even when it
    // fails.
    EXPECT_NE(graph->BackBuffer().GetPixel(mark.x, mark.y), live);
    HistoryPosition::Global().historyView = false;
    {
        std::lock_guard<std::recursive_mutex> hold(buffer->Mutex());
        buffer->Bands()[10] = 100;
    }
    graph->Refresh();
    ASSERT_DOUBLE_EQ(graph->BandMaxHold()[10], 100.0);
    // A new band count restarts every max-hold.
    k2200_item item = buffer->Item();
    item.Cell().typeParam.Member<OctaveParams>()->octresolution = OctResolutions::Octave3;
    // The graph settings are saved before SetItem and put back after it, so that the resolution is
    // the only thing that changes.
    const GraphSettings keep = buffer->Item().Cell().graph;
    buffer->SetItem(item);
    buffer->SetGraphSettings(keep);
    Store(33);
    graph->Refresh();
    ASSERT_EQ(graph->BandMaxHold().size(), 33u);
    // Band 10 was held at 100 a moment ago; 11 is the new record's own level, so nothing of the
    // old hold is left.
    EXPECT_DOUBLE_EQ(graph->BandMaxHold()[10], 11.0) << "restarted at the new level";
    EXPECT_DOUBLE_EQ(graph->BandMaxHold()[32], 33.0);
}

TEST_F(GraphOctaveTest, LabelsKeepOneKilohertzAndNeverOverlap) {
    Make(OctWeightings::None, OctResolutions::Octave3);
    Store(33);
    Open(300);
    EXPECT_EQ(graph->LinearBar().right - graph->LinearBar().left, 10) << "narrow graphs keep 10-pixel bars";
    const std::vector<AxeLabel>& labels = graph->ChosenLabels();
    ASSERT_FALSE(labels.empty());
    bool kilo = false;
    const std::vector<double>& c = graph->Centres();
    const int band = int(std::find(c.begin(), c.end(), 1000.0) - c.begin());
    const Transform& x = graph->BandArea().axisX.BasePixelMap();
    for (size_t i = 0; i < labels.size(); ++i) {
        if (labels[i].text == "1000") {
            // Band i covers i to i + 1 on the axis, so the middle of its bar is the mean of the
            // two mapped edges, with one pixel allowed for rounding.
            kilo = true;
            // Its tick stands at the middle of the band's bar.
            EXPECT_NEAR(labels[i].tick, (x.Apply(band) + x.Apply(band + 1.0)) / 2, 1.0);
        }
        if (i > 0) {
            EXPECT_GT(labels[i].left, labels[i - 1].left + 1) << labels[i].text;
        }
    }
    EXPECT_TRUE(kilo);
    EXPECT_LT(labels.size(), 33u) << "a step wider than one band";
}

TEST(GraphOctaveNearest, TiesGoToTheLowerBand) {
    const std::vector<double> c{31.5, 63, 125, 250};
    struct Case {
        double f;
        int band;
    };
    // The distance is a plain difference in hertz: 94 is 31 away from both 63 and 125 and takes
    // the lower band, while 94.5 is nearer to 125. Frequencies outside the table go to its first
    // or last band.
    for (const Case& k : {Case{63, 1}, Case{10, 0}, Case{1000, 3}, Case{94, 1}, Case{94.5, 2}, Case{125, 2}})
        EXPECT_EQ(CGraphOctave::NearestBand(c, k.f), k.band) << k.f;
    // An empty table has no nearest band, which -1 reports.
    EXPECT_EQ(CGraphOctave::NearestBand({}, 5), -1);
}

TEST_F(GraphOctaveTest, CursorKeepsItsFrequencyWhenTheResolutionChanges) {
    Make(OctWeightings::None);
    Store(11);
    Open();
    for (int i = 0; i < 6; ++i) graph->CursorRightCommand(0);
    ASSERT_EQ(graph->Centres()[size_t(buffer->Window().cursor)], 1000.0);
    EXPECT_DOUBLE_EQ(buffer->viewValue, 1000.0) << "the band's frequency is kept for the next preparation";
    // The graph is destroyed on purpose: the frequency survives in the buffer's viewValue, from
    // which a new graph can find the band again in a table with other indices.
    graph.reset();
    GraphSettings keep = buffer->Item().Cell().graph;
    k2200_item item = buffer->Item();
    item.Cell().typeParam.Member<OctaveParams>()->octresolution = OctResolutions::Octave3;
    buffer->SetItem(item);
    buffer->SetGraphSettings(keep);
    Store(33);
    Open();
    EXPECT_EQ(graph->Centres()[size_t(buffer->Window().cursor)], 1000.0);
}

TEST_F(GraphOctaveTest, NoZoomNoShiftAndASnapshot) {
    Make(OctWeightings::A);
    Store(11);
    Open();
    EXPECT_FALSE(graph->CanZoom());
    EXPECT_FALSE(graph->CanShift());
    EXPECT_TRUE(testsupport::MatchesSnapshot(graph->BackBuffer(), "graphs/octave.png", 48, 400));
}

} // namespace

namespace {

// The properties dialog gets the band centres and the band names the graph
// draws, as copies the length of the bands.
struct SeenSetup : k2200::GraphPropertiesRunner {
    // A copy, because the test reads it after Run has returned.
    k2200::GraphPropertiesSetup seen;
    bool Run(const k2200::GraphPropertiesSetup& setup, k2200::GraphPropertiesResult&) override {
        seen = setup;
        // ShowProperties passes this false on to its caller, and the result argument stays
        // untouched.
        return false;
    }
};

TEST_F(GraphOctaveTest, PropertiesGetTheBandsAndTheirNames) {
    Make(OctWeightings::A);
    Store(11);
    Open();
    SeenSetup runner;
    k2200::SetGraphPropertiesRunner(&runner);
    EXPECT_FALSE(graph->ShowProperties());
    // The runner is a local object registered globally, so it must be unregistered before the test
    // ends.
    k2200::SetGraphPropertiesRunner(nullptr);
    EXPECT_EQ(runner.seen.valueList, graph->Centres());
    EXPECT_EQ(runner.seen.labelList, graph->BandLabels());
    // Fatal, because back() on an empty list would be undefined.
    ASSERT_EQ(runner.seen.labelList.size(), 11u);
    EXPECT_EQ(runner.seen.labelList.back(), "16000");
}

} // namespace
