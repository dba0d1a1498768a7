// The stethoscope and ultrasound screens in the program's main dialog, on a
// generator source: the keys of each state, the channels the sound output is
// given (mono, stereo, the side switch and the channel keys while playing),
// the levels shown, volume and mute through a fake mixer, the audio error
// while the run goes on, and the ultrasound block, its y range and Auto Scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>

#include "app/stethoscope/ScreenModulStethoscope.h"
#include "app/stethoscope/ScreenModulUltrasound.h"
#include "core/buffers/SignalBuffers.h"
#include "core/files/Paths.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/ErrorSection.h"
#include "core/texts/MenuGlobalsSection.h"
#include "core/texts/MenuSection.h"
#include "core/texts/MenuSensorsSection.h"
#include "core/texts/ModulsSection.h"
#include "core/texts/StethoscopeSection.h"
#include "core/texts/UltrasoundSection.h"
#include "engine/recordings/AudioPlayer.h"
#include "engine/stethoscope/MeasEngineStethoscope.h"
#include "engine/stethoscope/SoundOutput.h"
#include "graphs/kinds/GraphTime.h"
#include "graphs/panels/ListeningPanels.h"
#include "platform/audio/FakeAudioCapture.h"
#include "platform/audio/FakeAudioPlayback.h"
#include "platform/gui/Image.h"
#include "settings/store/ModuleSettings.h"
#include "system/config/Config.h"
#include "system/utils/MainWindowPost.h"
#include "tests/app/AppRig.h"
#include "tests/app/BufferState.h"
#include "tests/app/ScreenRig.h"
#include "ui/text/TextExtent.h"
#include "ui/keys/KeyPanel.h"
#include "ui/keys/KeyStrips.h"
#include "ui/dialogs/NotifyWnd.h"
#include "ui/widgets/GuiResources.h"
#include "ui/widgets/MyStaticDisplay.h"

namespace stethoscope_screen_test {

using apptest::AppRig;
namespace texts = k2200::texts;

// What the screens' device gave its sound outputs: per output the played
// channels' peaks (-1 for a missing second channel) and the playback speed.
struct OutputLog {
    std::mutex lock;
    int inits = 0;
    double speed = 0.0;
    // The peaks of the last block played: first and second channel.
    double peak0 = 0.0;
    double peak1 = -1.0;
    std::atomic<int> plays{0};
    bool failInit = false;
    bool failPlay = false;
    // What the output says of its filling (-1: it plays).
    std::atomic<int> buffering{-1};

    void Reset() {
        std::lock_guard guard(lock);
        peak0 = 0.0;
        peak1 = -1.0;
        plays = 0;
    }
};

double block_peak(const double* data, int32_t n) {
    double m = 0.0;
    for (int32_t i = 0; i < n; ++i) m = std::max(m, std::fabs(data[i]));
    return m;
}

// Keeps what it is asked to play and takes a block's time to play it, as a
// sound card would.
class PeakOutput : public SoundOutput {
public:
    explicit PeakOutput(std::shared_ptr<OutputLog> log) : log_(std::move(log)) {}
    bool Init(int32_t rate, double speed, int32_t length, const double* data0, double, const double* data1, double,
              bool, AudioError& error) override {
        std::lock_guard guard(log_->lock);
        ++log_->inits;
        log_->speed = speed;
        rate_ = rate;
        length_ = length;
        data0_ = data0;
        data1_ = data1;
        if (log_->failInit) {
            error.code = kAudioNoDevice;
            error.text = AudioErrorText(kAudioNoDevice);
            return false;
        }
        return true;
    }
    bool Play(AudioError& error) override {
        std::lock_guard guard(log_->lock);
        if (log_->failPlay) {
            error.code = kAudioPlayError;
            error.text = AudioErrorText(kAudioPlayError);
            return false;
        }
        log_->peak0 = data0_ ? block_peak(data0_, length_) : 0.0;
        log_->peak1 = data1_ ? block_peak(data1_, length_) : -1.0;
        ++log_->plays;
        return true;
    }
    void WaitPlayed() override {
        if (rate_ > 0) std::this_thread::sleep_for(std::chrono::microseconds(1000000LL * length_ / rate_));
    }
    void StopOutput() override {}
    void Close() override {}
    int BufferingProgress() const override { return log_->buffering; }

private:
    std::shared_ptr<OutputLog> log_;
    int32_t rate_ = 0;
    int32_t length_ = 0;
    const double* data0_ = nullptr;
    const double* data1_ = nullptr;
};

std::string log_text(AppRig& rig) {
    std::string out;
    for (const std::string& line : rig.log.Lines()) out += line + "\n";
    return out;
}

int count_lines(AppRig& rig, const std::string& part) {
    const auto lines = rig.log.Lines();
    return int(std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& s) { return s.find(part) != std::string::npos; }));
}

std::string info_text(int n) {
    InfoTextSet* set = InfoTextSet::Current();
    return set ? set->Text(n).GetText() : std::string();
}

// A rig whose four AC channels play tones of amplitude 1, 2, 3 and 4 (each
// channel told by its level), with the playback dialog answered by `edit`.
struct StethRig {
    // The settings of a program whose source is the sound card.
    static std::string SoundCardSettings() {
        return "[globals]\r\nfacelift=0\r\n[SIGNAL SOURCE 0]\r\ntype=5\r\n";
    }
    explicit StethRig(bool withOutput = true, const std::string& settings = AppRig::GeneratorSettings("steth.json"))
        : rig(settings, [] {
              std::filesystem::create_directories(AppPaths::GeneratorDir());
              std::string json = "{";
              for (int c = 1; c <= 4; ++c)
                  json += std::string(c > 1 ? "," : "") + "\"AC" + std::to_string(c) +
                          "\": {\"type\":\"sine\",\"ampl\":" + std::to_string(c) + ".0,\"freq\":" +
                          std::to_string(100 * c) + ".0}";
              testsupport::WriteFile(AppPaths::GeneratorDir() + "/steth.json", json + "}");
          }) {
        savedSettings = ModuleSettings::Global().stethoscope;
        savedVolume = GetAudioVolumeStep();
        if (withOutput) SetSoundOutputFactory([log = output] { return std::make_unique<PeakOutput>(log); });
        plat::set_audio_mixer(mixer);
        ScreenModulStethoscope::Editor() = [this](StethoscopeSettings& copy) {
            ++dialogs;
            if (!edit) return false;
            edit(copy);
            return true;
        };
        EXPECT_TRUE(rig.Open());
    }
    ~StethRig() {
        ScreenModulStethoscope::Editor() = savedEditor;
        SetSoundOutputFactory(nullptr);
        plat::set_audio_mixer(nullptr);
        SetAudioVolumeStep(savedVolume);
        ModuleSettings::Global().stethoscope = savedSettings;
    }
    ScreenModulStethoscope* Open() {
        rig.OpenModule(ScreenModulStethoscope::kModule);
        return rig.ModuleAs<ScreenModulStethoscope>();
    }
    // The playback dialog with the stereo flag and playback speed given.
    void Playback(bool stereo, double speed = 1.0) {
        edit = [stereo, speed](StethoscopeSettings& s) {
            s.stereo = stereo;
            s.playbackSpeed = speed;
        };
        rig.Key(plat::VK_F7);
        edit = nullptr;
    }
    // Waits until the output plays blocks whose peaks are those of the
    // channels (1-based, each `unit` times its number; 0: no second channel).
    bool Hears(int first, int second) {
        output->Reset();
        return rig.WaitUntil([&] {
            std::lock_guard guard(output->lock);
            if (output->plays < 3) return false;
            const bool left = std::fabs(output->peak0 - first * unit) < 0.15 * first * unit;
            const bool right =
                second == 0 ? output->peak1 < 0 : std::fabs(output->peak1 - second * unit) < 0.15 * second * unit;
            return left && right;
        });
    }
    std::string Heard() {
        std::lock_guard guard(output->lock);
        return std::to_string(output->peak0) + " / " + std::to_string(output->peak1);
    }

