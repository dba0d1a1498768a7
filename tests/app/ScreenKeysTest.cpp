// The hardware-key layers over graphs, with a fake graph window, graph and
// record preview: which keys each layer shows, which are enabled, and what
// the measurement key and the player keys read.
#include <gtest/gtest.h>

#include "app/screens/Screen.h"
#include "app/screens/ScreenKeys.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/ErrorSection.h"
#include "core/texts/GraphSection.h"
#include "core/texts/StethoscopeSection.h"
#include "core/texts/WavAnimationSection.h"
#include "core/texts/ZEVSection.h"
#include "engine/recordings/AudioPlayer.h"
#include "tests/app/ScreenRig.h"
#include "ui/keys/Ftion.h"
#include "ui/keys/KeyPanel.h"

namespace {

using namespace k2200::texts;
using screens::KeyCmd;
using screens::KeyPairCmds;
using apptest::ScreenRig;

struct Cmd : Ftion {
    int calls = 0;
    void Call() override { ++calls; }
    bool CallBool() override {
        ++calls;
        return true;
    }
};

class FakeGraph : public screens::GraphKeys {
public:
    bool zoom = true, controls = false, spectral = true, gallery = false;
    Cmd left, right, up, down, props, galleryCmd, keyB;
    bool canLeft = true, canRight = false;
    bool CanZoom() const override { return zoom; }
    bool HasControls() const override { return controls; }
    bool HasSpectralWindow() const override { return spectral; }
    bool IsGallery() const override { return gallery; }
    KeyCmd Gallery() override { return {&galleryCmd, true}; }
    KeyCmd Properties() override { return {&props, true}; }
    KeyCmd KeyB() override { return {&keyB, true}; }
    KeyPairCmds Shift() override { return {{&left, canLeft}, {&right, canRight}}; }
    KeyPairCmds ZoomX() override { return {{&left, true}, {&right, false}}; }
    KeyPairCmds ZoomY() override { return {{&up, true}, {&down, true}}; }
    KeyPairCmds MoveY() override { return {{&up, false}, {&down, true}}; }
    KeyPairCmds MoveX() override { return Pair(); }
    KeyPairCmds Position() override { return Pair(); }
    KeyPairCmds DeltaX() override { return Pair(); }
    KeyPairCmds Trend() override { return Pair(); }
    KeyPairCmds ZoomZ() override { return Pair(); }
    KeyPairCmds MoveZ() override { return Pair(); }
    KeyPairCmds Shift1() override { return Pair(); }
    KeyPairCmds Length1() override { return Pair(); }
    KeyPairCmds Shift2() override { return Pair(); }
    KeyPairCmds Length2() override { return Pair(); }
    KeyPairCmds Shift12() override { return Pair(); }
    KeyPairCmds Pair() { return {{&left, true}, {&right, true}}; }
};

class FakeWindow : public screens::GraphWindowKeys {
public:
    FakeGraph graph;
    int count = 1, active = 0;
    Cmd prev, next, maximise, properties, winLeft, winRight;
    int GraphCount() const override { return count; }
    int ActiveIndex() const override { return active; }
    screens::GraphKeys* ActiveGraph() override { return &graph; }
    Ftion* PreviousGraph() override { return &prev; }
    Ftion* NextGraph() override { return &next; }
    Ftion* Maximise() override { return &maximise; }
    Ftion* Properties() override { return &properties; }
    bool InTimeWindowMode() const override { return false; }
    KeyPairCmds TimeWindow() override { return {{&winLeft, true}, {&winRight, true}}; }
    KeyPairCmds Shift() override { return graph.Shift(); }
};

class FakePreview : public screens::PreviewKeys {
public:
    bool activated = false, overloaded = false, muted = false;
    int step = 10;
    Cmd left, right, up, down;
    void Activate() override { activated = true; }
    KeyPairCmds Cursor() override { return {{&left, true}, {&right, true}}; }
    KeyPairCmds Channel() override { return {{&up, true}, {&down, false}}; }
    bool Overloaded() const override { return overloaded; }
    int VolumeStep() const override { return step; }
    bool Muted() const override { return muted; }
};

class GraphScreen : public Screen {
public:
    void OnCreateScreen() override {}
    void Close(bool) override {}
    void GetTitle(std::string& out) override { out = "Graphs"; }
    bool IsMeasuring() const override { return measuring; }
    void UpdateKeyBar() override { keysSet = true; }
    void SetupKeys() override {}
    plat::Window* GetLayerWnd() override { return nullptr; }
    void UpdateStatusBar() override {}
    bool OnEscKey() override {
        ++escapes;
        return true;
    }
    bool measuring = false;
    int escapes = 0;
};

class ScreenKeys : public ::testing::Test {
protected:
    void SetUp() override {
        auto s = std::make_unique<GraphScreen>();
        screen = s.get();
        rig.Show(std::move(s));
        keys.Reset();
    }
    std::string Caption(int index) { return keys.GetKeyCaption(index); }
    bool Enabled(int index) { return keys.IsKeyIndexEnabled(index); }

