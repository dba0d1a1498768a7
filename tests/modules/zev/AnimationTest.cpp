/*
 * Checks how recorded waveforms move a model on the screen, from the data source up to the window.
 * WavAnimation holds the model, the two parameters and the buffer bound to each direction, and
 * looks up samples by time. AnimationWnd keeps the running time, derived from a tick source and
 * the playback speed, and changes source and view through its keys. The source tests need no
 * window; the window tests drive a simulated clock by hand, so times can be compared exactly.
 */
#include "modules/zev/Animation.h"
#include "modules/zev/WavAnimation.h"

#include <json/json.h>

#include <cmath>
#include <limits>
#include <memory>

#include "core/buffers/SignalBuffers.h"
#include "core/records/ProjectItem.h"
#include "tests/support/JsonText.h"
#include "tests/ui/widgets/WidgetFixture.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/ZEVSection.h"
#include "ui/keys/KeyPanel.h"
#include "ui/widgets/MyButton.h"
#include "ui/widgets/MyStaticDisplay.h"
#include "ui/widgets/SoftButtons.h"

#include <gtest/gtest.h>

using zev::AnimationWnd;
using zev::WavAnimation;

namespace {

using WaveBuffer = k2200::FinalBuffer<k2200::DataBufferTime>;

// A time-waveform buffer with the given id holding one reading of n samples i x scale.
std::unique_ptr<WaveBuffer> wave_reading(uint32_t id, uint32_t n, double scale = 1.0, uint8_t channel = 1) {
    // The item is completed before the buffer gets it. The samples are then filled in and stored
    // as a reading, and the statistics are updated last, when the reading is there. The channel
    // tells buffers apart in IsSameBinding.
    k2200::k2200_item item;
    k2200::make_default_measurement_item(item);
    item.id = id;
    item.Cell().typeParam.SetType(k2200::DataType::Time, 0, true);
    item.Cell().typeParam.SetChannel1(&channel);
    auto b = std::make_unique<WaveBuffer>();
    b->SetItem(item);
    b->Allocate(n);
    for (uint32_t i = 0; i < n; ++i) b->GetData()[i] = i * scale;
    k2200::MeasHeader h;
    h.valueCount = n;
    b->StoreRecord(h, false, false);
    b->UpdateStatistics();
    return b;
}

// Two points at distance 1 joined by one edge, which gives the radius 0.5 used in the deflection
// factor, and one direction at each end.
zev::Model line_model() {
    zev::Model m;
    m.vertices = {{"A", 0, 0, 0}, {"B", 1, 0, 0}};
    m.edges = {{"A", "B"}};
    m.dirs = {{1, "A", 0, 0}, {2, "B", 0, M_PI / 2}};
    return m;
}

} // namespace

TEST(ZevAnimationSource, ParameterStepsKeepTheirLimitsAndSign) {
    struct Case {
        double from;
        bool vibration, up;
        double to;
    };
    // A step is a tenth of the present value, but at least 1 for the vibration and 0.001 for the
    // speed: 55 goes to 60.5, while 5 goes to 6. Results stop at 0 and 1000. The sign is kept, so
    // increasing -10 gives -11, away from zero.
    const Case cases[] = {
        {50, true, true, 55},       {55, true, true, 60.5},      {5, true, true, 6},       {0.5, true, false, 0},
        {995, true, true, 1000},    {0, true, false, 0},         {-10, false, true, -11},  {-10, false, false, -9},
        {0.005, false, false, 0.004}, {0.0005, false, false, 0}, {999, false, true, 1000}, {0, false, true, 0.001},
    };
    for (const Case& c : cases) {
        WavAnimation a;
        // The parameter that is not under test keeps its usual value, 50 or 10.
        a.SetNameAndParameters("m", c.vibration ? c.from : 50, c.vibration ? 10 : c.from);
        if (c.vibration)
            c.up ? a.IncreaseVibrationScale() : a.DecreaseVibrationScale();
        else
            c.up ? a.IncreasePlaybackSpeed() : a.DecreasePlaybackSpeed();
        EXPECT_NEAR(c.vibration ? a.GetVibrationScale() : a.GetPlaybackSpeed(), c.to, 1e-12)
            << c.from << (c.up ? " up" : " down");
    }
}