    std::shared_ptr<OutputLog> output = std::make_shared<OutputLog>();
    std::shared_ptr<plat::FakeAudioMixer> mixer = std::make_shared<plat::FakeAudioMixer>();
    StethoscopeSettings savedSettings;
    int32_t savedVolume = 0;
    ScreenModulStethoscope::SettingsEditor savedEditor = ScreenModulStethoscope::Editor();
    std::function<void(StethoscopeSettings&)> edit;
    int dialogs = 0;
    // The level of amplitude 1 as the device reads it (from the meters).
    double unit = 1.0;
    AppRig rig;
};

TEST(StethoscopeScreen, OpensForItsModuleWithTheChannelKeysInMono) {
    StethRig s;
    ScreenModulStethoscope* screen = s.Open();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->Panel(), nullptr);
    EXPECT_EQ(screen->Panel()->MeterCount(), 4u);
    EXPECT_EQ(screen->Channels(), (std::vector<uint8_t>{0}));
    for (int b = 0; b < 4; ++b) {
        EXPECT_EQ(AppRig::Caption(b), "AC " + std::to_string(b + 1)) << b;
        EXPECT_TRUE(AppRig::Enabled(b)) << b;
    }
    EXPECT_FALSE(AppRig::Enabled(5)) << "no sides in mono";
    EXPECT_EQ(AppRig::Caption(5), texts::Stethoscope.Left + " /\n" + texts::Stethoscope.Right);
    EXPECT_EQ(AppRig::Caption(6), texts::Menu.Sensors);
    EXPECT_EQ(AppRig::Caption(7), texts::Menu.PlaybackSettings);
    EXPECT_EQ(AppRig::Caption(8), texts::Menu.Global);
    EXPECT_EQ(AppRig::Caption(9), texts::Menu.MainScreen);
    EXPECT_EQ(AppRig::Caption(12), texts::Buttons.Start);
    EXPECT_EQ(AppRig::Caption(14), texts::Stethoscope.Mute);
    EXPECT_EQ(AppRig::Pane(0), texts::Moduls.Stethoscope) << AppRig::AllPanes();
    EXPECT_EQ(AppRig::Pane(0, CMyStatusBar::kRight), "AC 1") << AppRig::AllPanes();
    EXPECT_EQ(screen->Panel()->title, "");

    // The channel keys: F10, Tab, Escape, F2 put channel 1-4 on the side.
    const struct {
        int vk;
        uint8_t channel;
    } keys[] = {{plat::VK_TAB, 1}, {plat::VK_ESCAPE, 2}, {plat::VK_F2, 3}, {plat::VK_F10, 0}};
    for (const auto& k : keys) {
        s.rig.Key(k.vk);
        EXPECT_EQ(screen->Channels(), (std::vector<uint8_t>{k.channel})) << k.vk;
        EXPECT_EQ(AppRig::Pane(0, CMyStatusBar::kRight), "AC " + std::to_string(k.channel + 1));
    }
    // F5 keeps the only side.
    s.rig.Key(plat::VK_F5);
    EXPECT_EQ(screen->Side(), 0u);
    EXPECT_EQ(s.rig.ModuleAs<ScreenModulStethoscope>(), screen) << "Escape chose a channel, it did not leave";
}

TEST(StethoscopeScreen, StereoSidesAndTheSettingsSection) {
    StethRig s;
    ScreenModulStethoscope* screen = s.Open();
    ASSERT_NE(screen, nullptr);
    s.Playback(true);
    EXPECT_EQ(s.dialogs, 1);
    EXPECT_EQ(screen->Channels(), (std::vector<uint8_t>{0, 1}));
    EXPECT_TRUE(AppRig::Enabled(5));
    EXPECT_EQ(screen->Panel()->title, texts::Stethoscope.Left);
    EXPECT_EQ(AppRig::Pane(0, CMyStatusBar::kRight), "L: AC 1, R: AC 2");
    EXPECT_EQ(AppRig::AllPanes().find(texts::Stethoscope.PlaybackSettings), std::string::npos)
        << "the dialog's message is gone: " << AppRig::AllPanes();
    // The stereo flag is in the settings file at once.
    {
        const Tools::Config file(SettingsStore::Global().currentFile);
        EXPECT_EQ(file.GetValue("STETHOSCOPE", "stereo", "-"), "1");
    }

    // The right side takes the channel keys.
    s.rig.Key(plat::VK_F5);
    EXPECT_EQ(screen->Side(), 1u);
    EXPECT_EQ(screen->Panel()->title, texts::Stethoscope.Right);
    s.rig.Key(plat::VK_F2);
    EXPECT_EQ(AppRig::Pane(0, CMyStatusBar::kRight), "L: AC 1, R: AC 4");
    EXPECT_EQ(AppRig::Caption(3), "AC 4");
    s.rig.Key(plat::VK_F5);
    EXPECT_EQ(screen->Side(), 0u) << "the side wraps";
    s.rig.Key(plat::VK_F5);

    // Stereo off while the right side is selected: back to the left, one channel.
    s.Playback(false);
    EXPECT_EQ(screen->Side(), 0u);
    EXPECT_EQ(screen->Channels(), (std::vector<uint8_t>{0}));
    EXPECT_EQ(screen->Panel()->title, "");
    EXPECT_FALSE(AppRig::Enabled(5));
    // A cancelled dialog changes nothing.
    s.rig.Key(plat::VK_F7);
    EXPECT_EQ(screen->Channels(), (std::vector<uint8_t>{0}));
}

