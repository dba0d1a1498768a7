#include "engine/status/MeasEngineGuiUtils.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <map>
#include <string>
#include <vector>

#include "core/records/MeasPlaceSettings.h"
#include "core/sensors/Sensor.h"
#include "engine/meas/HwModulAdapter.h"
#include "settings/instrument/Instrument.h"
#include "settings/instrument/InstrumentStatus.h"
#include "settings/instrument/SourceSlot.h"
#include "system/power/SystemPowerManagement.h"

namespace {

using Notification = EngineStatusView::Notification;

// Keeps what the display asked of the screen: each window's lines, whether it
// shows and where, the notifications, the status line, the timer and messages.
class RecordingView : public EngineStatusView {
public:
    struct Info {
        std::string title, line1, line2, line3;
        bool shown = false;
        int right = 0, bottom = 0;
        uint32_t timeout = 0;
        StatusRect rect;
    };
    struct Note {
        std::string text;
        bool progressBar = false;
        uint32_t percent = 0;
    };

    StatusRect ScreenArea() const override { return {0, 0, 800, 600}; }
    int LineHeight() const override { return 20; }
    int TitleLineHeight() const override { return 24; }
    // Ten pixels per character.
    int LineWidth(const std::string& text) const override { return 10 * static_cast<int>(text.size()); }
    int TitleWidth(const std::string& text) const override { return 12 * static_cast<int>(text.size()); }
    int MaxWindowWidth() const override { return maxWidth; }

    void CreateInfo(int index, const StatusRect& rect, const std::string& title) override {
        infos[index] = Info{title, "", "", "", false, 0, 0, 0, rect};
    }
    void SetInfoLines(int index, const std::string& l1, const std::string& l2, const std::string& l3) override {
        Info& info = infos.at(index);
        info.line1 = l1;
        info.line2 = l2;
        info.line3 = l3;
    }
    void SetInfoTimeout(int index, uint32_t ms) override { infos.at(index).timeout = ms; }
    void PlaceInfo(int index, int right, int bottom) override {
        Info& info = infos.at(index);
        info.shown = true;
        info.right = right;
        info.bottom = bottom;
    }
    void HideInfo(int index) override { infos.at(index).shown = false; }
    void DestroyInfo(int index) override { infos.erase(index); }

    void OpenNotification(Notification kind, const std::string& text, bool progressBar) override {
        ASSERT_EQ(notes.count(kind), 0u);
        notes[kind] = Note{text, progressBar, 0};
        ++opened[kind];
    }
    void SetNotificationProgress(Notification kind, uint32_t percent) override { notes.at(kind).percent = percent; }
    int NotificationTop(Notification) const override { return 500; }
    void CloseNotification(Notification kind) override { notes.erase(kind); }

    bool HasStatusBar() const override { return statusBar; }
    void SetStatusLine(const std::string& line) override { statusLine = line; }
    void SetTimer(uint32_t ms) override { timerMs = ms; }
    void KillTimer() override { timerMs = 0; }
    bool HasHardwareKeys() const override { return hardwareKeys; }
    void NotifyKeysChanged() override { keys.push_back("keys changed"); }
    void SetStopButtons(const std::string& b12, const std::string& b2) override { keys.push_back(b12 + "|" + b2); }
    void ShowMessage(const std::string& caption) override { messages.push_back(caption); }
    void UpdateMainWindow() override {}

    // Main text of a device window, "" while it is hidden.
    std::string Shown(int index) const {
        const Info& info = infos.at(index);
        return info.shown ? info.line2 : std::string();
    }

