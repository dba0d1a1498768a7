// The built program as a child process: headless start-up to the home
// screen's frame, one instance per computer, the end of the session.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/shell/QR7App.h"
#include "core/projects/ProjectAnalyser.h"
#include "online/MeasScript.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Image.h"
#include "settings/instrument/DeviceIdentity.h"
#include "system/config/Config.h"
#include "system/config/IniValues.h"
#include "system/process/Process.h"
#include "tests/support/Eventually.h"
#include "tests/support/SystemBus.h"
#include "tests/support/TempDir.h"
#include "tests/support/Utf16Bytes.h"

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

constexpr plat::Color kButtonFace = plat::RGB(44, 86, 160);    // the sample skin's button face
constexpr plat::Color kButtonShadow = plat::RGB(12, 30, 70);   // and its lower and right edges
constexpr plat::Color kIconAccent = plat::RGB(250, 170, 40);   // the module pictures' accent

// The program with a working folder and a lock folder of its own.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("K2200_LOCK_DIR");
        savedLockDir_ = old ? std::optional<std::string>(old) : std::nullopt;
        fs::create_directories(dir.Path() / "lock");
        ::setenv("K2200_LOCK_DIR", dir.File("lock").c_str(), 1);
    }
    void TearDown() override {
        if (savedLockDir_)
            ::setenv("K2200_LOCK_DIR", savedLockDir_->c_str(), 1);
        else
            ::unsetenv("K2200_LOCK_DIR");
    }
    std::string Work() const { return dir.File("work"); }
    void WriteSettings(const std::string& text) {
        fs::create_directories(Work() + "/data");
        WriteFile(Work() + "/data/QR7.cfg", text);
    }
    std::vector<std::string> Args(std::vector<std::string> more) const {
        std::vector<std::string> argv{K2200_TANDRIL, "-workdir:" + Work(), "-headless"};
        argv.insert(argv.end(), more.begin(), more.end());
        return argv;
    }
    // Runs to the end; the exit code.
    int Run(const std::vector<std::string>& argv) {
        utils::ChildProcess child;
        EXPECT_EQ(child.Spawn(argv), 0);
        EXPECT_EQ(child.Wait(testsupport::WaitBoundMs()), utils::ChildProcess::WaitResult::Exited);
        return child.ExitCode().value_or(-1);
    }
    // Runs to the end as Run does, its standard error into the file.
    int RunWithStderr(const std::vector<std::string>& argv, const std::string& file) {
        const int saved = ::dup(2);
        const int out = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        EXPECT_GE(out, 0);
        ::dup2(out, 2);
        ::close(out);
        const int code = Run(argv);
        ::dup2(saved, 2);
        ::close(saved);
        return code;
    }
    // Every log file of the working folder, joined.
    std::string LogText() const {
        std::string text;
        const fs::path logs = fs::path(Work()) / "data/QR7log";
        if (fs::exists(logs))
            for (const auto& e : fs::directory_iterator(logs))
                if (e.is_regular_file()) text += ReadFile(e.path().string());
        return text;
    }
    bool WaitForLog(const std::string& part) const {
        return testsupport::Eventually([&] { return LogText().find(part) != std::string::npos; });
    }
    plat::Bitmap Shot(const std::string& settings) {
        WriteSettings(settings);
        const std::string png = dir.File("shot.png");
        EXPECT_EQ(Run(Args({"-screenshot:" + png})), 0);
        plat::Bitmap b;
        EXPECT_EQ(plat::load_image(png, b), 0);
        return b;
    }
    static bool Has(const plat::Bitmap& b, plat::Rect r, plat::Color c) {
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (b.GetPixel(x, y) == c) return true;
        return false;
    }
    // Colours other than the background inside the rectangle (text, pictures).
    static bool HasOtherThan(const plat::Bitmap& b, plat::Rect r, plat::Color background) {
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (b.GetPixel(x, y) != background) return true;
        return false;
    }

    testsupport::TempDir dir;

private:
    std::optional<std::string> savedLockDir_;
};

} // namespace

TEST_F(ProgramTest, SmallDisplayFrame) {
    const plat::Bitmap b = Shot("[globals]\r\nfacelift=0\r\n");
    // The picture is the 800 x 600 window: soft buttons in both columns and
    // the bottom row, the home screen in the work area.
    ASSERT_EQ(b.Width(), 800);
    ASSERT_EQ(b.Height(), 600);
    EXPECT_EQ(b.GetPixel(40, 60), kButtonFace);
    EXPECT_TRUE(Has(b, {720, 10, 800, 80}, kButtonFace));
    EXPECT_TRUE(Has(b, {100, 540, 700, 600}, kButtonFace));
    const plat::Color screen = b.GetPixel(120, 230);
    EXPECT_NE(screen, kButtonFace);
    EXPECT_EQ(b.GetPixel(200, 480), screen);
    // The band above the icons carries the program's name under a wave.
    EXPECT_TRUE(Has(b, {86, 20, 714, 240}, kIconAccent));
    EXPECT_TRUE(HasOtherThan(b, {300, 120, 500, 210}, screen));
    EXPECT_TRUE(HasOtherThan(b, {150, 250, 700, 450}, screen));  // the home screen's icons
    EXPECT_TRUE(HasOtherThan(b, {0, 570, 60, 600}, b.GetPixel(30, 598)));  // the clock's text
    // The bottom row whole: its keys' dark lower edge on the picture's last rows.
    EXPECT_TRUE(Has(b, {100, 594, 700, 600}, kButtonShadow));
    const std::string log = LogText();
    EXPECT_NE(log.find("opening main screen"), std::string::npos);
    EXPECT_NE(log.find("Screenshot written"), std::string::npos);
    EXPECT_NE(log.find("Cleanup done"), std::string::npos);
}

