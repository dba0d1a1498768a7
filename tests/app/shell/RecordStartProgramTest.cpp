// Where the analysis of a recording starts, in the program as started with a
// recording as its source: the "rec play start" setting, and with "ask" the
// question "Record Analysis Start" answered by its keys, decide whether a
// start continues where the last analysis stopped, goes again from where
// that one started, or begins at the first block.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <optional>

#include "app/mca/ScreenModulMca.h"
#include "app/shell/ShellScreen.h"
#include "core/recordings/ProjectRecorder.h"
#include "core/texts/GlobalDlgSection.h"
#include "core/units/Unit.h"
#include "engine/recordings/StoredRecording.h"
#include "settings/instrument/Instrument.h"
#include "settings/instrument/SourceSlot.h"
#include "settings/paths/AppPaths.h"
#include "settings/store/IniFile.h"
#include "tests/app/shell/ProgramRun.h"
#include "tests/engine/sources/FrameWriter.h"
#include "tests/support/TempDir.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/paramdlg/GraphDlg.h"

namespace {

using programtest::StepDriver;
namespace texts = k2200::texts;

constexpr int kRate = 65536;
constexpr int kGroups = 64;                        // 512 samples a block
// 65536 / (64 * 8) divides evenly to 128 blocks a second, so the recording holds 3840 blocks. The
// runs below each take little more than a second of it, which leaves them far from its end.
constexpr int kBlocksPerSecond = kRate / (kGroups * 8);
constexpr int kBlocks = kBlocksPerSecond * 30;

// AC 1: a 50 Hz supply current, 30 s.
void write_recording(const std::string& dir, const std::string& name) {
    ASSERT_EQ(k2200::ProjectRecorder::CreateRecording(dir, name), 0);
    k2200::ProjectRecorder rec;
    ASSERT_EQ(rec.Open(dir, name), 0);
    k2200::SignalSourceSetup setup;
    setup.settings.fs = kRate;
    // Only the first AC channel is on; the flags given to make_frame below have to say the same,
    // and only codes[0] is filled.
    setup.settings.acEnabled = {true, false, false, false};
    setup.settings.dcEnabled = {false, false, false, false};
    setup.blockLength = kGroups;
    setup.sensors[0].icp = false;
    setup.sensors[0].sensitivity = 100.0f;
    setup.sensors[0].unit = k2200::kAmpere;
    ASSERT_EQ(rec.BeginRecording(setup, 130000000000000000, 0), 0);
    for (int b = 0; b < kBlocks; ++b) {
        std::array<std::vector<int32_t>, 4> codes;
        // The sample index runs on over the block borders, so the sine has no jump between blocks:
        // block 1 begins with sample 512, where block 0 ended with 511.
        for (int i = 0; i < kGroups * 8; ++i)
            codes[0].push_back(int32_t(std::lround(1e6 * std::sin(2 * M_PI * 50.0 * (b * kGroups * 8 + i) / double(kRate)))));
        // The block number in the head is one byte and wraps: block 255 is followed by 0 again, 15
        // full rounds over the 3840 blocks.
        const auto frame = enginetest::make_frame(kGroups, {0, 1, 2, 3}, {true, false, false, false}, codes, {0},
                                                  enginetest::make_head(uint8_t(b), 0, {0, 0, 0, 0}), false);
        ASSERT_TRUE(rec.WriteData(frame.data(), uint32_t(frame.size())));
    }
    rec.WriteTail(k2200::RecordingTail());
}

// Null without slots and also when the first slot's recording is not a stored one, since
// dynamic_cast passes a null on. The steps call it anew each time instead of keeping the pointer.
StoredRecording* played() {
    if (Instrument::Global().slots.empty()) return nullptr;
    return dynamic_cast<StoredRecording*>(Instrument::Global().slots[0]->GetRecording());
}

// One analysis: its answer to the question (none: no question expected),
// where it started and where it stopped, and whether the question came.
struct Analysis {
    std::optional<int> answer;
    // -1 marks a value never reached, because 0 is a real position: the first block.
    int64_t started = -1, stopped = -1;
    bool asked = false;
};

// Runs the motor current analysis len(runs) times over the recording with
// the setting, each for about a second of the recording.
std::vector<std::string> analyse(int setting, std::vector<Analysis>& runs) {
    testsupport::TempDir dir;
    const std::string work = dir.File("work");
    const std::string cfg = programtest::DefaultWorkFolder(work);
    WriteProfileInt("SIGNAL SOURCE 0", "type", 1, cfg);
    // The name has to be the one given to write_recording below.
    WriteProfileNarrow("SIGNAL SOURCE 0", "name", "supply", cfg);
    WriteProfileInt("globals", "rec play start", setting, cfg);
    // The motor fully entered: no detection run before the analysis.
    WriteProfileBool("MCA", "3 ch", false, cfg);
    // The same 50 Hz as the sine in the recording.
    WriteProfileFloat("MCA", "line freq", 50.0f, cfg);
    WriteProfileFloat("MCA", "speed freq", 24.0f, cfg);
    WriteProfileInt("MCA", "pole pairs", 2, cfg);
    std::filesystem::create_directories(AppPaths::RecorderDir());
    write_recording(AppPaths::RecorderDir(), "supply");

    auto failures = programtest::RunProgram(
        work,
        [&runs](StepDriver& d) {
            // Looked up at each call, as the module screen comes and goes while the steps run;
            // null while another screen or none is shown.
            auto screen = [&d] { return dynamic_cast<ScreenModulMca*>(d.dialog.ModuleScreen()); };
            // Presses the box's key for the answer; false without a box.
            auto answer = [&d](int bit) {
                CMsgDlg* box = d.Modal<CMsgDlg>();
                if (!box) return false;
                // The key is found by the answer's bit, so the test does not depend on which key
                // the box gives to which answer.
                for (const auto& [vk, b] : box->KeyBits())
                    if (b == bit) {
                        d.Key(vk)();
                        return true;
                    }
                return false;
            };
            std::deque<StepDriver::Step> steps{
                d.Until([&d] { return d.dialog.HomeScreen() && !d.dialog.ModuleScreen(); }, "no home screen"),
                d.Do([&d] {
                    d.desktop.Post(d.dialog.GetHandle(), shell::kOpenModuleMessage, 0,
                                   plat::LParam(ScreenModulMca::kModule));
                }),
                d.Until([&d] { return d.Modal<CGraphDialog>() != nullptr; }, "no settings dialog"),
                d.Key(plat::VK_ESCAPE),
                d.Until([&d, screen] { return !d.Modal<CGraphDialog>() && screen() && screen()->Window(); },
                        "no motor current window"),
            };
            for (Analysis& run : runs) {
                steps.push_back(d.Key(plat::VK_RETURN));
                if (run.answer) {
                    steps.push_back(d.Until(
                        [&d, &run, answer] {
                            CMsgDlg* box = d.Modal<CMsgDlg>();
                            // The title is compared so that another box which happens to be up is
                            // not answered in place of the question.
                            if (!box || box->TitleStatic().GetWindowText() != texts::GlobalDlg.RecAnalysisStart)
                                return false;
                            run.asked = true;
                            return answer(*run.answer);
                        }, "no record analysis start question"));
                }
                steps.push_back(d.Until(
                    [&d, &run, screen] {
                        // For a run without an answer this notes a question that should not have
                        // come. It is left unanswered here; the tests check the flag.
                        if (CMsgDlg* box = d.Modal<CMsgDlg>();
                            box && box->TitleStatic().GetWindowText() == texts::GlobalDlg.RecAnalysisStart)
                            run.asked = true;
                        StoredRecording* rec = played();
                        // Playing: the position is the playback's.
                        if (!rec || !screen() || !screen()->IsMeasuring() || rec->IsSeekAllowed()) return false;
                        run.started = rec->GetLastStart();
                        // More than 128 blocks past the start: from 0 the step ends at position
                        // 129 or later. A run that passes therefore has a start and a stop that
                        // differ.
                        return rec->GetPosition() > run.started + kBlocksPerSecond;
                    }, "the recording is not analysed"));
                steps.push_back(d.Key(plat::VK_ESCAPE));
                // The status of the stopped reading may come as a message: OK.
                steps.push_back(d.Until(
                    [&d, &run, screen, answer] {
                        // After an OK the step is tried again, so the position is read only once
                        // no box is left and the measuring has ended.
                        if (answer(msgbits::kOk)) return false;
                        if (!screen() || screen()->IsMeasuring() || d.Modal<CMsgDlg>()) return false;
                        // The next run's start is compared with this value when it continues.
                        run.stopped = played() ? played()->GetPosition() : -1;
                        return true;
                    }, "the analysis did not stop"));
            }
            steps.push_back(d.Do([] { CMsgDlg::SetSafeAnswers(true); }));
            return steps;
        },
        false);
    return failures;
}

TEST(RecordStartProgram, AskedAnswersSetWhereTheAnalysisStarts) {
    // The first run keeps no answer: it begins at 0, where no question is expected.
    std::vector<Analysis> runs(4);
    runs[1].answer = msgbits::kCustom100000;  // continue
    runs[2].answer = msgbits::kCustom40000;   // again
    runs[3].answer = msgbits::kCustom80000;   // begin
    const auto failures = analyse(ScreenModul::kRecordStartAsk, runs);
    // Checked before the positions, which may still be -1 when a step failed.
    ASSERT_TRUE(failures.empty()) << failures.front();
    EXPECT_FALSE(runs[0].asked) << "a recording at its start has nothing to ask";
    EXPECT_EQ(runs[0].started, 0);
    // With a stop at 0, continuing and beginning could not be told apart.
    ASSERT_GT(runs[0].stopped, 0);
    for (int i = 1; i < 4; ++i) EXPECT_TRUE(runs[size_t(i)].asked) << i;
    EXPECT_EQ(runs[1].started, runs[0].stopped) << "continue";
    ASSERT_GT(runs[1].stopped, runs[1].started);
    // Example: run 0 goes from 0 to 130 and run 1 from 130 to 260. Going again then starts at 130,
    // which is neither the 260 of continuing nor the 0 of beginning.
    EXPECT_EQ(runs[2].started, runs[1].started) << "again from where the last analysis started";
    EXPECT_EQ(runs[3].started, 0) << "from the beginning";
}

TEST(RecordStartProgram, SettingDecidesWithoutAQuestion) {
    for (const int setting : {ScreenModul::kRecordStartContinue, ScreenModul::kRecordStartBegin}) {
        // Neither run has an answer, so a question would show in the asked flag. The second run is
        // the one that tells, as it starts with a position left by the first.
        std::vector<Analysis> runs(2);
        const auto failures = analyse(setting, runs);
        ASSERT_TRUE(failures.empty()) << failures.front();
        EXPECT_FALSE(runs[1].asked) << setting;
        ASSERT_GT(runs[0].stopped, 0) << setting;
        // With a first stop at 130, the second run starts at 0 for begin and at 130 for continue.
        EXPECT_EQ(runs[1].started, setting == ScreenModul::kRecordStartBegin ? 0 : runs[0].stopped) << setting;
    }
}

} // namespace