    ScreenRig rig{2};
    GraphScreen* screen = nullptr;
    KeyPanel& keys = KeyPanel::Global();
    FakeWindow wnd;
};

TEST_F(ScreenKeys, OneGraphDisablesUpDownAndMaxMin) {
    screen->SetupGraphWndHwKeys(&wnd, 0, true);
    EXPECT_FALSE(Enabled(KeyPanel::kUp));
    EXPECT_FALSE(Enabled(KeyPanel::kDown));
    EXPECT_EQ(Caption(4), Buttons.MinMaxGraph);
    EXPECT_FALSE(Enabled(4));
    EXPECT_TRUE(Enabled(KeyPanel::kEsc));
    EXPECT_TRUE(Enabled(KeyPanel::kLeft)) << "the graph can shift left";
    EXPECT_FALSE(Enabled(KeyPanel::kRight));
    EXPECT_EQ(Caption(0), Buttons.Start);
    EXPECT_EQ(Caption(1), Graph.Zoom);
    EXPECT_FALSE(Enabled(2)) << "no controls";
    EXPECT_TRUE(Enabled(3));
    EXPECT_EQ(Caption(5), Buttons.GraphProperties);

    wnd.count = 3;
    wnd.active = 1;
    keys.Reset();
    screen->SetupGraphWndHwKeys(&wnd, 0, false);
    EXPECT_TRUE(Enabled(KeyPanel::kUp));
    EXPECT_TRUE(Enabled(KeyPanel::kDown));
    EXPECT_TRUE(Enabled(4));
    EXPECT_FALSE(Enabled(KeyPanel::kEsc)) << "no escape key asked for";
    keys.GetKeyCommand(KeyPanel::kDown)->Call();
    EXPECT_EQ(wnd.next.calls, 1);
}

TEST_F(ScreenKeys, MeasurementKeyReadsStopWhileMeasuringAndRecordWithAPreview) {
    screen->measuring = true;
    screen->SetupGraphWndHwKeys(&wnd, 0, true);
    EXPECT_EQ(Caption(0), Buttons.Stop);
    keys.GetKeyCommand(0)->Call();
    EXPECT_EQ(screen->escapes, 1) << "STOP runs the Escape command";

    FakePreview preview;
    screen->keyPreview = &preview;
    keys.Reset();
    screen->SetupGraphWndHwKeys(&wnd, 0, true);
    EXPECT_EQ(Caption(0), Graph.Record);
    screen->keyPreview = nullptr;
}

TEST_F(ScreenKeys, ZoomLayerPairsFollowTheGraph) {
    screen->SetupGraphWndHwKeys(&wnd, 2, true);
    EXPECT_EQ(keys.PairLabel(0), Graph.ZoomX);
    EXPECT_EQ(keys.PairLabel(1), Graph.ZoomY);
    EXPECT_EQ(keys.PairLabel(2), Graph.MoveY);
    EXPECT_EQ(keys.PairLabel(3), Graph.MoveX);
    EXPECT_TRUE(Enabled(0));
    EXPECT_FALSE(Enabled(1)) << "cannot zoom x further in";
    EXPECT_FALSE(Enabled(4));
    EXPECT_TRUE(Enabled(5));
    keys.GetKeyCommand(0)->Call();
    EXPECT_EQ(wnd.graph.left.calls, 1);
}

TEST_F(ScreenKeys, SingleGraphPutsTheSpectralWindowWhereAsked) {
    FakeGraph graph;
    screen->SetupGraphHwKeys(&graph, false, 0, true, false);
    EXPECT_EQ(Caption(4), Graph.SpectralWindow);
    EXPECT_TRUE(Enabled(4));
    EXPECT_EQ(Caption(2), "");
    keys.Reset();
    screen->SetupGraphHwKeys(&graph, false, 0, false, true);
    EXPECT_EQ(Caption(3), Graph.SpectralWindow);
    EXPECT_FALSE(Enabled(3)) << "hidden spectral window";
    EXPECT_EQ(Caption(2), Graph.Control);
}

TEST_F(ScreenKeys, PreviewLayerShowsVolumeOverloadAndMute) {
    FakePreview preview;
    screen->SetupPreviewHwKeys(&preview);
    EXPECT_TRUE(preview.activated);
    EXPECT_TRUE(screen->previewShown);
    EXPECT_EQ(keys.PairLabel(2), "\xF0\x9F\x94\x88 60");
    EXPECT_EQ(Caption(6), Stethoscope.Mute);
    // The preview's F6 lowers the player's volume, F7 raises it; each key
    // says which way.
    EXPECT_EQ(Caption(4), "\xE2\x88\x92");
    EXPECT_EQ(Caption(5), "+");
    const int32_t saved = GetAudioVolumeStep();
    SetAudioVolumeStep(0);
    ASSERT_NE(keys.GetKeyCommand(5), nullptr);
    keys.GetKeyCommand(5)->Call();
    EXPECT_EQ(GetAudioVolumeStep(), 1);
    ASSERT_NE(keys.GetKeyCommand(4), nullptr);
    keys.GetKeyCommand(4)->Call();
    keys.GetKeyCommand(4)->Call();
    EXPECT_EQ(GetAudioVolumeStep(), -1);
    SetAudioVolumeStep(saved);
    preview.overloaded = true;
    preview.muted = true;
    keys.Reset();
    screen->SetupPreviewHwKeys(&preview);
    EXPECT_EQ(keys.PairLabel(2), "\xF0\x9F\x94\x88 " + Error.Overload);
    EXPECT_EQ(Caption(6), Stethoscope.Unmute);
    EXPECT_FALSE(Enabled(3)) << "no channel below";
}

class FakeAnimation : public screens::AnimationKeys {
public:
    bool keyMode = false, running = false;
    Cmd enter, escape, fit, zoomLayer, controlLayer, startStop, a, b;
    Ftion* Enter() override { return &enter; }
    Ftion* Escape() override { return &escape; }
    bool KeyMode() const override { return keyMode; }
    Ftion* Fit() override { return &fit; }
    Ftion* ZoomLayer() override { return &zoomLayer; }
    Ftion* ControlLayer() override { return &controlLayer; }
    bool Running() const override { return running; }
    Ftion* StartStop() override { return &startStop; }
    KeyPairCmds Zoom() override { return {{&a, true}, {&b, true}}; }
    KeyPairCmds MoveVertical() override { return Zoom(); }
    KeyPairCmds RotateVertical() override { return Zoom(); }
    KeyPairCmds MoveHorizontal() override { return Zoom(); }
    KeyPairCmds RotateHorizontal() override { return Zoom(); }
    KeyPairCmds Speed() override { return {{&a, true}, {&b, false}}; }
    KeyPairCmds Scale() override { return Zoom(); }
};

TEST_F(ScreenKeys, AnimationWindowLayers) {
    FakeAnimation animation;
    screens::WavAnimationHwKeys(nullptr, 0); // nothing without an animation
    screens::WavAnimationHwKeys(&animation, 0);
    EXPECT_EQ(Caption(0), ZEV.ButtonFit);
    EXPECT_EQ(Caption(2), WavAnimation.Control);
    EXPECT_EQ(Caption(3), ZEV.ButtonStartAnimation);
    EXPECT_TRUE(Enabled(KeyPanel::kEnter));
    EXPECT_FALSE(Enabled(KeyPanel::kUp));
    animation.running = true;
    animation.keyMode = true;
    keys.Reset();
    screens::WavAnimationHwKeys(&animation, 0);
    EXPECT_EQ(Caption(3), ZEV.ButtonStopAnimation);
    EXPECT_FALSE(Enabled(KeyPanel::kEnter)) << "Enter is off in the window's key mode";
    keys.Reset();
    screens::WavAnimationHwKeys(&animation, 2);
    EXPECT_EQ(keys.PairLabel(0), ZEV.Speed);
    EXPECT_EQ(keys.PairLabel(1), ZEV.Scale);
    EXPECT_TRUE(Enabled(0));
    EXPECT_FALSE(Enabled(1));
}

} // namespace