TEST_F(ProgramTest, LargeDisplayFrameWithInstrumentKeys) {
    const plat::Bitmap b = Shot("[globals]\r\nfacelift=2\r\n");
    // The picture is the window with its virtual frame, 1225 x 864.
    ASSERT_EQ(b.Width(), 1225);
    ASSERT_EQ(b.Height(), 864);
    // The key strips: the left column, the bottom row (whole, down to its
    // keys' lower edge) and the right column's navigation keys.
    EXPECT_TRUE(Has(b, {0, 70, 90, 180}, kButtonFace));
    EXPECT_TRUE(Has(b, {225, 800, 345, 864}, kButtonFace));
    EXPECT_TRUE(Has(b, {225, 850, 345, 864}, kButtonShadow));
    EXPECT_TRUE(Has(b, {1125, 70, 1225, 800}, kButtonFace));
    const plat::Color screen = b.GetPixel(640, 200);
    EXPECT_NE(screen, kButtonFace);
    EXPECT_EQ(b.GetPixel(640, 650), screen);
    EXPECT_TRUE(HasOtherThan(b, {560, 380, 720, 440}, screen));
    // The first start's notice was answered without a user.
    EXPECT_NE(LogText().find("answered 0x20 without a user"), std::string::npos);
}

// The embedded default configuration's home screen as the user's first start
// shows it, with a login manager that cannot be reached.
TEST_F(ProgramTest, DefaultHomeScreenLooksFinished) {
    const fs::path bin = dir.Path() / "bin";
    fs::create_directories(bin);
    WriteFile((bin / "systemd-inhibit").string(),
              "#!/bin/sh\necho 'Failed to connect to bus: No such file or directory' >&2\nexit 1\n");
    fs::permissions(bin / "systemd-inhibit", fs::perms::owner_all);
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (bin.string() + ":" + path).c_str(), 1);
    const std::string png = dir.File("home.png"), errors = dir.File("stderr.txt");
    const int code = RunWithStderr(Args({"-screenshot:" + png}), errors);
    ::setenv("PATH", path.c_str(), 1);
    ASSERT_EQ(code, 0);
    // The helper's complaint is in the log, not on the terminal (that it is
    // logged while the hold is held: PowerHoldProgramTest).
    EXPECT_EQ(ReadFile(errors).find("Failed to connect to bus"), std::string::npos) << ReadFile(errors);
    const std::string log = LogText();
    ASSERT_NE(log.find("Power management: no inhibitor lock (code 1): Failed to connect to bus"), std::string::npos)
        << log;
    plat::Bitmap b;
    ASSERT_EQ(plat::load_image(png, b), 0);
    // The picture is the window: the large display with its virtual frame.
    ASSERT_EQ(b.Width(), 1225);
    ASSERT_EQ(b.Height(), 864);
    const auto near_white = [&](plat::Rect r) {
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                const plat::Color c = b.GetPixel(x, y);
                if (plat::GetRValue(c) >= 235 && plat::GetGValue(c) >= 235 && plat::GetBValue(c) >= 235) return true;
            }
        return false;
    };
    // Each icon of the first row (analyser, route, run-up, octave) has its picture.
    for (int left : {197, 407, 617, 827})
        EXPECT_TRUE(Has(b, {left + 50, 126, left + 150, 226}, kIconAccent)) << left;
    // A caption of an icon without the focus is in the normal text colour.
    EXPECT_TRUE(near_white({840, 226, 1015, 250}));
    // The right column holds the navigation keys.
    EXPECT_TRUE(Has(b, {1133, 185, 1220, 400}, kButtonFace));
    EXPECT_TRUE(near_white({1133, 185, 1220, 400}));
    // The seven unassigned shortcut keys (the left column below "Exit", the
    // first and third of the bottom row) show their face and nothing on it;
    // "Exit" has its caption there.
    const plat::Rect emptyKeys[] = {{11, 221, 79, 289}, {11, 354, 79, 422}, {11, 487, 79, 555}, {11, 620, 79, 688},
                                    {11, 753, 79, 821}, {255, 812, 323, 856}, {637, 812, 705, 856}};
    for (const plat::Rect& r : emptyKeys) {
        EXPECT_EQ(b.GetPixel(r.left, r.top), kButtonFace) << r.left << "," << r.top;
        EXPECT_FALSE(HasOtherThan(b, r, kButtonFace)) << r.left << "," << r.top;
    }
    EXPECT_TRUE(HasOtherThan(b, {11, 93, 79, 161}, kButtonFace));
}

