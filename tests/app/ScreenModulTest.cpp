// The module screen base: the engine status display's windows on a real
// engine measuring the demo source, the notification keys, the count-down bar,
// the stop message of the main window, the speed detection's decisions with a
// fake detector, the placement below the preview strip.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/screens/PreviewStripLayer.h"
#include "app/screens/ScreenKeys.h"
#include "app/screens/ScreenModul.h"
#include "app/screens/SpeedDetectorEntry.h"
#include "core/buffers/CellWrapper.h"
#include "core/buffers/DataBuffer.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/recordings/ProjectRecorder.h"
#include "core/records/ProjectItem.h"
#include "engine/meas/HwModulAdapter.h"
#include "ui/keys/Ftion.h"
#include "engine/meas/MeasEngine.h"
#include "engine/recordings/StoredRecording.h"
#include "engine/status/EngineTexts.h"
#include "engine/status/MeasEngineGuiUtils.h"
#include "graphs/entry/SmartEntry.h"
#include "settings/instrument/Instrument.h"
#include "settings/instrument/InstrumentStatus.h"
#include "settings/instrument/SourceSlot.h"
#include "system/utils/MainWindowPost.h"
#include "tests/app/ScreenRig.h"
#include "tests/engine/sources/FrameWriter.h"
#include "tests/processing/SettingsScope.h"
#include "tests/support/TempDir.h"
#include "ui/widgets/InfoWnd.h"

namespace {

using apptest::ScreenRig;
using Notification = EngineStatusView::Notification;

// The cell's type is set before the buffer is made, because the factory call below picks the
// buffer from the type and source type it finds there. The item is then handed to the finished
// buffer. The result is null if the factory makes none, so a caller that needs the buffer has to
// test it.
std::unique_ptr<k2200::DataBuffer> WidebandBuffer(uint32_t id) {
    k2200::k2200_item item;
    k2200::make_default_measurement_item(item);
    item.id = id;
    k2200::DataCellTypeParam& cell = item.Cell().typeParam;
    cell.SetType(k2200::DataType::Wideband, 0, true);
    auto buffer = k2200::create_buffer_by_type(int32_t(cell.type), int32_t(cell.sourcetype), &cell);
    if (buffer) buffer->SetItem(item);
    return buffer;
}

// A module that measures one wideband value with the real engine.
class MeasScreen : public ScreenModul {
public:
    // The engine reads `buffer` until it is closed.
    ~MeasScreen() override { ReleaseEngine(); }
    void Close(bool) override {}
    void GetTitle(std::string& out) override { out = "Meas"; }
    void UpdateKeyBar() override { keysSet = true; }
    void SetupKeys() override {}
    void UpdateStatusBar() override {}
    // Runs once for the user's start and, if a detection came first, a second time with
    // `afterDetection` set. StartSpeedDetection returns true when the caller must not go on: a
    // detection runs, or it could not be started. The ASSERT macros only leave this method, so
    // after a failure the test itself continues and finds Engine() null.
    void StartMeas(bool afterDetection) override {
        ++starts;
        startedAfterDetection = afterDetection;
        // A module detects before its own measurement, not again after it.
        if (!afterDetection &&
            StartSpeedDetection(detectionInput, true, false, false, k2200::ValueWithUnit(), nullptr))
            return;
        // A test that looks only at the detection leaves `buffer` empty; the start is counted
        // above, but no engine is made.
        if (!buffer) return;
        PrepareInstrument();
        std::unique_ptr<SignalAnalysis::MeasEngine> engine = NewEngine();
        std::vector<std::string> errors, warnings;
        ASSERT_TRUE(engine->Init(errors, "set", nullptr));
        int32_t code = 0;
        const std::vector<k2200::DataBuffer*> all{buffer.get()};
        ASSERT_TRUE(engine->AddMeas(buffer.get(), all, code, errors, warnings))
            << (errors.empty() ? "" : errors.back());
        ASSERT_TRUE(engine->EndInitialisation(errors, false)) << (errors.empty() ? "" : errors.back());
        // The status windows are tied to this engine's instrument statuses, so this comes after
        // the initialisation and before the first measured data.
        MeasEngineGuiUtils::Create(*this, engine->GetInstrumentStatuses(), true, false);
        ShowCountDown();
        ASSERT_TRUE(engine->StartMeasuring());
        // The screen takes the engine over only once it runs. If a step above fails, the local
        // pointer still owns the engine and destroys it on return.
        SetEngine(std::move(engine));
        // The timer drives the poll that notices the end of the measurement.
        Screen::SetTimer(kMeasTimer, kMeasTimerMs);
    }
    // Only asks the engine to stop. The end is reported later through OnMeasStopped, so tests pump
    // with WaitUntil after this call instead of checking at once.
    void StopMeas() override {
        if (Engine()) Engine()->Stop(false, false);
    }
    // Counts the end of a detection as well as that of a measurement, so a run with both gives two
    // stops. The detection branch returns early: OnSpeedDetectionStopped may lead to the module's
    // own measurement, whose count-down bar must not be closed here.
    void OnMeasStopped() override {
        ++stops;
        if (IsDetectingSpeed()) {
            OnSpeedDetectionStopped();
            return;
        }
        CloseCountDown();
    }
    // Adds one entry to both lists on each call, so the same index in `known` and `speeds` belongs
    // to the same answer. A default value fills the place when no speed is known.
    void OnSpeedsKnown(bool detected) override {
        known.push_back(detected);
        speeds.push_back(SpeedKnown() ? Speed() : k2200::ValueWithUnit());
    }