TEST(StethoscopeScreen, TwoAcChannelsOfferTwoChannelKeys) {
    StethRig s;
    const uint32_t perBoard = Instrument::Global().acPerBoard;
    Instrument::Global().acPerBoard = 2;
    ScreenModulStethoscope* screen = s.Open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->Panel()->MeterCount(), 2u);
    EXPECT_TRUE(AppRig::Enabled(0));
    EXPECT_TRUE(AppRig::Enabled(1));
    EXPECT_FALSE(AppRig::Enabled(2));
    EXPECT_FALSE(AppRig::Enabled(3));
    EXPECT_EQ(AppRig::Caption(2), "");
    s.rig.Key(plat::VK_F2);
    EXPECT_EQ(screen->Channels(), (std::vector<uint8_t>{0})) << "no fourth channel";
    s.rig.Key(plat::VK_ESCAPE);
    EXPECT_EQ(screen->Channels(), (std::vector<uint8_t>{0})) << "no third channel";
    s.rig.OpenModule(0);
    Instrument::Global().acPerBoard = perBoard;
}

TEST(StethoscopeScreen, PlaysTheChosenChannelsAndShowsTheLevels) {
    StethRig s;
    ScreenModulStethoscope* screen = s.Open();
    ASSERT_NE(screen, nullptr);
    s.rig.Key(plat::VK_RETURN);
    ASSERT_TRUE(screen->IsMeasuring()) << log_text(s.rig);
    EXPECT_EQ(AppRig::Caption(12), texts::Buttons.Stop);
    EXPECT_FALSE(AppRig::Enabled(6));
    EXPECT_TRUE(AppRig::Enabled(7)) << "the playback settings stay available";
    EXPECT_FALSE(AppRig::Enabled(8));
    EXPECT_FALSE(AppRig::Enabled(9));

    // Every meter shows its channel's level: 1, 2, 3, 4 times the first.
    CGraphValues* panel = screen->Panel();
    ASSERT_TRUE(s.rig.WaitUntil([&] {
        for (unsigned i = 0; i < 4; ++i)
            if (!(panel->Meter(i).reading.voltage > 0) || !(panel->Meter(i).needle > PeakMeter::kRest)) return false;
        return true;
    })) << log_text(s.rig);
    s.unit = panel->Meter(0).reading.voltage;
    for (unsigned i = 0; i < 4; ++i) {
        EXPECT_NEAR(panel->Meter(i).reading.voltage, (i + 1) * s.unit, 0.15 * (i + 1) * s.unit) << i;
        EXPECT_GT(panel->Meter(i).reading.sensitivity, 0.0) << i;
    }
    // Mono on channel 1.
    ASSERT_TRUE(s.Hears(1, 0)) << s.Heard() << " unit " << s.unit;

    // A channel key while playing: the output hears it without a restart.
    s.rig.Key(plat::VK_TAB);
    EXPECT_TRUE(s.Hears(2, 0)) << s.Heard();
    // Stereo while playing: left and right.
    s.Playback(true);
    EXPECT_TRUE(s.Hears(1, 2)) << s.Heard();
    // The right side, then channel 3 there (Escape, no notification open).
    s.rig.Key(plat::VK_F5);
    s.rig.Key(plat::VK_ESCAPE);
    EXPECT_TRUE(screen->IsMeasuring());
    EXPECT_TRUE(s.Hears(1, 3)) << s.Heard();
    // A new playback speed reaches the output.
    s.Playback(true, 2.0);
    ASSERT_TRUE(s.rig.WaitUntil([&] {
        std::lock_guard guard(s.output->lock);
        return s.output->speed == 2.0;
    }));
    EXPECT_EQ(screen->Channels(), (std::vector<uint8_t>{0, 2})) << "an unchanged stereo flag keeps the channels";

    // The stop: the device's message and the timer both report the end; it acts once.
    s.rig.Key(plat::VK_RETURN);
    ASSERT_TRUE(s.rig.WaitUntil([&] { return !screen->IsMeasuring(); })) << log_text(s.rig);
    s.rig.dialog->PostMessage(utils::kMsgMeasStopped, 0, 0);
    s.rig.Pump();
    EXPECT_EQ(count_lines(s.rig, "Meas stopped"), 1) << log_text(s.rig);
    EXPECT_EQ(count_lines(s.rig, "Starting meas"), 1);
    for (unsigned i = 0; i < 4; ++i) EXPECT_EQ(panel->Meter(i).reading.voltage, 0.0) << "cleared after the stop";
    EXPECT_EQ(AppRig::Caption(12), texts::Buttons.Start);
    EXPECT_TRUE(AppRig::Enabled(9));
}

TEST(StethoscopeScreen, VolumeLimitsAndMuteThroughTheMixer) {
    StethRig s;
    ScreenModulStethoscope* screen = s.Open();
    ASSERT_NE(screen, nullptr);
    struct Case {
        int32_t from;
        int vk;
        int32_t to;
        bool upEnabled, downEnabled;
    } cases[] = {
        {0, plat::VK_LEFT, 1, true, true},       // Left raises
        {0, plat::VK_RIGHT, -1, true, true},     // Right lowers
        {99, plat::VK_LEFT, 100, false, true},   // the top: Left is off
        {100, plat::VK_LEFT, 100, false, true},  // and does nothing there
        {-49, plat::VK_RIGHT, -50, true, false}, // the bottom: Right is off
        {-50, plat::VK_RIGHT, -50, true, false},
        {10, plat::VK_DOWN, 10, true, true},     // Down does nothing
    };
    for (const Case& c : cases) {
        SetAudioVolumeStep(c.from);
        screen->UpdateKeys();
        s.rig.Key(c.vk);
        EXPECT_EQ(GetAudioVolumeStep(), c.to) << c.from << " key " << c.vk;
        EXPECT_EQ(AppRig::Enabled(11), c.upEnabled) << c.from;
        EXPECT_EQ(AppRig::Enabled(10), c.downEnabled) << c.from;
        EXPECT_EQ(info_text(2), texts::Stethoscope.Volume);
        EXPECT_EQ(info_text(3), std::to_string(c.to + 50));
    }
    EXPECT_FALSE(AppRig::Enabled(13));
    // Up mutes and unmutes the speaker.
    ASSERT_FALSE(s.mixer->muted);
    s.rig.Key(plat::VK_UP);
    EXPECT_TRUE(s.mixer->muted);
    EXPECT_EQ(AppRig::Caption(14), texts::Stethoscope.Unmute);
    s.rig.Key(plat::VK_UP);
    EXPECT_FALSE(s.mixer->muted);
    EXPECT_EQ(AppRig::Caption(14), texts::Stethoscope.Mute);
    // Without a mixer the key is still offered and changes nothing.
    plat::set_audio_mixer(nullptr);
    s.rig.Key(plat::VK_UP);
    EXPECT_EQ(AppRig::Caption(14), texts::Stethoscope.Mute);
}

