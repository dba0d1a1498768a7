// The recorder screen in the program's main dialog: start-up from the start
// argument or the record list, the keys and status line per state, a real
// recording of a generator tone into a record, the record settings, saving a
// selection, the speed change, the list commands and the exports read back by
// an independent reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/recorder/RecordEditing.h"
#include "app/recorder/ScreenModulRecorder.h"
#include "app/screens/PreviewStripLayer.h"
#include "app/stethoscope/ScreenModulStethoscope.h"
#include "core/files/Disks.h"
#include "core/recordings/ProjectRecorder.h"
#include "core/text/Format.h"
#include "settings/instrument/Instrument.h"
#include "settings/instrument/PlayedRecording.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/DeviceMsgSection.h"
#include "core/texts/ErrorSection.h"
#include "core/texts/InterfaceErrorSection.h"
#include "core/texts/GraphSection.h"
#include "core/texts/ZEVSection.h"
#include "core/texts/MenuGlobalsSection.h"
#include "core/texts/MenuMeasSection.h"
#include "core/texts/MenuProjectSection.h"
#include "core/texts/MenuSection.h"
#include "core/texts/MessagesSection.h"
#include "core/texts/ModulsSection.h"
#include "core/texts/RecorderSection.h"
#include "engine/recordings/RecordingPreview.h"
#include "engine/recordings/StoredRecording.h"
#include "engine/status/MeasEngineGuiUtils.h"
#include "graphs/preview/RecPreviewLayers.h"
#include "platform/gui/Messages.h"
#include "processing/processors/RecordWriter.h"
#include "processing/processors/RecordingTarget.h"
#include "settings/paths/AppPaths.h"
#include "system/power/SystemPowerManagement.h"
#include "settings/store/ModuleSettings.h"
#include "system/utils/MainWindowPost.h"
#include "tests/app/AppRig.h"
#include "tests/app/ScreenRig.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestData.h"
#include "ui/lists/SelectList.h"
#include "ui/keys/KeyPanel.h"
#include "ui/widgets/DisplaySettings.h"
#include "ui/paramdlg/RecordingDlgs.h"

namespace recorder_screen_test {
namespace {

namespace fs = std::filesystem;
namespace texts = k2200::texts;
using apptest::AppRig;

constexpr double kToneHz = 64.0;
// The generator's amplitude is in mV; the channel's sensor turns it into g.
constexpr double kToneAmplitude = 200.0;
constexpr int32_t kFs = 4096;
// Minutes of a test recording (1.2 s).
constexpr float kLengthMinutes = 0.02f;

// A rig whose AC 1 plays one tone; the recorder's dialogs answered by the test.
struct RecorderRig {
    // largeDisplay: the display mode with the instrument keys.
    explicit RecorderRig(const std::string& globals = {}, bool largeDisplay = false)
        : rig(largeDisplay ? "[globals]\r\nfacelift=2\r\n" + globals + "[SIGNAL SOURCE 0]\r\ntype=3\r\nname=tone.json\r\n"
                           : AppRig::GeneratorSettings("tone.json", globals),
              [] { AppRig::WriteTone("tone.json", kToneHz, kToneAmplitude); }),
          large(largeDisplay) {
        ScreenModulRecorder::Dialogs().recordSettings = [this](k2200::SignalSourceSettings& source,
                                                               k2200::RecordSettings& record) {
            ++settingsShown;
            if (!acceptSettings) return false;
            source.fs = kFs;
            source.acEnabled = {true, false, false, false};
            record.length = kLengthMinutes;
            if (edit) edit(source, record);
            return true;
        };
        ScreenModulRecorder::Dialogs().properties = [this](const std::string& name, const RecordingProperties& p,
                                                           int64_t seconds, bool) {
            shownProperties.push_back(name);
            lastProperties = p;
            lastSeconds = seconds;
        };
        ScreenModulRecorder::Dialogs().wavExport = [this](WavExportSettings& s) {
            ++wavShown;
            if (wavEdit) wavEdit(s);
            return true;
        };
        EXPECT_TRUE(rig.Open());
    }
    ~RecorderRig() {
        rig.dialog.reset();
        if (large) {
            if (HardwareKeyMode) KeyPanel::Global().Destroy();
            DisplaySettings::Global().SetMode(0, false);
        }
        ScreenModulRecorder::Dialogs() = saved;
        k2200::set_instrument_disc_folder(std::string());
    }
    ScreenModulRecorder* Open(const std::string& argument = {}) {
        rig.OpenModule(ScreenModulRecorder::kModule, argument);
        return rig.ModuleAs<ScreenModulRecorder>();
    }
    static std::string Folder() { return AppPaths::RecorderDir(); }
    static std::string RecordPath(const std::string& name) { return Folder() + "/" + name; }
    static void Create(const std::string& name) {
        fs::create_directories(Folder());
        ASSERT_EQ(k2200::ProjectRecorder::CreateRecording(Folder(), name), 0) << name;
    }
    static std::vector<std::string> Rows(ScreenModulRecorder* screen) {
        std::vector<std::string> rows;
        if (MySelectDlg* list = screen ? screen->RecordList() : nullptr)
            for (unsigned i = 0; i < list->GetCount(); ++i) rows.push_back(list->GetRow(i)->label);
        return rows;
    }
    // Records the tone into a new record of that name and waits for the end.
    ScreenModulRecorder* Record(const std::string& name) {
        Create(name);
        ScreenModulRecorder* screen = Open(name);
        if (!screen) return nullptr;
        rig.Key(plat::VK_RETURN);
        EXPECT_TRUE(screen->IsMeasuring()) << AppRig::AllPanes();
        EXPECT_TRUE(rig.WaitUntil([&] { return !screen->IsMeasuring(); }));
        return screen;
    }