// The real systemd-inhibit on a system bus of the test's own that takes the
// keep-awake request and never answers: the program shows its home screen
// and ends as without a bus, logs no refusal (no answer is none), and leaves
// no process of the hold behind (it would hold its connection to the bus).
TEST_F(ProgramTest, AStartOnASystemBusThatNeverAnswers) {
    if (!testsupport::OnPath("systemd-inhibit")) GTEST_SKIP() << "no systemd-inhibit on this computer";
    testsupport::HungSystemBus bus(dir.File("bus"));
    ASSERT_TRUE(bus.Listening());
    const std::string png = dir.File("home.png");
    int code = -1;
    {
        const testsupport::ScopedSystemBus address(bus.Address());
        code = Run(Args({"-screenshot:" + png}));
    }
    ASSERT_EQ(code, 0);
    EXPECT_TRUE(fs::exists(png));
    EXPECT_GE(bus.Connections(), 1) << "the hold was asked of the bus";
    EXPECT_EQ(bus.Unanswered(), 0) << "a process of the hold outlived the program";
    const std::string log = LogText();
    EXPECT_EQ(log.find("no inhibitor lock"), std::string::npos) << log;
    EXPECT_NE(log.find("Screenshot written"), std::string::npos);
}

// A key list out of its rules ends the start with 2 before anything is made,
// its refused entry and the rule on the standard error.
TEST_F(ProgramTest, BadKeyListIsRefusedNamingItsEntry) {
    std::string many;
    for (int i = 0; i < 65; ++i) many += (i ? "," : "") + std::to_string(1000 + i) + ":13";
    struct Case {
        std::string keys, said;
    };
    for (const Case& c : std::vector<Case>{
             {"3000:13,9000:Esc", "-keys: entry 2 \"9000:Esc\" is not <milliseconds>:<virtual key>\n"},
             {"3000:300", "-keys: entry 1 \"3000:300\" has a virtual key outside 1-254\n"},
             {"4000000:13", "-keys: entry 1 \"4000000:13\" is later than an hour (3600000 ms)\n"},
             {many, "-keys: entry 65 \"1064:13\" is one more than the 64 keys a list may hold\n"},
         }) {
        SCOPED_TRACE(c.keys);
        const std::string errors = dir.File("stderr.txt");
        EXPECT_EQ(RunWithStderr(Args({"-keys:" + c.keys, "-screenshot:" + dir.File("s.png")}), errors), 2);
        EXPECT_EQ(ReadFile(errors), c.said);
        EXPECT_FALSE(fs::exists(Work()));
        EXPECT_FALSE(fs::exists(dir.File("s.png")));
    }
}

TEST_F(ProgramTest, FirstStartInstallsTheDefaultConfiguration) {
    ASSERT_EQ(Run(Args({"-screenshot:" + dir.File("s.png")})), 0);
    EXPECT_TRUE(fs::is_regular_file(Work() + "/data/QR7.cfg"));
    EXPECT_TRUE(fs::is_regular_file(Work() + "/data/demo/machine.txt"));
    EXPECT_EQ(ReadFile(Work() + "/data/qr7ver"), "2");
    EXPECT_TRUE(fs::is_regular_file(Work() + "/data/first"));
}

// The settings of the measurement source's sections (trigger source and run
// mode, a tacho's pulses, a DC channel's sensitivity) are the user's after a
// start and a second one: each start saves the settings it read.
TEST_F(ProgramTest, TriggerAndTachoSettingsSurviveAStart) {
    WriteSettings("[globals]\r\nfacelift=0\r\n[meas settings]\r\ntrig=2\r\nTrigMode=1\r\n"
                  "[tacho sensor1]\r\npulses per rotation=3\r\n[sensorDC1]\r\nDCSensitivity=7.5\r\n");
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        ASSERT_EQ(Run(Args({"-screenshot:" + dir.File("s.png")})), 0);
        Tools::Config saved(Work() + "/data/QR7.cfg");
        auto number = [&](const char* section, const char* key) {
            double value = -1;
            Tools::ParseLeadingReal(saved.GetValue(section, key, ""), value);
            return value;
        };
        EXPECT_EQ(number("meas settings", "trig"), 2);
        EXPECT_EQ(number("meas settings", "TrigMode"), 1);
        EXPECT_EQ(number("tacho sensor1", "pulses per rotation"), 3);
        EXPECT_EQ(number("sensorDC1", "DCSensitivity"), 7.5);
    }
}

namespace {

// 3000 bytes that are no settings file: a fixed sequence, so every run sees
// the same damage.
std::string damaged_bytes() {
    std::mt19937 generator(89);
    std::string bytes(3000, '\0');
    for (char& c : bytes) c = static_cast<char>(generator() & 0xFF);
    return bytes;
}

} // namespace

