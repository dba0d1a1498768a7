// The record preview layers over a fake preview whose points become ready
// over time: the selection/view invariant through the commands, step sizes,
// PointToPosition, the busy timer, keys and mouse.
#include "graphs/preview/RecPreviewLayers.h"

#include <cmath>

#include "core/texts/ErrorSection.h"
#include "core/texts/GraphSection.h"
#include "core/texts/StethoscopeSection.h"
#include "engine/recordings/AudioPlayer.h"
#include "platform/gui/Messages.h"
#include "tests/graphs/panels/PanelFixture.h"
#include "tests/graphs/preview/FakePreview.h"
#include "ui/keys/KeyPanel.h"
#include "ui/widgets/GuiResources.h"
#include "ui/widgets/MyStaticDisplay.h"
#include "ui/widgets/SoftButtons.h"

#include <gtest/gtest.h>

namespace {

using previewtest::FakePreview;

bool Holds(const PreviewRanges& r) {
    return r.fullLow <= r.viewLow && r.viewLow <= r.start && r.start + r.minimumLength - 1 <= r.end &&
           r.end <= r.viewHigh && r.viewHigh <= r.fullHigh;
}

} // namespace

TEST(PreviewRangesTest, ResetSelectsTheMiddleHalf) {
    PreviewRanges r;
    r.Reset(10000, 1000);
    EXPECT_EQ(r.start, 2499);
    EXPECT_EQ(r.end, 7498);
    EXPECT_TRUE(Holds(r));
    // Shorter than one second: every validation falls back to the full range.
    PreviewRanges s;
    s.Reset(500, 1000);
    EXPECT_FALSE(s.Validate());
    EXPECT_EQ(s.start, 0);
    EXPECT_EQ(s.end, 499);
    EXPECT_FALSE(s.Validate());
}

TEST(PreviewRangesTest, StepGrowsEveryFiveRepeatsAfterTen) {
    PreviewRanges r;
    r.Reset(10001, 100);
    const struct {
        int repeat, pixels;
        int64_t step;
    } cases[] = {{0, 100, 100}, {10, 100, 100}, {14, 100, 100}, {15, 100, 200}, {20, 100, 300},
                 {0, 0, 10000}, {0, -100, 100}, {0, 20000, 1}};
    for (const auto& c : cases) EXPECT_EQ(r.Step(c.repeat, c.pixels), c.step) << c.repeat << " " << c.pixels;
    EXPECT_EQ(LayerWndRecPreview::StepBlocks(999, 0, 0), 999u); // an axis of no pixels counts as one
    EXPECT_EQ(LayerWndRecPreview::StepBlocks(999, 100, 0), 9u);
    EXPECT_EQ(LayerWndRecPreview::StepBlocks(50, 100, 25), 4u);
}

TEST(PreviewRangesTest, CommandsKeepTheInvariant) {
    PreviewRanges r;
    r.Reset(10000, 1000);
    struct Step {
        const char* name;
        bool (PreviewRanges::*cmd)(int64_t);
        int64_t amount;
        int64_t start, end;
    } steps[] = {
        {"left", &PreviewRanges::SelectionLeft, 2000, 499, 5498},
        {"left again", &PreviewRanges::SelectionLeft, 2000, 0, 4999},
        {"left at the edge", &PreviewRanges::SelectionLeft, 100, 0, 4999},
        {"shorter", &PreviewRanges::SelectionShorter, 4500, 0, 1000},
        {"longer", &PreviewRanges::SelectionLonger, 20000, 0, 9999},
        {"shorter", &PreviewRanges::SelectionShorter, 9000, 0, 1000},
        {"right", &PreviewRanges::SelectionRight, 9500, 8999, 9999},
    };
    for (const auto& s : steps) {
        (r.*s.cmd)(s.amount);
        EXPECT_TRUE(r.Validate()) << s.name;
        EXPECT_EQ(r.start, s.start) << s.name;
        EXPECT_EQ(r.end, s.end) << s.name;
    }
}