    RecorderDialogs saved = ScreenModulRecorder::Dialogs();
    bool acceptSettings = true;
    std::function<void(k2200::SignalSourceSettings&, k2200::RecordSettings&)> edit;
    int settingsShown = 0;
    std::vector<std::string> shownProperties;
    RecordingProperties lastProperties;
    int64_t lastSeconds = -1;
    int wavShown = 0;
    std::function<void(WavExportSettings&)> wavEdit;
    AppRig rig;
    bool large = false;
};

int64_t BlockCount(const std::string& name) {
    k2200::ProjectRecorder r;
    if (r.Open(RecorderRig::Folder(), name) != 0) return -1;
    return r.GetBlockCount();
}

std::vector<uint8_t> ReadBlocks(const std::string& name, int64_t first, int64_t count) {
    k2200::ProjectRecorder r;
    if (r.Open(RecorderRig::Folder(), name) != 0 || r.OpenDataFile() != 0 || !r.SeekBlock(first)) return {};
    std::vector<uint8_t> bytes(size_t(r.GetHeader().setup.GetBlockSize() * count));
    if (r.ReadData(bytes.data(), uint32_t(bytes.size())) != 0) return {};
    return bytes;
}

// The record's length in seconds from its files alone: the setup block's
// sampling frequency and frames per block read at their places in the header
// file, and the data file's size in blocks of acCount channels.
double RecordedSeconds(const std::string& name, int acCount) {
    std::ifstream in(RecorderRig::RecordPath(name) + "/header", std::ios::binary);
    const std::vector<char> h{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto le32 = [&h](size_t at) {
        if (at + 4 > h.size()) return int64_t(0);
        return int64_t(int32_t(uint32_t(uint8_t(h[at])) | uint32_t(uint8_t(h[at + 1])) << 8 |
                               uint32_t(uint8_t(h[at + 2])) << 16 | uint32_t(uint8_t(h[at + 3])) << 24));
    };
    // Version, header length, the requested settings (34 bytes), the setup's
    // length, its settings block (length, then fs), format code, frames.
    const int64_t fs = le32(4 + 4 + 34 + 4 + 4);
    const int64_t frames = le32(4 + 4 + 34 + 4 + 34 + 4);
    if (fs <= 0 || frames <= 0) return -1.0;
    const auto size = int64_t(fs::file_size(RecorderRig::RecordPath(name) + "/data"));
    const int64_t blocks = size / ((acCount * 24 + 1) * frames + 16);
    return double(blocks * frames * 8) / double(fs);
}

// ---- start-up, list and keys ----

TEST(RecorderScreen, StartArgumentOpensOnlyASafeExistingRecord) {
    struct Case {
        const char* argument;
        bool opens;
    } cases[] = {
        {"Run", true}, {"../Run", false}, {"Run/..", false}, {"missing", false}, {"", false},
    };
    for (const Case& c : cases) {
        RecorderRig r;
        RecorderRig::Create("Run");
        ScreenModulRecorder* screen = r.Open(c.argument);
        ASSERT_NE(screen, nullptr) << c.argument;
        EXPECT_EQ(screen->HasOpenRecord(), c.opens) << c.argument;
        EXPECT_EQ(screen->RecordList() != nullptr, !c.opens) << c.argument;
        if (std::string(c.argument).find('/') != std::string::npos) {
            EXPECT_EQ(r.rig.log.Count("start record name refused"), 1u) << c.argument;
        }
        // A record without data asks at once what to record.
        EXPECT_EQ(r.settingsShown, c.opens ? 1 : 0) << c.argument;
    }
}

TEST(RecorderScreen, ListShowsRecordFoldersSortedWithNoticeMarks) {
    RecorderRig r;
    for (const char* name : {"beta", "Alpha", "gamma"}) RecorderRig::Create(name);
    testsupport::WriteFile(RecorderRig::RecordPath("beta") + "/notices.txt", "bearing noise");
    testsupport::WriteFile(RecorderRig::Folder() + "/plain file", "x");
    fs::create_directories(RecorderRig::Folder() + "/.writing");
    ScreenModulRecorder* screen = r.Open();
    ASSERT_NE(screen, nullptr);
    MySelectDlg* list = screen->RecordList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(RecorderRig::Rows(screen), (std::vector<std::string>{"Alpha", "beta", "gamma"}));
    const std::string mark = "(" + texts::MenuProject.Notices.substr(0, 1) + ")";
    EXPECT_EQ(list->GetRow(1)->labelSuffix, " " + mark);
    EXPECT_EQ(list->GetRow(0)->labelSuffix, "");
    EXPECT_FALSE(list->GetRow(0)->note.empty()) << "the file time";
    // List mode: the list's menu, no record settings, Main Screen.
    EXPECT_EQ(AppRig::Caption(5), texts::Menu.Project);
    EXPECT_TRUE(AppRig::Enabled(5));
    EXPECT_FALSE(AppRig::Enabled(7));
    EXPECT_EQ(AppRig::Caption(9), texts::Menu.MainScreen);
    EXPECT_EQ(AppRig::Caption(6), texts::Menu.Sensors);
    EXPECT_EQ(AppRig::Pane(0), "");
    r.rig.Snapshot("recorder_list.png");
}

TEST(RecorderScreen, EnterOnTheListOpensTheRecordAndEscapeGoesBackToIt) {
    RecorderRig r;
    RecorderRig::Create("Alpha");
    RecorderRig::Create("Beta");
    ScreenModulRecorder* screen = r.Open();
    ASSERT_NE(screen, nullptr);
    screen->RecordList()->SelectCellByTextOnly("Beta");
    r.rig.Key(plat::VK_RETURN);
    ASSERT_TRUE(screen->HasOpenRecord());
    EXPECT_EQ(screen->Record().GetName(), "Beta");
    EXPECT_EQ(screen->RecordList(), nullptr);
    EXPECT_EQ(r.settingsShown, 1);
    // Open without data: no view, START and Close Project, the settings key.
    EXPECT_EQ(screen->View(), nullptr);
    EXPECT_EQ(AppRig::Caption(12), texts::Buttons.Start);
    EXPECT_TRUE(AppRig::Enabled(12));
    EXPECT_EQ(AppRig::Caption(2), texts::Menu.CloseProject);
    EXPECT_EQ(AppRig::Caption(7), texts::Moduls.Recorder);
    EXPECT_TRUE(AppRig::Enabled(7));
    EXPECT_EQ(AppRig::Caption(9), texts::Menu.CloseProject);
    EXPECT_FALSE(AppRig::Enabled(5));
    EXPECT_EQ(AppRig::Pane(0), "Beta");
    // The accepted settings are in the record's header.
    k2200::RecordingHeader header;
    ASSERT_EQ(k2200::ProjectRecorder::ReadHeaderFile(RecorderRig::Folder(), "Beta", header), 0);
    EXPECT_EQ(header.requested.fs, kFs);
    EXPECT_FLOAT_EQ(header.configured.length, kLengthMinutes);
    // Escape: back to the list with the row selected.
    r.rig.Key(plat::VK_ESCAPE);
    EXPECT_FALSE(screen->HasOpenRecord());
    ASSERT_NE(screen->RecordList(), nullptr);
    EXPECT_EQ(screen->RecordList()->GetCurCellText(), "Beta");
}

TEST(RecorderScreen, RecordsThatDoNotOpenAreReportedAndTheListStays) {
    struct Case {
        const char* name;
        bool plainFile;  // an old single-file record
        std::string caption;
    } cases[] = {
        {"old", true, texts::Messages.Convert},
        {"broken", false, texts::Messages.CannotOpen},
    };
    for (const Case& c : cases) {
        RecorderRig r;
        fs::create_directories(RecorderRig::Folder());
        if (c.plainFile)
            testsupport::WriteFile(RecorderRig::RecordPath(c.name), "not a record folder");
        else
            fs::create_directories(RecorderRig::RecordPath(c.name));
        r.rig.Boxes().planned = {msgbits::kNo};
        ScreenModulRecorder* screen = r.Open(c.name);
        ASSERT_NE(screen, nullptr) << c.name;
        EXPECT_FALSE(screen->HasOpenRecord()) << c.name;
        EXPECT_NE(screen->RecordList(), nullptr) << c.name;
        ASSERT_FALSE(r.rig.Boxes().seen.empty()) << c.name;
        EXPECT_EQ(r.rig.Boxes().seen.front().caption, c.caption) << c.name;
        EXPECT_EQ(r.settingsShown, 0) << c.name;
    }
}

TEST(RecorderScreen, RightOnTheListShowsTheRecordsProperties) {
    RecorderRig r;
    RecorderRig::Create("Run");
    ScreenModulRecorder* screen = r.Open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(AppRig::Caption(10), texts::Buttons.Properties);
    r.rig.Key(plat::VK_RIGHT);
    EXPECT_EQ(r.shownProperties, std::vector<std::string>{"Run"});
    EXPECT_FALSE(screen->HasOpenRecord()) << "the list stays";
    EXPECT_NE(screen->RecordList(), nullptr);
}

TEST(RecorderScreen, CancelledSettingsLeaveTheHeaderAlone) {
    RecorderRig r;
    r.acceptSettings = false;
    RecorderRig::Create("Run");
    k2200::RecordingHeader before;
    ASSERT_EQ(k2200::ProjectRecorder::ReadHeaderFile(RecorderRig::Folder(), "Run", before), 0);
    ScreenModulRecorder* screen = r.Open("Run");
    ASSERT_NE(screen, nullptr);
    r.rig.Key(plat::VK_F7);
    EXPECT_EQ(r.settingsShown, 2);
    k2200::RecordingHeader after;
    ASSERT_EQ(k2200::ProjectRecorder::ReadHeaderFile(RecorderRig::Folder(), "Run", after), 0);
    EXPECT_EQ(before, after);
}

// ---- recording ----

TEST(RecorderScreen, RecordingAToneFillsTheRecordAndBuildsItsView) {
    RecorderRig r;
    // 3 s, so that the live panel shows blocks in the middle of the run.
    r.edit = [](k2200::SignalSourceSettings&, k2200::RecordSettings& record) { record.length = 0.05f; };
    RecorderRig::Create("Tone");
    ScreenModulRecorder* screen = r.Open("Tone");
    ASSERT_NE(screen, nullptr);
    const auto before = SignalAnalysis::GetRecordWriterFactory();
    r.rig.Key(plat::VK_RETURN);
    ASSERT_TRUE(screen->IsMeasuring()) << AppRig::AllPanes();
    EXPECT_NE(screen->LivePanel(), nullptr);
    EXPECT_EQ(AppRig::Caption(2), texts::Buttons.Stop);
    EXPECT_FALSE(AppRig::Enabled(12));
    for (int b : {5, 6, 7, 8, 9}) EXPECT_FALSE(AppRig::Enabled(b)) << b;
    // The progress with the total length in the second pane.
    ASSERT_TRUE(r.rig.WaitUntil([] { return AppRig::Pane(1).rfind("00:00:01 (00:00:03)", 0) == 0; }))
        << AppRig::AllPanes();
    r.rig.Snapshot("recorder_live.png");
    ASSERT_TRUE(r.rig.WaitUntil([&] { return !screen->IsMeasuring(); }));
    // The device's message after the timer's end acts no more.
    screen->OnMeasStopped();
    r.rig.dialog->PostMessage(utils::kMsgMeasStopped, 0, 0);
    r.rig.Pump();
    EXPECT_EQ(r.rig.log.Count("Meas stopped"), 1u);
    EXPECT_EQ(r.rig.log.Count("Starting meas"), 1u);

    // 3 s at 4096 Hz: blocks of the source's size.
    const int64_t blocks = BlockCount("Tone");
    EXPECT_GT(blocks, 0);
    EXPECT_EQ(screen->Record().GetBlockCount(), blocks);
    EXPECT_TRUE(k2200::ProjectRecorder::HasDataFile(RecorderRig::Folder(), "Tone"));
    ASSERT_NE(screen->View(), nullptr);
    EXPECT_EQ(screen->LivePanel(), nullptr);
    EXPECT_FALSE(fs::exists(RecorderRig::Folder() + "/.writing")) << "the work folder goes";
    EXPECT_EQ(bool(SignalAnalysis::GetRecordWriterFactory()), bool(before)) << "the writer in force before";
    EXPECT_TRUE(SignalAnalysis::RecordingTarget::Get().directory.empty());
    // The view's keys and the status line with start and duration.
    EXPECT_EQ(AppRig::Caption(12), texts::Buttons.Start);
    EXPECT_EQ(AppRig::Caption(4), texts::Buttons.Properties);
    EXPECT_EQ(AppRig::Caption(2), texts::Menu.CloseProject);
    EXPECT_EQ(AppRig::Pane(1), "");
    EXPECT_EQ(AppRig::Pane(0).rfind("Tone - ", 0), 0u) << AppRig::Pane(0);
    // One duration: the samples the data file holds over the rate, both as
    // the record's own header bytes give them (its setup's fs and frames per
    // block; one AC channel: 25 bytes a frame, a 16-byte head a block).
    const double seconds = RecordedSeconds("Tone", 1);
    ASSERT_GT(seconds, 0.0);
    const int whole = int(seconds);
    const std::string hms = k2200::format("%02d:%02d:%02d", whole / 3600, whole / 60 % 60, whole % 60);
    EXPECT_NE(AppRig::Pane(0).find("(" + hms + ")"), std::string::npos) << AppRig::Pane(0) << " vs " << seconds;
    // Properties (F3) show the recorded settings.
    r.rig.Key(plat::VK_F3);
    ASSERT_EQ(r.shownProperties, std::vector<std::string>{"Tone"});
    EXPECT_EQ(r.lastSeconds, whole);
    // The view spans the same samples; its "Length" is the selection's, at
    // first the middle half of the record, not the record's length.
    const PreviewRanges& ranges = screen->View()->Ranges();
    EXPECT_NEAR(double(ranges.fullHigh + 1) / kFs, seconds, 1e-9);
    EXPECT_EQ(ranges.end - ranges.start, ranges.fullHigh / 2);
    EXPECT_EQ(r.lastProperties.fs, kFs);
    EXPECT_TRUE(r.lastProperties.acOn[0]);
    EXPECT_FALSE(r.lastProperties.acOn[1]);
    // The picture once the view's preview is computed.
    ASSERT_NE(screen->Playback(), nullptr);
    EXPECT_TRUE(r.rig.WaitUntil([&] { return !screen->Playback()->Preview().IsBusy(); }));
    r.rig.PumpUntil([] { return false; }, 30);
    r.rig.Snapshot("recorder_view.png");
    // "Length" in the view's corner is the selection's time: at first half
    // the file's duration; with the selection stretched by the keys over the
    // whole record (Left until it starts at the record's start, Down until it
    // ends at its end) the file's duration less one sample. One recording,
    // one duration: the view's full selection, the status line and the file.
    const RecordingPreview& preview = screen->Playback()->Preview();
    auto shownSeconds = [&] {
        const PreviewRanges& now = screen->View()->Ranges();
        int64_t from = 0, to = 0, length = 0;
        preview.GetTimes(now.start, now.end, from, to, length);
        return double(length) * 1e-7;
    };
    const double sample = 1.0 / kFs;
    EXPECT_NEAR(shownSeconds(), seconds / 2, 2 * sample);
    for (int press = 0; press < 5000 && screen->View()->Ranges().start > ranges.viewLow; ++press)
        r.rig.Key(plat::VK_LEFT);
    for (int press = 0; press < 5000 && screen->View()->Ranges().end < ranges.viewHigh; ++press)
        r.rig.Key(plat::VK_DOWN);
    EXPECT_EQ(screen->View()->Ranges().start, ranges.fullLow);
    EXPECT_EQ(screen->View()->Ranges().end, ranges.fullHigh);
    EXPECT_NEAR(shownSeconds(), seconds - sample, 1e-6);
    r.rig.Snapshot("recorder_view_whole.png");
}

TEST(RecorderScreen, RecordWithDataAsksBeforeItIsRecordedAgain) {
    RecorderRig r;
    ScreenModulRecorder* screen = r.Record("Tone");
    ASSERT_NE(screen, nullptr);
    const std::vector<uint8_t> kept = ReadBlocks("Tone", 0, 1);
    ASSERT_FALSE(kept.empty());
    r.rig.Boxes().planned = {msgbits::kNo};
    r.rig.Key(plat::VK_RETURN);
    ASSERT_TRUE(r.rig.PumpUntil([&] { return !r.rig.Boxes().seen.empty(); }));
    EXPECT_EQ(r.rig.Boxes().seen.front().caption, texts::Messages.RecordContainsDataRewrite);
    EXPECT_EQ(r.rig.Boxes().seen.front().mask, msgbits::kYes | msgbits::kNo);
    EXPECT_FALSE(screen->IsMeasuring());
    EXPECT_NE(screen->View(), nullptr) << "No keeps the view";
    EXPECT_EQ(ReadBlocks("Tone", 0, 1), kept);
}

TEST(RecorderScreen, InvalidRecordSettingsStopTheStartBeforeAnythingGoes) {
    RecorderRig r;
    ScreenModulRecorder* screen = r.Record("Tone");
    ASSERT_NE(screen, nullptr);
    // Every channel off and a negative length.
    k2200::RecordSettings bad = screen->Record().GetHeader().configured;
    bad.length = -1.0f;
    k2200::SignalSourceSettings none = screen->Record().GetHeader().requested;
    none.acEnabled = {false, false, false, false};
    screen->Record().SetRecordSettings(&bad);
    screen->Record().SetSignalSourceSettings(&none);
    r.rig.Boxes();
    r.rig.Key(plat::VK_RETURN);
    ASSERT_TRUE(r.rig.PumpUntil([&] { return r.rig.Boxes().Saw(texts::Messages.RecordError); }));
    EXPECT_FALSE(screen->IsMeasuring());
    EXPECT_NE(screen->View(), nullptr);
    EXPECT_GT(BlockCount("Tone"), 0);
}

TEST(RecorderScreen, StopEndsARecordingThatHasNoLength) {
    RecorderRig r;
    r.edit = [](k2200::SignalSourceSettings&, k2200::RecordSettings& record) { record.length = 0.0f; };
    RecorderRig::Create("Open");
    ScreenModulRecorder* screen = r.Open("Open");
    ASSERT_NE(screen, nullptr);
    r.rig.Key(plat::VK_RETURN);
    ASSERT_TRUE(screen->IsMeasuring());
    ASSERT_TRUE(r.rig.WaitUntil([] { return AppRig::Pane(1).find("00:00:01") != std::string::npos; }))
        << AppRig::AllPanes();
    EXPECT_EQ(AppRig::Pane(1).find('('), std::string::npos) << "no total without a length";
    r.rig.Key(plat::VK_ESCAPE);
    ASSERT_TRUE(r.rig.WaitUntil([&] { return !screen->IsMeasuring(); }));
    EXPECT_GT(BlockCount("Open"), 0);
    EXPECT_NE(screen->View(), nullptr);
    EXPECT_EQ(r.rig.log.Count("Meas stopped"), 1u);
}

// The main window holds the computer awake for the program's run; a
// recording's status display holds it too and lets go at the run's end, and
// the computer stays awake until the main window goes.
TEST(RecorderScreen, TheComputerStaysAwakeAfterARecordingUntilTheMainWindowGoes) {
    auto power = std::make_shared<utils::RecordingPowerBackend>();
    utils::GetPowerManagement().SetBackend(power);
    struct Unset {
        ~Unset() { utils::GetPowerManagement().SetBackend(nullptr); }
    } unset;
    const std::vector<std::string> kept{"keep awake"};
    RecorderRig r;
    EXPECT_EQ(power->requests, kept);
    RecorderRig::Create("Tone");
    ScreenModulRecorder* screen = r.Open("Tone");
    ASSERT_NE(screen, nullptr);
    r.rig.Key(plat::VK_RETURN);
    ASSERT_TRUE(screen->IsMeasuring()) << AppRig::AllPanes();
    EXPECT_NE(MeasEngineGuiUtils::Get(), nullptr);
    ASSERT_TRUE(r.rig.WaitUntil([&] { return !screen->IsMeasuring(); }));
    EXPECT_EQ(MeasEngineGuiUtils::Get(), nullptr);
    EXPECT_EQ(power->requests, kept);
    r.rig.dialog.reset();
    EXPECT_EQ(power->requests, (std::vector<std::string>{"keep awake", "allow sleep"}));
}

// ---- the space the program may write, and a disc that refuses a block ----

// The status line's text: the top bar's last pane, on its right.
std::string StatusLine() {
    Screen* screen = screens::ActiveScreen();
    return screen ? AppRig::Pane(screen->TopBar().GetLastPane(), CMyStatusBar::kRight) : std::string();
}

// A 16 GiB volume with 1.5 GiB of free blocks, of which the program may write
// the available bytes below; the rest is the superuser's reserve.
uint64_t volumeAvailable = 0;
bool ReservedVolume(const std::string&, k2200::VolumeBlocks& blocks) {
    blocks.blockSize = 4096;
    blocks.total = (uint64_t(16) << 30) / 4096;
    blocks.free = (uint64_t(3) << 29) / 4096;
    blocks.available = volumeAvailable / 4096;
    return true;
}

// The instrument's free-space query over ReservedVolume while it lives.
struct ReservedVolumeScope {
    explicit ReservedVolumeScope(uint64_t available) {
        volumeAvailable = available;
        Instrument::Global().freeSpace = [](const std::string& path, uint64_t& freeBytes, uint64_t& totalBytes) {
            return k2200::volume_free_space(ReservedVolume, path, freeBytes, totalBytes);
        };
    }
    ~ReservedVolumeScope() { Instrument::Global().freeSpace = saved; }
    std::function<bool(const std::string&, uint64_t&, uint64_t&)> saved = Instrument::Global().freeSpace;
};

// The status line shows, and the stop below 1 GiB counts, what the program
// may write, as the record settings do; the blocks kept for the superuser
// count for neither.
TEST(RecorderScreen, TheStatusLineAndTheFullDiscStopCountTheSpaceTheProgramMayWrite) {
    const struct {
        const char* what;
        uint64_t available;
        const char* space;  // the status line's end while recording; null: the run stops
    } cases[] = {
        {"no reserve", uint64_t(3) << 29, ";1.5GB"},
        {"10 MB beside the reserve", 10000000, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecorderRig r;
        ReservedVolumeScope volume(c.available);
        // No length: only a stop ends the recording.
        r.edit = [](k2200::SignalSourceSettings&, k2200::RecordSettings& record) { record.length = 0.0f; };
        RecorderRig::Create("Space");
        ScreenModulRecorder* screen = r.Open("Space");
        ASSERT_NE(screen, nullptr);
        r.rig.Boxes();
        r.rig.Key(plat::VK_RETURN);
        ASSERT_TRUE(screen->IsMeasuring()) << AppRig::AllPanes();
        if (c.space) {
            // "Measuring;RT;1.5GB" ("nonRT" on a slow machine).
            ASSERT_TRUE(r.rig.WaitUntil([&] {
                const std::string line = StatusLine();
                return line.rfind(texts::DeviceMsg.Measuring + ";", 0) == 0 && line.ends_with(c.space);
            })) << StatusLine();
            EXPECT_TRUE(screen->IsMeasuring());
            r.rig.Key(plat::VK_ESCAPE);
            ASSERT_TRUE(r.rig.WaitUntil([&] { return !screen->IsMeasuring(); }));
            EXPECT_FALSE(r.rig.Boxes().Saw(texts::Error.NoSpace));
        } else {
            ASSERT_TRUE(r.rig.WaitUntil([&] { return !screen->IsMeasuring(); }));
            EXPECT_TRUE(r.rig.Boxes().Saw(texts::Error.NoSpace));
        }
        EXPECT_EQ(r.rig.log.Count("Meas stopped"), 1u);
    }
}

// A block that the disc refuses ends the recording: the screen says that
// writing failed, the log names the block, and what was written before stays
// a record that opens and reads.
TEST(RecorderScreen, ABlockThatCannotBeWrittenEndsTheRecordingAndTheScreenSaysSo) {
    constexpr rlim_t kRoom = 128 * 1024;
    RecorderRig r;
    // About 100 kB a second, and no length: only the refused block ends it.
    r.edit = [](k2200::SignalSourceSettings& source, k2200::RecordSettings& record) {
        source.fs = 32768;
        record.length = 0.0f;
    };
    RecorderRig::Create("Full");
    ScreenModulRecorder* screen = r.Open("Full");
    ASSERT_NE(screen, nullptr);
    testsupport::FileSizeLimit full(kRoom);
    ASSERT_TRUE(full.Ok());
    const std::string writingError = k2200::InterfaceErrorToText(24);
    r.rig.SnapshotBoxOnFullDisc(full, writingError, "recorder_write_error.png");
    r.rig.Key(plat::VK_RETURN);
    ASSERT_TRUE(screen->IsMeasuring()) << AppRig::AllPanes();
    ASSERT_TRUE(r.rig.WaitUntil([&] { return !screen->IsMeasuring(); }));
    full.Lift();
    ASSERT_EQ(r.rig.Boxes().seen.size(), 1u);
    EXPECT_EQ(r.rig.Boxes().seen.front().caption, writingError);
    EXPECT_EQ(writingError, texts::InterfaceError.Write);
    EXPECT_EQ(r.rig.log.Count("RecordProcessor: a block cannot be written; the recording ends"), 1u);
    EXPECT_EQ(r.rig.log.Count("Meas stopped"), 1u);
    // The blocks written before: whole blocks within the room, read back.
    const int64_t blocks = BlockCount("Full");
    ASSERT_GT(blocks, 0);
    EXPECT_LE(fs::file_size(RecorderRig::RecordPath("Full") + "/data"), kRoom);
    EXPECT_EQ(ReadBlocks("Full", 0, blocks).size(),
              size_t(screen->Record().GetHeader().setup.GetBlockSize() * blocks));
    EXPECT_NE(screen->View(), nullptr);
}

// ---- record editing ----

TEST(RecorderScreen, SavedSelectionsHoldTheSelectedBlocks) {
    RecorderRig r;
    ScreenModulRecorder* screen = r.Record("Tone");
    ASSERT_NE(screen, nullptr);
    const int64_t blocks = BlockCount("Tone");
    ASSERT_GE(blocks, 2);
    struct Case {
        const char* name;
        int64_t first, last;
    } cases[] = {{"one", 1, 1}, {"span", 0, blocks - 1}};
    r.rig.Boxes();
    for (const Case& c : cases) {
        r.rig.prompt.typed = {std::string(c.name)};
        r.rig.prompt.proposed.clear();
        EXPECT_TRUE(screen->SaveBlocksAs(c.first, c.last)) << c.name;
        EXPECT_EQ(r.rig.prompt.proposed, std::vector<std::string>{"Tone_"});
        EXPECT_EQ(BlockCount(c.name), c.last - c.first + 1) << c.name;
        EXPECT_EQ(ReadBlocks(c.name, 0, c.last - c.first + 1), ReadBlocks("Tone", c.first, c.last - c.first + 1))
            << c.name;
        EXPECT_EQ(r.rig.Boxes().seen.back().caption, texts::Messages.RecSelSaved);
        EXPECT_EQ(r.rig.Boxes().seen.back().mask, msgbits::kOk);
    }
    k2200::ProjectRecorder one;
    ASSERT_EQ(one.Open(RecorderRig::Folder(), "one"), 0);
    EXPECT_EQ(one.GetStartTime(), screen->Record().GetBlockTime(1));
}

TEST(RecorderScreen, AnExistingNameAsksAgainAndAnEmptySelectionSavesNothing) {
    RecorderRig r;
    ScreenModulRecorder* screen = r.Record("Tone");
    ASSERT_NE(screen, nullptr);
    RecorderRig::Create("taken");
    r.rig.Boxes();
    r.rig.prompt.typed = {std::string("taken"), std::string("free")};
    EXPECT_TRUE(screen->SaveBlocksAs(0, 0));
    ASSERT_EQ(r.rig.prompt.proposed.size(), 2u);
    EXPECT_EQ(r.rig.prompt.proposed[1], "taken") << "the entry opens again with the typed text";
    EXPECT_TRUE(r.rig.Boxes().Saw(texts::Messages.InvalidName));
    EXPECT_EQ(BlockCount("taken"), 0);
    EXPECT_EQ(BlockCount("free"), 1);

    // The last block before the first: no name asked, no record, not saved.
    r.rig.prompt.typed = {std::string("never")};
    r.rig.prompt.asked.clear();
    EXPECT_FALSE(screen->SaveBlocksAs(3, 2));
    EXPECT_TRUE(r.rig.prompt.asked.empty());
    EXPECT_FALSE(fs::exists(RecorderRig::RecordPath("never")));
    EXPECT_EQ(r.rig.Boxes().seen.back().caption, texts::Messages.RecSelNotSaved);
    // A span beyond the record's end is not saved and leaves nothing.
    r.rig.prompt.typed = {std::string("beyond")};
    EXPECT_FALSE(screen->SaveBlocksAs(0, BlockCount("Tone") + 5));
    EXPECT_FALSE(fs::exists(RecorderRig::RecordPath("beyond")));
    EXPECT_EQ(r.rig.Boxes().seen.back().caption, texts::Messages.RecSelNotSaved);
    // F2 saves the view's selection.
    r.rig.prompt.typed = {std::string("selected")};
    r.rig.Key(plat::VK_F2);
    uint32_t first = 0, last = 0;
    ASSERT_NE(screen->View(), nullptr);
    screen->View()->GetSelection(first, last);
    EXPECT_EQ(BlockCount("selected"), int64_t(last) - int64_t(first) + 1);
}

TEST(RecorderScreen, CopyOfBlocksRefusesWhatItCannotCopy) {
    RecorderRig r;
    ScreenModulRecorder* screen = r.Record("Tone");
    ASSERT_NE(screen, nullptr);
    RecorderRig::Create("target");
    k2200::ProjectRecorder closed, target;
    ASSERT_EQ(target.Open(RecorderRig::Folder(), "target"), 0);
    EXPECT_FALSE(CopyRecordBlocks(closed, target, 0, 0));
    EXPECT_FALSE(CopyRecordBlocks(screen->Record(), closed, 0, 0));
    EXPECT_FALSE(CopyRecordBlocks(screen->Record(), target, 1, 0));
    EXPECT_FALSE(CopyRecordBlocks(screen->Record(), target, -1, 0));
    EXPECT_EQ(BlockCount("target"), 0);
}

TEST(RecorderScreen, ChangeSpeedPutsATachoIntoTheRecord) {
    RecorderRig r("enable change speed=1\r\n");
    ScreenModulRecorder* screen = r.Record("Tone");
    ASSERT_NE(screen, nullptr);
    r.rig.Key(plat::VK_ESCAPE);
    ASSERT_NE(screen->RecordList(), nullptr);
    screen->RecordList()->SelectCellByTextOnly("Tone");
    r.rig.Boxes();
    // A negative entry with a decimal comma is used as its absolute value.
    r.rig.prompt.typed = {std::string("-1,5")};
    screen->ChangeSpeed();
    ASSERT_EQ(r.rig.prompt.asked.size(), 1u);
    EXPECT_NE(r.rig.prompt.asked[0].find("for Tone"), std::string::npos) << r.rig.prompt.asked[0];
    ASSERT_FALSE(r.rig.Boxes().seen.empty());
    EXPECT_EQ(r.rig.Boxes().seen.back().caption, "Done");
    EXPECT_EQ(r.rig.Boxes().seen.back().text.rfind("Speed = ", 0), 0u) << r.rig.Boxes().seen.back().text;
    // Nothing typed: no speed, the error with its context.
    r.rig.prompt.typed = {std::string("abc")};
    screen->ChangeSpeed();
    EXPECT_EQ(r.rig.Boxes().seen.back().caption, "Error while changing speed");
}

TEST(RecorderScreen, MenuOneOffersChangeSpeedOnlyWhenEnabled) {
    for (bool enabled : {false, true}) {
        RecorderRig r(enabled ? "enable change speed=1\r\n" : "");
        RecorderRig::Create("Run");
        ScreenModulRecorder* screen = r.Open();
        ASSERT_NE(screen, nullptr);
        MyListBox menu;
        screen->FillMenu1(menu);
        std::vector<std::string> labels;
        for (unsigned i = 0; i < menu.GetCount(); ++i) labels.push_back(menu.GetRow(i)->label);
        EXPECT_EQ(std::count(labels.begin(), labels.end(), "Change speed"), enabled ? 1 : 0);
        EXPECT_EQ(labels.front(), texts::MenuProject.New);
    }
}

// ---- list commands ----

TEST(RecorderScreen, NewCopyAndRenameAskForNamesUntilOneIsFree) {
    RecorderRig r;
    RecorderRig::Create("Run_copy3");
    RecorderRig::Create("Other");
    ScreenModulRecorder* screen = r.Open();
    ASSERT_NE(screen, nullptr);
    r.rig.Boxes();
    // New: the first free "Recorder%02d", 49 characters, the refused characters.
    r.rig.prompt.typed = {std::string("Other"), std::string("Fresh")};
    screen->OnNewRecord();
    ASSERT_GE(r.rig.prompt.proposed.size(), 1u);
    EXPECT_EQ(r.rig.prompt.proposed[0], texts::Moduls.Recorder + "01");
    EXPECT_EQ(r.rig.prompt.limits[0], ScreenModulRecorder::kNameLength);
    EXPECT_EQ(r.rig.prompt.refusedSets[0], "./\\|?*<>:\"");
    EXPECT_TRUE(fs::is_regular_file(RecorderRig::RecordPath("Fresh") + "/header"));
    EXPECT_EQ(screen->RecordList()->GetCurCellText(), "Fresh");
    // Copy of "Run_copy3": "Run_copy01".
    r.rig.prompt.proposed.clear();
    screen->RecordList()->SelectCellByTextOnly("Run_copy3");
    r.rig.prompt.typed = {std::string("Run_copy01")};
    screen->OnCopyRecord();
    EXPECT_EQ(r.rig.prompt.proposed, std::vector<std::string>{"Run_copy01"});
    EXPECT_TRUE(fs::is_regular_file(RecorderRig::RecordPath("Run_copy01") + "/header"));
    EXPECT_TRUE(fs::exists(RecorderRig::RecordPath("Run_copy3")));
    // Rename onto an existing record: its text, the entry again; then a free name.
    screen->RecordList()->SelectCellByTextOnly("Run_copy01");
    r.rig.prompt.typed = {std::string("Other"), std::string("../up"), std::string("Renamed")};
    const size_t boxes = r.rig.Boxes().seen.size();
    screen->OnRenameRecord();
    EXPECT_EQ(r.rig.Boxes().seen.size(), boxes + 2);
    EXPECT_TRUE(fs::exists(RecorderRig::RecordPath("Renamed")));
    EXPECT_FALSE(fs::exists(RecorderRig::RecordPath("Run_copy01")));
    EXPECT_FALSE(fs::exists(RecorderRig::Folder() + "/../up"));
    EXPECT_EQ(RecorderRig::Rows(screen), (std::vector<std::string>{"Fresh", "Other", "Renamed", "Run_copy3"}));
}

TEST(RecorderScreen, DeleteAndClearAskAndActOnTheChosenRecords) {
    RecorderRig r;
    ScreenModulRecorder* screen = r.Record("Tone");
    ASSERT_NE(screen, nullptr);
    RecorderRig::Create("Empty");
    r.rig.Key(plat::VK_ESCAPE);
    ASSERT_NE(screen->RecordList(), nullptr);
    // Clear: the question names the record; the data goes, the header stays.
    screen->RecordList()->SelectCellByTextOnly("Tone");
    r.rig.Boxes().planned = {msgbits::kYes};
    screen->OnClearRecords();
    EXPECT_EQ(r.rig.Boxes().seen.back().caption, texts::Messages.Clear + " Tone?");
    EXPECT_EQ(r.rig.Boxes().seen.back().mask, msgbits::kYes | msgbits::kNo);
    EXPECT_FALSE(k2200::ProjectRecorder::HasDataFile(RecorderRig::Folder(), "Tone"));
    EXPECT_TRUE(fs::exists(RecorderRig::RecordPath("Tone") + "/header"));
    // Delete with No keeps it; with Yes it goes.
    screen->RecordList()->SelectCellByTextOnly("Empty");
    r.rig.Boxes().planned = {msgbits::kNo};
    screen->OnDeleteRecords();
    EXPECT_TRUE(fs::exists(RecorderRig::RecordPath("Empty")));
    r.rig.Boxes().planned = {msgbits::kYes};
    screen->OnDeleteRecords();
    EXPECT_EQ(r.rig.Boxes().seen.back().caption, texts::Messages.Delete + " Empty?");
    EXPECT_FALSE(fs::exists(RecorderRig::RecordPath("Empty")));
    EXPECT_EQ(RecorderRig::Rows(screen), std::vector<std::string>{"Tone"});
}

TEST(RecorderScreen, WavExportSettingsAreWrittenBackOnOk) {
    RecorderRig r;
    ScreenModulRecorder* screen = r.Open();
    ASSERT_NE(screen, nullptr);
    const WavExportSettings saved = ModuleSettings::Global().wavExport;
    r.wavEdit = [](WavExportSettings& s) { s.mixer = !s.mixer; };
    screen->OnWavExportSettings();
    EXPECT_EQ(r.wavShown, 1);
    EXPECT_NE(ModuleSettings::Global().wavExport.mixer, saved.mixer);
    ModuleSettings::Global().wavExport = saved;
}

TEST(RecorderScreen, ExportsReachTheDataDiscAndReadBackAsTheTone) {
    RecorderRig r;
    const std::string disc = r.rig.dir.File("disc");
    fs::create_directories(disc);
    k2200::set_instrument_disc_folder(disc);
    ScreenModulRecorder* screen = r.Record("Tone");
    ASSERT_NE(screen, nullptr);
    r.rig.Key(plat::VK_ESCAPE);
    ASSERT_NE(screen->RecordList(), nullptr);
    screen->RecordList()->SelectCellByTextOnly("Tone");
    screen->OnExportRecords();
    EXPECT_TRUE(fs::is_regular_file(disc + "/QR7recorder/Tone/data"));
    screen->OnExportToCsv();
    screen->OnExportToWav();
    const std::string csv = disc + "/csv/Tone.csv";
    const std::string wav = disc + "/wav/Tone.wav";
    ASSERT_TRUE(fs::is_regular_file(csv));
    ASSERT_TRUE(fs::is_regular_file(wav));
    const k2200::Sensor* sensor = Instrument::Global().GetAcChannel(0);
    ASSERT_NE(sensor, nullptr);
    ASSERT_GT(sensor->GetSensitivity(), 0.0);
    const double amplitudeG = kToneAmplitude / sensor->GetSensitivity();
    const std::string script = testsupport::TestDataPath("app/recorder/read_record_exports.py");
    const std::string command = "/usr/bin/python3 " + script + " " + csv + " " + wav + " " + std::to_string(kFs) +
                                " " + std::to_string(kToneHz) + " " + std::to_string(amplitudeG);
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

// ---- the settings dialog's rows ----

TEST(RecordParamsDialog, TriggerRowsOnlyForTheAmplitudeStart) {
    k2200::RecordParamsConditions conditions;
    k2200::InputDescription input;
    conditions.acInputs.assign(8, input);
    conditions.lastGroup = 1;
    struct Case {
        k2200::QR7_RecorderTrigger start;
        size_t extraRows;
    } cases[] = {
        {k2200::QR7_RecorderTrigger::Freerun, 0},
        {k2200::QR7_RecorderTrigger::External, 0},
        {k2200::QR7_RecorderTrigger::Amplitude, 2},
    };
    size_t freerunRows = 0;
    for (const Case& c : cases) {
        k2200::SignalSourceSettings source;
        k2200::RecordSettings record;
        record.triggerMode = c.start;
        record.pretrigger = 0.5f;
        RecordParamsDlg dlg;
        dlg.Load(source, record, conditions);
        k2200::ParamList rows;
        dlg.BuildParams(rows);
        if (c.start == k2200::QR7_RecorderTrigger::Freerun) freerunRows = rows.size();
        EXPECT_EQ(rows.size(), freerunRows + c.extraRows) << int(c.start);
        // The dialog edits its copies.
        EXPECT_EQ(dlg.GetTriggerBlock(), record);
        EXPECT_EQ(dlg.GetRecordSettings(), source);
    }
}

TEST(RecorderScreen, LeavingPlaysTheRecordThatWasTheSourceAgain) {
    RecorderRig r;
    ASSERT_NE(r.Record("Tone"), nullptr);
    r.rig.OpenModule(0);
    InstallPlayedRecordings();
    Instrument& instrument = Instrument::Global();
    ASSERT_TRUE(instrument.OpenRecordAsSource(RecorderRig::Folder(), "Tone", false));
    ScreenModulRecorder* screen = r.Open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->SourceRecordName(), "Tone");
    EXPECT_EQ(instrument.GetFirstRecording(), nullptr) << "the recorder records the live inputs";
    ASSERT_NE(screen->RecordList(), nullptr);
    EXPECT_EQ(screen->RecordList()->GetCurCellText(), "Tone");
    r.rig.OpenModule(0);
    Recording* again = instrument.GetFirstRecording();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetName(), "Tone");
    // The record strip of a module screen over the source (the program's
    // strip, as its start installs it): the same duration as the record's
    // files give.
    const ModuleScreenServices services = ModuleServices();
    InstallPreviewStripLayer(ModuleServices());
    instrument.ReleaseSources();
    ASSERT_TRUE(instrument.OpenRecordAsSource(RecorderRig::Folder(), "Tone", true));
    r.rig.OpenModule(ScreenModulStethoscope::kModule);
    auto* listening = r.rig.ModuleAs<ScreenModulStethoscope>();
    ASSERT_NE(listening, nullptr);
    r.rig.Key(plat::VK_F3);
    ASSERT_NE(listening->GetPreviewLayer(), nullptr);
    auto* strip = dynamic_cast<LayerWndRecPreview*>(&listening->GetPreviewLayer()->StripWindow());
    ASSERT_NE(strip, nullptr);
    strip->Refresh();
    const int whole = int(RecordedSeconds("Tone", 1));
    const std::string hms = k2200::format("%02d:%02d:%02d", whole / 3600, whole / 60 % 60, whole % 60);
    EXPECT_EQ(strip->PositionText(), "00:00:00 / " + hms);
    r.rig.OpenModule(0);
    ModuleServices() = services;
    instrument.ReleaseSources();
    SetRecordingFactory(nullptr);
}

TEST(RecorderScreen, InstrumentKeysFollowTheState) {
    apptest::ScreenRig rig(2);
    ASSERT_TRUE(HardwareKeyMode);
    const RecorderDialogs saved = ScreenModulRecorder::Dialogs();
    ScreenModulRecorder::Dialogs().recordSettings = [](k2200::SignalSourceSettings&, k2200::RecordSettings&) {
        return false;
    };
    fs::create_directories(AppPaths::RecorderDir());
    ASSERT_EQ(k2200::ProjectRecorder::CreateRecording(AppPaths::RecorderDir(), "Run"), 0);
    rig.Show(std::make_unique<ScreenModulRecorder>());
    auto* screen = rig.CurrentAs<ScreenModulRecorder>();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->RecordList(), nullptr);
    KeyPanel& keys = KeyPanel::Global();
    EXPECT_TRUE(keys.IsKeyIndexEnabled(KeyPanel::kEnter)) << "the list's Enter";
    // Open without data: START on key 0, the record settings on key 8, MENU on key 9.
    rig.Key(plat::VK_RETURN);
    ASSERT_TRUE(screen->HasOpenRecord());
    EXPECT_EQ(keys.GetKeyCaption(0), texts::Buttons.Start);
    EXPECT_EQ(keys.GetKeyCaption(8), texts::Moduls.Recorder);
    EXPECT_TRUE(keys.IsKeyIndexEnabled(8));
    EXPECT_EQ(keys.GetKeyCaption(9), texts::MenuGlobals.MENU);
    EXPECT_TRUE(keys.IsKeyIndexEnabled(KeyPanel::kEnter));
    EXPECT_TRUE(keys.IsKeyIndexEnabled(KeyPanel::kEsc));
    EXPECT_FALSE(keys.IsKeyIndexEnabled(KeyPanel::kLeft));
    ScreenModulRecorder::Dialogs() = saved;
    rig.Clear();
}

TEST(RecorderScreen, InstrumentKeysOverTheViewSelectZoomAndMove) {
    RecorderRig r({}, true);
    ASSERT_TRUE(HardwareKeyMode);
    // 3 s: room for the selection (at least 1 s) to grow and shrink.
    r.edit = [](k2200::SignalSourceSettings&, k2200::RecordSettings& record) { record.length = 0.05f; };
    ScreenModulRecorder* screen = r.Record("Tone");
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->View(), nullptr);
    KeyPanel& keys = KeyPanel::Global();
    // Page 0: the selection length, the zoom page, saving and properties.
    EXPECT_EQ(keys.PairLabel(0), texts::Graph.Length);
    EXPECT_EQ(keys.GetKeyCaption(2), texts::ZEV.Zoom);
    EXPECT_EQ(keys.GetKeyCaption(4), texts::Buttons.SaveSelectionAs);
    EXPECT_EQ(keys.GetKeyCaption(5), texts::Buttons.Properties);
    EXPECT_EQ(keys.GetKeyCaption(8), texts::Moduls.Recorder);
    const PreviewRanges before = screen->View()->Ranges();
    ASSERT_NE(keys.GetKeyCommand(1), nullptr);
    keys.GetKeyCommand(1)->Call();  // longer
    EXPECT_GT(screen->View()->Ranges().end - screen->View()->Ranges().start, before.end - before.start);
    keys.GetKeyCommand(0)->Call();  // shorter again
    EXPECT_EQ(screen->View()->Ranges().end - screen->View()->Ranges().start, before.end - before.start);
    // The zoom key opens page 1: zoom and move pairs, keys 8 and 9 cleared.
    keys.GetKeyCommand(2)->Call();
    r.rig.Pump();
    ASSERT_EQ(screen->KeyLayer(), 1);
    EXPECT_EQ(keys.PairLabel(0), texts::Graph.ZoomX);
    EXPECT_EQ(keys.PairLabel(1), texts::Graph.ZoomY);
    EXPECT_EQ(keys.PairLabel(2), texts::Graph.MoveY);
    EXPECT_EQ(keys.PairLabel(3), texts::Graph.MoveX);
    EXPECT_FALSE(keys.IsKeyIndexEnabled(8));
    EXPECT_FALSE(keys.IsKeyIndexEnabled(9));
    // The view refuses to zoom while its preview is still computed.
    ASSERT_TRUE(r.rig.WaitUntil([&] { return !screen->Playback()->Preview().IsBusy(); }));
    r.rig.PumpUntil([] { return false; }, 30);
    const PreviewRanges wide = screen->View()->Ranges();
    keys.GetKeyCommand(1)->Call();  // zoom in on X
    EXPECT_LT(screen->View()->Ranges().viewHigh - screen->View()->Ranges().viewLow, wide.viewHigh - wide.viewLow);
}

} // namespace
} // namespace recorder_screen_test
