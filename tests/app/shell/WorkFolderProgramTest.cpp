// The program on a working folder that takes no files, and on a disc that
// refuses the readings: it says so at start (standard error, log, a box on
// the screen), a failed save says so over the screen, and an end with
// readings it could not keep names them and exits with an error.
#include <signal.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/analyser/ScreenModulAnalyser.h"
#include "app/shell/QR7App.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Image.h"
#include "system/process/Process.h"
#include "tests/app/shell/ProgramRun.h"
#include "tests/support/Eventually.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace workfolder_test {

using testsupport::ReadFile;
using testsupport::WriteFile;

class LockedRun {
public:
    explicit LockedRun(const std::string& lock) {
        const char* old = std::getenv("K2200_LOCK_DIR");
        if (old) saved_ = old, had_ = true;
        fs::create_directories(lock);
        ::setenv("K2200_LOCK_DIR", lock.c_str(), 1);
    }
    ~LockedRun() {
        if (had_)
            ::setenv("K2200_LOCK_DIR", saved_.c_str(), 1);
        else
            ::unsetenv("K2200_LOCK_DIR");
    }

private:
    std::string saved_;
    bool had_ = false;
};

bool wait_for_log(const std::string& work, const std::string& part) {
    return testsupport::Eventually([&] { return programtest::LogText(work).find(part) != std::string::npos; });
}

// Runs to the end: the exit code and the standard error.
int run(utils::ChildProcess& child, std::string& errors) {
    if (child.Wait(testsupport::WaitBoundMs()) != utils::ChildProcess::WaitResult::Exited) return -1;
    errors = child.ErrorOutput();
    return child.ExitCode().value_or(-1);
}

// The demo project of the analyser, readings not yet measured.
void demo_folder(const std::string& work) {
    utils::ChildProcess demo;
    ASSERT_EQ(demo.Spawn({K2200_DEMO_PROJECT, "workdir:" + work}), 0);
    ASSERT_EQ(demo.Wait(testsupport::WaitBoundMs()), utils::ChildProcess::WaitResult::Exited);
    ASSERT_EQ(demo.ExitCode(), 0);
    WriteFile(work + "/data/first", "");
}

const std::string kNotWritable = "Working folder cannot be written: ";

struct FolderCase {
    const char* name;
    const char* work;          // below the test's folder
    const char* reason;        // the system's text
    bool fileSizeLimit;        // started with a file-size limit of 0
};

class UnwritableWorkFolder : public ::testing::TestWithParam<FolderCase> {};