TEST(PreviewRangesTest, ZoomAndPanOfTheView) {
    PreviewRanges r;
    r.Reset(10000, 100);
    EXPECT_FALSE(r.CanZoomOutX());
    ASSERT_TRUE(r.ZoomInX()); // view = selection 2499..7498
    EXPECT_EQ(r.viewLow, 2499);
    EXPECT_EQ(r.viewHigh, 7498);
    r.CentreSelection();
    EXPECT_TRUE(r.Validate());
    ASSERT_TRUE(r.ZoomInX());
    EXPECT_EQ(r.history.size(), 2u);
    const int64_t length1 = r.viewHigh - r.viewLow;
    ASSERT_TRUE(r.MoveXRight());
    EXPECT_EQ(r.viewHigh - r.viewLow, length1);
    EXPECT_TRUE(r.Validate());
    // Two saved views: the last is popped and its length centred on the view.
    const int64_t centre = r.viewLow + (r.viewHigh - r.viewLow) / 2;
    ASSERT_TRUE(r.ZoomOutX());
    EXPECT_EQ(r.viewHigh - r.viewLow, 7498 - 2499);
    EXPECT_EQ(r.viewLow, centre - (7498 - 2499) / 2);
    // One saved view: back to the full range, not to the saved view.
    ASSERT_TRUE(r.ZoomOutX());
    EXPECT_EQ(r.viewLow, 0);
    EXPECT_EQ(r.viewHigh, 9999);
    EXPECT_TRUE(r.history.empty());
    // Pan to the left stops at the full range.
    r.viewLow = 100;
    r.viewHigh = 5000;
    r.start = 200;
    r.end = 1000;
    ASSERT_TRUE(r.MoveXLeft());
    EXPECT_EQ(r.viewLow, 0);
    EXPECT_EQ(r.start, 100);
    EXPECT_FALSE(r.MoveXLeft());
}

TEST(PreviewRangesTest, PressesGrabTheNearerEnd) {
    PreviewRanges r;
    r.Reset(10000, 100);
    r.start = 1000;
    r.end = 3000;
    EXPECT_FALSE(r.GrabsStart(2000)); // a tie grabs the end
    EXPECT_TRUE(r.GrabsStart(1999));
    r.SetSelectionPoint(500, true); // the start moves, the length stays
    EXPECT_EQ(r.start, 500);
    EXPECT_EQ(r.end, 2500);
    r.SetSelectionPoint(520, false); // the end cannot come closer than the minimum length
    EXPECT_EQ(r.end, 599);
    r.SetSelectionPoint(-1, false);
    EXPECT_EQ(r.end, 599);
    EXPECT_TRUE(r.Validate());
}

namespace {

class PreviewLayers : public paneltest::PanelTest {};

} // namespace