    std::unique_ptr<k2200::DataBuffer> buffer;
    // Holds plain pointers. The test owns the buffers and must keep them alive while a detection
    // reads them.
    SpeedDetector::Measurements detectionInput;
    int starts = 0, stops = 0;
    bool startedAfterDetection = false;
    std::vector<bool> known;
    std::vector<k2200::ValueWithUnit> speeds;
};

// Answers the detection's dialogs: the first entry of a list, a typed text.
class AnsweringDialogs : public smart::EntryDialogs {
public:
    // Without a value, TypeText returns an empty optional instead of a text.
    std::optional<std::string> typed;
    // `listed` holds just the entries of the last list offered, while the error titles and texts
    // pile up in step, one of each per ShowError.
    std::vector<std::string> listed, errorTitles, errorTexts;
    std::optional<std::string> TypeText(const std::string&, const std::string&, int, int,
                                        const std::string&) override {
        return typed;
    }
    void ShowError(const std::string& title, const std::string& text) override {
        errorTitles.push_back(title);
        errorTexts.push_back(text);
    }
    // Answers index 0 whatever the list holds, even if it is empty.
    std::optional<int> Select(const std::string&, const std::vector<std::string>& items, int) override {
        listed = items;
        return 0;
    }
};

// A detector whose answers the test sets.
class FakeDetector : public SpeedDetector {
public:
    // Lives outside the detector because the factory makes a new FakeDetector for each request.
    // The counters therefore outlast a detector, and a test can change the answers while a
    // detection is running.
    struct Script {
        Measurements detection;
        bool needsBoth = false;
        bool complete = true;
        double speed = 0;
        std::vector<std::string> shownErrors;
        int shows = 0;
        int inits = 0;
    };
    // Keeps a reference, so the script has to outlive every detector built on it.
    explicit FakeDetector(Script& s) : s_(s) {}
    void Init(const Measurements&, bool, bool, bool, const k2200::ValueWithUnit&,
              const SpeedDetectionSettings*) override {
        ++s_.inits;
    }
    Measurements DetectionMeasurements() override { return s_.detection; }
    // A speed of 0, the script's default, counts as unknown; 24.5 is reported as known. The line
    // frequency arguments are left untouched.
    void CopyResults(k2200::ValueWithUnit& speed, bool& speedKnown, k2200::ValueWithUnit&, bool&) override {
        speed.SetValue(s_.speed);
        speedKnown = s_.speed > 0;
    }
    bool NeedsSpeedAndLineFreq() const override { return s_.needsBoth; }
    bool IsComplete() const override { return s_.complete; }
    void ShowErrors(const std::vector<std::string>& errors) override {
        ++s_.shows;
        s_.shownErrors = errors;
    }

private:
    Script& s_;
};

// Shows a MeasScreen in the rig with a demo source in slot 0 and the module services replaced.
// Every test starts from these services, as SetUp assigns the three it uses again each time.
class ScreenModulTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings.CoefficientsDir(std::string(K2200_SOURCE_DIR) + "/data/coefficients");
        std::filesystem::create_directories(AppPaths::DemoDir());
        // The stream is a temporary, closed at the end of this statement, so the file is
        // completely written before an engine opens it.
        std::ofstream(AppPaths::DemoDir() + "/demo.txt") << "1000 50 1\n";
        // Creates the slot that the next two lines fill in; `slots[0]` must not be touched before
        // it.
        instrument.InitCnt(1, 1);
        instrument.slots[0]->kind = SourceSlot::kDemo;
        instrument.slots[0]->name = "demo.txt";
        // Built after the slot is set up, and handed out by reference in the service below, so it
        // must stay alive as long as an engine uses it.
        view = std::make_unique<SignalAnalysis::InstrumentEngineView>(instrument);
        ModuleServices().engineInstrument = [this]() -> SignalAnalysis::EngineInstrument& { return *view; };
        ModuleServices().speedDetector = [this] { return std::make_unique<FakeDetector>(script); };
        // Stands in for the count-down bar with a plain child window that appears whether or not a
        // count-down is valid. The test of the real bar sets this service to null.
        ModuleServices().countDown = [](CMyStatusBar& bar, int pane) {
            plat::Rect r;
            bar.GetPaneRect(pane, r);
            auto w = std::make_unique<plat::Window>();
            w->Create(&bar, r, plat::WS_CHILD | plat::WS_VISIBLE);
            return w;
        };
        auto s = std::make_unique<MeasScreen>();
        // The rig becomes the owner in the next line; this pointer stays usable until rig.Clear().
        screen = s.get();
        rig.Show(std::move(s));
    }
    // Members are destroyed in reverse order, so `script`, `view` and `instrument` would go before
    // `rig`. Clearing the rig here destroys the screen, and with it the engine that reads them,
    // while they still exist.
    void TearDown() override { rig.Clear(); }

    ScreenRig rig{0};
    testsupport::SettingsScope settings;
    Instrument instrument;
    std::unique_ptr<SignalAnalysis::InstrumentEngineView> view;
    FakeDetector::Script script;
    MeasScreen* screen = nullptr;
};