// A settings file found damaged is set aside and said once (log, standard
// error and the box at start); its last good copy, the backup an earlier
// save kept, takes its place, and without one the settings start from their
// defaults.
TEST_F(ProgramTest, DamagedSettingsFileIsKeptAndItsLastGoodCopyUsed) {
    const std::string cfg = Work() + "/data/QR7.cfg";
    const std::string aside = cfg + ".damaged";
    // A run on the small display's look with the demo source saves the
    // settings, keeping the file it replaces.
    WriteSettings("[globals]\r\nfacelift=0\r\n[SIGNAL SOURCE 0]\r\ntype=2\r\nname=machine.txt\r\n");
    ASSERT_EQ(Run(Args({"-screenshot:" + dir.File("good.png")})), 0);
    const std::string bytes = damaged_bytes();
    struct Case {
        const char* what;
        bool keepBackup;
        int width;  // of the frame: 800 for the small display's look, 1225 for the default look
        const char* logged;
    } cases[] = {
        {"with a backup", true, 800, "backup loaded"},
        {"without a backup", false, 1225, "defaults used"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(Work() + "/data/QR7log");
        fs::remove(aside);
        if (!c.keepBackup) fs::remove(cfg + ".backup");
        WriteFile(cfg, bytes);
        const std::string png = dir.File("shot.png"), errors = dir.File("stderr.txt");
        ASSERT_EQ(RunWithStderr(Args({"-screenshot:" + png}), errors), 0);
        // The damaged file is kept beside, byte for byte.
        ASSERT_TRUE(fs::is_regular_file(aside));
        EXPECT_EQ(ReadFile(aside), bytes);
        const std::string caption = "Error while loading " + aside;
        const std::string said = caption + "\n" + (c.keepBackup ? "Loading backup\n" : "");
        EXPECT_NE(ReadFile(errors).find(said), std::string::npos) << ReadFile(errors);
        EXPECT_EQ(ReadFile(errors).find("Loading backup") != std::string::npos, c.keepBackup);
        const std::string log = LogText();
        EXPECT_NE(log.find("Settings file " + cfg + " damaged: set aside as " + aside + ", " + c.logged),
                  std::string::npos)
            << log;
        // One box on the screen says it, once.
        const std::string box = "Message box \"" + caption + "\" answered";
        EXPECT_NE(log.find(box), std::string::npos) << log;
        EXPECT_EQ(log.find(box), log.rfind(box));
        // The look the program started in.
        plat::Bitmap b;
        ASSERT_EQ(plat::load_image(png, b), 0);
        EXPECT_EQ(b.Width(), c.width);
        // The settings file is a settings file again; the backup's source
        // is in it when the backup was used.
        const std::string saved = ReadFile(cfg);
        EXPECT_EQ(saved.substr(0, 2), "\xFF\xFE");
        EXPECT_EQ(saved.find(bytes.substr(0, 64)), std::string::npos);
        EXPECT_EQ(saved.find(testsupport::utf16_from_utf8("name=machine.txt")) != std::string::npos, c.keepBackup);
    }
    // The next start finds a sound file and says nothing.
    fs::remove_all(Work() + "/data/QR7log");
    ASSERT_EQ(Run(Args({"-screenshot:" + dir.File("again.png")})), 0);
    EXPECT_EQ(LogText().find("damaged: set aside"), std::string::npos);
}

// The first start's notice waits for its answer; the end of the session does
// not: the program saves and ends with its normal code.
TEST_F(ProgramTest, SessionEndEndsTheFirstStartNotice) {
    // Without a display the program runs on its own screen and its notices
    // wait for a user, as on a real one.
    const char* oldDriver = std::getenv("SDL_VIDEODRIVER");
    const std::string savedDriver = oldDriver ? oldDriver : "";
    ::setenv("SDL_VIDEODRIVER", "no-such-display", 1);
    utils::ChildProcess program;
    const int spawned = program.Spawn({K2200_TANDRIL, "-workdir:" + Work()});
    if (oldDriver)
        ::setenv("SDL_VIDEODRIVER", savedDriver.c_str(), 1);
    else
        ::unsetenv("SDL_VIDEODRIVER");
    ASSERT_EQ(spawned, 0);
    ASSERT_TRUE(WaitForLog("Message box \"This version of Tandril program initially runs in new user interface"))
        << LogText();
    EXPECT_NE(LogText().find("initially runs in new user interface (identical with QR8 Pro vibration analyzer). "
                             "Whenever you would like to work with an old interface, go to Menu / Appearance and "
                             "select Interface Style.\" waits for an answer"),
              std::string::npos);
    ASSERT_EQ(::kill(program.Pid(), SIGTERM), 0);
    ASSERT_EQ(program.Wait(testsupport::WaitBoundMs()), utils::ChildProcess::WaitResult::Exited) << LogText();
    EXPECT_EQ(program.ExitCode(), 0);
    const std::string log = LogText();
    EXPECT_NE(log.find("Saving cfg"), std::string::npos);
    EXPECT_NE(log.find("App Endpoint"), std::string::npos);
    EXPECT_TRUE(fs::is_regular_file(Work() + "/data/QR7.cfg"));
}

TEST_F(ProgramTest, SecondInstanceIsRefusedAndTheSessionEndCloses) {
    WriteSettings("[globals]\r\nfacelift=0\r\n");
    utils::ChildProcess first;
    ASSERT_EQ(first.Spawn(Args({})), 0);
    ASSERT_TRUE(WaitForLog("opening main screen"));

    // The refused start says so on its standard error and ends with an error.
    const std::string errors = dir.File("stderr.txt");
    EXPECT_EQ(RunWithStderr(Args({}), errors), CQR7App::kExitAnotherInstance);
    EXPECT_NE(ReadFile(errors).find("Another instance of the application is already running\n"), std::string::npos)
        << ReadFile(errors);
    EXPECT_NE(LogText().find("Another instance of the application is already running"), std::string::npos);

    // SIGTERM reaches the main window as the end of the session.
    ASSERT_EQ(::kill(first.Pid(), SIGTERM), 0);
    ASSERT_EQ(first.Wait(testsupport::WaitBoundMs()), utils::ChildProcess::WaitResult::Exited);
    EXPECT_EQ(first.ExitCode(), 0);
    const std::string log = LogText();
    EXPECT_NE(log.find("WM_ENDSESSION wParam=1"), std::string::npos);
    EXPECT_NE(log.find("Cleanup done"), std::string::npos);
    EXPECT_NE(log.find("App Endpoint"), std::string::npos);
}

// A lock folder whose lock file cannot be opened runs no instance: the start
// says the file and the system's error, and ends with a code of its own.
TEST_F(ProgramTest, ALockFileThatCannotBeOpenedIsNoOtherInstance) {
    WriteSettings("[globals]\r\nfacelift=0\r\n");
    WriteFile(dir.File("file"), "");
    const struct {
        std::string folder;
        int error;
    } cases[] = {
        {dir.File("missing"), ENOENT},
        {dir.File("file"), ENOTDIR},  // a file in the folder's place
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        ::setenv("K2200_LOCK_DIR", c.folder.c_str(), 1);
        const std::string errors = dir.File("stderr.txt");
        const int code = RunWithStderr(Args({}), errors);
        EXPECT_EQ(code, CQR7App::kExitLockNotOpened);
        EXPECT_NE(code, CQR7App::kExitAnotherInstance);
        const std::string line = "The lock file cannot be opened: " + c.folder + "/tandril.lock: " +
                                 std::strerror(c.error) + " (" + std::to_string(c.error) + ")";
        EXPECT_NE(ReadFile(errors).find(line + "\n"), std::string::npos) << ReadFile(errors);
        EXPECT_EQ(ReadFile(errors).find("Another instance"), std::string::npos) << ReadFile(errors);
        EXPECT_NE(LogText().find(line), std::string::npos);
        EXPECT_EQ(LogText().find("opening main screen"), std::string::npos) << "no window";
        fs::remove_all(Work() + "/data/QR7log");
    }
}

TEST_F(ProgramTest, KilledInstanceDoesNotBlockTheNext) {
    WriteSettings("[globals]\r\nfacelift=0\r\n");
    utils::ChildProcess first;
    ASSERT_EQ(first.Spawn(Args({})), 0);
    ASSERT_TRUE(WaitForLog("opening main screen"));
    ASSERT_TRUE(first.Kill());
    EXPECT_EQ(Run(Args({"-screenshot:" + dir.File("s.png")})), 0);
    EXPECT_TRUE(fs::exists(dir.File("s.png")));
}

TEST_F(ProgramTest, DataDiscConfigurationReplacesTheSettings) {
    fs::create_directories(Work() + "/QR8_DISC");
    WriteFile(Work() + "/QR8_DISC/QR7.cfg", "[globals]\r\nfacelift=0\r\n");
    WriteFile(Work() + "/QR8_DISC/qr7ex.cfg", "[globals]\r\nvirtual title=Disc\r\n");
    // The settings ask for the large display; the disc's file takes over.
    const plat::Bitmap b = Shot("[globals]\r\nfacelift=2\r\n");
    EXPECT_EQ(b.GetPixel(40, 60), kButtonFace);  // the small display's frame
    EXPECT_FALSE(fs::exists(Work() + "/QR8_DISC/QR7.cfg"));
    EXPECT_FALSE(fs::exists(Work() + "/QR8_DISC/qr7ex.cfg"));
    const std::string log = LogText();
    EXPECT_NE(log.find("importing config"), std::string::npos);
    EXPECT_NE(log.find("Loading " + Work() + "/QR8_DISC/qr7ex.cfg"), std::string::npos);
    // The settings file is UTF-16 once the program has written it.
    EXPECT_NE(ReadFile(Work() + "/data/QR7.cfg").find(testsupport::utf16_from_utf8("virtual title=Disc")),
              std::string::npos);
    // The disc got the version marker and its module folders.
    EXPECT_EQ(ReadFile(Work() + "/QR8_DISC/qr7ver"), "2");
    EXPECT_TRUE(fs::is_directory(Work() + "/QR8_DISC/QR7balancer"));
    // And the instrument's identity file, which reads back.
    DeviceIdentity identity;
    EXPECT_EQ(identity.Load(Work() + "/QR8_DISC/info"), 0);
    EXPECT_FALSE(identity.Type.empty());
}

TEST_F(ProgramTest, ProjectRunHasNoWindow) {
    WriteSettings("[globals]\r\nfacelift=0\r\n");
    const int code = Run(Args({"-proj:" + dir.File("missing/project"), "-record:nothing", "-id:1"}));
    EXPECT_NE(code, 0);  // the runner's error code
    const std::string log = LogText();
    EXPECT_NE(log.find("pathProject = " + dir.File("missing/project")), std::string::npos);
    EXPECT_NE(log.find("id = 1"), std::string::npos);
    EXPECT_EQ(log.find("CQR7Dlg::Ctor"), std::string::npos);
    EXPECT_EQ(log.find("App Endpoint"), std::string::npos);
}

// The end of the session with readings measured and not saved: the program
// asks nobody, keeps the readings in the project's data files and ends.
TEST_F(ProgramTest, SessionEndAfterAMeasurementKeepsTheReadingsAndEnds) {
    utils::ChildProcess demo;
    ASSERT_EQ(demo.Spawn({K2200_DEMO_PROJECT, "workdir:" + Work()}), 0);
    ASSERT_EQ(demo.Wait(testsupport::WaitBoundMs()), utils::ChildProcess::WaitResult::Exited);
    ASSERT_EQ(demo.ExitCode(), 0);
    const fs::path data = fs::path(Work()) / "data/QR7analyser/Demo/data";
    ASSERT_FALSE(fs::exists(data));
    // START once the project shows, STOP some seconds later.
    utils::ChildProcess first;
    ASSERT_EQ(first.Spawn(Args({"-keys:3000:13,7000:27"})), 0);
    ASSERT_TRUE(WaitForLog("Meas stopped")) << LogText();
    // A question would wait for its answer, and the program not end.
    ASSERT_EQ(::kill(first.Pid(), SIGTERM), 0);
    ASSERT_EQ(first.Wait(testsupport::WaitBoundMs()), utils::ChildProcess::WaitResult::Exited) << LogText();
    EXPECT_EQ(first.ExitCode(), 0);
    uint64_t stored = 0;
    if (fs::exists(data))
        for (const auto& e : fs::directory_iterator(data))
            if (e.is_regular_file()) stored += e.file_size();
    EXPECT_GT(stored, 0u) << LogText();
}

// ---- the home screen's keys, the start-up questions and the USB link, each
// through the program walked by its key list (the keyed screenshot shows
// where the keys led) ----

namespace {

// Every module the default configuration offers: two pages in both looks.
constexpr const char* kAllModules =
    "home modules=1, 2, 3, 9, 5, 4, 19, 8, 7, 6, 14, 18, 11, 12, 20, 10, 13\r\n";

std::string LookSettings(int facelift) {
    return "[globals]\r\nfacelift=" + std::to_string(facelift) + "\r\n" + kAllModules;
}

// The number of pixels that differ inside the rectangle.
int Differing(const plat::Bitmap& a, const plat::Bitmap& b, plat::Rect r) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (a.GetPixel(x, y) != b.GetPixel(x, y)) ++n;
    return n;
}

class ProgramKeysTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        fs::create_directories(Work() + "/data");
        WriteFile(Work() + "/data/first", "");  // no first-start notice
        fs::create_directories(Disc());
    }
    std::string Disc() const { return Work() + "/QR8_DISC"; }
    // The frame after the keys (virtual-key numbers from 1.5 s on, or from
    // firstMs, one a second).
    plat::Bitmap After(const std::string& settings, const std::vector<int>& vks, const std::string& name,
                       int firstMs = 1500) {
        WriteFile(Work() + "/data/QR7.cfg", settings);
        std::string keys;
        for (size_t i = 0; i < vks.size(); ++i)
            keys += (i ? "," : "") + std::to_string(firstMs + 1000 * int(i)) + ":" + std::to_string(vks[i]);
        const std::string png = dir.File(name + ".png");
        std::vector<std::string> args{"-screenshot:" + png};
        if (!keys.empty()) args.push_back("-keys:" + keys);
        EXPECT_EQ(Run(Args(args)), 0);
        plat::Bitmap b;
        EXPECT_EQ(plat::load_image(png, b), 0) << name;
        return b;
    }
};