    int maxWidth = 1000;
    bool statusBar = true;
    bool hardwareKeys = false;
    std::map<int, Info> infos;
    std::map<Notification, Note> notes;
    std::map<Notification, int> opened;
    std::string statusLine = "unset";
    uint32_t timerMs = 0;
    std::vector<std::string> keys;
    std::vector<std::string> messages;
};

class GuiUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        utils::GetPowerManagement().SetBackend(power);
        env.freeSpace = [this](const std::string& folder, uint64_t& bytes) {
            folders.push_back(folder);
            bytes = freeBytes;
            return freeOk;
        };
        env.workDir = [] { return std::string("/work/dir"); };
        env.multiplexed = [this] { return multiplexed; };
        env.multiplexerRetry = [this] { return muxRetry; };
        env.sequenceExists = [this] { return sequence; };
        env.stopIfIcpError = [this] { return stopIfIcp; };
        env.speedText = [](double hz, double unset) {
            return hz == unset ? std::string("---") : std::to_string(static_cast<int>(hz * 60));
        };
        env.speedUnitName = [] { return std::string("RPM"); };
    }
    void TearDown() override {
        MeasEngineGuiUtils::Destroy();
        utils::GetPowerManagement().SetBackend(nullptr);
    }
    std::shared_ptr<InstrumentStatus> Device(const std::string& name) {
        auto s = std::make_shared<InstrumentStatus>();
        s->Init(true, 0, name, "id");
        return s;
    }
    MeasEngineGuiUtils& Make(std::vector<std::shared_ptr<InstrumentStatus>> devices, bool disk = false,
                             bool saving = false) {
        statuses = devices;
        return MeasEngineGuiUtils::Create(view, std::move(devices), disk, saving, env);
    }

    std::shared_ptr<utils::RecordingPowerBackend> power = std::make_shared<utils::RecordingPowerBackend>();
    RecordingView view;
    StatusDisplayEnv env;
    std::vector<std::shared_ptr<InstrumentStatus>> statuses;
    std::vector<std::string> folders;
    uint64_t freeBytes = 50ull << 30;
    bool freeOk = true;
    bool multiplexed = false;
    bool muxRetry = false;
    bool sequence = false;
    bool stopIfIcp = false;
};

constexpr uint64_t kGiB = 1ull << 30;

TEST_F(GuiUtilsTest, KeepsTheDisplayOnWhileItExists) {
    Make({Device("Board A")});
    EXPECT_EQ(power->requests, (std::vector<std::string>{"keep awake"}));
    MeasEngineGuiUtils::Destroy();
    EXPECT_EQ(power->requests, (std::vector<std::string>{"keep awake", "allow sleep"}));
    EXPECT_EQ(MeasEngineGuiUtils::Get(), nullptr);
}

// The main window's hold outlasts a measuring screen's status display.
TEST_F(GuiUtilsTest, AnotherHoldOutlastsIt) {
    utils::GetPowerManagement().KeepDisplayOn();   // as the main window does
    Make({Device("Board A")});
    MeasEngineGuiUtils::Destroy();
    EXPECT_EQ(power->requests, (std::vector<std::string>{"keep awake"}));
    utils::GetPowerManagement().AllowDisplayOff();
    EXPECT_EQ(power->requests, (std::vector<std::string>{"keep awake", "allow sleep"}));
}

TEST_F(GuiUtilsTest, ANewInstanceReplacesTheOld) {
    Make({Device("A")});
    view.statusLine = "old";
    Make({Device("B")});
    // The old one cleared its pane and released the display before the new one held it.
    EXPECT_EQ(power->requests, (std::vector<std::string>{"keep awake", "allow sleep", "keep awake"}));
    ASSERT_EQ(view.infos.size(), 1u);
    EXPECT_EQ(view.infos.at(0).title, "B");
}

TEST_F(GuiUtilsTest, WindowSizeFollowsTheWidestTextAndTheSkinLimit) {
    auto& gui = Make({Device("A")});
    EXPECT_EQ(gui.InfoHeight(), 60);
    // "Negative Averaging Initialization" (33 characters) is the widest line text.
    EXPECT_EQ(gui.InfoWidth(), 330 + 24);
    EXPECT_EQ(view.infos.at(0).rect.left, 800 - 354);
    EXPECT_EQ(view.infos.at(0).rect.top, 600 - 60);
    MeasEngineGuiUtils::Destroy();
    view.maxWidth = 200;
    EXPECT_EQ(Make({Device("A")}).InfoWidth(), 200);
}