TEST_F(ScreenModulTest, RealEngineShowsItsStatusAndStops) {
    screen->buffer = WidebandBuffer(1);
    ASSERT_TRUE(screen->buffer);
    screen->StartMeas(false);
    ASSERT_NE(screen->Engine(), nullptr);
    EXPECT_EQ(screen->known, std::vector<bool>{false}); // nothing to detect
    // The count-down bar sits in the status bar's last pane.
    ASSERT_NE(screen->CountDownWindow(), nullptr);
    EXPECT_EQ(screen->CountDownWindow()->GetParent(), &screen->TopBar());
    EXPECT_TRUE(screen->IsMeasuring());
    EXPECT_FALSE(screen->IsIdle());
    // The device reports its battery: its information window appears in the
    // corner of the screen for three seconds. While the device still sets up
    // or settles the window shows that instead, and the battery once it runs,
    // so the wait is for the battery's text, however long the start takes.
    ASSERT_NE(screen->Info(0), nullptr);
    // Sets the level directly on the status object that the engine and the information window
    // share, in place of a device's report.
    screen->Engine()->GetInstrumentStatuses().at(0)->SetBatteryLevel(80);
    ASSERT_TRUE(rig.WaitUntil([&] {
        return screen->Info(0)->IsWindowVisible() &&
               screen->Info(0)->Line2() == MeasEngineGuiUtils::BatteryText(80);
    })) << screen->Info(0)->Line2();
    EXPECT_TRUE(screen->Info(0)->IsCallbackArmed());
    const plat::Rect box = screen->Info(0)->GetWindowRect();
    EXPECT_EQ(box.right, screen->GetWindowRect().right);
    EXPECT_LE(box.bottom, screen->GetWindowRect().bottom);
    rig.Snapshot("module_measuring.png");

    // A notification opens its window and takes Continue; the key closes it.
    MeasEngineGuiUtils::Get()->ShowNotification("Check the sensor");
    ASSERT_NE(screen->NotificationWnd(Notification::Text), nullptr);
    EXPECT_EQ(screen->NotificationWnd(Notification::Text)->Line1(), "Check the sensor");
    EXPECT_TRUE(screen->SetNotificationKeys());
    rig.Snapshot("module_notification.png");
    EXPECT_TRUE(screen->OnContinueKey());
    EXPECT_EQ(screen->NotificationWnd(Notification::Text), nullptr);
    EXPECT_FALSE(screen->OnContinueKey());
    EXPECT_FALSE(screen->SetNotificationKeys());
    // Advances the rig's time by 3.1 seconds, just past the three seconds after which the
    // information window hides itself.
    rig.Advance(3100);
    EXPECT_FALSE(screen->Info(0)->IsWindowVisible());

    // The user stops; the screen's poll sees the end.
    screen->StopMeas();
    ASSERT_TRUE(rig.WaitUntil([&] { return screen->stops > 0; }));
    EXPECT_EQ(screen->CountDownWindow(), nullptr);
    EXPECT_FALSE(screen->IsMeasuring());

    // The engine's stop message reaches the active module screen.
    const int before = screen->stops;
    utils::PostToMainWindow(utils::kMsgMeasStopped, 0, 0);
    rig.Pump();
    EXPECT_EQ(screen->stops, before + 1);
}