constexpr int kTab = 9, kF3 = 114, kF10 = 121, kEnter = 13, kEscape = 27, kLeft = 37;
constexpr int kF20 = 131, kF21 = 132;  // the USB link: a PC connects, leaves

} // namespace

// The classic look: Tab ("Next Modes") and F10 ("Previous Modes") turn the
// page; the default look keeps them for the instrument keys' own jobs (Tab
// the next key layer, none here; F10 the ninth shortcut, which asks for its
// item), so only the arrows lead to the second page.
TEST_F(ProgramKeysTest, TabAndF10OnTheHomeScreenInEachLook) {
    const plat::Rect classicIcons{96, 249, 704, 527}, largeIcons{197, 124, 1027, 776};
    const plat::Bitmap home0 = After(LookSettings(0), {}, "home0");
    const plat::Bitmap tab0 = After(LookSettings(0), {kTab}, "tab0");
    const plat::Bitmap back0 = After(LookSettings(0), {kTab, kF10}, "back0");
    EXPECT_GT(Differing(home0, tab0, classicIcons), 1000) << "Tab shows the second page";
    EXPECT_EQ(Differing(home0, back0, classicIcons), 0) << "F10 shows the first again";

    const plat::Bitmap home2 = After(LookSettings(2), {}, "home2");
    const plat::Bitmap tab2 = After(LookSettings(2), {kTab}, "tab2");
    const plat::Bitmap f10 = After(LookSettings(2), {kF10}, "f10");
    const plat::Bitmap left2 = After(LookSettings(2), {kLeft}, "left2");
    EXPECT_EQ(Differing(home2, tab2, largeIcons), 0) << "Tab has no layer to go to";
    // The shortcut dialog covers the tiles; Left from the first tile shows
    // the last, on the second page.
    EXPECT_GT(Differing(home2, f10, largeIcons), 10000);
    EXPECT_GT(Differing(home2, left2, largeIcons), 10000);
    // The second key of the left column, unassigned and without a caption,
    // asks for its item as well.
    const plat::Bitmap f3 = After(LookSettings(2), {kF3}, "f3");
    EXPECT_GT(Differing(home2, f3, largeIcons), 10000);
}