TEST(ZevAnimationSource, SampleAtWrapsTheTimeAndRefusesUnusableSpacing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> samples(1000);
    // A sample equals its index, so the value returned shows directly which sample was chosen.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<double>(i);
    struct Case {
        double dt, time, value, timeAfter;
    };
    // The nearest sample counts, with halves going up: time 0.25 at spacing 0.5 is position 0.5
    // and gives sample 1, while -0.25 gives sample 0. Time 499.75 is position 999.5, rounds to
    // 1000 and wraps to sample 0, leaving 499.75 - 500 = -0.25. A spacing that is zero, negative
    // or not finite, or a time that is not finite, gives the first sample and leaves the time
    // alone.
    const Case cases[] = {
        // The time keeps what lies between samples; it wraps by whole recordings.
        {0.001, 0.2504, 250, 0.2504}, {0.001, 1.0, 0, 0.0},     {0.001, -0.001, 999, 0.999},
        {0.5, 0.25, 1, 0.25},         {0.5, -0.25, 0, -0.25},   {0.001, -2.5, 500, 0.5},
        {0.5, 499.74, 999, 499.74},   {0.5, 499.75, 0, -0.25},
        {0.0, 0.3, 0, 0.3},          {-0.001, 0.3, 0, 0.3},    {nan, 0.3, 0, 0.3},
        {inf, 0.3, 0, 0.3},          {0.001, inf, 0, inf},     {0.001, nan, 0, nan},
    };
    for (const Case& c : cases) {
        double t = c.time;
        const double v = WavAnimation::SampleAt(samples.data(), 1000, c.dt, t);
        SCOPED_TRACE(testing::Message() << "dt " << c.dt << " t " << c.time);
        EXPECT_EQ(v, c.value);
        // NaN equals nothing, and the difference of two infinities is NaN, so both need their own
        // check instead of EXPECT_NEAR.
        if (std::isnan(c.timeAfter))
            EXPECT_TRUE(std::isnan(t));
        else if (std::isinf(c.timeAfter))
            EXPECT_EQ(t, c.timeAfter);
        else
            EXPECT_NEAR(t, c.timeAfter, 1e-12);
    }
    // A time far beyond any index still lands on a sample inside the recording.
    double far = 1e300;
    const double v = WavAnimation::SampleAt(samples.data(), 1000, 0.001, far);
    EXPECT_TRUE(v >= 0 && v < 1000);
    // At this size nothing between samples can be kept, so the time becomes that of the chosen
    // sample.
    EXPECT_NEAR(far, v * 0.001, 1e-12);
    // With no samples or a null pointer the value is 0 and the time is not touched.
    double t = 0.5;
    EXPECT_EQ(WavAnimation::SampleAt(samples.data(), 0, 0.001, t), 0.0);
    EXPECT_EQ(WavAnimation::SampleAt(nullptr, 1000, 0.001, t), 0.0);
    EXPECT_EQ(t, 0.5);
}