// StartMeas is never called here, so there is no engine. Each key handler has to return false, and
// the screen stays idle.
TEST_F(ScreenModulTest, PauseWithoutEngineDoesNothing) {
    EXPECT_FALSE(screen->ToggleMeas());
    EXPECT_FALSE(screen->OnSpaceKey());
    EXPECT_FALSE(screen->OnStopMeasKey());
    EXPECT_TRUE(screen->IsIdle());
}

TEST_F(ScreenModulTest, DetectionDecisions) {
    // Nothing to detect: the caller goes on unless both values were required.
    EXPECT_FALSE(screen->StartSpeedDetection({}, false, false, false, k2200::ValueWithUnit(), nullptr));
    EXPECT_EQ(screen->known, std::vector<bool>{false});
    EXPECT_EQ(screen->Engine(), nullptr);
    // The same empty input now gives true. A true result therefore does not prove that a detection
    // runs, only that the caller must not start its measurement; IsDetectingSpeed() tells the two
    // apart.
    script.needsBoth = true;
    EXPECT_TRUE(screen->StartSpeedDetection({}, false, false, false, k2200::ValueWithUnit(), nullptr));
    EXPECT_EQ(screen->Engine(), nullptr);
    EXPECT_FALSE(screen->IsDetectingSpeed());
}

TEST_F(ScreenModulTest, FailedDetectionStartShowsErrorsOnce) {
    // The engine refuses the detection measurement.
    script.detection = {nullptr};
    // True although nothing runs, because a failed detection must also keep the caller from
    // measuring without a speed.
    EXPECT_TRUE(screen->StartSpeedDetection({}, true, false, false, k2200::ValueWithUnit(), nullptr));
    EXPECT_EQ(script.shows, 1);
    EXPECT_EQ(screen->Engine(), nullptr);
    EXPECT_FALSE(screen->IsDetectingSpeed());
    // The status display made for the attempt must be gone too, not just the engine.
    EXPECT_EQ(MeasEngineGuiUtils::Get(), nullptr);
}

TEST_F(ScreenModulTest, DetectionRunThenTheMeasurement) {
    auto detection = WidebandBuffer(7);
    script.detection = {detection.get()};
    script.speed = 24.5;
    screen->buffer = WidebandBuffer(1);
    screen->StartMeas(false);
    EXPECT_TRUE(screen->IsDetectingSpeed());
    ASSERT_NE(screen->Engine(), nullptr);
    // The detection ends; the measurement starts with the detected speed.
    script.detection.clear();
    ASSERT_TRUE(rig.WaitUntil([&] { return screen->starts == 2; }));
    EXPECT_TRUE(screen->startedAfterDetection);
    EXPECT_TRUE(screen->SpeedKnown());
    EXPECT_DOUBLE_EQ(screen->Speed().Value(), 24.5);
    // The first stop belongs to the detection, the second to the measurement. Nothing calls
    // StopMeas, so the measurement has to end by itself.
    ASSERT_TRUE(rig.WaitUntil([&] { return !screen->IsMeasuring() && screen->stops >= 2; }));
}

