/*
 * Drives the graph window's key handling: which key modes are available, what the Up, Down, Left
 * and Right keys do in them, and what the on-screen buttons show. The fixture fills a fake
 * provider with time buffers and opens a window on them, and the tests then compare the window's
 * answers with the selected graph's own capabilities. Button states are read from the shared
 * ScreenBtnPanel, not from the window. Some tests also set other shared state, such as
 * HardwareKeyMode, the main window pointer and the preview source.
 */
#include <memory>
#include <string>
#include <vector>

#include "core/buffers/SignalBuffers.h"
#include "graphs/base/Graph.h"
#include "graphs/base/HistoryPosition.h"
#include "graphs/preview/RecPreviewLayers.h"
#include "graphs/window/GraphWnd.h"
#include "tests/graphs/base/GraphTestSupport.h"
#include "tests/graphs/preview/FakePreview.h"
#include "tests/graphs/window/FakeProvider.h"
#include "ui/keys/KeyPanel.h"
#include "ui/utils/WindowHelpers.h"
#include "ui/widgets/MyButton.h"
#include "ui/widgets/SoftButtons.h"

#include <gtest/gtest.h>

namespace {

using k2200::CGraph;
using k2200::CGraphWnd;
using k2200::DataType;

// One fixed time for all records stored here, so nothing depends on the clock.
constexpr plat::FileTime kKeysT0 = 133'200'000'000'000'000;

// Counts the keys-changed messages the main window gets.
class KeysChangedCounter : public plat::Window {
public:
    int count = 0;

protected:
    // Counts first and then passes every message on, so the window otherwise behaves like a plain
    // one.
    plat::LResult WindowProc(std::uint32_t msg, plat::WParam wp, plat::LParam lp) override {
        if (msg == kKeysChangedMessage) ++count;
        return plat::Window::WindowProc(msg, wp, lp);
    }
};

class GraphWndKeysTest : public hosttest::HostFixture {
protected:
    // Makes buffers with ids 1 to count and opens the window on the first. The provider gets raw
    // pointers while the fixture's list keeps ownership, so the buffers have to stay in that list
    // as long as the provider is used.
    void MakeBuffers(int count, bool withData) {
        for (int i = 0; i < count; ++i) {
            buffers.push_back(graphtest::MakeBuffer(DataType::Time, static_cast<std::uint32_t>(i + 1)));
            // Without data the buffers hold no reading, which is how a test gets a graph that
            // lacks the window and delta capabilities.
            if (withData) {
                auto& b = *buffers.back();
                // The samples are written into the allocated space first, and StoreRecord then
                // turns them into a reading whose valueCount matches the 256 allocated.
                b.Allocate(256);
                for (int k = 0; k < 256; ++k) b.GetData()[k] = std::sin(0.1 * k);
                k2200::MeasHeader h;
                h.timeStamp = h.startTime = kKeysT0;
                h.valueCount = 256;
                b.StoreRecord(h, false, false);
            }
            provider.actual.push_back(buffers.back().get());
        }
        // Opened only after the provider is filled, so that ShowActual finds the buffers. Its
        // first argument is the id to select, here that of the first buffer.
        wnd = std::make_unique<CGraphWnd>(&top, nullptr, &provider, plat::Rect{0, 0, 400, 300});
        wnd->ShowActual(1, 0);
        wnd->UpdateGraphs();
    }
    const BtnEntry& Button(int b) const { return ScreenBtnPanel.Entry(b, 0); }

};

TEST_F(GraphWndKeysTest, ModesFollowTheSelectedGraphsCapabilities) {
    MakeBuffers(2, true);
    CGraph* g = wnd->GetActiveGraph();
    ASSERT_NE(g, nullptr);
    // Indexed by mode number. Modes 4 and 8 are false because the window shows actual data and has
    // no preview, and mode 0 is false because other modes are available.
    const bool expected[9] = {false, true, g->CanZoom(), g->CanShift(), false, g->CanMoveDeltaX(),
                              g->CanShiftWindow(0) || g->CanShiftWindow(1),
                              g->CanResizeWindow(0) || g->CanResizeWindow(1), false};
    for (int m = 0; m < 9; ++m) EXPECT_EQ(wnd->IsKeyModeAvailable(m), expected[m]) << m;
    ASSERT_TRUE(g->CanZoom());
    // Holding the mode makes every mode count as available.
    wnd->holdKeyMode = true;
    for (int m = 0; m < 9; ++m) EXPECT_TRUE(wnd->IsKeyModeAvailable(m)) << m;
    wnd->holdKeyMode = false;

    // Cycling from mode 1 goes through the available ones and back.
    ASSERT_EQ(wnd->KeyMode(), 1);
    std::vector<int> seen;
    // Bounded by the nine modes, so a cycle that never comes back to mode 1 ends too and then
    // fails the check on seen.back().
    for (int i = 0; i < 9; ++i) {
        wnd->SwitchKeyMode();
        seen.push_back(wnd->KeyMode());
        if (wnd->KeyMode() == 1) break;
    }
    ASSERT_GE(seen.size(), 2u);
    // Mode 2 comes next because CanZoom was asserted above.
    EXPECT_EQ(seen.front(), 2);
    EXPECT_EQ(seen.back(), 1);
    for (int m : seen) EXPECT_TRUE(wnd->IsKeyModeAvailable(m)) << m;
}

TEST_F(GraphWndKeysTest, OneGraphWithoutCapabilitiesHasOnlyModeZero) {
    MakeBuffers(1, false);
    CGraph* g = wnd->GetActiveGraph();
    ASSERT_NE(g, nullptr);
    // These three asserts are preconditions: with any of these capabilities a mode other than 0
    // could be available and the checks below would mean nothing.
    ASSERT_FALSE(g->CanMoveDeltaX());
    ASSERT_FALSE(g->CanShiftWindow(0) || g->CanShiftWindow(1));
    ASSERT_FALSE(g->CanResizeWindow(0) || g->CanResizeWindow(1));
    for (int m = 0; m < 9; ++m) EXPECT_EQ(wnd->IsKeyModeAvailable(m), m == 0) << m;
    EXPECT_EQ(wnd->KeyMode(), 0);
    EXPECT_EQ(Button(CGraphWnd::kButtonMode).enabled, 0);
    EXPECT_EQ(Button(CGraphWnd::kButtonUp).enabled, 0);
    EXPECT_EQ(Button(CGraphWnd::kButtonDown).enabled, 0);
    EXPECT_EQ(Button(CGraphWnd::kButtonLayout).enabled, 0);
    EXPECT_TRUE(wnd->GetModeText().empty());
    // With a single graph there is no neighbour to go to, so both keys report that they did
    // nothing.
    EXPECT_FALSE(wnd->KeyNext(1));
    EXPECT_FALSE(wnd->KeyPrevious(1));
}

TEST_F(GraphWndKeysTest, SelectionModeKeysAndButtons) {
    MakeBuffers(3, true);
    wnd->SetKeyMode(1);
    // The panel entries read below are brought up to date here, after the mode change.
    wnd->UpdateKeyBar();
    EXPECT_EQ(wnd->GetModeText(), "Select/\nPosition");
    EXPECT_EQ(Button(CGraphWnd::kButtonSubMode).caption, "Select/\nPosition");
    EXPECT_NE(Button(CGraphWnd::kButtonSubMode).enabled, 0);
    EXPECT_NE(Button(CGraphWnd::kButtonMode).enabled, 0);
    EXPECT_NE(Button(CGraphWnd::kButtonLayout).enabled, 0);
    EXPECT_EQ(Button(CGraphWnd::kButtonUp).enabled, 0); // the first graph is selected
    EXPECT_NE(Button(CGraphWnd::kButtonDown).enabled, 0);
    EXPECT_EQ(Button(CGraphWnd::kButtonUp).icon, &BtnIconUp);
    EXPECT_EQ(Button(CGraphWnd::kButtonLeft).icon, &BtnIconLeft);
    EXPECT_TRUE(wnd->KeyNext(1));
    EXPECT_EQ(wnd->SelectedIndex(), 1);
    // Sub-mode 1 moves the selected graph instead.
    wnd->SwitchSubMode();
    EXPECT_EQ(wnd->SelectSubMode(), 1);
    EXPECT_TRUE(wnd->KeyNext(1));
    // The graph with id 2 was at index 1 and moves to index 2. The selection goes with it, so the
    // id stays 2 while the index changes, and the provider records one swap.
    EXPECT_EQ(wnd->SelectedIndex(), 2);
    EXPECT_EQ(wnd->GetActiveGraphId(), 2);
    ASSERT_EQ(provider.swaps.size(), 1u);
    // With a fixed order no sub-mode is left and nothing moves.
    wnd->fixedOrder = true;
    EXPECT_FALSE(wnd->IsSubModeAvailable(0));
    EXPECT_FALSE(wnd->IsSubModeAvailable(1));
}

TEST_F(GraphWndKeysTest, ModeTextsAndKeyAvailability) {
    MakeBuffers(2, true);
    CGraph* g = wnd->GetActiveGraph();
    // Holding lets the loop set modes such as 4 and 8, which are not available for this view.
    wnd->holdKeyMode = true;
    struct Case {
        int mode;
        // The third line of the text is expected only when the graph has a Z axis.
        std::string text;
    } cases[] = {{2, std::string("Zoom X/\nZoom Y") + (g->HasZAxis() ? "/\nZoom Z" : "")},
                 {3, std::string("Move X/\nMove Y") + (g->HasZAxis() ? "/\nMove Z" : "")},
                 {4, "Trend"},
                 {5, "Delta X"},
                 {0, ""},
                 {8, ""}};
    for (const Case& c : cases) {
        wnd->SetKeyMode(c.mode);
        EXPECT_EQ(wnd->GetModeText(), c.text) << c.mode;
    }
    // The keys of mode 2 by axis: Up zooms in on X but out on Y.
    wnd->SetKeyMode(2);
    for (int axis = 0; axis < 2; ++axis) {
        while (wnd->AxisSubMode() != axis) wnd->NextSubMode();
        const bool up = axis == 0 ? g->CanZoomInX() : g->CanZoomOutY();
        const bool down = axis == 0 ? g->CanZoomOutX() : g->CanZoomInY();
        // KeyPrevious stands for Up and KeyNext for Down, so on axis 0 Previous follows CanZoomInX
        // and on axis 1 it follows CanZoomOutY.
        EXPECT_EQ(wnd->CanKeyPrevious(), up) << axis;
        EXPECT_EQ(wnd->CanKeyNext(), down) << axis;
    }
    EXPECT_EQ(wnd->CanKeyLeft(), g->CanMoveCursorLeft());
    EXPECT_EQ(wnd->CanKeyRight(), g->CanMoveCursorRight());
    // Zooming in on X narrows the graph's view.
    wnd->SetKeyMode(2);
    while (wnd->AxisSubMode() != 0) wnd->NextSubMode();
    if (g->CanZoomInX()) {
        // The plot keeps its place on screen when zoomed. The change shows in CanZoomOutX, which
        // must be true afterwards.
        const plat::Rect before = g->PlotRect();
        EXPECT_TRUE(wnd->KeyPrevious(1));
        EXPECT_EQ(g->PlotRect(), before);
        EXPECT_TRUE(g->CanZoomOutX());
    }
}

TEST_F(GraphWndKeysTest, HardwareKeyModeOnlyTellsTheMainWindow) {
    MakeBuffers(2, true);
    KeysChangedCounter main;
    ASSERT_TRUE(main.Create(nullptr, {0, 0, 10, 10}, 0));
    utils::SetMainWindow(&main);
    // Starts from a reset panel, so the empty caption checked below shows that CheckKeyMode wrote
    // no button text while the flag was set.
    ScreenBtnPanel.Reset(1);
    HardwareKeyMode = true;
    const int mode = wnd->KeyMode();
    wnd->SetKeyMode(7); // not available: would fall back without the flag
    wnd->CheckKeyMode();
    EXPECT_EQ(main.count, 1);
    EXPECT_EQ(wnd->KeyMode(), 7);
    EXPECT_TRUE(Button(CGraphWnd::kButtonSubMode).caption.empty());
    HardwareKeyMode = false;
    wnd->CheckKeyMode();
    // With the flag clear no further message is sent, and the unavailable mode 7 is replaced.
    EXPECT_EQ(main.count, 1);
    EXPECT_NE(wnd->KeyMode(), 7);
    (void)mode;
    // The counter is a local object, so the global pointer to it is cleared before it goes out of
    // scope.
    utils::SetMainWindow(nullptr);
}

TEST_F(GraphWndKeysTest, PreviewLayerAloneGivesModeEight) {
    previewtest::FakePreview preview(100000, 3);
    // The source is set on the class, before the window below is created. MakeBuffers is not
    // called, so the provider offers no graphs and the preview is all there is to show.
    CGraphWnd::SetPreviewSource([&] { return static_cast<RecordPreview*>(&preview); });
    wnd = std::make_unique<CGraphWnd>(&top, nullptr, &provider, plat::Rect{0, 0, 400, 300});
    wnd->ShowActual(0, 0);
    ASSERT_NE(wnd->PreviewLayer(), nullptr);
    for (int m = 0; m < 9; ++m) EXPECT_EQ(wnd->IsKeyModeAvailable(m), m == 8) << m;
    EXPECT_EQ(wnd->KeyMode(), 8);
    EXPECT_EQ(wnd->CountText(), "Record");
    EXPECT_TRUE(wnd->PreviewLayer()->IsActive());
    // The preview's items are paged with the Up and Down keys.
    EXPECT_TRUE(wnd->CanKeyNext());
    // The preview starts at item 0, so only Next is possible. Next then goes to item 1 and
    // Previous back to 0.
    EXPECT_FALSE(wnd->CanKeyPrevious());
    EXPECT_TRUE(wnd->KeyNext(1));
    EXPECT_EQ(preview.current, 1u);
    EXPECT_TRUE(wnd->KeyPrevious(1));
    EXPECT_EQ(preview.current, 0u);
    // The graph commands and the layout switch are off in this mode.
    EXPECT_FALSE(wnd->ToggleSingleGraph());
    EXPECT_FALSE(wnd->EditGraphProperties());
}

TEST_F(GraphWndKeysTest, CommandObjectsActOnTheSelectedGraph) {
    MakeBuffers(3, true);
    wnd->GetActiveGraph();
    // The repeat count is shared by the whole program, so it is set here and not taken over from
    // earlier code.
    KeyPanel::RepeatCount = 1;
    wnd->Command(3).Call(); // the next graph
    EXPECT_EQ(wnd->SelectedIndex(), 1);
    wnd->Command(2).Call();
    EXPECT_EQ(wnd->SelectedIndex(), 0);
    wnd->Command(19).Call(); // moved one position down
    EXPECT_EQ(wnd->SelectedIndex(), 1);
    EXPECT_EQ(provider.swaps.size(), 1u);
    // The false answer does not mean that nothing happened: the layout has switched to a single
    // graph, and the second call switches it back.
    EXPECT_FALSE(wnd->Command(41).CallBool()); // the layout switch answers false
    EXPECT_EQ(wnd->SingleGraph(), 1);
    wnd->Command(41).Call();
    EXPECT_EQ(wnd->SingleGraph(), 0);
}

} // namespace
