// The program ended while a dialog runs over a module screen: by its window's
// close or by the end of the session. Nobody answers; the program cleans up
// once, keeps the readings not yet saved in their project and ends.
#include <signal.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/wavanimation/ScreenModulWavAnimation.h"
#include "settings/paths/AppPaths.h"
#include "settings/store/IniFile.h"
#include "system/process/Process.h"
#include "tests/app/shell/McaSteps.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitBound.h"

namespace fs = std::filesystem;
using programtest::StepDriver;

namespace {

// Every log line of the working folder, in order.
std::vector<std::string> log_lines(const std::string& work) {
    std::vector<std::string> lines;
    const fs::path logs = fs::path(work) / "data/QR7log";
    if (!fs::exists(logs)) return lines;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(logs))
        if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        std::istringstream in(testsupport::ReadFile(f.string()));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
    }
    return lines;
}

int count_lines(const std::vector<std::string>& lines, const std::string& part) {
    return int(std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.find(part) != std::string::npos; }));
}

// The last lines of the log, for a failure's message.
std::string log_tail(const std::vector<std::string>& lines, size_t n) {
    std::string tail;
    for (size_t i = lines.size() > n ? lines.size() - n : 0; i < lines.size(); ++i) tail += lines[i] + "\n";
    return tail;
}

// The clean end as the log tells it: one clean-up, done, and the program's
// end point as the last line.
void expect_clean_end(const std::string& work, const std::string& what) {
    const std::vector<std::string> lines = log_lines(work);
    ASSERT_FALSE(lines.empty()) << what;
    const std::string tail = log_tail(lines, 12);
    EXPECT_EQ(count_lines(lines, ";Cleanup\r"), 1) << what << "\n" << tail;
    EXPECT_EQ(count_lines(lines, ";Cleanup done"), 1) << what << "\n" << tail;
    EXPECT_NE(lines.back().find("App Endpoint"), std::string::npos) << what << "\n" << tail;
}

enum class End { WindowClose, SessionEnd };

// The motor-current screen on a generator (one phase, a steady supply with
// its harmonics), the motor data entered: a speed above the synchronous one,
// so that every reading ends with "High speed" in the box after the stop.
void motor_current_folder(const std::string& work) {
    const std::string cfg = programtest::DefaultWorkFolder(work);
    WriteProfileInt("SIGNAL SOURCE 0", "type", 3, cfg);
    WriteProfileNarrow("SIGNAL SOURCE 0", "name", "motor.json", cfg);
    WriteProfileBool("MCA", "3 ch", false, cfg);
    WriteProfileInt("MCA", "ch1", 0, cfg);
    WriteProfileInt("MCA", "pole pairs", 2, cfg);
    WriteProfileInt("MCA", "rotor bars", 28, cfg);
    WriteProfileFloat("MCA", "line freq", 0.0f, cfg);
    WriteProfileFloat("MCA", "speed freq", 26.0f, cfg);
    fs::create_directories(AppPaths::GeneratorDir());
    testsupport::WriteFile(AppPaths::GeneratorDir() + "/motor.json",
                           "{\"AC1\": {\"type\":\"sum\",\"generators\":[{\"type\":\"sine\",\"ampl\":200,\"freq\":50},"
                           "{\"type\":\"sine\",\"ampl\":10,\"freq\":150}]}}");
}

struct InProcessCase {
    const char* name;
    // The dialog left open when the program is ended.
    enum { SettingsDialog, BoxAfterStop } open;
    End end;
};

class OpenDialogAtTheEnd : public ::testing::TestWithParam<InProcessCase> {};