TEST_F(ScreenModulTest, IncompleteDetectionStartsNothing) {
    auto detection = WidebandBuffer(7);
    script.detection = {detection.get()};
    script.complete = false;
    screen->StartMeas(false);
    // Checked first, because the wait below would succeed at once if no detection had ever
    // started.
    ASSERT_TRUE(screen->IsDetectingSpeed());
    ASSERT_TRUE(rig.WaitUntil([&] { return !screen->IsDetectingSpeed(); }));
    // Still the user's start alone: an incomplete detection must not call StartMeas a second time.
    EXPECT_EQ(screen->starts, 1);
    EXPECT_EQ(screen->Engine(), nullptr);
    // The detection's status display ends with it: no measuring text stays.
    EXPECT_EQ(MeasEngineGuiUtils::Get(), nullptr);
    for (int i = 0; i < screen->TopBar().PaneCount(); ++i) {
        const StatusPane& p = screen->TopBar().Pane(i);
        for (const std::string* text : {&p.leftText, &p.centreText, &p.rightText})
            EXPECT_EQ(text->find(engine_texts::texts().Measuring.Get()), std::string::npos) << *text;
    }
}

TEST_F(ScreenModulTest, RunningSpeedEntryDetectsTheSpeed) {
    // The detection chooses its input from the program's instrument: the
    // same sensor as the engine's (an accelerometer, integrated from 1 Hz).
    Instrument& global = Instrument::Global();
    global.InitCnt(1, 1);
    ASSERT_NE(instrument.GetAcChannel(0), nullptr);
    // Copies the sensor, so the two instruments share no state afterwards.
    global.GetSlot(0)->settings.sensors[0] = *instrument.GetAcChannel(0);
    AnsweringDialogs dialogs;
    dialogs.typed = "25";
    // `dialogs` is a local object, so the previous dialogs are kept and put back at the end of the
    // test.
    smart::EntryDialogs* previous = smart::SetDialogs(&dialogs);
    // From here on the detection uses the real entry instead of the FakeDetector that SetUp
    // installed.
    InstallSpeedDetectorEntry(ModuleServices());
    auto input = WidebandBuffer(9);
    screen->detectionInput = {input.get()};
    screen->buffer = WidebandBuffer(1);
    screen->StartMeas(false);
    EXPECT_TRUE(screen->IsDetectingSpeed())
        << (dialogs.errorTitles.empty() ? "" : dialogs.errorTitles.back() + ": " + dialogs.errorTexts.back());
    // The peaks of the measured spectrum are offered; the first is taken and
    // the module's measurement starts with it.
    if (screen->IsDetectingSpeed()) {
        EXPECT_TRUE(rig.WaitUntil([&] { return screen->starts == 2; }));
        EXPECT_TRUE(screen->startedAfterDetection);
        ASSERT_FALSE(dialogs.listed.empty());
        // The manual entry stands last, behind the peaks. Select takes index 0, which is a peak as
        // long as at least one was found.
        EXPECT_EQ(dialogs.listed.back(), "Manual Entry");
        // Just one answer for two starts: the second start comes after the detection and skips
        // StartSpeedDetection.
        ASSERT_EQ(screen->speeds.size(), 1u);
        EXPECT_TRUE(screen->speeds[0].HasUnit());
        EXPECT_GT(screen->speeds[0].Value(), 0);
        screen->StopMeas();
        EXPECT_TRUE(rig.WaitUntil([&] { return !screen->IsMeasuring(); }));
    }
    smart::SetDialogs(previous);
    global.ReleaseSlots();
}