TEST_F(PreviewLayers, AllItemsLayerMapsPointsAndKeepsRedrawingWhileBusy) {
    FakePreview preview(10000, 3);
    LayerWndRecPreviewAll layer;
    ASSERT_TRUE(layer.Create(&preview, &top, {0, 0, 410, 330}, 7));
    EXPECT_EQ(preview.ensured, 1);
    EXPECT_EQ(layer.ItemCount(), 3u);
    const plat::Rect plot = layer.ItemWindow(1).PlotRect();
    // PointToPosition: left edge = view low, proportional inside, -1 outside.
    EXPECT_EQ(layer.PointToPosition(plot.left, plot.top + 2), 0);
    EXPECT_EQ(layer.PointToPosition(plot.left + plot.Width() / 2, plot.top + 2),
              static_cast<int64_t>((plot.Width() / 2) * 9999.0 / plot.Width()));
    EXPECT_EQ(layer.PointToPosition(2, 2), -1);
    // The worker fills points: the timer redraws until the preview is idle.
    const int before = preview.updates;
    RunTimers(100, 6);
    EXPECT_GE(preview.updates - before, 3);
    EXPECT_FALSE(preview.IsBusy());
    const int idle = preview.updates;
    RunTimers(500, 1);
    EXPECT_EQ(preview.updates, idle);
    // The bracket stands at the selection's pixels.
    const double x1 = plot.left + preview.SampleToPoint(layer.Ranges().start) * (plot.right - plot.left) / 199.0;
    EXPECT_NEAR(layer.BracketLeft(), x1, 1.5);
    EXPECT_EQ(layer.Layer(1).GetPixel(layer.BracketLeft(), plot.top + 5), GuiResources::Global().penCursor.color);
    const char* dir = std::getenv("K2200_PANEL_PNGS");
    if (dir && *dir) plat::save_png(layer.Layer(1), std::string(dir) + "/preview_all.png");
    // Keys in the three modes.
    const int64_t start = layer.Ranges().start;
    layer.KeyLeft(0);
    EXPECT_LT(layer.Ranges().start, start);
    layer.SetMode(LayerWndRecPreviewAll::kZoom);
    layer.KeyLeft(0); // zoom in X: view = selection, the preview restarts
    EXPECT_EQ(layer.Ranges().viewLow, layer.Ranges().start);
    EXPECT_EQ(preview.rangeSets, 1);
    EXPECT_TRUE(preview.IsBusy());
    layer.KeyRight(0); // refused while the worker runs
    EXPECT_EQ(preview.rangeSets, 1);
    RunTimers(100, 6);
    layer.KeyRight(0);
    EXPECT_EQ(preview.rangeSets, 2);
    EXPECT_EQ(layer.Ranges().viewLow, 0);
    EXPECT_TRUE(Holds(layer.Ranges()));
    layer.SetMode(LayerWndRecPreviewAll::kSelection);
    layer.NextMode();
    EXPECT_EQ(layer.GetMode(), LayerWndRecPreviewAll::kZoom);
    // Mouse: a press near the end moves the end.
    RunTimers(100, 6);
    const int64_t oldStart = layer.Ranges().start;
    layer.SendMessage(plat::WM_LBUTTONDOWN, plat::MK_LBUTTON, plat::MAKELPARAM(plot.right - 2, plot.top + 3));
    EXPECT_EQ(layer.Ranges().start, oldStart);
    EXPECT_EQ(layer.Ranges().end, layer.PointToPosition(plot.right - 2, plot.top + 3));
    uint32_t sb = 0, eb = 0;
    EXPECT_TRUE(layer.GetSelection(sb, eb));
    EXPECT_EQ(eb, static_cast<uint32_t>(layer.Ranges().end / 100));
}