// Keys due while the program is still starting (its busy windows up, which
// take waiting input away) are pressed once it takes them: Left at once, as
// at 1.5 s, shows the last tile; Tab at once the classic look's second page.
TEST_F(ProgramKeysTest, KeysDueDuringTheStartReachTheHomeScreen) {
    const plat::Rect classicIcons{96, 249, 704, 527}, largeIcons{197, 124, 1027, 776};
    const plat::Bitmap home2 = After(LookSettings(2), {}, "home2");
    const plat::Bitmap left2 = After(LookSettings(2), {kLeft}, "left2");
    const plat::Bitmap early2 = After(LookSettings(2), {kLeft}, "early2", 0);
    EXPECT_GT(Differing(home2, early2, largeIcons), 10000) << "Left was lost";
    EXPECT_EQ(Differing(left2, early2, largeIcons), 0);

    const plat::Bitmap tab0 = After(LookSettings(0), {kTab}, "tab0");
    const plat::Bitmap early0 = After(LookSettings(0), {kTab}, "early0", 0);
    EXPECT_EQ(Differing(tab0, early0, classicIcons), 0) << "Tab was lost";
}

// Leaving a module of the second page (ZEV, its second tile; F9 closes it)
// keeps its tile highlighted on its page, and an arrow moves on from there:
// the screen is the one that Right twice from the page's first tile shows.
TEST_F(ProgramKeysTest, LeftModuleKeepsItsTileOnTheSecondPage) {
    constexpr int kRight = 39, kF9 = 120;
    const plat::Rect classicIcons{96, 249, 704, 527};
    const plat::Bitmap walked = After(LookSettings(0), {kTab, kRight, kRight}, "walked");
    const plat::Bitmap left = After(LookSettings(0), {kTab, kRight, kEnter, kF9, kRight}, "left");
    EXPECT_NE(LogText().find("opening zev"), std::string::npos);
    EXPECT_EQ(Differing(walked, left, classicIcons), 0);
}