TEST(StethoscopeScreen, AudioFailuresAreShownWhileTheRunGoesOnAndOnce) {
    struct Case {
        bool failInit, failPlay, withOutput;
        std::string text; // empty: no box
    } cases[] = {
        {false, true, true, "Audio Error:\nPlay error"},
        // A sound card that cannot be opened: told right after START.
        {true, false, true, "Audio Error:\nCannot connect audio device"},
        {false, false, true, ""},
        // No player installed: the null output's refusal is no failure.
        {false, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        StethRig s(c.withOutput);
        s.output->failInit = c.failInit;
        s.output->failPlay = c.failPlay;
        ScreenModulStethoscope* screen = s.Open();
        ASSERT_NE(screen, nullptr);
        apptest::BoxAnswerer& boxes = s.rig.Boxes();
        s.rig.Key(plat::VK_RETURN);
        ASSERT_TRUE(screen->IsMeasuring());
        ASSERT_TRUE(s.rig.WaitUntil([&] { return screen->Device()->ProcessedBlocks() > 3; }));
        // The failure is shown by the screen's timer while the run goes on;
        // without one, ticks of the timer while the output takes blocks.
        if (!c.text.empty())
            ASSERT_TRUE(s.rig.WaitUntil([&] { return !boxes.seen.empty(); }));
        else
            s.rig.PumpUntil([] { return false; }, 20);
        EXPECT_TRUE(screen->IsMeasuring()) << "the levels go on without sound";
        EXPECT_EQ(boxes.seen.size(), c.text.empty() ? 0u : 1u) << "shown before the stop";
        s.rig.Key(plat::VK_RETURN);
        ASSERT_TRUE(s.rig.WaitUntil([&] { return !screen->IsMeasuring(); }));
        s.rig.PumpUntil([] { return false; }, 20);
        if (c.text.empty()) {
            EXPECT_TRUE(boxes.seen.empty()) << boxes.seen.front().caption;
            continue;
        }
        ASSERT_EQ(boxes.seen.size(), 1u) << "not again at the stop";
        const apptest::SeenBox& box = boxes.seen.front();
        EXPECT_TRUE(box.caption == c.text || box.text == c.text) << box.caption << " | " << box.text;
        EXPECT_EQ(box.mask, msgbits::kOk | msgbits::kCancel);
        EXPECT_EQ(count_lines(s.rig, "Meas stopped"), 1);
    }
}

TEST(StethoscopeScreen, RunThatEndsByItselfLeavesTheScreenIdle) {
    // The generator file is missing: the source fails and the device's
    // thread ends on its own.
    StethRig s(true, AppRig::GeneratorSettings("missing.json"));
    ScreenModulStethoscope* screen = s.Open();
    ASSERT_NE(screen, nullptr);
    s.rig.Key(plat::VK_RETURN);
    ASSERT_TRUE(s.rig.WaitUntil([&] { return !screen->IsMeasuring(); })) << log_text(s.rig);
    s.rig.dialog->PostMessage(utils::kMsgMeasStopped, 0, 0);
    s.rig.Pump();
    EXPECT_LE(count_lines(s.rig, "Meas stopped") + count_lines(s.rig, "Meas not started"), 1) << log_text(s.rig);
    EXPECT_EQ(AppRig::Caption(12), texts::Buttons.Start);
    EXPECT_TRUE(AppRig::Enabled(9));
    // And it starts again.
    s.rig.Key(plat::VK_RETURN);
    EXPECT_TRUE(s.rig.WaitUntil([&] { return !screen->IsMeasuring(); })) << log_text(s.rig);
}

TEST(StethoscopeScreen, BufferingWindowWhileALiveOutputFills) {
    auto capture = std::make_shared<plat::FakeAudioDriver>();
    plat::set_audio_capture_driver(capture);
    {
        StethRig s(true, StethRig::SoundCardSettings());
        ScreenModulStethoscope* screen = s.Open();
        ASSERT_NE(screen, nullptr);
        // Three seconds of silence on four channels.
        capture->Push(std::vector<uint8_t>(size_t(3) * 65536 * 4 * 3, 0));
        s.output->buffering = 40;
        s.rig.Key(plat::VK_RETURN);
        ASSERT_TRUE(screen->IsMeasuring()) << log_text(s.rig);
        ASSERT_TRUE(s.rig.WaitUntil([&] { return screen->BufferingWindow() != nullptr; })) << log_text(s.rig);
        EXPECT_EQ(screen->BufferingWindow()->Text(), texts::Stethoscope.Buffering);
        ASSERT_NE(screen->BufferingWindow()->Bar(), nullptr);
        // Playing: the window goes.
        s.output->buffering = -1;
        EXPECT_TRUE(s.rig.WaitUntil([&] { return screen->BufferingWindow() == nullptr; }));
        s.output->buffering = 70;
        ASSERT_TRUE(s.rig.WaitUntil([&] { return screen->BufferingWindow() != nullptr; }));
        // The stop takes the window away with the device.
        s.rig.Key(plat::VK_RETURN);
        ASSERT_TRUE(s.rig.WaitUntil([&] { return !screen->IsMeasuring(); }));
        EXPECT_EQ(screen->BufferingWindow(), nullptr);
    }
    plat::set_audio_capture_driver(nullptr);
}

TEST(StethoscopeScreen, SnapshotShowsTheMetersInTheirGrid) {
    StethRig s;
    ScreenModulStethoscope* screen = s.Open();
    ASSERT_NE(screen, nullptr);
    s.Playback(true);
    // A plain face of the test's own, so the meters' places can be probed.
    plat::Bitmap face(160, 100);
    {
        plat::Dc dc(face);
        dc.FillRect({0, 0, 160, 100}, plat::SolidBrush(plat::RGB(250, 250, 210)));
    }
    const std::string facePath = s.rig.dir.File("face.bmp");
    ASSERT_EQ(plat::save_bmp(face, facePath), k2200::RC_OK);
    CGraphValues* panel = screen->Panel();
    panel->facePath = facePath;
    panel->MoveWindow({0, 0, 10, 10}, true);
    screen->OnGlobalsChanged();
    ASSERT_EQ(panel->FaceSize().cx, 160);
    s.rig.Key(plat::VK_RETURN);
    ASSERT_TRUE(s.rig.WaitUntil([&] { return panel->Meter(3).needle > PeakMeter::kRest; }));
    s.rig.Key(plat::VK_RETURN);
    ASSERT_TRUE(s.rig.WaitUntil([&] { return !screen->IsMeasuring(); }));
    EXPECT_TRUE(std::filesystem::exists(s.rig.Snapshot("stethoscope.png")));
    const plat::Bitmap& frame = s.rig.Frame();
    // A 2 x 2 grid: each meter's face in its quarter of the panel.
    const plat::Rect client = panel->GetClientRect();
    for (unsigned i = 0; i < 4; ++i) {
        const PeakMeter& m = panel->Meter(i);
        const int col = int(i % 2), row = int(i / 2);
        EXPECT_GE(m.x, col * client.Width() / 2) << i;
        EXPECT_LT(m.x + 160, (col + 1) * client.Width() / 2 + 1) << i;
        EXPECT_GE(m.y, row * client.Height() / 2) << i;
        const plat::Point corner = panel->ClientToScreen(plat::Point{m.x + 3, m.y + 3});
        EXPECT_EQ(frame.GetPixel(corner.x, corner.y) & 0xFFFFFF, plat::RGB(250, 250, 210) & 0xFFFFFF)
            << i << std::hex << " " << frame.GetPixel(corner.x, corner.y);
    }
}

// The meters over the face the installation ships, read through the panel's
// own path (the rig's picture folder is the installation data's).
namespace {

int Luma(plat::Color c) { return (plat::GetRValue(c) * 3 + plat::GetGValue(c) * 6 + plat::GetBValue(c)) / 10; }

// A point at `radius` from the pivot along the needle at `position`, in the
// face's coordinates (the panel's pivot: 9 below the bottom centre).
plat::Point OnNeedle(double position, double radius, plat::Size face) {
    const double a = (90 - position) * M_PI / 180;
    return {static_cast<int>(std::lround(face.cx / 2 + std::cos(a) * radius)),
            static_cast<int>(std::lround(face.cy + 9 - std::sin(a) * radius))};
}

// The reading that sends a meter's needle to `position`.
MeterReading ReadingAt(double position) {
    MeterReading r;
    r.sensitivity = 1;
    r.voltage = 12e-6 * std::pow(10.0, (position + 48) / 16);
    return r;
}

} // namespace

TEST(StethoscopeScreen, InstalledFaceCarriesTheScaleUnderTheNeedles) {
    StethRig s;
    ASSERT_TRUE(std::filesystem::equivalent(AppPaths::BmpDir(), std::string(K2200_SOURCE_DIR) + "/data/skin/Bmp"));
    ScreenModulStethoscope* screen = s.Open();
    ASSERT_NE(screen, nullptr);
    s.Playback(true);
    CGraphValues* panel = screen->Panel();
    ASSERT_TRUE(panel->facePath.empty());
    const plat::Size size = panel->FaceSize();
    ASSERT_GT(size.cx, 0) << "no face in " << AppPaths::BmpDir();
    plat::Bitmap face;
    ASSERT_EQ(plat::load_image(k2200::path_join3(AppPaths::BmpDir(), "stethoscope", "stethoscope.bmp"), face),
              k2200::RC_OK);
    const int w = size.cx, h = size.cy;
    // The needle's reach, as the panel draws it, and the band its tip sweeps
    // inside the face's clipped interior at the ends of its travel.
    const int length = 9 * h / 10 + 10;
    for (double p : {-50.0, 50.0}) {
        const plat::Point tip = OnNeedle(p, length, size);
        EXPECT_GE(tip.x, 10) << p;
        EXPECT_LT(tip.x, w - 10) << p;
        EXPECT_GE(tip.y, 10) << p;
    }
    EXPECT_GE(OnNeedle(0, length, size).y, 10);
    // The scale lies under the last 30 pixels of the needle: marks at every
    // 5 dB (4 positions), between them the plain card, the top 10 dB red.
    struct Probe {
        double position;
        int radius; // from the pivot
        const char* expected;
    } probes[] = {
        {-48, length - 18, "ink"}, {-44, length - 22, "ink"},  {-46, length - 18, "card"}, {0, length - 12, "ink"},
        {0, length - 18, "ink"},   {16, length - 22, "ink"},   {18, length - 18, "card"},  {48, length - 12, "ink"},
        {45, length - 21, "red"},  {30, length - 21, "card"},  {0, length - 2, "card"},    {-24, length - 2, "card"},
    };
    for (const Probe& pr : probes) {
        const plat::Point at = OnNeedle(pr.position, pr.radius, size);
        const plat::Color c = face.GetPixel(at.x, at.y);
        const std::string seen = plat::GetRValue(c) > 180 && plat::GetGValue(c) < 100 ? "red"
                                 : Luma(c) < 128                                       ? "ink"
                                 : Luma(c) > 200                                       ? "card"
                                                                                       : "between";
        EXPECT_EQ(seen, pr.expected) << pr.position << " at " << pr.radius << std::hex << " " << c;
    }
    // The captions' lines above the bottom are left plain for the panel's texts.
    for (int y = h - 50; y < h - 12; ++y)
        for (int x = w / 2 - 50; x < w / 2 + 50; ++x)
            ASSERT_GT(Luma(face.GetPixel(x, y)), 200) << x << "," << y;

    // Needles sent to labelled marks and into the red zone, after a run.
    s.rig.Key(plat::VK_RETURN);
    ASSERT_TRUE(s.rig.WaitUntil([&] { return panel->Meter(3).needle > PeakMeter::kRest; }));
    s.rig.Key(plat::VK_RETURN);
    ASSERT_TRUE(s.rig.WaitUntil([&] { return !screen->IsMeasuring(); }));
    const double positions[] = {-48, 0, 32, 45};
    MeterReading readings[4];
    for (int i = 0; i < 4; ++i) readings[i] = ReadingAt(positions[i]);
    panel->SetReadings(readings, 4);
    for (int i = 0; i < 20; ++i) panel->Redraw();
    s.rig.Snapshot("stethoscope_face.png");
    const plat::Bitmap& frame = s.rig.Frame();
    const plat::Color needle = GuiResources::Global().penLook28.color;
    for (unsigned i = 0; i < 4; ++i) {
        const PeakMeter& m = panel->Meter(i);
        EXPECT_NEAR(m.needle, positions[i], 1e-6) << i;
        // The needle crosses the scale's marks and reaches beyond them.
        for (int radius : {length - 20, length - 15, length - 5}) {
            const plat::Point f = OnNeedle(positions[i], radius, size);
            const plat::Point at = panel->ClientToScreen(plat::Point{m.x + f.x, m.y + f.y});
            EXPECT_TRUE(widgettest::HasColour(frame, {at.x - 1, at.y - 1, at.x + 2, at.y + 2}, needle | 0xFF000000) ||
                        widgettest::HasColour(frame, {at.x - 1, at.y - 1, at.x + 2, at.y + 2}, needle))
                << i << " at " << radius;
        }
        // The face around it is the installed picture's.
        const plat::Point corner = panel->ClientToScreen(plat::Point{m.x + 3, m.y + 3});
        EXPECT_EQ(frame.GetPixel(corner.x, corner.y) & 0xFFFFFF, face.GetPixel(3, 3) & 0xFFFFFF) << i;
    }
}

// ---- the instrument keys of the large display ----

// The screens on the large display's instrument keys, on an instrument with
// one board of `perBoard` AC channels.
struct KeysRig {
    explicit KeysRig(uint32_t perBoard) : rig(2) {
        // A settings file of its own: the screens read their sections from it.
        testsupport::WriteFile(settingsDir.File("main.cfg"), "[globals]\r\n");
        SettingsStore::Global().Open(settingsDir.File("main.cfg"), settingsDir.File("profiles"));
        savedPerBoard = Instrument::Global().acPerBoard;
        madeSlots = Instrument::Global().GetSourceSlot(0) == nullptr;
        if (madeSlots) Instrument::Global().InitCnt(1, 1);
        Instrument::Global().acPerBoard = perBoard;
        savedStethoscope = ModuleSettings::Global().stethoscope;
    }
    ~KeysRig() {
        rig.Clear();
        if (madeSlots) Instrument::Global().ReleaseSlots();
        Instrument::Global().acPerBoard = savedPerBoard;
        ModuleSettings::Global().stethoscope = savedStethoscope;
    }
    static std::string Caption(int index) { return KeyPanel::Global().GetKeyCaption(index); }
    static bool Enabled(int index) { return KeyPanel::Global().IsKeyIndexEnabled(index); }
    // The volume pair of a screen: F6 raises the volume and says "+", F7
    // lowers it and says the minus sign, on every screen alike.
    static void ExpectVolumePair(apptest::ScreenRig& rig) {
        EXPECT_EQ(Caption(4), "+");
        EXPECT_EQ(Caption(5), "\xE2\x88\x92");
        SetAudioVolumeStep(0);
        rig.Key(plat::VK_F6);
        EXPECT_EQ(GetAudioVolumeStep(), 1) << "F6";
        rig.Key(plat::VK_F7);
        rig.Key(plat::VK_F7);
        EXPECT_EQ(GetAudioVolumeStep(), -1) << "F7";
        SetAudioVolumeStep(0);
    }

    testsupport::TempDir settingsDir;
    apptest::ScreenRig rig;
    uint32_t savedPerBoard = 4;
    bool madeSlots = false;
    StethoscopeSettings savedStethoscope;
};

TEST(StethoscopeKeys, InstrumentKeysAndTheVolumeLayer) {
    KeysRig k(2);
    k.rig.Show(std::make_unique<ScreenModulStethoscope>());
    auto* screen = k.rig.CurrentAs<ScreenModulStethoscope>();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(HardwareKeyMode);
    EXPECT_EQ(KeysRig::Caption(0), texts::Buttons.Start);
    EXPECT_TRUE(KeysRig::Enabled(KeyPanel::kEnter));
    // F3-F6: the channels the instrument has.
    const bool offered[4] = {true, true, false, false};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(KeysRig::Caption(c + 1), texts::MenuSensors.Ac + " " + std::to_string(c + 1)) << c;
        EXPECT_EQ(KeysRig::Enabled(c + 1), offered[c]) << c;
    }
    EXPECT_EQ(KeysRig::Caption(5), texts::Stethoscope.Volume);
    EXPECT_FALSE(KeysRig::Enabled(6)) << "no sides in mono";
    EXPECT_EQ(KeysRig::Caption(8), texts::Menu.PlaybackSettings);
    EXPECT_TRUE(KeysRig::Enabled(8));
    EXPECT_EQ(KeysRig::Caption(9), texts::MenuGlobals.MENU);
    EXPECT_TRUE(KeysRig::Enabled(9));
    // F4 puts channel 2 on the side.
    k.rig.Key(plat::VK_F4);
    EXPECT_EQ(screen->Channels(), (std::vector<uint8_t>{1}));
    // F7: the volume layer; its pair shows the volume, F8 the mute switch.
    SetAudioVolumeStep(0);
    k.rig.Key(plat::VK_F7);
    ASSERT_EQ(screen->KeyLayer(), 1);
    for (int key = 0; key <= 3; ++key) EXPECT_EQ(KeysRig::Caption(key), "") << key;
    EXPECT_NE(KeyPanel::Global().PairLabel(2).find("50"), std::string::npos) << KeyPanel::Global().PairLabel(2);
    EXPECT_EQ(KeysRig::Caption(6), texts::Stethoscope.Mute);
    EXPECT_EQ(KeysRig::Caption(9), "");
    KeysRig::ExpectVolumePair(k.rig);
    EXPECT_EQ(screen->KeyLayer(), 1);
    k.rig.Snapshot("stethoscope_volume_keys.png");
}