TEST_F(ScreenModulTest, RunningSpeedEntryTakesAGivenOrTypedSpeed) {
    AnsweringDialogs dialogs;
    dialogs.typed = "12.5";
    smart::EntryDialogs* previous = smart::SetDialogs(&dialogs);
    InstallSpeedDetectorEntry(ModuleServices());
    const k2200::Unit hz(k2200::kUnitHertz, k2200::kNoPrefix);
    // A given speed in Hz: nothing asked, nothing measured.
    EXPECT_FALSE(screen->StartSpeedDetection({}, true, false, false, k2200::ValueWithUnit(30, hz), nullptr));
    EXPECT_TRUE(screen->SpeedKnown());
    EXPECT_EQ(screen->Speed(), k2200::ValueWithUnit(30, hz));
    EXPECT_FALSE(screen->LineFrequencyKnown());
    // Type only: the typed speed in the speed unit.
    EXPECT_FALSE(screen->StartSpeedDetection({}, true, true, false, k2200::ValueWithUnit(), nullptr));
    EXPECT_TRUE(screen->SpeedKnown());
    EXPECT_DOUBLE_EQ(screen->Speed().Value(), 12.5);
    // Holds for both calls above: neither the given nor the typed speed needed an engine.
    EXPECT_EQ(screen->Engine(), nullptr);
    smart::SetDialogs(previous);
}

// A recording of one AC channel whose sample codes rise over its 100 blocks
// of 32 samples.
void WriteRisingRecording(const std::string& dir, const std::string& name) {
    ASSERT_EQ(k2200::ProjectRecorder::CreateRecording(dir, name), 0);
    k2200::ProjectRecorder rec;
    ASSERT_EQ(rec.Open(dir, name), 0);
    k2200::SignalSourceSetup setup;
    setup.settings.fs = 8192;
    setup.settings.acEnabled = {true, false, false, false};
    setup.settings.dcEnabled = {false, false, false, false};
    setup.blockLength = 4;
    setup.sensors[0].icp = false;
    setup.sensors[0].sensitivity = 100.0f;
    ASSERT_EQ(rec.BeginRecording(setup, 130000000000000000, 0), 0);
    for (int b = 0; b < 100; ++b) {
        std::array<std::vector<int32_t>, 4> codes;
        // Block 0 holds the codes 0 to 31, block 1 holds 100 to 131, and the last, block 99, holds
        // 9900 to 9931. The level thus rises from block to block.
        for (int i = 0; i < 32; ++i) codes[0].push_back(b * 100 + i);
        // Only the first of the four channels carries codes, matching the enabled channel in the
        // setup. The block number fits the 8-bit counter without wrapping, as it ends at 99.
        const auto frame = enginetest::make_frame(4, {0, 1, 2, 3}, {true, false, false, false}, codes, {0},
                                                  enginetest::make_head(uint8_t(b), 0, {0, 0, 0, 0}), false);
        ASSERT_TRUE(rec.WriteData(frame.data(), uint32_t(frame.size())));
    }
    rec.WriteTail(k2200::RecordingTail());
}