TEST_F(GuiUtilsTest, StatusTextsByState) {
    struct Case {
        std::string name;
        std::function<void(InstrumentStatus&)> set;
        std::string line1, line2, line3;
        bool shown;
    };
    const std::vector<Case> cases = {
        {"setup", [](InstrumentStatus& s) { s.BeginSetup(); }, "", "Device Initialisation", "", true},
        {"settling", [](InstrumentStatus& s) { s.BeginInitialisation(123456789); }, "", "Device Initialisation", "12s",
         true},
        {"speed", [](InstrumentStatus& s) { s.SetWaitingForSpeed(); }, "", "Device Initialisation",
         "Waiting for speed", true},
        {"stopping", [](InstrumentStatus& s) { s.SetStopping(); }, "", "Stopping", "", true},
        {"finishing", [](InstrumentStatus& s) { s.SetFinishingAveraging(); }, "Finishing Averaging", "", "", true},
        {"error 17", [](InstrumentStatus& s) { s.SetError(17, true, ""); }, "", "Device Initialisation (1)", "", true},
        {"error 4", [](InstrumentStatus& s) { s.SetError(4, true, ""); }, "", "Setup Error", "", true},
        {"error 25", [](InstrumentStatus& s) { s.SetError(25, true, ""); }, "", "Unknown Error", "", true},
        {"wifi 7", [](InstrumentStatus& s) { s.SetDeviceStatus(7); }, "", "Wifi adapter not found", "", true},
        {"wifi 9", [](InstrumentStatus& s) { s.SetDeviceStatus(9); }, "", "Wifi driver not found", "", true},
        {"wifi 12", [](InstrumentStatus& s) { s.SetDeviceStatus(12); }, "", "Disconnected", "", true},
        {"negative", [](InstrumentStatus& s) { s.SetNegativeAveraging(true); }, "",
         "Negative Averaging Initialization", "Please don't hit", true},
        {"running", [](InstrumentStatus& s) { s.SetRunning(); }, "", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto device = Device("Board A");
        device->SetRunning();
        auto& gui = Make({device});
        gui.OnTimer();
        c.set(*device);
        gui.OnTimer();
        const RecordingView::Info& info = view.infos.at(0);
        EXPECT_EQ(info.line1, c.line1);
        EXPECT_EQ(info.line2, c.line2);
        EXPECT_EQ(info.line3, c.line3);
        EXPECT_EQ(info.shown, c.shown);
        if (c.shown) {
            EXPECT_EQ(info.right, 800);
            EXPECT_EQ(info.bottom, 600);
        }
        MeasEngineGuiUtils::Destroy();
    }
}

TEST_F(GuiUtilsTest, AChangeToRunningHidesTheWindowAtTheNextTick) {
    auto device = Device("A");
    auto& gui = Make({device});
    device->BeginInitialisation(30000000);
    gui.OnTimer();
    EXPECT_EQ(view.Shown(0), "Device Initialisation");
    // No change: the window stays as it is.
    gui.OnTimer();
    EXPECT_EQ(view.Shown(0), "Device Initialisation");
    device->SetRunning();
    gui.OnTimer();
    EXPECT_EQ(view.Shown(0), "");
}

TEST_F(GuiUtilsTest, AStoppingDeviceOfAMultiplexedSetShowsNothing) {
    multiplexed = true;
    auto device = Device("A");
    auto& gui = Make({device});
    device->SetStopping();
    gui.OnTimer();
    EXPECT_EQ(view.Shown(0), "");
}

// Without a query of its own the display reads the instrument's multiplexed
// flag, which the engine sets through its view of the instrument.
TEST_F(GuiUtilsTest, AStoppingDeviceFollowsTheMultiplexedFlagTheEngineSets) {
    env.multiplexed = nullptr;
    SignalAnalysis::InstrumentEngineView engineView(Instrument::Global());
    for (const bool multiplexed : {true, false}) {
        SCOPED_TRACE(multiplexed ? "multiplexed" : "one source");
        engineView.SetMultiplexed(multiplexed);
        auto device = Device("A");
        device->SetRunning();
        auto& gui = Make({device});
        gui.OnTimer();
        device->SetStopping();
        gui.OnTimer();
        EXPECT_EQ(view.Shown(0), multiplexed ? "" : "Stopping");
        MeasEngineGuiUtils::Destroy();
    }
}

TEST_F(GuiUtilsTest, TriggerAndRetriggerTexts) {
    k2200::PlaceOptions options;
    k2200::Sensor sensor;
    meas_settings::ThresholdLevel(options) = 2.5f;
    meas_settings::ThresholdChannel(options) = 1;
    meas_settings::RunupTime(options) = 10.0f;
    meas_settings::RunupSpeed(options) = 5.0f;
    int32_t retrig = 3;
    struct Case {
        int32_t mode;
        std::string line, detail;
    };
    const std::vector<Case> triggers = {
        {1, "Waiting for external trigger", ""},
        {2, "Waiting for manual trigger", "Press enter for trigger"},
        {5, "Waiting for manual trigger", "Press enter for trigger"},
        {3, "Waiting for amplitude trigger", "2.5 g / AC 2"},
        {4, "Waiting for tacho trigger", ""},
        {9, "Waiting for trigger", ""},
    };
    for (const Case& c : triggers) {
        SCOPED_TRACE(c.mode);
        // The run mode never names the source.
        meas_settings::Trig(options) = c.mode;
        meas_settings::TrigMode(options) = c.mode == 1 ? 2 : 1;
        auto device = Device("A");
        device->SetTriggerReferences(&options, &retrig, &sensor);
        auto& gui = Make({device});
        device->SetWaitingForTrigger(true);
        gui.OnTimer();
        EXPECT_EQ(view.Shown(0), c.line);
        EXPECT_EQ(view.infos.at(0).line3, c.detail);
        MeasEngineGuiUtils::Destroy();
    }
    const std::vector<Case> retrigs = {
        {3, "Waiting for time retrig", "4 s / 10 s"},
        {4, "Waiting for speed retrig", "300 RPM"},
        {5, "Waiting for manual retrig", "Press enter for retrig"},
        {7, "Waiting for time or speed retrig", "4 s / 10 s or 300 RPM"},
        {6, "Waiting for retrig", ""},
    };
    for (const Case& c : retrigs) {
        SCOPED_TRACE(c.mode);
        retrig = c.mode;
        auto device = Device("A");
        device->SetTriggerReferences(&options, &retrig, &sensor);
        auto& gui = Make({device});
        device->SetWaitingForRetrigger(true, 45000000);
        gui.OnTimer();
        EXPECT_EQ(view.Shown(0), c.line);
        EXPECT_EQ(view.infos.at(0).line3, c.detail);
        MeasEngineGuiUtils::Destroy();
    }
}

TEST_F(GuiUtilsTest, TheFirstDeviceWaitingForATriggerFixesItsTexts) {
    k2200::PlaceOptions external, tacho;
    meas_settings::Trig(external) = 1;
    meas_settings::Trig(tacho) = 4;
    auto a = Device("A");
    auto b = Device("B");
    a->SetTriggerReferences(&external, nullptr, nullptr);
    b->SetTriggerReferences(&tacho, nullptr, nullptr);
    auto& gui = Make({a, b});
    a->SetWaitingForTrigger(true);
    gui.OnTimer();
    b->SetWaitingForTrigger(true);
    gui.OnTimer();
    EXPECT_EQ(view.Shown(1), "Waiting for external trigger");
}

TEST_F(GuiUtilsTest, RunupLimitsWithPlaceholders) {
    k2200::PlaceOptions options;
    meas_settings::SetRunupMinSpeed(options, 0.0f);
    meas_settings::RunupMaxSpeed(options) = FLT_MAX;
    auto device = Device("A");
    device->SetTriggerReferences(&options, nullptr, nullptr);
    auto& gui = Make({device});
    device->SetWaitingForRunupSpeed(true);
    gui.OnTimer();
    EXPECT_EQ(view.Shown(0), "Waiting for runup speed");
    EXPECT_EQ(view.infos.at(0).line3, "<---;---> RPM");
    meas_settings::SetRunupMinSpeed(options, 10.0f);
    meas_settings::RunupMaxSpeed(options) = 50.0f;
    device->SetWaitingForRunupSpeed(false);
    device->SetWaitingForRunupSpeed(true);
    gui.OnTimer();
    EXPECT_EQ(view.infos.at(0).line3, "<600;3000> RPM");
}

TEST_F(GuiUtilsTest, BatteryIsShownUntilItsTimeoutThenTheStackClosesUp) {
    auto a = Device("A");
    auto b = Device("B");
    auto& gui = Make({a, b});
    a->BeginSetup();
    b->SetBatteryLevel(57);
    gui.OnTimer();
    EXPECT_EQ(view.Shown(1), "Battery: 57%");
    EXPECT_EQ(view.infos.at(1).timeout, 3000u);
    // The last device lowest, the others above it.
    EXPECT_EQ(view.infos.at(1).bottom, 600);
    EXPECT_EQ(view.infos.at(0).bottom, 540);
    // The level was taken back without marking a change.
    a->Lock();
    EXPECT_EQ(b->GetBatteryLevel(), -1);
    EXPECT_FALSE(b->TakeChanged());
    a->Unlock();
    gui.OnTimer();
    EXPECT_EQ(view.Shown(1), "Battery: 57%");
    gui.HideInfo(1);
    EXPECT_EQ(view.Shown(1), "");
    EXPECT_EQ(view.infos.at(0).bottom, 600);
}

TEST_F(GuiUtilsTest, ReadOutProgressShowsTheSlowestDeviceAndNeverGoesDown) {
    auto a = Device("A");
    auto b = Device("B");
    auto& gui = Make({a, b});
    a->SetReadingBuffer(100);
    a->SetReadingBuffer(60);  // 40 %
    b->SetReadingBuffer(100);
    b->SetReadingBuffer(30);  // 70 %
    gui.OnTimer();
    ASSERT_EQ(view.notes.count(Notification::Progress), 1u);
    EXPECT_EQ(view.notes.at(Notification::Progress).text, "Reading from Input Buffer");
    EXPECT_TRUE(view.notes.at(Notification::Progress).progressBar);
    EXPECT_EQ(view.notes.at(Notification::Progress).percent, 40u);
    a->SetReadingBuffer(45);  // 55 %
    gui.OnTimer();
    EXPECT_EQ(view.notes.at(Notification::Progress).percent, 55u);
    // Only a changed device counts; a lower value never shows.
    b->SetReadingBuffer(30);
    a->SetReadingBuffer(100);  // still 45 left: read-out never goes back
    gui.OnTimer();
    EXPECT_EQ(view.notes.at(Notification::Progress).percent, 55u);
    EXPECT_EQ(gui.MaxProgress(), 55u);
    EXPECT_EQ(view.opened[Notification::Progress], 1);
    a->SetRunning();
    b->SetRunning();
    gui.OnTimer();
    EXPECT_EQ(view.notes.count(Notification::Progress), 0u);
}

TEST_F(GuiUtilsTest, ProgressOfAnEmptyBufferIsComplete) {
    auto a = Device("A");
    auto& gui = Make({a});
    a->SetReadingBuffer(0);
    gui.OnTimer();
    EXPECT_EQ(view.notes.at(Notification::Progress).percent, 100u);
}

TEST_F(GuiUtilsTest, WindowsStackAboveTheProgressWindow) {
    auto a = Device("A");
    auto b = Device("B");
    auto& gui = Make({a, b});
    a->SetStopping();
    b->SetReadingBuffer(10);
    gui.OnTimer();
    EXPECT_EQ(view.Shown(0), "Stopping");
    EXPECT_EQ(view.infos.at(0).bottom, 500);
}

TEST_F(GuiUtilsTest, StatusLineForms) {
    struct Case {
        bool disk, saving, nonRealTime;
        std::string line;
    };
    const std::vector<Case> cases = {
        {false, false, false, "Measuring;RT"},
        {false, false, true, "Measuring;nonRT"},
        {true, false, false, "Measuring;RT;50.0GB"},
        {true, true, false, "Continual Saving;RT;12;50.0GB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        auto a = Device("A");
        a->SetReadingsCount(12);
        a->SetNonRealTime(c.nonRealTime);
        auto& gui = Make({a}, c.disk, c.saving);
        gui.StartTimer(false);
        EXPECT_EQ(view.timerMs, 125u);
        gui.OnTimer();
        EXPECT_EQ(view.statusLine, c.line);
        // A device behind real time slows the timer once.
        EXPECT_EQ(view.timerMs, c.nonRealTime ? 1000u : 125u);
        MeasEngineGuiUtils::Destroy();
        EXPECT_EQ(view.statusLine, "");
    }
    Make({Device("A")}).StartTimer(true);
    EXPECT_EQ(view.timerMs, 25u);
}

TEST_F(GuiUtilsTest, DiskSpaceStopAndMessage) {
    struct Case {
        uint64_t bytes;
        bool ok;
        bool stop;
        std::string line;
    };
    const std::vector<Case> cases = {
        {static_cast<uint64_t>(0.9995 * kGiB) + 1, true, false, "Measuring;RT;1.0GB"},
        {static_cast<uint64_t>(0.9994 * kGiB), true, true, "Measuring;RT;"},
        {100 * kGiB, false, true, "Measuring;RT;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        freeBytes = c.bytes;
        freeOk = c.ok;
        view.messages.clear();
        auto& gui = Make({Device("A")}, true, false);
        gui.OnTimer();
        EXPECT_EQ(folders.back(), "/work/dir");
        EXPECT_EQ(view.statusLine, c.line);
        EXPECT_EQ(gui.stopRequested, c.stop);
        EXPECT_EQ(gui.diskFull, c.stop);
        gui.Finish();
        EXPECT_EQ(view.messages, c.stop ? std::vector<std::string>{"Not enough space"} : std::vector<std::string>{});
        MeasEngineGuiUtils::Destroy();
    }
}

TEST_F(GuiUtilsTest, IcpErrorOpensOneNotificationUntilClosed) {
    auto a = Device("A");
    auto& gui = Make({a});
    a->SetIcpError(2, true);
    gui.OnTimer();
    ASSERT_EQ(view.notes.count(Notification::Icp), 1u);
    EXPECT_EQ(view.notes.at(Notification::Icp).text, "ICP error");
    EXPECT_EQ(view.keys, (std::vector<std::string>{"Continue|Stop\nMeas"}));
    EXPECT_TRUE(gui.HasNotification());
    EXPECT_FALSE(gui.stopRequested);
    gui.CloseNotifications();
    EXPECT_FALSE(gui.HasNotification());
    a->SetIcpError(2, false);
    a->SetIcpError(3, true);
    gui.OnTimer();
    EXPECT_EQ(view.notes.count(Notification::Icp), 0u);
    EXPECT_EQ(view.opened[Notification::Icp], 1);
    // Without stopping, Finish reports nothing about ICP.
    EXPECT_FALSE(gui.Finish());
}

TEST_F(GuiUtilsTest, IcpErrorStopsWhenTheSettingSaysSo) {
    stopIfIcp = true;
    auto a = Device("A");
    auto& gui = Make({a});
    a->SetIcpError(0, true);
    gui.OnTimer();
    EXPECT_TRUE(gui.stopRequested);
    EXPECT_EQ(view.notes.count(Notification::Icp), 0u);
    EXPECT_TRUE(gui.Finish());
    EXPECT_EQ(view.messages, (std::vector<std::string>{"ICP error"}));
}

TEST_F(GuiUtilsTest, IgnoredIcpErrorsDoNothing) {
    stopIfIcp = true;
    auto a = Device("A");
    auto& gui = Make({a});
    gui.ignoreIcpErrors = true;
    a->SetIcpError(0, true);
    gui.OnTimer();
    EXPECT_FALSE(gui.stopRequested);
    EXPECT_TRUE(view.notes.empty());
    EXPECT_FALSE(gui.Finish());
    EXPECT_TRUE(view.messages.empty());
}

TEST_F(GuiUtilsTest, TextNotificationAndIcpExcludeEachOther) {
    view.hardwareKeys = true;
    auto a = Device("A");
    auto& gui = Make({a});
    gui.ShowNotification("Press enter");
    EXPECT_EQ(view.notes.at(Notification::Text).text, "Press enter");
    EXPECT_EQ(view.keys, (std::vector<std::string>{"keys changed"}));
    gui.ShowNotification("Second");
    EXPECT_EQ(view.notes.at(Notification::Text).text, "Press enter");
    a->SetIcpError(0, true);
    gui.OnTimer();
    EXPECT_EQ(view.notes.count(Notification::Icp), 0u);
    // The pending ICP notification opens once the text is gone.
    gui.CloseNotifications();
    gui.OnTimer();
    EXPECT_EQ(view.notes.count(Notification::Icp), 1u);
}

TEST_F(GuiUtilsTest, EndMessages) {
    auto a = Device("A");
    auto b = Device("B");
    auto c = Device("C");
    auto& gui = Make({a, b, c});
    a->SetEndOfData(true);
    b->SetStoreFailed(true);
    b->SetError(19, true, "");
    c->SetError(2, true, "");
    a->SetError(17, false, "");  // not reported
    view.timerMs = 125;
    gui.OnTimer();
    EXPECT_TRUE(gui.Finish());
    EXPECT_EQ(view.timerMs, 0u);
    EXPECT_EQ(view.statusLine, "");
    EXPECT_EQ(view.messages,
              (std::vector<std::string>{"End of Record", "Writing error",
                                        "B: Memory size required by measurements is higher then available memory. "
                                        "Decrease number of samples or lines.",
                                        "C: Device Initialisation (2)"}));
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(view.infos.at(i).shown);
}

TEST_F(GuiUtilsTest, EndOfRecordIsQuietInASequence) {
    sequence = true;
    auto a = Device("A");
    auto& gui = Make({a});
    a->SetEndOfData(true);
    EXPECT_FALSE(gui.Finish());
    EXPECT_TRUE(view.messages.empty());
}

TEST_F(GuiUtilsTest, MultiplexerWindowWhileRetrying) {
    auto a = Device("A");
    auto& gui = Make({a});
    a->BeginSetup();
    muxRetry = true;
    gui.OnTimer();
    const RecordingView::Info& mux = view.infos.at(EngineStatusView::kMultiplexerWindow);
    EXPECT_EQ(mux.line2, "Opening mpx");
    EXPECT_TRUE(mux.shown);
    EXPECT_EQ(mux.bottom, 540);
    gui.OnTimer();
    EXPECT_EQ(view.infos.at(EngineStatusView::kMultiplexerWindow).bottom, 540);
    muxRetry = false;
    gui.OnTimer();
    EXPECT_EQ(view.infos.count(EngineStatusView::kMultiplexerWindow), 0u);
}

TEST_F(GuiUtilsTest, ASingleDeviceMayAskForNoTitle) {
    env.noTitle = [](const InstrumentStatus& s) { return s.GetName() == "Stethoscope"; };
    Make({Device("Stethoscope")});
    EXPECT_EQ(view.infos.at(0).title, "");
    Make({Device("Stethoscope"), Device("B")});
    EXPECT_EQ(view.infos.at(0).title, "Stethoscope");
    EXPECT_EQ(view.infos.at(1).title, "B");
}

TEST_F(GuiUtilsTest, BatteryTextAndStartPermission) {
    EXPECT_EQ(MeasEngineGuiUtils::BatteryText(57), "Battery: 57%");
    EXPECT_EQ(MeasEngineGuiUtils::BatteryText(100), "Battery: 100%");
    EXPECT_TRUE(MeasEngineGuiUtils::IsStartAllowed());
}

} // namespace
