// The signal-source list of the started program, in the classic look: opened
// from the settings menu (F8) on the home screen, walked by the arrows; Enter
// makes the current recording the source, checked recordings a playlist,
// Right shows a recording's or a WAV file's properties, and Escape leaves the list. The
// settings menu then names the source.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "app/screens/Screen.h"
#include "app/screens/ScreenSources.h"
#include "core/texts/MeasDlgSection.h"
#include "core/texts/RecordDlgSection.h"
#include "core/texts/SignalSourceSection.h"
#include "engine/sequence/SourceSequence.h"
#include "settings/instrument/Instrument.h"
#include "settings/paths/AppPaths.h"
#include "settings/store/IniFile.h"
#include "tests/app/shell/ProgramRun.h"
#include "tests/engine/recordings/TestRecording.h"
#include "tests/support/TempDir.h"
#include "tests/support/WavBytes.h"
#include "ui/lists/ListBox.h"
#include "ui/lists/SelectList.h"
#include "ui/paramdlg/RecordingDlgs.h"

namespace sourcelist {

namespace fs = std::filesystem;
using programtest::StepDriver;

constexpr int kF3 = 0x72, kF8 = 0x77;

// What a walk found: the source's name and the list's state after the keys,
// the settings menu's source entry, the playlist's names.
struct Outcome {
    std::string source;
    bool listOpenAfter = true;
    std::string menuEntry;
    std::vector<std::string> playlist;
    std::string log;
    // The name that the settings keep for slot 0 after the program's end.
    std::string savedName;
    // The properties of the recording the keys ended on, shown over the list:
    // each row's label and value.
    bool propertiesShown = false;
    std::map<std::string, std::string> properties;
};

// The WAV folder's file: two channels of 8192 Hz for three seconds.
constexpr uint32_t kWavRate = 8192, kWavSeconds = 3;

std::string read_logs(const std::string& folder) {
    std::string all;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        std::ifstream in(e.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        all += text.str();
    }
    return all;
}

// Opens the list from the settings menu (its last entry), presses Down until
// the current entry is target, checks the entries named in marks with F3 on
// the way, then presses the closing key; then opens the settings menu again.
Outcome walk(const std::string& target, const std::vector<std::string>& marks, int closingKey) {
    testsupport::TempDir dir;
    const std::string work = dir.File("work");
    const std::string cfg = programtest::DefaultWorkFolder(work);
    WriteProfileInt("globals", "facelift", 0, cfg);
    fs::create_directories(AppPaths::RecorderDir());
    for (const char* name : {"bearing", "pump"}) enginetest::make_recording(AppPaths::RecorderDir(), name, 4);
    fs::create_directories(AppPaths::WavDir());
    testsupport::WavSpec spec = testsupport::wav_plain(1, 2, 16);
    spec.rate = kWavRate;
    testsupport::WriteFile(AppPaths::WavDir() + "/tone.wav",
                           testsupport::WavBytes(spec, std::vector<double>(2 * kWavRate * kWavSeconds, 0.25)));
    screens::Playlist().reset();

    Outcome out;
    auto failures = programtest::RunProgram(work, [&](StepDriver& d) {
        auto screen = [] { return screens::ActiveScreen(); };
        auto list = [screen] { return screen() ? screen()->List2() : nullptr; };
        auto marked = std::make_shared<std::vector<std::string>>();
        std::deque<StepDriver::Step> steps{
            d.Until([&d] { return d.dialog.HomeScreen() && !d.dialog.ModuleScreen(); }, "no home screen"),
            d.Key(kF8),
            d.Key(plat::VK_UP),
            d.Key(plat::VK_RETURN),
            d.Until([list] { return list() && list()->GetId() == 5; }, "no signal-source list"),
            // Down to the target, checking the marked entries passed on the way.
            d.Until(
                [&d, list, marks, marked, target] {
                    MySelectDlg* l = list();
                    if (!l) return false;
                    const std::string cur = l->GetCurCellText();
                    if (std::find(marks.begin(), marks.end(), cur) != marks.end() &&
                        std::find(marked->begin(), marked->end(), cur) == marked->end()) {
                        marked->push_back(cur);
                        d.Key(kF3)();  // checks and moves on
                        return false;
                    }
                    if (cur == target && marked->size() == marks.size()) return true;
                    d.Key(plat::VK_DOWN)();
                    return false;
                }, "the entry is not in the list"),
            d.Key(closingKey),
            d.Do([&d, &out, list] {
                const RecPropertiesDlg* shown = d.Modal<RecPropertiesDlg>();
                out.propertiesShown = shown != nullptr;
                if (!shown) return;
                for (unsigned i = 0; i < shown->GetCount(); ++i)
                    out.properties[shown->GetRow(i)->label] = shown->GetRow(i)->value;
                d.Key(plat::VK_ESCAPE)();
            }),
            d.Do([&out, list] {
                out.source = Instrument::Global().GetSourceName();
                out.listOpenAfter = list() != nullptr;
                if (const auto& p = screens::Playlist())
                    for (const auto& e : p->GetEntries()) out.playlist.push_back(e.name);
            }),
            d.Key(kF8),
            d.Do([&d, &out] {
                for (plat::Window* w = d.desktop.GetFocus(); w; w = w->GetParent())
                    if (auto* menu = dynamic_cast<MyCellBox*>(w)) {
                        out.menuEntry = menu->GetCellText(menu->GetCount() - 1);
                        break;
                    }
            }),
            d.Key(plat::VK_ESCAPE),
        };
        return steps;
    });
    EXPECT_TRUE(failures.empty()) << failures.front();
    out.log = read_logs(AppPaths::LogDir());
    out.savedName = ReadIniString("SIGNAL SOURCE 0", "name", std::string(), cfg);
    screens::Playlist().reset();
    return out;
}

const std::string& live() { return k2200::texts::SignalSource.Live; }

} // namespace sourcelist