TEST(ZevAnimationSource, BuffersBindRebindAndTravelThroughTheSettings) {
    // The first buffer rises to 99 * 2 = 198 and the second falls to -49, so the first decides the
    // common deflection factor.
    auto b3 = wave_reading(3, 100, 2.0, 1);
    auto b4 = wave_reading(4, 50, -1.0, 2);
    WavAnimation a;
    a.SetModel("pump", line_model(), 50, 10);
    a.Bind(1, b3.get());
    a.Bind(2, b4.get());
    // A null buffer makes no binding: direction 9 does not appear in the comparisons and counts
    // below.
    a.Bind(9, nullptr);
    const double dt = b3->CurrentParams().GetAbscissaStep();
    ASSERT_GT(dt, 0.0);
    // Position 10.4 reads sample 10, which is 20.0, while the time keeps the 0.4 of a sample for
    // the next step.
    double t = 10.4 * dt;
    EXPECT_EQ(a.Value(1, t), 20.0);
    EXPECT_NEAR(t, 10.4 * dt, 1e-15);
    EXPECT_EQ(a.MaxValue(1), 198.0);
    t = 0.123;
    // A direction without a buffer rests at 0 and leaves the time unchanged.
    EXPECT_EQ(a.Value(7, t), 0.0);
    EXPECT_EQ(t, 0.123);
    EXPECT_EQ(a.MaxValue(7), 0.0);
    // The map goes from direction to channel. It has to agree completely: another channel or a
    // missing direction makes it a different binding.
    EXPECT_TRUE(a.IsSameBinding({{1, 1}, {2, 2}}));
    EXPECT_FALSE(a.IsSameBinding({{1, 1}, {2, 1}}));
    EXPECT_FALSE(a.IsSameBinding({{1, 1}}));
    // Vibration 50 % of radius 0.5 over the largest maximum 198.
    EXPECT_NEAR(a.DeflectionFactor(), 0.5 * 0.5 / 198.0, 1e-15);

    const Json::Value written = a.WriteSettings();
    EXPECT_EQ(written["dirs to buffers"].size(), 2u);
    WavAnimation back;
    // The settings carry buffer ids, not pointers, so the buffers to choose from are passed along
    // with them.
    back.ReadSettings(written, {b3.get(), b4.get()});
    EXPECT_EQ(back.GetModelName(), "pump");
    EXPECT_EQ(back.GetModel(), line_model());
    EXPECT_EQ(back.BufferIdOfDir(), (std::map<int, int>{{1, 3}, {2, 4}}));

    // Without buffer 4 direction 2 rests while 1 keeps moving; only bound ones are written.
    back.Rebind({b3.get()});
    t = 5 * dt;
    EXPECT_EQ(back.Value(1, t), 10.0);
    t = 5 * dt;
    EXPECT_EQ(back.Value(2, t), 0.0);
    EXPECT_EQ(back.WriteSettings()["dirs to buffers"].size(), 1u);
    // The wanted ids survive the rebind: direction 2 still names buffer 4, although nothing is
    // bound to it and it is not written.
    EXPECT_EQ(back.BufferIdOfDir().size(), 2u);

    WavAnimation empty;
    EXPECT_TRUE(empty.IsSameBinding({}));
    EXPECT_FALSE(back.IsSameBinding({}));
    // With no model and no buffers the factor is 0 instead of the result of a division by zero.
    EXPECT_EQ(empty.DeflectionFactor(), 0.0);
}

namespace {

// Shows an AnimationWnd on a simulated desktop. Two clocks are involved: the backend clock makes
// the timer fire, and ticks tells the window how much time has passed. The source is declared
// before the window and so is destroyed after it, which keeps the window's pointer to it valid.
class AnimationWndTest : public widgettest::TopWindowTest {
protected:
    void SetUp() override {
        TopWindowTest::SetUp();
        MakeTop({320, 240});
        source.SetModel("line", line_model(), 50, 10);
        ASSERT_TRUE(window.Init(&top, {0, 0, 300, 200}, &source));
        window.SetTickSource([this] { return ticks; });
        window.SetTimeCallback([this](double t) { told.push_back(t); });
    }
    void TearDown() override {
        // The repeat count is shared by the whole program; a value left by one test would change
        // the move steps in the next.
        KeyPanel::RepeatCount = 0;
        TopWindowTest::TearDown();
    }
    void Tick(std::uint32_t ms) {
        // The ticks go forward before the messages are pumped, so that the timer handler already
        // sees the new time. Composing comes last and draws the frame for it.
        ticks += ms;
        backend->AdvanceClock(ms);
        desktop->PumpMessages();
        desktop->Compose();
    }

    WavAnimation source;
    AnimationWnd window;
    std::uint32_t ticks = 1000;
    std::vector<double> told;
};

} // namespace