TEST_F(ScreenModulTest, PlayedRecordingGetsThePreviewStrip) {
    testsupport::TempDir dir;
    WriteRisingRecording(dir.Path().string(), "rising");
    StoredRecording rec;
    ASSERT_TRUE(rec.Open(dir.Path().string(), "rising", true));
    // The preview is computed in the background; waiting here keeps the checks on the strip from
    // depending on how far it has come.
    rec.Preview().Wait();
    rec.SetPosition(50);
    // The strip reads rec: it goes, and the makers with it, before rec does.
    struct Restore {
        MeasScreen* screen;
        ~Restore() {
            // Runs on every way out of the test, including a failed ASSERT. On the normal way the
            // preview has already been closed, so this is then a second call.
            screen->ClosePreview();
            ModuleServices().previewStrip = nullptr;
            ModuleServices().previewHeight = nullptr;
        }
    } restore{screen};
    // Both makers must be in place before PlaceWindow, which creates the strip and puts the child
    // window below it.
    ModuleServices().previewStrip = [&rec]() -> std::unique_ptr<PreviewStrip> {
        return std::make_unique<PreviewStripLayer>(rec);
    };
    ModuleServices().previewHeight = [] { return 80; };
    plat::Window child;
    child.Create(screen, {0, 0, 10, 10}, plat::WS_CHILD | plat::WS_VISIBLE);
    screen->PlaceWindow(&child, {});
    const plat::Rect work = screen->GetWorkRect();
    ASSERT_NE(screen->GetLayerWnd(), nullptr);
    auto* strip = dynamic_cast<LayerWndRecPreview*>(screen->GetLayerWnd());
    ASSERT_NE(strip, nullptr);
    // The work area itself does not shrink. The strip takes its top 80 pixels, and the child
    // starts where the strip ends.
    EXPECT_EQ(strip->GetWindowRect().top, work.top);
    EXPECT_EQ(strip->GetWindowRect().bottom, work.top + 80);
    EXPECT_EQ(child.GetWindowRect().top, work.top + 80);
    plat::Rect placed;
    // Asks for the same placement without moving a window; it has to agree with where the child
    // was put.
    screen->GetPlacedRect(placed, {});
    EXPECT_EQ(placed.top, work.top + 80);
    rig.Pump();
    // The recording's name and channel head the strip; the marker stands in
    // the middle of the plot for block 50 of 100.
    EXPECT_EQ(strip->TitleText().rfind("rising - AC", 0), 0u) << strip->TitleText();
    // It draws the recording's selected channel with that channel's scale.
    const RecordPreview::Item current = StoredRecordPreview(rec).GetCurrentItem();
    EXPECT_EQ(current.channelName, "AC1");
    double scale = 0, offset = 0;
    std::string unit;
    ASSERT_TRUE(rec.GetSelectedChannelScale(scale, offset, unit));
    // Compared exactly, since both sides should be the same stored values and not separately
    // computed ones.
    EXPECT_EQ(current.scale, scale);
    EXPECT_EQ(current.offset, offset);
    EXPECT_EQ(current.unit, unit);
    EXPECT_EQ(strip->TitleText().rfind("rising - " + current.channelName + " ", 0), 0u) << strip->TitleText();
    EXPECT_NE(strip->TitleText().find(unit), std::string::npos) << strip->TitleText();
    const plat::Rect plot = strip->PlotArea().PlotRect();
    // The tolerance is two percent of the plot width, which is one block of rounding either way
    // and more, plus 2 pixels. A plot 500 pixels wide allows 12.
    EXPECT_NEAR(strip->MarkerX(), (plot.left + plot.right) / 2, plot.Width() / 50 + 2);
    rig.Snapshot("module_preview_strip.png");
    // The screen's key layer 1 drives the strip: the cursor moves both ways
    // from the middle; one channel leaves nothing to choose.
    ASSERT_NE(screen->GetPreviewLayer()->Keys(), nullptr);
    screens::PreviewKeys& keys = *screen->GetPreviewLayer()->Keys();
    const screens::KeyPairCmds cursor = keys.Cursor();
    EXPECT_TRUE(cursor.first.enabled);
    EXPECT_TRUE(cursor.second.enabled);
    ASSERT_NE(cursor.second.command, nullptr);
    // The second command of the pair moves the cursor forward, so the position in the recording
    // has to pass 50.
    cursor.second.command->Call();
    EXPECT_GT(rec.GetPosition(), 50);
    EXPECT_FALSE(keys.Channel().first.enabled);
    EXPECT_FALSE(keys.Channel().second.enabled);
    // Activated by the screen, it frames itself; closing takes it away.
    screen->GetPreviewLayer()->Activate(true);
    EXPECT_TRUE(screen->IsPreviewActive());
    screen->ClosePreview();
    EXPECT_EQ(screen->GetLayerWnd(), nullptr);
}

// With no maker for the strip set, the placed window gets the whole work area and no layer window
// is created.
TEST_F(ScreenModulTest, PlacementWithoutPreviewTakesTheWorkArea) {
    plat::Window child;
    child.Create(screen, {0, 0, 10, 10}, plat::WS_CHILD | plat::WS_VISIBLE);
    screen->PlaceWindow(&child, {});
    EXPECT_EQ(child.GetWindowRect(), screen->GetWorkRect());
    EXPECT_EQ(screen->GetLayerWnd(), nullptr);
}