// F3 and the "Remote" button start the data disc's remote script in the
// classic look; without the script the button is off and F3 starts nothing;
// in the default look F3 is the second shortcut.
TEST_F(ProgramKeysTest, RemoteScriptOfTheDataDisc) {
    const plat::Bitmap without = After(LookSettings(0), {kF3}, "noremote");
    EXPECT_FALSE(fs::exists(Disc() + "/ran.txt"));
    EXPECT_EQ(LogText().find("remote.sh"), std::string::npos);

    WriteFile(Disc() + "/remote.sh", "pwd > ran.txt\n");
    const plat::Bitmap with = After(LookSettings(0), {kF3}, "remote");
    testsupport::Eventually([&] { return !ReadFile(Disc() + "/ran.txt").empty(); });
    EXPECT_EQ(ReadFile(Disc() + "/ran.txt"), fs::canonical(Disc()).string() + "\n");
    // Soft button 4 (the left column's lowest) carries "Remote" only now.
    EXPECT_GT(Differing(without, with, {0, 490, 86, 570}), 50);

    fs::remove(Disc() + "/ran.txt");
    After(LookSettings(2), {kF3}, "remote2");
    EXPECT_FALSE(fs::exists(Disc() + "/ran.txt"));
}

// A condition script in the data folder at start: the program offers its
// projects in the analyser and in the run-up; the one taken holds the
// script's enabled measurements under a root named as the project, and the
// data disc gets its folder.
TEST_F(ProgramKeysTest, ConditionScriptOffersItsOnlineProjects) {
    k2200::MeasScript script;
    script.ProjectName = "Pump";
    const auto measurement = [](uint32_t id, const char* name, bool valid) {
        k2200::ScriptMeas m;
        k2200::make_default_measurement_item(m.Item);
        m.Item.id = id;
        m.Item.SetName(name, 0);
        m.Item.Cell().valid = valid;
        return m;
    };
    script.Meases = {measurement(5, "spectrum", true), measurement(6, "switched off", false),
                     measurement(7, "overall", true)};
    k2200::ScriptMeas machine;
    machine.Item.settings.kind = k2200::kItemMachine;
    machine.Item.id = 8;
    script.Meases.push_back(machine);
    ASSERT_EQ(script.SaveVerified(Work() + "/data/script.k58"), 0);
    // An older project of that name is replaced.
    fs::create_directories(Work() + "/data/QR7analyser/Online_Pump");
    WriteFile(Work() + "/data/QR7analyser/Online_Pump/old.txt", "x");

    // Yes (Enter) to the analyser's question; the run-up's stays open for the picture.
    const plat::Bitmap b = After(LookSettings(0), {kEnter}, "online");
    k2200::ProjectAnalyser project;
    ASSERT_EQ(project.Load(Work() + "/data/QR7analyser", "Online_Pump", true), 0);
    std::vector<std::string> names;
    for (unsigned i = 0; i < project.GetItemCount(); ++i) names.push_back(project.GetItemAt(i)->GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"Online_Pump", "spectrum", "overall"}));
    EXPECT_EQ(project.GetItemAt(1)->parentId, project.GetRoot()->id);
    project.Close();
    EXPECT_FALSE(fs::exists(Work() + "/data/QR7analyser/Online_Pump/old.txt"));
    EXPECT_TRUE(fs::is_directory(Disc() + "/QR7analyser/Online_Pump"));
    EXPECT_FALSE(fs::exists(Work() + "/data/QR7runup/Online_Pump"));
    // The run-up's question is on the screen: a box over the tiles.
    const plat::Bitmap home = After(LookSettings(0), {kEscape, kEscape}, "online-no");
    EXPECT_GT(Differing(home, b, {96, 249, 704, 527}), 1000);
    // No to both: nothing new.
    EXPECT_FALSE(fs::exists(Work() + "/data/QR7runup/Online_Pump"));
}