TEST_F(AnimationWndTest, TimeRunsInRealTimeScaledByThePlaybackSpeed) {
    EXPECT_EQ(source.GetWindow(), &window);
    window.StartAnimation();
    Tick(50);
    // 50 ms at 10 per cent of real time are 5 ms of recording.
    EXPECT_NEAR(window.GetTime(), 0.005, 1e-12);
    // A late timer still advances by the real time that passed.
    ticks += 70;
    // Together with the 70 extra ticks 120 ms have passed, which at 10 per cent gives 0.012 s,
    // although the timer fired for 50 ms.
    Tick(50);
    EXPECT_NEAR(window.GetTime(), 0.005 + 0.012, 1e-12);
    ASSERT_FALSE(told.empty());
    EXPECT_NEAR(told.back(), window.GetTime(), 1e-15);
    // Speed 0 holds the time still without stopping the animation, and the negative speed below
    // then runs it backwards, past zero.
    source.SetNameAndParameters("line", 50, 0);
    Tick(50);
    EXPECT_NEAR(window.GetTime(), 0.017, 1e-12);
    source.SetNameAndParameters("line", 50, -100);
    Tick(50);
    EXPECT_NEAR(window.GetTime(), 0.017 - 0.05, 1e-12);
    told.clear();
    window.StopAnimation();
    // Stopping sets the time back and reports 0 once. The second stop reports nothing, so the list
    // still has one entry.
    EXPECT_EQ(told, std::vector<double>{0.0});
    window.StopAnimation();
    EXPECT_EQ(told, std::vector<double>{0.0});
    EXPECT_TRUE(window.ToggleAnimation());
    EXPECT_TRUE(window.IsAnimating());
    window.PauseAnimation();
    EXPECT_FALSE(window.IsAnimating());
}

// With a recording bound, the frames read the recording at the clock's time:
// a virtual second of ticks moves the time by the speed's share of a second,
// also when a tick moves it by less than half a sample.
TEST_F(AnimationWndTest, DrawnFramesKeepTheSetSpeed) {
    auto wave = wave_reading(3, 100);
    const double dt = wave->CurrentParams().GetAbscissaStep();
    ASSERT_GT(dt, 0.0);
    source.Bind(1, wave.get());
    // The first two steps are below half a sample. If drawing rounded the time to the sample it
    // reads, they would stay at 0 for good, and 2.6 would run too fast as 3.
    for (const double samplesPerTick : {0.3, 0.49, 2.6}) {
        SCOPED_TRACE(samplesPerTick);
        // Speed in per cent of real time for that share of a sample every 50 ms.
        const double speed = samplesPerTick * dt / 0.05 * 100.0;
        source.SetNameAndParameters("line", 50, speed);
        // Stopping returns the time to 0, so the three speeds do not add up.
        window.StopAnimation();
        window.StartAnimation();
        for (int i = 0; i < 20; ++i) Tick(50);
        // 20 ticks of 50 ms: one second, within the recording's length.
        const double expected = speed / 100.0;
        // The largest step covers 20 * 2.6 = 52 samples, below the limit of 99, so the time does
        // not wrap and can be compared directly.
        ASSERT_LT(expected, 99 * dt);
        EXPECT_NEAR(window.GetTime(), expected, 1e-9);
    }
}