// Said on the standard error at start and at the end (the settings were not
// kept either), and the exit code says so.
TEST_P(UnwritableWorkFolder, SaidAtStartAndAtTheEnd) {
    const FolderCase& c = GetParam();
    testsupport::TempDir dir;
    WriteFile(dir.File("file"), "x");
    const std::string work = dir.File(c.work);
    LockedRun lock(dir.File("lock"));
    std::vector<std::string> argv{K2200_TANDRIL, "-workdir:" + work, "-headless", "-screenshot:" + dir.File("s.png")};
    // The limit from the start, and SIGXFSZ ignored from the start too:
    // ThreadSanitizer's runtime writes a file of its own before main, before
    // the program could ignore the signal. (The program's own ignoring shows
    // where the limit is put on the running program, SessionEndOnAFullDisc.)
    if (c.fileSizeLimit)
        argv.insert(argv.begin(), {"prlimit", "--fsize=0", "/bin/sh", "-c", "trap '' XFSZ; exec \"$0\" \"$@\""});
    utils::ChildProcess child;
    ASSERT_EQ(child.SpawnKeepingErrors(argv), 0);
    std::string errors;
    EXPECT_EQ(run(child, errors), CQR7App::kExitNotSaved) << errors;
    const std::string line = kNotWritable + work + " (" + c.reason + "). ";
    EXPECT_NE(errors.find(line + "Measured data and settings will not be saved.\n"), std::string::npos) << errors;
    EXPECT_NE(errors.find(line + "Settings not saved.\n"), std::string::npos) << errors;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnwritableWorkFolder,
    ::testing::Values(FolderCase{"RegularFile", "file", "Not a directory", false},
                      FolderCase{"BelowARegularFile", "file/work", "Not a directory", false},
                      FolderCase{"FileSizeLimit", "work", "File too large", true}),
    [](const ::testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

// The box the user sees at start, over the home screen, in the program
// started in-process.
TEST(UnwritableWorkFolderBox, ShownOverTheScreen) {
    testsupport::TempDir dir;
    WriteFile(dir.File("work"), "x");
    std::string caption, text;
    plat::Rect box{};
    plat::Bitmap shot;
    const auto failures = programtest::RunProgram(
        dir.File("work"),
        [&](programtest::StepDriver& d) {
            return std::deque<programtest::StepDriver::Step>{
                d.Until([&d] { return d.Modal<CMsgDlg>() != nullptr; }, "no box at start"),
                d.Do([&] {
                    CMsgDlg* b = d.Modal<CMsgDlg>();
                    caption = b->TitleStatic().GetWindowText();
                    text = b->TextStatic().GetWindowText();
                    box = b->GetWindowRect();
                    d.desktop.Compose();
                    shot = d.desktop.ScreenFrame();
                }),
                d.Key(plat::VK_RETURN),
                d.Until([&d] { return d.Modal<CMsgDlg>() == nullptr && d.dialog.HomeScreen(); },
                        "the box stays"),
            };
        },
        false, dir.File("lock"));
    ASSERT_TRUE(failures.empty()) << failures.front();
    EXPECT_EQ(caption, "Working folder cannot be written");
    EXPECT_EQ(text, dir.File("work") + "\nNot a directory\nMeasured data and settings will not be saved.");
    ASSERT_GT(box.right - box.left, 100);
    ASSERT_TRUE(shot.Width() >= box.right && shot.Height() >= box.bottom);
    plat::save_png(shot, dir.File("box.png"));
    if (const char* keep = std::getenv("K2200_KEEP_SHOTS")) plat::save_png(shot, std::string(keep) + "/workfolder-box.png");
    // The box is drawn: more than its background inside it.
    const plat::Color background = shot.GetPixel(box.left + 4, box.top + 4);
    int other = 0;
    for (int y = box.top + 4; y < box.bottom - 4; ++y)
        for (int x = box.left + 4; x < box.right - 4; ++x) other += shot.GetPixel(x, y) != background;
    EXPECT_GT(other, 200);
}

constexpr plat::Color kWhite = plat::RGB(255, 255, 255);

int count_colour(const plat::Bitmap& b, plat::Rect r, plat::Color c) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) n += b.GetPixel(x, y) == c;
    return n;
}

// "Save Data" on a project whose data folder cannot be made (a file stands
// in its place): the error box names the project over the graph, with no
// notice left empty behind it; the end of the session (after the keyed
// picture) cannot keep the readings either and says so.
TEST(SaveDataOnAFailingDisc, TheBoxSaysSoAndTheEndSaysSo) {
    testsupport::TempDir dir;
    const std::string work = dir.File("work");
    demo_folder(work);
    WriteFile(work + "/data/QR7analyser/Demo/data", "");
    LockedRun lock(dir.File("lock"));
    const std::string png = dir.File("save.png");
    // START, STOP, the menu (F5), its first entry "Save Data"; the picture
    // half a second after a last key that does nothing here (Scroll Lock).
    utils::ChildProcess child;
    ASSERT_EQ(child.SpawnKeepingErrors({K2200_TANDRIL, "-workdir:" + work, "-headless",
                                        "-keys:3000:13,6000:27,7500:116,8500:13,11000:145", "-screenshot:" + png}),
              0);
    std::string errors;
    EXPECT_EQ(run(child, errors), CQR7App::kExitNotSaved) << errors;
    EXPECT_NE(errors.find("Measured data of Demo not saved\n"), std::string::npos) << errors;
    const std::string log = programtest::LogText(work);
    EXPECT_NE(log.find("Save Data: Measured data of Demo not saved"), std::string::npos) << log;
    EXPECT_EQ(fs::file_size(work + "/data/QR7analyser/Demo/data"), 0u);
    plat::Bitmap b;
    ASSERT_EQ(plat::load_image(png, b), 0);
    if (const char* keep = std::getenv("K2200_KEEP_SHOTS")) plat::save_png(b, std::string(keep) + "/save-error.png");
    ASSERT_EQ(b.Width(), 800);
    // The box in the graph's middle with its red caption; above and below
    // it the graph, where the saving notice stood.
    const plat::Rect boxRect{300, 240, 500, 295};
    int red = 0;
    for (int y = boxRect.top; y < boxRect.bottom; ++y)
        for (int x = boxRect.left; x < boxRect.right; ++x) {
            const plat::Color p = b.GetPixel(x, y);
            red += plat::GetRValue(p) > 180 && plat::GetGValue(p) < 80 && plat::GetBValue(p) < 80;
        }
    EXPECT_GT(red, 100);
    EXPECT_EQ(count_colour(b, {339, 232, 461, 244}, kWhite), 0);
    EXPECT_EQ(count_colour(b, {339, 291, 461, 303}, kWhite), 0);
}