using namespace sourcelist;

TEST(SourceListProgram, EnterMakesTheRecordingTheSourceAndClosesTheList) {
    const Outcome o = walk("pump", {}, plat::VK_RETURN);
    EXPECT_EQ(o.source, "pump");
    EXPECT_FALSE(o.listOpenAfter);
    EXPECT_EQ(o.menuEntry, k2200::texts::SignalSource.SignalSource + ": pump");
    EXPECT_NE(o.log.find("Signal source: pump"), std::string::npos);
    EXPECT_TRUE(o.playlist.empty());
    EXPECT_EQ(o.savedName, "pump") << "the next start opens the same recording";
}

TEST(SourceListProgram, EscapeLeavesTheListAndTheSource) {
    const Outcome o = walk("pump", {}, plat::VK_ESCAPE);
    EXPECT_FALSE(o.listOpenAfter);
    EXPECT_NE(o.source, "pump");
    EXPECT_EQ(o.menuEntry, k2200::texts::SignalSource.SignalSource + ": " + o.source);
}

// Right, the "Properties" key of the classic look, shows the recording's
// properties over the list and changes nothing.
TEST(SourceListProgram, RightShowsTheRecordingsProperties) {
    const Outcome o = walk("pump", {}, plat::VK_RIGHT);
    EXPECT_TRUE(o.propertiesShown);
    EXPECT_TRUE(o.listOpenAfter);
    EXPECT_NE(o.source, "pump");
}

// Right on a WAV file shows what the file says of itself: its rate, its
// length and its channels.
TEST(SourceListProgram, RightShowsTheWavFilesProperties) {
    const Outcome o = walk("tone.wav", {}, plat::VK_RIGHT);
    ASSERT_TRUE(o.propertiesShown);
    EXPECT_TRUE(o.listOpenAfter);
    EXPECT_NE(o.source, "tone.wav");
    EXPECT_EQ(o.properties.at(k2200::texts::MeasDlg.SamplingFreq + " [Hz]"), std::to_string(kWavRate));
    EXPECT_EQ(o.properties.at(k2200::texts::RecordDlg.Length), "00:00:03");
    for (const char* ac : {"AC1", "AC2"}) EXPECT_EQ(o.properties.at(ac).rfind("on/", 0), 0u) << ac;
    for (const char* off : {"AC3", "AC4", "DC1"}) EXPECT_EQ(o.properties.at(off), "off") << off;
}

TEST(SourceListProgram, CheckedRecordingsBecomeAPlaylist) {
    const Outcome o = walk(live(), {"bearing", "pump"}, plat::VK_RETURN);
    EXPECT_FALSE(o.listOpenAfter);
    EXPECT_EQ(o.playlist, (std::vector<std::string>{"bearing", "pump"}));
    EXPECT_EQ(o.source, "bearing") << "the playlist starts with its first entry";
}
