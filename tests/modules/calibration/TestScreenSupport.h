#pragma once
// What the service screen tests share: prompts that record every question and
// answer from a script, a tests-module host on a headless desktop (the module
// window, its soft buttons, info texts and status texts recorded), and a
// simulated board behind the fake USB driver for the flash and statistics
// services.
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/meas/HwModulAdapter.h"
#include "engine/meas/MeasEngine.h"
#include "engine/sources/BoardSettings.h"
#include "engine/sources/SignalSourceHw.h"
#include "modules/calibration/FlashCalibRecord.h"
#include "modules/calibration/TestScreenHost.h"
#include "settings/instrument/Instrument.h"
#include "core/buffers/DataBuffer.h"
#include "core/buffers/TrendBuffers.h"
#include "settings/store/SettingsStore.h"
#include "tests/engine/sources/BoardTestSupport.h"
#include "tests/support/TempDir.h"
#include "tests/ui/widgets/WidgetFixture.h"
#include "ui/widgets/SoftButtons.h"

namespace calibtest {

class RecordingPrompts : public calibration::TestPrompts {
public:
    // Every prompt in order: "message: caption", "lines: caption | line | ...",
    // "yesno: caption | text", "okcancel: caption", "edit: title | text",
    // "notice: text", "notice end".
    std::vector<std::string> shown;
    // Answers of YesNo and OkCancel in order; a missing answer is No/Cancel.
    std::deque<bool> answers;
    // Texts the editor returns (nullopt: cancelled).
    std::deque<std::optional<std::string>> edits;

    void Message(const std::string& caption) override { shown.push_back("message: " + caption); }
    void Lines(const std::string& caption, const std::vector<std::string>& lines) override {
        std::string s = "lines: " + caption;
        for (const std::string& l : lines) s += " | " + l;
        shown.push_back(s);
    }
    bool YesNo(const std::string& caption, const std::string& text) override {
        shown.push_back("yesno: " + caption + " | " + text);
        return Next();
    }
    bool OkCancel(const std::string& caption) override {
        shown.push_back("okcancel: " + caption);
        return Next();
    }
    bool EditNumber(const std::string& title, std::string& text, int) override {
        shown.push_back("edit: " + title + " | " + text);
        if (edits.empty() || !edits.front()) {
            if (!edits.empty()) edits.pop_front();
            return false;
        }
        text = *edits.front();
        edits.pop_front();
        return true;
    }
    void BeginNotice(const std::string& text) override { shown.push_back("notice: " + text); }
    void EndNotice() override { shown.push_back("notice end"); }

private:
    bool Next() {
        if (answers.empty()) return false;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
};

class FakeHost : public calibration::TestScreenHost {
public:
    plat::Window window;
    BtnPanel buttons;
    RecordingPrompts prompts;
    bool internalMonitor = false;
    int resets = 0, boardWrites = 0, appliedButtons = 0, closedStatus = 0;
    std::vector<bool> openedStatus; // the ignore-ICP flag of each opening
    std::string info1, info2;
    bool infoShown = false;
    std::string position, title;
    uint32_t timerMs = 0;
    bool timerOn = false;
    // The engine's view of the instrument.
    std::unique_ptr<SignalAnalysis::InstrumentEngineView> view;

    plat::Window& HostWindow() override { return window; }
    plat::Rect WorkRect() const override { return window.GetClientRect(); }
    BtnPanel& Buttons() override { return buttons; }
    calibration::TestPrompts& Prompts() override { return prompts; }
    bool InternalMonitor() const override { return internalMonitor; }
    void ShowInfoTexts(const std::string& t1, const std::string& t2) override {
        info1 = t1;
        info2 = t2;
        infoShown = true;
    }
    void HideInfoTexts() override { infoShown = false; }
    void ResetChannels() override { ++resets; }
    void SetBoardChannels() override { ++boardWrites; }
    std::unique_ptr<SignalAnalysis::MeasEngine> NewEngine() override {
        if (!view) view = std::make_unique<SignalAnalysis::InstrumentEngineView>(Instrument::Global());
        return std::make_unique<SignalAnalysis::MeasEngine>(*view);
    }
    void OpenEngineStatus(const std::vector<std::shared_ptr<InstrumentStatus>>&, bool ignoreIcp) override {
        openedStatus.push_back(ignoreIcp);
    }
    void CloseEngineStatus() override { ++closedStatus; }
    void SetStatusTexts(const std::string& p, const std::string& t) override {
        position = p;
        title = t;
    }
    void ApplyButtons() override { ++appliedButtons; }
    void StartTimer(uint32_t ms) override {
        timerMs = ms;
        timerOn = true;
    }
    void StopTimer() override { timerOn = false; }

    const BtnEntry& Button(int b) const { return buttons.Entry(b, 0); }
};

// The settings store on a file of a temporary folder, for the TESTS and TEST keys.
class TestsSettings {
public:
    TestsSettings() { SettingsStore::Global().OpenFile(dir_.File("settings.cfg")); }
    void Set(const std::string& key, const std::string& value) { SetIn("TESTS", key, value); }
    void SetIn(const std::string& section, const std::string& key, const std::string& value) {
        SettingsStore::Global().WriteString(section, key, value);
    }

private:
    testsupport::TempDir dir_;
};

// Stores a value reading with `averages` finished averages into a static
// (single value) buffer, as the engine's processor leaves it.
inline void StoreReading(k2200::DataBuffer* buffer, double value, uint32_t averages) {
    auto* b = dynamic_cast<k2200::DataBufferStatic*>(buffer);
    ASSERT_NE(b, nullptr);
    std::lock_guard guard(b->Mutex());
    b->value = value;
    k2200::MeasHeader h{};
    h.avgCount = averages;
    ASSERT_TRUE(b->StoreRecord(h, false, false));
}

// A headless desktop with the module window (480 x 360) of the fake host.
class ScreenFixture : public widgettest::WidgetTest {
protected:
    void SetUp() override {
        widgettest::WidgetTest::SetUp();
        MakeDesktop({800, 600});
        ASSERT_TRUE(host.window.Create(nullptr, {0, 0, 480, 360}, plat::WS_VISIBLE));
        host.buttons.Reset(1);
    }
    void TearDown() override {
        host.window.Destroy();
        widgettest::WidgetTest::TearDown();
    }
    FakeHost host;
};

// A simulated board whose flash the services read and write, with the
// temporary connections on the stepping clock.
class FlashBoard : public enginetest::BoardFixture {
public:
    FlashBoard() {
        BoardSettings::Global().flashAccessCode = "ABCDEFG";
        board->flashCode = "ABCDEFG";
        Instrument::Global().InitCnt(1, 1);
        calibration::SetFlashSourceMaker([this] {
            auto source = std::make_unique<SignalSourceHw>();
            source->SetClock(clock);
            return source;
        });
    }
    ~FlashBoard() {
        calibration::SetFlashSourceMaker(nullptr);
        BoardSettings::Global().flashAccessCode.clear();
        Instrument::Global().ReleaseSlots();
    }
    // The board's flash as a record.
    calibration::FlashCalibRecord BoardRecord() const {
        calibration::FlashCalibRecord r;
        r.Assign(board->flash);
        return r;
    }
};

} // namespace calibtest