// The program in-process (its own start-up, its own screens): the window's
// close comes as the window layer delivers it, the session's end as the
// signal watch posts it.
TEST_P(OpenDialogAtTheEnd, MotorCurrentScreenEndsCleanly) {
    const InProcessCase& c = GetParam();
    testsupport::TempDir dir;
    const std::string work = dir.File("work");
    motor_current_folder(work);
    std::string boxText;
    const auto failures = programtest::RunProgram(
        work,
        [&](StepDriver& d) {
            const StepDriver::Step end = d.Do([&d, &c] {
                if (c.end == End::WindowClose)
                    d.desktop.InjectClose();
                else
                    d.desktop.Post(d.dialog.GetHandle(), plat::WM_ENDSESSION, 1, 0);
            });
            if (c.open == InProcessCase::SettingsDialog) {
                std::deque<StepDriver::Step> steps = programtest::McaSettingsSteps(d);
                steps.push_back(end);
                return steps;
            }
            std::deque<StepDriver::Step> steps = programtest::McaFirstReadingSteps(d);
            for (StepDriver::Step s : {
                     // STOP, unless the run has ended by itself meanwhile: then
                     // its box may be up already and would take the key.
                     d.Do([&d] {
                         if (programtest::mca_screen(d) && programtest::mca_screen(d)->IsMeasuring())
                             d.Key(plat::VK_ESCAPE)();
                     }),
                     d.Until([&d] { return d.Modal<CMsgDlg>() != nullptr; }, "no box after the stop"),
                     d.Do([&d, &boxText] { boxText = d.Modal<CMsgDlg>()->TextStatic().GetWindowText(); }),
                     end})
                steps.push_back(s);
            return steps;
        },
        false);
    ASSERT_TRUE(failures.empty()) << failures.front() << "\n" << log_tail(log_lines(work), 40);
    if (c.open == InProcessCase::BoxAfterStop) {
        EXPECT_NE(boxText.find("High speed"), std::string::npos) << boxText;
    }
    expect_clean_end(work, c.name);
    // Nobody answers the dialog (the start-up's notice is answered before).
    std::vector<std::string> lines = log_lines(work);
    const auto opened = std::find_if(lines.begin(), lines.end(),
                                     [](const std::string& l) { return l.find("opening mcsa") != std::string::npos; });
    lines.erase(lines.begin(), opened);
    EXPECT_FALSE(lines.empty());
    EXPECT_EQ(count_lines(lines, "answered"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OpenDialogAtTheEnd,
    ::testing::Values(InProcessCase{"SettingsDialogWindowClose", InProcessCase::SettingsDialog, End::WindowClose},
                      InProcessCase{"SettingsDialogSessionEnd", InProcessCase::SettingsDialog, End::SessionEnd},
                      InProcessCase{"BoxAfterStopWindowClose", InProcessCase::BoxAfterStop, End::WindowClose},
                      InProcessCase{"BoxAfterStopSessionEnd", InProcessCase::BoxAfterStop, End::SessionEnd}),
    [](const ::testing::TestParamInfo<InProcessCase>& info) { return std::string(info.param.name); });

class EndWhileScreenPumps : public ::testing::TestWithParam<End> {};

// Escape from an open waveform animation project saves and closes it, and
// fills the project list again, behind busy notices whose end pumps the queue
// from inside the screen's key handler. The window's close (or the session's
// end) queued behind the key is taken by such a pump: the screen must outlive
// its handler, and the program still cleans up once and ends.
TEST_P(EndWhileScreenPumps, EscapeFromAWaveformAnimationProject) {
    const End end = GetParam();
    testsupport::TempDir dir;
    const std::string work = dir.File("work");
    programtest::DefaultWorkFolder(work);
    auto screen = [](StepDriver& d) { return dynamic_cast<ScreenModulWavAnimation*>(d.dialog.ModuleScreen()); };
    const auto failures = programtest::RunProgram(
        work,
        [&](StepDriver& d) {
            return std::deque<StepDriver::Step>{
                d.Until([&d] { return d.dialog.HomeScreen() && !d.dialog.ModuleScreen(); }, "no home screen"),
                d.Do([] { ScreenModulWavAnimation().CreateProject("Fan"); }),
                d.OpenTile(ScreenModulWavAnimation::kModule),
                d.Until([&] { return screen(d) && screen(d)->ProjectList(); }, "no project list"),
                d.Until([&] { return screen(d)->ProjectList()->SelectCellByTextOnly("Fan"); }, "no project Fan"),
                d.Key(plat::VK_RETURN),
                // Opened, and the opening's code returned: this tick comes from
                // the main window's own loop, not from a pump inside a handler.
                d.Until([&] { return screen(d) && screen(d)->Window() && d.desktop.DispatchDepth() == 1; },
                        "the project did not open"),
                // Key and end in the queue together: the end waits behind the key.
                d.Do([&d, end] {
                    d.Key(plat::VK_ESCAPE)();
                    if (end == End::WindowClose)
                        d.desktop.InjectClose();
                    else
                        d.desktop.Post(d.dialog.GetHandle(), plat::WM_ENDSESSION, 1, 0);
                }),
                d.Until([&d] { return d.dialog.CleanedUp(); }, "the program did not clean up"),
            };
        },
        false);
    ASSERT_TRUE(failures.empty()) << failures.front() << "\n" << log_tail(log_lines(work), 40);
    expect_clean_end(work, end == End::WindowClose ? "window close" : "session end");
}

INSTANTIATE_TEST_SUITE_P(Ends, EndWhileScreenPumps, ::testing::Values(End::WindowClose, End::SessionEnd),
                         [](const ::testing::TestParamInfo<End>& info) {
                             return std::string(info.param == End::WindowClose ? "WindowClose" : "SessionEnd");
                         });

// The built program, walked by its key list: a run of the demo project
// started and stopped, then Escape, which asks "Save data?". With a key list
// the program ends its session once the keys have settled (after its
// screenshot), the question still open.
TEST(OpenQuestionAtTheEnd, AnalyserKeepsTheReadingsAndEndsOnce) {
    testsupport::TempDir dir;
    const std::string work = dir.File("work");
    fs::create_directories(dir.Path() / "lock");
    const char* old = std::getenv("K2200_LOCK_DIR");
    const std::string savedLock = old ? old : "";
    ::setenv("K2200_LOCK_DIR", dir.File("lock").c_str(), 1);
    utils::ChildProcess demo;
    ASSERT_EQ(demo.Spawn({K2200_DEMO_PROJECT, "workdir:" + work}), 0);
    ASSERT_EQ(demo.Wait(testsupport::WaitBoundMs()), utils::ChildProcess::WaitResult::Exited);
    const fs::path data = fs::path(work) / "data/QR7analyser/Demo/data";
    ASSERT_EQ(programtest::StoredBytes(data), 0u);

    utils::ChildProcess program;
    ASSERT_EQ(program.Spawn({K2200_TANDRIL, "-workdir:" + work, "-headless", "-keys:3000:13,7000:27,9000:27",
                             "-screenshot:" + dir.File("question.png")}),
              0);
    ASSERT_EQ(program.Wait(testsupport::WaitBoundMs()), utils::ChildProcess::WaitResult::Exited);
    if (old)
        ::setenv("K2200_LOCK_DIR", savedLock.c_str(), 1);
    else
        ::unsetenv("K2200_LOCK_DIR");
    EXPECT_EQ(program.ExitCode(), 0);
    expect_clean_end(work, "analyser");
    EXPECT_GT(programtest::StoredBytes(data), 0u);
}

} // namespace