TEST_F(AnimationWndTest, ArrowKeysByMode) {
    // One key press in one arrow mode, with the expected return value and the complete state
    // afterwards, so that a key changing something else as well is noticed.
    struct Case {
        int mode;
        bool (AnimationWnd::*key)();
        bool result;
        double scale, shiftX, shiftY, azimuth, elevation, vibration, speed;
    };
    const double pi2 = M_PI / 2;
    // Mode 0 zooms by 1.5 or its inverse and returns false for left and right. Mode 1 shifts by 10
    // and mode 2 turns by 0.1. Mode 3 changes the vibration with up and down and the speed with
    // left and right, where left increases.
    const Case cases[] = {
        {0, &AnimationWnd::OnArrowUp, true, 1.5, 0, 0, 0, pi2, 50, 10},
        {0, &AnimationWnd::OnArrowDown, true, 2.0 / 3.0, 0, 0, 0, pi2, 50, 10},
        {0, &AnimationWnd::OnArrowLeft, false, 1, 0, 0, 0, pi2, 50, 10},
        {0, &AnimationWnd::OnArrowRight, false, 1, 0, 0, 0, pi2, 50, 10},
        {1, &AnimationWnd::OnArrowUp, true, 1, 0, -10, 0, pi2, 50, 10},
        {1, &AnimationWnd::OnArrowDown, true, 1, 0, 10, 0, pi2, 50, 10},
        {1, &AnimationWnd::OnArrowLeft, true, 1, -10, 0, 0, pi2, 50, 10},
        {1, &AnimationWnd::OnArrowRight, true, 1, 10, 0, 0, pi2, 50, 10},
        {2, &AnimationWnd::OnArrowUp, true, 1, 0, 0, 0, pi2 - 0.1, 50, 10},
        {2, &AnimationWnd::OnArrowDown, true, 1, 0, 0, 0, pi2 + 0.1, 50, 10},
        {2, &AnimationWnd::OnArrowLeft, true, 1, 0, 0, 0.1, pi2, 50, 10},
        {2, &AnimationWnd::OnArrowRight, true, 1, 0, 0, -0.1, pi2, 50, 10},
        {3, &AnimationWnd::OnArrowUp, true, 1, 0, 0, 0, pi2, 55, 10},
        {3, &AnimationWnd::OnArrowDown, true, 1, 0, 0, 0, pi2, 45, 10},
        {3, &AnimationWnd::OnArrowLeft, true, 1, 0, 0, 0, pi2, 50, 11},
        {3, &AnimationWnd::OnArrowRight, true, 1, 0, 0, 0, pi2, 50, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " case " << (&c - cases));
        // Key presses accumulate, so each case starts afresh: SetModel brings back 50 and 10, and
        // camera, scale and shift are set by hand. The arrow mode can just be cycled, so it is
        // stepped on until it fits.
        source.SetModel("line", line_model(), 50, 10);
        zev::ModelView& v = window.View();
        v.ResetCamera();
        v.scale = 1;
        v.shiftX = v.shiftY = 0;
        while (window.GetArrowMode() != c.mode) window.CycleArrowMode();
        EXPECT_EQ((window.*c.key)(), c.result);
        EXPECT_NEAR(v.scale, c.scale, 1e-12);
        EXPECT_NEAR(v.shiftX, c.shiftX, 1e-12);
        EXPECT_NEAR(v.shiftY, c.shiftY, 1e-12);
        EXPECT_NEAR(v.azimuth, c.azimuth, 1e-12);
        EXPECT_NEAR(v.elevation, c.elevation, 1e-12);
        EXPECT_NEAR(source.GetVibrationScale(), c.vibration, 1e-12);
        EXPECT_NEAR(source.GetPlaybackSpeed(), c.speed, 1e-12);
    }
    const struct {
        int repeats, step;
    } steps[] = {{0, 10}, {4, 10}, {5, 30}, {12, 50}};
    // The step grows while a key is held: 10 for the first repeats, 30 from the fifth and 50 at
    // the twelfth.
    for (const auto& s : steps) EXPECT_EQ(AnimationWnd::MoveStep(s.repeats), s.step) << s.repeats;
    // The move action follows the key's repeat count.
    window.View().shiftX = 0;
    // Five repeats give a step of 30, which action 4 applies to the right.
    KeyPanel::RepeatCount = 5;
    window.Action(4).Call();
    EXPECT_DOUBLE_EQ(window.View().shiftX, 30);
    EXPECT_EQ(window.Action(0).repeat, 1);
    EXPECT_EQ(window.Action(16).repeat, 0);
}

TEST_F(AnimationWndTest, LegendAndModelDrawn) {
    auto b = wave_reading(3, 100);
    source.Bind(1, b.get());
    window.Fit();
    desktop->Compose();
    // No legend yet: the top-right corner is background.
    EXPECT_FALSE(widgettest::HasColour(backend->Frame(), {200, 0, 300, 30}, GuiResources::Global().colZev[0]));
    window.SetShowParameters(true);
    window.Invalidate();
    desktop->Compose();
    EXPECT_TRUE(widgettest::HasColour(backend->Frame(), {150, 0, 300, 40}, GuiResources::Global().colZev[0]));
    const auto& pts = window.View().LastPoints();
    ASSERT_EQ(pts.size(), 2u);
    // Fitting puts the middle of the model at the middle of the 300 wide window, 150.
    EXPECT_NEAR((pts.at("A").x + pts.at("B").x) / 2, 150, 1e-9);
    // Two pixels to the left of A are still in the drawing colour, so what is drawn at A reaches
    // beyond its exact point.
    EXPECT_EQ(backend->Frame().GetPixel(static_cast<int>(pts.at("A").x) - 2, static_cast<int>(pts.at("A").y)),
              GuiResources::Global().colZev[0]);
    // Saves the picture for viewing when the variable names a folder; the result of the test does
    // not depend on it.
    if (const char* dir = std::getenv("ZEV_PNG")) backend->SaveSnapshot(std::string(dir) + "/animation.png");
}