// The end of the session after a measurement, once the disc takes no more
// (a file-size limit of 0 put on the running program): the readings are
// not kept, the standard error names their project and the exit code says so.
TEST(SessionEndOnAFullDisc, NamesTheReadingsItCouldNotKeep) {
    testsupport::TempDir dir;
    const std::string work = dir.File("work");
    demo_folder(work);
    LockedRun lock(dir.File("lock"));
    utils::ChildProcess child;
    ASSERT_EQ(child.SpawnKeepingErrors({K2200_TANDRIL, "-workdir:" + work, "-headless", "-keys:3000:13,6000:27"}), 0);
    ASSERT_TRUE(wait_for_log(work, "Meas stopped")) << programtest::LogText(work);
    const struct rlimit none {0, 0};
    ASSERT_EQ(::prlimit(child.Pid(), RLIMIT_FSIZE, &none, nullptr), 0);
    ASSERT_EQ(::kill(child.Pid(), SIGTERM), 0);
    std::string errors;
    EXPECT_EQ(run(child, errors), CQR7App::kExitNotSaved) << errors << programtest::LogText(work);
    EXPECT_NE(errors.find("Measured data of Demo not saved\n"), std::string::npos) << errors;
    EXPECT_EQ(programtest::StoredBytes(work + "/data/QR7analyser/Demo/data"), 0u);
}

// The end of the session while "Save Data" shows its saving notice (the
// program started in-process): the screen's save finishes before the
// clean-up takes the screen away, the readings are kept and the program ends
// once.
TEST(SessionEndWhileSaving, TheSaveFinishesFirst) {
    testsupport::TempDir dir;
    const std::string work = dir.File("work");
    demo_folder(work);
    const auto analyser = [](programtest::StepDriver& d) {
        return dynamic_cast<ScreenModulAnalyser*>(d.dialog.ModuleScreen());
    };
    const auto failures = programtest::RunProgram(
        work,
        [&](programtest::StepDriver& d) {
            return std::deque<programtest::StepDriver::Step>{
                d.Until([&] { return analyser(d) && programtest::LogText(work).find("project \"Demo\" opened") != std::string::npos; }, "no project"),
                d.Key(plat::VK_RETURN),
                d.Until([&] { return analyser(d)->IsMeasuring(); }, "no measurement"),
                d.Wait(1500),
                d.Key(plat::VK_ESCAPE),
                d.Until([&] { return !analyser(d)->IsMeasuring(); }, "the measurement goes on"),
                d.Key(plat::VK_F5),
                d.Key(plat::VK_RETURN),
                // On the next tick: inside the notice's pause.
                d.Do([&d] { d.desktop.Post(d.dialog.GetHandle(), plat::WM_ENDSESSION, 1, 0); }),
            };
        },
        true, dir.File("lock"));
    ASSERT_TRUE(failures.empty()) << failures.front();
    const std::string log = programtest::LogText(work);
    const size_t saving = log.find("WM_ENDSESSION"), cleanup = log.find(";Cleanup\r");
    ASSERT_NE(cleanup, std::string::npos) << log;
    EXPECT_LT(saving, cleanup);
    EXPECT_EQ(log.find(";Cleanup\r", cleanup + 1), std::string::npos) << "one clean-up";
    EXPECT_NE(log.find("App Endpoint"), std::string::npos);
    EXPECT_GT(programtest::StoredBytes(work + "/data/QR7analyser/Demo/data"), 0u);
}

} // namespace workfolder_test