TEST_F(PreviewLayers, SingleLayerStepsThePositionAndSwitchesChannels) {
    FakePreview preview(10000, 2);
    LayerWndRecPreview layer;
    ASSERT_TRUE(layer.Create(&preview, &top, {0, 0, 400, 80}, 3));
    layer.Activate(true, true);
    EXPECT_FALSE(layer.CanStepBack());
    layer.StepBack(0);
    EXPECT_EQ(preview.position, 0u);
    const int pixels = layer.PlotArea().axisX.PixelEnd() - layer.PlotArea().axisX.PixelStart();
    layer.StepForward(0);
    EXPECT_EQ(preview.position, LayerWndRecPreview::StepBlocks(999, pixels, 0));
    layer.StepForward(30);
    preview.position = 999;
    EXPECT_FALSE(layer.CanStepForward());
    EXPECT_TRUE(layer.HasNext());
    EXPECT_FALSE(layer.HasPrev());
    layer.NextChannel();
    EXPECT_EQ(preview.current, 1u);
    EXPECT_FALSE(layer.HasNext());
    EXPECT_NE(layer.TitleText().find("Ch1"), std::string::npos);
    // Busy: the 500 ms timer redraws until the points are ready.
    RunTimers(500, 6);
    EXPECT_FALSE(preview.IsBusy());
    EXPECT_NE(layer.TitleText().find("("), std::string::npos);
    // A press on the plot moves the position there.
    const plat::Rect plot = layer.PlotArea().PlotRect();
    layer.SendMessage(plat::WM_LBUTTONDOWN, plat::MK_LBUTTON, plat::MAKELPARAM(plot.left, plot.top + 5));
    EXPECT_EQ(preview.position, 0u);
    layer.RefreshPosition();
    EXPECT_EQ(layer.MarkerX(), plot.left);
    EXPECT_EQ(layer.Layer(1).GetPixel(plot.left, plot.top + 10), GuiResources::Global().penCursor.color);
    const char* dir = std::getenv("K2200_PANEL_PNGS");
    if (dir && *dir) plat::save_png(layer.Layer(1), std::string(dir) + "/preview_strip.png");
    // An inactive layer asks the main window to activate it instead.
    layer.Activate(false, true);
    layer.SendMessage(plat::WM_LBUTTONDOWN, plat::MK_LBUTTON, plat::MAKELPARAM(plot.right - 3, plot.top + 5));
    EXPECT_EQ(preview.position, 0u);
}

TEST_F(PreviewLayers, SingleLayerButtonsAndKeyCommands) {
    using namespace k2200::texts;
    InfoTextSet texts;
    CreateInfoTexts(texts, &top);
    FakePreview preview(10000, 2);
    LayerWndRecPreview layer;
    ASSERT_TRUE(layer.Create(&preview, &top, {0, 0, 400, 80}, 3));
    auto enabled = [](int button) { return ScreenBtnPanel.Entry(button, 0).enabled; };
    // Taking the keys at the first position of the first channel: only
    // forward and the next channel.
    layer.Activate(true, true);
    EXPECT_EQ(enabled(11), 0); // Left: back
    EXPECT_EQ(enabled(10), 1); // Right: forward
    EXPECT_EQ(enabled(14), 0); // Up: previous channel
    EXPECT_EQ(enabled(13), 1); // Down: next channel
    EXPECT_EQ(texts.Text(1).GetText(), Graph.Cursor);
    EXPECT_EQ(texts.Text(4).GetText(), Graph.SelectChannel);
    // The key commands step with the held key's repeat count and move the buttons along.
    const int saved = KeyPanel::RepeatCount;
    KeyPanel::RepeatCount = 0;
    layer.cmdStepForward.Call();
    EXPECT_GT(preview.position, 0u);
    EXPECT_EQ(enabled(11), 1);
    const uint32_t one = preview.position;
    KeyPanel::RepeatCount = 30; // five units a step
    layer.cmdStepForward.Call();
    EXPECT_EQ(preview.position, one * 6);
    layer.cmdStepBack.Call();
    EXPECT_EQ(preview.position, one);
    KeyPanel::RepeatCount = saved;
    layer.cmdNextChannel.Call();
    EXPECT_EQ(preview.current, 1u);
    EXPECT_EQ(enabled(13), 0);
    EXPECT_EQ(enabled(14), 1);
    layer.cmdPrevChannel.Call();
    EXPECT_EQ(preview.current, 0u);
    EXPECT_TRUE(layer.CanStepBackOrVolumeUp());
    EXPECT_TRUE(layer.CanStepForwardOrVolumeDown());

    // The volume: "Volume" over the step + 50.
    const int32_t volume = GetAudioVolumeStep();
    SetAudioVolumeStep(20);
    LayerWndRecPreview::ShowAudioVolume();
    EXPECT_EQ(texts.Text(2).GetText(), Stethoscope.Volume);
    EXPECT_EQ(texts.Text(3).GetText(), GetAudioClip() ? Error.Overload : "70");
    SetAudioVolumeStep(volume);
}