TEST_F(AnimationWndTest, KeysPerArrowModeAndAnimationState) {
    using k2200::texts::ZEV;
    InfoTextSet texts;
    CreateInfoTexts(texts, &top);
    // Reads the shared button panel, which UpdateKeys fills in, at level 0.
    const auto entry = [](int button) { return ScreenBtnPanel.Entry(button, 0); };
    struct Arrow {
        const ui::ButtonIcon* icon;
        int enabled;
    };
    struct Case {
        int mode;
        std::string info1, info2;
        Arrow up, down, left, right;
    };
    // The arrow buttons must agree with the keys: in mode 0 left and right stay visible but are
    // disabled, matching the false that their handlers return there.
    const Case cases[] = {
        {0, "", ZEV.Zoom, {&BtnIconUp, 1}, {&BtnIconDown, 1}, {&BtnIconLeft, 0}, {&BtnIconRight, 0}},
        {1, ZEV.Move, ZEV.Move, {&BtnIconUp, 1}, {&BtnIconDown, 1}, {&BtnIconLeft, 1}, {&BtnIconRight, 1}},
        {2, ZEV.Rotate, ZEV.Rotate, {&BtnIconUp, 1}, {&BtnIconDown, 1}, {&BtnIconLeft, 1}, {&BtnIconRight, 1}},
        // Up and left increase, down and right decrease.
        {3, ZEV.Speed, ZEV.Scale, {&BtnIconUp, 1}, {&BtnIconDown, 1}, {&BtnIconUp, 1}, {&BtnIconDown, 1}},
    };
    // Running or stopped may change nothing but the caption of button 3, so the whole table is
    // gone through in both states.
    for (const bool running : {false, true}) {
        running ? window.StartAnimation() : window.StopAnimation();
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "mode " << c.mode << (running ? " running" : " stopped"));
            while (window.GetArrowMode() != c.mode) window.CycleArrowMode();
            // What another screen left on the buttons and texts goes.
            ScreenBtnPanel.SetButtonStr(4, nullptr, "left over", 1);
            // Text 1 is empty in mode 0, so a leftover would show there; hiding the texts as well
            // proves that UpdateKeys brings them back.
            texts.Text(1).SetText("left over");
            ShowInfoTexts(false);
            window.UpdateKeys();
            EXPECT_EQ(entry(0).EffectiveCaption(), "Fit");
            EXPECT_EQ(entry(0).enabled, 1);
            EXPECT_EQ(entry(1).EffectiveCaption(), "Arrow\nMode");
            EXPECT_EQ(entry(1).enabled, 1);
            EXPECT_EQ(entry(3).EffectiveCaption(), running ? "Stop\nAnimation" : "Start\nAnimation");
            EXPECT_EQ(entry(3).enabled, 1);
            // Button 4 was given a caption and enabled above. Finding it blank and disabled shows
            // that UpdateKeys also clears buttons it has no use for.
            EXPECT_EQ(entry(4).EffectiveCaption(), "");
            EXPECT_EQ(entry(4).enabled, 0);
            const struct {
                int button;
                Arrow want;
            } arrows[] = {{14, c.up}, {13, c.down}, {11, c.left}, {10, c.right}};
            for (const auto& a : arrows) {
                SCOPED_TRACE(a.button);
                EXPECT_EQ(entry(a.button).icon, a.want.icon);
                EXPECT_EQ(entry(a.button).enabled, a.want.enabled);
                // The arrows show an icon alone, so no caption may remain next to it.
                EXPECT_EQ(entry(a.button).EffectiveCaption(), "");
            }
            EXPECT_EQ(texts.Text(1).GetText(), c.info1);
            EXPECT_EQ(texts.Text(4).GetText(), c.info2);
            EXPECT_TRUE(texts.Text(1).IsTextShown());
            EXPECT_TRUE(texts.Text(4).IsTextShown());
        }
    }
    // The last round leaves the animation running, so it is stopped before the fixture is taken
    // down.
    window.StopAnimation();
}