// The USB link: a PC connecting shows the PC-connection indicator and, with
// the home screen shown, takes the data disc (the folder standing for it is
// lent to the PC) behind the "Connected to PC" window; the PC leaving gives
// the disc back, the window closes and the indicator goes.
TEST_F(ProgramKeysTest, PcConnectionHoldsTheDataDisc) {
    const plat::Bitmap home = After(LookSettings(0), {}, "usb-home");
    const plat::Bitmap held = After(LookSettings(0), {kF20}, "usb-held");
    std::string log = LogText();
    EXPECT_NE(log.find("USB Manager: usb connected"), std::string::npos);
    EXPECT_NE(log.find("lent to the PC"), std::string::npos);
    EXPECT_NE(log.find("QR7_DISC ejected"), std::string::npos);
    EXPECT_GT(Differing(home, held, {96, 249, 704, 527}), 1000) << "the blocking window";
    // The indicator left of the battery's place, in the lower right corner.
    EXPECT_GT(Differing(home, held, {600, 500, 800, 600}), 50) << "the indicator";

    // Two more leavings give the window its second to see the disc back.
    const plat::Bitmap back = After(LookSettings(0), {kF20, kF21, kF21, kF21}, "usb-back");
    log = LogText();
    EXPECT_NE(log.find("USB Manager: usb disconnected"), std::string::npos);
    EXPECT_EQ(Differing(home, back, {96, 249, 704, 527}), 0);
    EXPECT_EQ(Differing(home, back, {600, 500, 800, 600}), 0);
    EXPECT_TRUE(fs::is_directory(Disc()));
}

// The default look on a fresh working folder: each module's project list
// offers its menu key (F8); its "New" (the menu's first entry) with the
// proposed name makes a project in the module's folder, the list shows it
// and Enter opens it. The programs run side by side, each with a working and
// a lock folder of its own.
TEST_F(ProgramTest, DefaultLookProjectListsMakeANewProjectFromTheMenuKey) {
    constexpr int kRight = 0x27, kDown = 0x28, kEnter = 13, kEscape = 27, kF8 = 0x77;
    struct Case {
        const char* module;
        std::vector<int> toTile;  // from the home screen's first tile
        const char* folder;       // under the data folder
    };
    const Case cases[] = {
        {"Analyzer", {}, "QR7analyser"},
        {"Runup", {kRight, kRight}, "QR7runup"},
        {"Octave Analysis", {kRight, kRight, kRight}, "QR7octave"},
        {"Recorder", {kDown}, "QR7recorder"},
        {"Balancer", {kDown, kRight}, "QR7balancer"},
        {"Advanced Balancer", {kDown, kRight, kRight}, "QR7advbalancer"},
        {"Waveform Animation", {kDown, kDown, kDown, kRight, kRight}, "QR7wavanimation"},
    };
    const auto log_of = [](const std::string& work) {
        std::string text;
        const fs::path logs = fs::path(work) / "data/QR7log";
        if (fs::exists(logs))
            for (const auto& e : fs::directory_iterator(logs))
                if (e.is_regular_file()) text += ReadFile(e.path().string());
        return text;
    };
    const auto made = [](const std::string& folder) {
        std::vector<std::string> names;
        if (fs::is_directory(folder))
            for (const auto& e : fs::directory_iterator(folder))
                if (e.path().filename().string()[0] != '.') names.push_back(e.path().filename().string());
        return names;
    };
    std::vector<std::unique_ptr<utils::ChildProcess>> programs;
    for (const Case& c : cases) {
        const std::string root = dir.File(c.module);
        fs::create_directories(root + "/lock");
        ::setenv("K2200_LOCK_DIR", (root + "/lock").c_str(), 1);
        // A key every 1.2 s once the home screen shows: the tile, Enter, the
        // menu key, New, the proposed name, Enter on the list's new row and
        // Escape twice (the dialogs a new project opens with, after which
        // some screens log the opening).
        std::vector<int> keys = c.toTile;
        keys.insert(keys.end(), {kEnter, kF8, kEnter, kEnter, kEnter, kEscape, kEscape});
        std::string script = "-keys:";
        for (size_t i = 0; i < keys.size(); ++i)
            script += (i ? "," : "") + std::to_string(3000 + 1200 * i) + ":" + std::to_string(keys[i]);
        programs.push_back(std::make_unique<utils::ChildProcess>());
        ASSERT_EQ(programs.back()->Spawn({K2200_TANDRIL, "-workdir:" + root + "/work", "-headless", script}), 0);
    }
    for (size_t i = 0; i < programs.size(); ++i) {
        const Case& c = cases[i];
        const std::string work = dir.File(c.module) + "/work";
        const std::string folder = work + "/data/" + c.folder;
        const auto opened = [&] {
            const std::vector<std::string> names = made(folder);
            return names.size() == 1 &&
                   log_of(work).find("project \"" + names[0] + "\" opened") != std::string::npos;
        };
        testsupport::Eventually(opened);
        EXPECT_TRUE(opened()) << c.module << ": " << ::testing::PrintToString(made(folder)) << "\n" << log_of(work);
        ::kill(programs[i]->Pid(), SIGTERM);
        EXPECT_EQ(programs[i]->Wait(testsupport::WaitBoundMs()), utils::ChildProcess::WaitResult::Exited) << c.module;
    }
}