TEST(UltrasoundKeys, InstrumentKeysWithoutABlock) {
    KeysRig k(4);
    k.rig.Show(std::make_unique<ScreenModulUltrasound>());
    auto* screen = k.rig.CurrentAs<ScreenModulUltrasound>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(KeysRig::Caption(0), texts::Buttons.Start);
    EXPECT_EQ(KeysRig::Caption(1), texts::Ultrasound.AutoScaleBtn);
    EXPECT_FALSE(KeysRig::Enabled(1)) << "no block to scale";
    EXPECT_EQ(KeysRig::Caption(2), "");
    EXPECT_EQ(KeysRig::Caption(3), "");
    EXPECT_TRUE(KeysRig::Enabled(4)) << "F6 raises the volume";
    EXPECT_TRUE(KeysRig::Enabled(5)) << "F7 lowers it";
    EXPECT_EQ(KeysRig::Caption(6), texts::Stethoscope.Mute);
    EXPECT_EQ(KeysRig::Caption(8), texts::Ultrasound.UltrasoundSettings);
    EXPECT_TRUE(KeysRig::Enabled(8));
    SetAudioVolumeStep(100);
    k.rig.Key(plat::VK_F6);
    EXPECT_EQ(GetAudioVolumeStep(), 100);
    EXPECT_FALSE(KeysRig::Enabled(4));
    k.rig.Key(plat::VK_F7);
    EXPECT_EQ(GetAudioVolumeStep(), 99);
    KeysRig::ExpectVolumePair(k.rig);
}