TEST(ParseUIntList, TokensUpToTheFirstEmptyOne) {
    struct Case {
        const char* text;
        std::vector<unsigned> numbers;
    };
    const Case cases[] = {
        {"1,2.3-4", {1, 2, 3, 4}},
        {" 5 , 6 ", {5, 6}},
        {"7,,8", {7}},
        {"", {}},
        {"9", {9}},
    };
    for (const Case& c : cases) {
        std::vector<unsigned> out;
        // Each of the three characters separates: "2.3" gives 2 and 3, not a fraction, and "3-4"
        // gives two numbers, not a range. Blanks around a number are skipped, but an empty token
        // ends the list, so the 8 in "7,,8" is not read.
        ParseUIntList(c.text, ",.-", out);
        EXPECT_EQ(out, c.numbers) << c.text;
    }
}

} // namespace

#include "engine/recordings/AudioPlayer.h"

namespace {

TEST(ModuleVolume, StepBoundsAndLabel) {
    // The volume step is shared by the whole program, so it is put back at the end.
    const int32_t saved = GetAudioVolumeStep();
    // The top of the range. The label shows the step plus 50, so 100 reads as 150 and the lowest
    // step, -50, reads as 0.
    SetAudioVolumeStep(100);
    EXPECT_FALSE(Screen::CanVolumeUp());
    EXPECT_TRUE(Screen::CanVolumeDown());
    EXPECT_EQ(ScreenModul::FormatVolumeLabel(), "\xF0\x9F\x94\x88 150");
    // A step out of range leaves the old value standing; it is not an error and changes nothing.
    SetAudioVolumeStep(101); // refused
    EXPECT_EQ(GetAudioVolumeStep(), 100);
    SetAudioVolumeStep(-50);
    EXPECT_FALSE(Screen::CanVolumeDown());
    EXPECT_EQ(ScreenModul::FormatVolumeLabel(), "\xF0\x9F\x94\x88 0");
    SetAudioVolumeStep(saved);
}

} // namespace

#include "engine/meas/MeasCountDown.h"
#include "ui/jobs/MeasCountDownWnd.h"

namespace {

// A reading of ten seconds of which nothing has passed yet, which gives the bar its text "0s/10s".
class TenSecondReading : public SignalAnalysis::CountDownReading {
public:
    double TotalSeconds() const override { return 10.0; }
    double FirstSeconds() const override { return 10.0; }
    double PerReadingSeconds() const override { return 10.0; }
    int32_t CompletedReadings() const override { return 0; }
    double ElapsedSeconds() const override { return 0.0; }
    void EnableCountDown() override {}
};

TEST_F(ScreenModulTest, CountDownBarOnlyWhileTheCountDownIsValid) {
    ModuleServices().countDown = nullptr;
    SignalAnalysis::MeasCountDown& countDown = SignalAnalysis::MeasCountDown::Global();
    // The count-down is one global object, so an earlier test may have left it valid. Reset makes
    // sure the first ShowCountDown finds nothing to show.
    countDown.Reset();
    screen->ShowCountDown();
    EXPECT_EQ(screen->CountDownWindow(), nullptr);

    TenSecondReading reading;
    // Both minimums lie below the reading's ten seconds, so the count-down is long enough to
    // start.
    countDown.SetMinimums(4.0, 4.0);
    countDown.Consider(&reading);
    ASSERT_TRUE(countDown.Start());
    screen->ShowCountDown();
    auto* bar = dynamic_cast<MeasCountDownWnd*>(screen->CountDownWindow());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetParent(), &screen->TopBar());
    EXPECT_EQ(bar->Text(), "0s/10s");
    // At least a quarter of the last pane.
    plat::Rect pane;
    screen->TopBar().GetPaneRect(screen->TopBar().GetLastPane(), pane);
    // An integer division: a pane 203 pixels wide asks for at least 50.
    EXPECT_GE(bar->GetWindowRect().Width(), pane.Width() / 4);
    screen->CloseCountDown();
    EXPECT_EQ(screen->CountDownWindow(), nullptr);
    // Done before `reading` goes out of scope, so the global count-down does not carry this
    // reading into another test.
    countDown.Reset();
}

} // namespace