// The loudspeaker sign of the volume label, which no font has, is drawn: a
// filled magnet and cone left of the number, not the box of a missing glyph.
TEST(UltrasoundKeys, VolumeLabelDrawsTheLoudspeaker) {
    KeysRig k(4);
    SetAudioVolumeStep(0);
    k.rig.Show(std::make_unique<ScreenModulUltrasound>());
    KeyStripWindows* windows = KeyPanel::Global().Windows();
    ASSERT_NE(windows, nullptr);
    MyStaticDisplay& label = windows->labels[2];
    ASSERT_TRUE(label.IsWindowVisible());
    ASSERT_EQ(label.GetText().rfind(kSpeakerSign, 0), 0u) << label.GetText();
    const plat::Rect client = label.GetClientRect();
    const plat::Point origin = label.ClientToScreen(plat::Point{0, 0});
    const plat::Rect r{origin.x, origin.y, origin.x + client.Width(), origin.y + client.Height()};
    const plat::Bitmap& frame = k.rig.Frame();
    const GuiResources& g = GuiResources::Global();
    const plat::Color ink = g.lookColor[18], background = g.brLook[17].color;
    auto distance = [](plat::Color a, plat::Color b) {
        return std::abs(int(plat::GetRValue(a)) - int(plat::GetRValue(b))) +
               std::abs(int(plat::GetGValue(a)) - int(plat::GetGValue(b))) +
               std::abs(int(plat::GetBValue(a)) - int(plat::GetBValue(b)));
    };
    auto inked = [&](int x, int y) {
        const plat::Color p = frame.GetPixel(x, y);
        return distance(p, ink) < distance(p, background);
    };
    auto column = [&](int x) {
        for (int y = r.top; y < r.bottom; ++y)
            if (inked(x, y)) return true;
        return false;
    };
    // The first inked columns up to the first blank one: the sign.
    int left = r.left;
    while (left < r.right && !column(left)) ++left;
    int right = left;
    while (right < r.right && column(right)) ++right;
    ASSERT_LT(left, r.right) << "no ink in the label";
    int top = r.bottom, bottom = r.top;
    for (int x = left; x < right; ++x)
        for (int y = r.top; y < r.bottom; ++y)
            if (inked(x, y)) top = std::min(top, y), bottom = std::max(bottom, y + 1);
    const int width = right - left, height = bottom - top;
    EXPECT_GE(height, utils::GetFontHeight(g.fontButton) / 3) << "the sign is as high as a letter";
    // Across its middle the cone is one solid run of ink; the outline of a
    // missing glyph's box has only its two sides there.
    const int middle = (top + bottom) / 2;
    int run = 0, longest = 0;
    for (int x = left; x < right; ++x) {
        run = inked(x, middle) ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    EXPECT_GE(longest, width * 3 / 4) << "run " << longest << " of " << width << " at row " << middle;
    // The number follows right of the sign.
    int digits = 0;
    for (int x = right; x < r.right; ++x) digits += column(x);
    EXPECT_GT(digits, 0);
    k.rig.Snapshot("ultrasound_keys.png");
}

// ---- the ultrasound screen ----

struct UltraRig {
    UltraRig()
        : rig(AppRig::GeneratorSettings("ultra.json"), [] {
              std::filesystem::create_directories(AppPaths::GeneratorDir());
              testsupport::WriteFile(AppPaths::GeneratorDir() + "/ultra.json",
                                     "{\"AC1\": {\"type\":\"sine\",\"ampl\":50.0,\"freq\":40000.0}}");
          }) {
        saved = ModuleSettings::Global().ultrasound;
        ScreenModulUltrasound::Editor() = [this](UltrasoundSettings& copy) {
            ++dialogs;
            if (!edit) return false;
            edit(copy);
            return true;
        };
        EXPECT_TRUE(rig.Open());
    }
    ~UltraRig() {
        ScreenModulUltrasound::Editor() = savedEditor;
        ModuleSettings::Global().ultrasound = saved;
    }
    ScreenModulUltrasound* Open() {
        rig.OpenModule(ScreenModulUltrasound::kModule);
        return rig.ModuleAs<ScreenModulUltrasound>();
    }
    // The high end of the time graph's y axis (it shows -m .. +m).
    static double YHigh(ScreenModulUltrasound& screen) {
        double lo = 0, hi = 0;
        screen.Graph().LinearArea().axisY.GetModeRange(lo, hi);
        return hi;
    }
    // The largest absolute sample of the time buffer's block.
    static double BlockPeak(ScreenModulUltrasound& screen) {
        k2200::DataBufferTime* b = screen.TimeBuffer();
        std::lock_guard<std::recursive_mutex> hold(b->Mutex());
        return block_peak(b->Samples(), int32_t(b->ValueCount()));
    }

    UltrasoundSettings saved;
    ScreenModulUltrasound::SettingsEditor savedEditor = ScreenModulUltrasound::Editor();
    std::function<void(UltrasoundSettings&)> edit;
    int dialogs = 0;
    AppRig rig;
};

// The graph's y range is m, to the axis's rounding.
#define EXPECT_NEAR_RANGE(screen, m) EXPECT_NEAR(UltraRig::YHigh(screen), (m), 1e-9 + 1e-6 * (m))

TEST(UltrasoundScreen, KeysAndTheSensorOfChannelOne) {
    UltraRig u;
    const k2200::Sensor before = *Instrument::Global().GetStoredAcChannel(0);
    ScreenModulUltrasound* screen = u.Open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(*Instrument::Global().GetStoredAcChannel(0), ModuleSettings::Global().ultrasound.sensor);
    EXPECT_EQ(AppRig::Pane(0), texts::Moduls.Ultrasound);
    EXPECT_EQ(AppRig::Pane(0, CMyStatusBar::kRight), "");
    EXPECT_EQ(AppRig::Caption(12), texts::Buttons.Start);
    EXPECT_EQ(AppRig::Caption(7), texts::Ultrasound.UltrasoundSettings);
    EXPECT_TRUE(AppRig::Enabled(2));
    EXPECT_FALSE(AppRig::Enabled(3)) << "no block to scale";
    EXPECT_FALSE(AppRig::Enabled(5));
    // A new scale reaches the panel.
    u.edit = [](UltrasoundSettings& s) {
        s.dbMin = 20;
        s.dbMax = 100;
    };
    u.rig.Key(plat::VK_F7);
    EXPECT_EQ(u.dialogs, 1);
    EXPECT_EQ(ModuleSettings::Global().ultrasound.dbMin, 20);
    // Escape leaves; the channel gets its own sensor back, and the section
    // is in the settings file.
    u.rig.Key(plat::VK_ESCAPE);
    EXPECT_EQ(u.rig.ModuleAs<ScreenModulUltrasound>(), nullptr);
    EXPECT_EQ(*Instrument::Global().GetStoredAcChannel(0), before);
    const Tools::Config file(SettingsStore::Global().currentFile);
    EXPECT_EQ(file.GetValue("ULTRASOUND", "db min", "-"), "20");
    EXPECT_EQ(file.GetValue("ULTRASOUND", "db max", "-"), "100");
}

TEST(UltrasoundScreen, ToneInTheBandFillsThePanelAndTheTimeGraph) {
    UltraRig u;
    ScreenModulUltrasound* screen = u.Open();
    ASSERT_NE(screen, nullptr);
    u.rig.Key(plat::VK_RETURN);
    ASSERT_TRUE(screen->IsMeasuring()) << log_text(u.rig);
    for (int b : {5, 6, 7, 8, 9}) EXPECT_FALSE(AppRig::Enabled(b)) << b;
    EXPECT_FALSE(AppRig::Enabled(2));
    EXPECT_TRUE(AppRig::Enabled(3)) << "Auto Scale while measuring";
    EXPECT_EQ(AppRig::Caption(3), texts::Ultrasound.AutoScaleBtn);
    k2200::DataBufferTime* b = screen->TimeBuffer();
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(u.rig.WaitUntil([&] { return apptest::HasData(b) && screen->RangeSet(); })) << log_text(u.rig);
    EXPECT_GE(b->ValueCount(), UltrasoundProcessor::kHistorySamples);
    // The first block: three times its peak.
    const double first = UltraRig::BlockPeak(*screen);
    EXPECT_GT(first, 0.0);
    EXPECT_NEAR_RANGE(*screen, 3.0 * first);
    // The level panel: a level in dB and a shock factor.
    CGraphUltrasound* panel = screen->Panel();
    ASSERT_TRUE(u.rig.WaitUntil([&] { return panel->LevelText() != "-" && !panel->LevelText().empty(); }));
    EXPECT_GT(panel->LevelBarEnd(), panel->LevelBarRect().left);
    // The next ticks follow the block itself.
    const auto follows = [&] {
        const double m = UltraRig::BlockPeak(*screen);
        return std::fabs(UltraRig::YHigh(*screen) - m) <= 1e-9 + 1e-6 * m;
    };
    EXPECT_TRUE(u.rig.WaitUntil(follows)) << UltraRig::YHigh(*screen) << " " << UltraRig::BlockPeak(*screen);
    // Auto Scale lasts one block.
    u.rig.Key(plat::VK_F2);
    EXPECT_NEAR_RANGE(*screen, 3.0 * UltraRig::BlockPeak(*screen));
    EXPECT_TRUE(u.rig.WaitUntil(follows)) << UltraRig::YHigh(*screen) << " " << UltraRig::BlockPeak(*screen);
    // The y axis shows -m .. +m.
    double lo = 0, hi = 0;
    screen->Graph().LinearArea().axisY.GetModeRange(lo, hi);
    EXPECT_NEAR(lo, -hi, 1e-9 + 1e-6 * hi);

    // The snapshot while measuring: the level panel on top with its bar
    // filled up to the level, the time graph below it.
    EXPECT_TRUE(std::filesystem::exists(u.rig.Snapshot("ultrasound.png")));
    {
        const plat::Rect panelRect = panel->GetWindowRect();
        const plat::Rect graphRect = screen->Graph().GetWindowRect();
        EXPECT_EQ(graphRect.top, panelRect.bottom);
        EXPECT_EQ(graphRect.bottom, screen->GetWindowRect().bottom);
        EXPECT_EQ(panelRect.Height(), panel->GetPreferredHeight());
        const plat::Bitmap& frame = u.rig.Frame();
        const plat::Rect bar = panel->ClientToScreen(panel->LevelBarRect());
        const int end = panel->ClientToScreen(plat::Point{panel->LevelBarEnd(), 0}).x;
        const int y = (bar.top + bar.bottom) / 2;
        const plat::Color fill = GuiResources::Global().signalColors[2].color & 0xFFFFFF;
        EXPECT_EQ(frame.GetPixel(bar.left + 2, y) & 0xFFFFFF, fill) << std::hex << frame.GetPixel(bar.left + 2, y);
        EXPECT_EQ(frame.GetPixel(end - 2, y) & 0xFFFFFF, fill);
        if (end + 3 < bar.right - 1) {
            EXPECT_NE(frame.GetPixel(end + 3, y) & 0xFFFFFF, fill);
        }

        // The time graph in the scheme: the y axis numbers stand left of the
        // plot area, a line of the large font is kept free above the title,
        // and no cursor read-out is drawn.
        const GuiResources& g = GuiResources::Global();
        k2200::CGraphTime& graph = screen->Graph();
        const plat::Rect plot = graph.ClientToScreen(graph.LinearArea().PlotRect());
        const plat::Rect outer = graph.ClientToScreen(graph.LinearArea().OuterRect());
        auto ink = [&](const plat::Rect& r) { return u.rig.Ink(r, g.colAxes, g.colBackground); };
        ASSERT_GT(plot.Height(), 40);
        EXPECT_GT(ink({outer.left, plot.top, plot.left - 7, plot.bottom}), 40) << "axis numbers";
        EXPECT_GE(ink({plot.left - 1, plot.top, plot.left, plot.bottom}), 3 * plot.Height() / 4) << "y axis";
        const int space = utils::GetFontHeight(g.fontBig);
        EXPECT_GE(plot.top - graphRect.top, space + utils::GetFontHeight(g.fontTextBold));
        EXPECT_EQ(ink({graphRect.left + 3, graphRect.top + 3, graphRect.right - 3, graphRect.top + space}), 0)
            << "the band above the title";
        EXPECT_EQ(graph.ReadoutText(), "");
        EXPECT_FALSE(graph.CanMoveCursor());
    }

    u.rig.Key(plat::VK_RETURN);
    ASSERT_TRUE(u.rig.WaitUntil([&] { return !screen->IsMeasuring(); }));
    u.rig.dialog->PostMessage(utils::kMsgMeasStopped, 0, 0);
    u.rig.Pump();
    EXPECT_EQ(count_lines(u.rig, "Meas stopped"), 1);
    // The block stays: Auto Scale is still offered; the panel is cleared.
    EXPECT_TRUE(b->hasData);
    EXPECT_TRUE(AppRig::Enabled(3));
    EXPECT_TRUE(AppRig::Enabled(2));
    EXPECT_EQ(panel->LevelText(), "-");
    u.rig.Key(plat::VK_F2);
    EXPECT_NEAR_RANGE(*screen, 3.0 * UltraRig::BlockPeak(*screen));
}

} // namespace stethoscope_screen_test
