/*
 * Runs the main dialog inside an AppRig and checks how it opens, switches and closes screens,
 * routes keys and wheel turns, answers the end of a session and uses the services put into its
 * slots. Fake screens, made through the module registry, record what the dialog tells them; their
 * events go into a list held by the FakeModule, so a screen's deletion can still be read
 * afterwards. Tests post messages or inject keys, pump, and then look at the dialog and the
 * captured log. The registry and slots outlive a single test, so the fakes take themselves out
 * again. A fake has to be registered after the rig is made and before it opens.
 */
#include "app/shell/MainDialog.h"
#include "app/shell/ShellServices.h"
#include "system/utils/MainWindowPost.h"

#include <gtest/gtest.h>

#include "core/texts/ModulsSection.h"
#include "settings/instrument/Instrument.h"
#include "app/screens/Screen.h"
#include "tests/app/AppRig.h"
#include "tests/support/AppLogCapture.h"
#include "ui/widgets/BatteryChecker.h"
#include "ui/utils/WindowHelpers.h"
#include "ui/widgets/DoubleBuffer.h"
#include "ui/widgets/ScreenLayout.h"

using apptest::AppRig;

namespace {

// A module screen that records what the main dialog tells it.
class FakeScreen : public CWndDoubleBuffer, public shell::ShellScreen {
public:
    // The fake is its own window, so the dialog's screen and the window it shows are one object.
    plat::Window& ScreenWindow() override { return *this; }
    bool CreateScreen(plat::Window& main) override {
        return CreateChild(&main, ScreenMetrics::Global().workArea, 0);
    }
    void SetStartArgument(const std::string& a) override { startArgument = a; }
    void OnOpened() override { ++opened; }
    // Tells whether the window still existed at deletion. The base class has not been destroyed
    // yet at this point, so IsCreated can still be asked.
    ~FakeScreen() override {
        if (events) events->push_back(IsCreated() ? "deleted with its window" : "deleted");
    }
    // Only records the call; the window is left for the dialog to destroy.
    void Close(bool programEnds) override {
        if (events) events->push_back(programEnds ? "close, program ends" : "close");
    }
    // The tests set this flag by hand to play a running measurement.
    bool IsMeasuring() const override { return measuring; }
    void HandleKey(int vk, plat::LParam) override { keys.push_back(vk); }
    void OnMeasStopped() override { ++stopped; }

    // Starts as "none" and not empty, so that a SetStartArgument that was never called differs
    // from one called with an empty text.
    std::string startArgument = "none";
    int opened = 0;
    int stopped = 0;
    bool measuring = false;
    // Not owned: it points to the list of the FakeModule that made the screen, which must outlive
    // the screen because the destructor writes to it.
    std::vector<std::string>* events = nullptr;
    std::vector<int> keys;
};

// Registers the fake for a module number while the test runs; the last made
// fake stays reachable.
class FakeModule {
public:
    explicit FakeModule(unsigned number) : number_(number) { Register(); }
    // Again after the program's makers were installed over it.
    void Register() {
        // The maker holds a pointer to this object, so the FakeModule must stay in place for as
        // long as it is registered. A second call for the same number replaces the maker.
        shell::RegisterModuleScreen(number_, [this] {
            auto s = std::make_unique<FakeScreen>();
            s->events = &events;
            // Taken before ownership passes to the dialog. It is valid only until the dialog
            // deletes that screen, and the next screen made overwrites it.
            last = s.get();
            return std::unique_ptr<shell::ShellScreen>(std::move(s));
        });
    }
    // An empty maker takes the place of the one that points to this object, so no later opening
    // can call into a destroyed fake.
    ~FakeModule() { shell::RegisterModuleScreen(number_, {}); }
    FakeScreen* last = nullptr;
    std::vector<std::string> events;

private:
    unsigned number_;
};

// A posted message is handled only when the queue is pumped, so the pump here lets the caller
// check the result on its next line.
void Post(AppRig& rig, std::uint32_t msg, plat::WParam wp, plat::LParam lp) {
    rig.dialog->PostMessage(msg, wp, lp);
    rig.Pump();
}

// The main dialog showing the recorder's (fake) screen.
class RecorderScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The program's own recorder screen is registered with the rig.
        recorder.Register();
        // Opening comes after the registration above, so that a start into the recorder would
        // already meet the fake.
        ASSERT_TRUE(rig.Open());
        // The module number travels in the last parameter, here 5, the number the fake is
        // registered under.
        Post(rig, shell::kOpenModuleMessage, 0, 5);
        ASSERT_NE(recorder.last, nullptr);
    }
    // Declared before the rig and so destroyed after it: a screen that goes with the rig can still
    // write its "deleted" into the recorder's events.
    FakeModule recorder{5};
    AppRig rig;
};

} // namespace

// The function changes both arguments: the setting loses its outer blanks, and the parameter
// receives what follows the module name.
TEST(StartModule, FromTheOpenSetting) {
    struct Case {
        std::string open, trimmed;
        unsigned number;
        std::string parameter;
    };
    // In "//recorder//rec 2 /x" the empty parts between slashes are skipped, the second filled
    // part becomes the parameter "rec 2" without its blank, and "x" is dropped. Case does not
    // matter for "Analyzer", while an unknown name such as "advbalancer" gives 0.
    const Case cases[] = {
        {"Analyzer/Machine 1 ", "Analyzer/Machine 1", 1, "Machine 1"},
        {"advanced balancer", "advanced balancer", 19, ""},
        {"advbalancer", "advbalancer", 0, ""},
        {"ultrasound", "ultrasound", 14, ""},
        {"tests", "tests", 13, ""},
        {"//recorder//rec 2 /x", "//recorder//rec 2 /x", 5, "rec 2"},
        {"", "", 0, ""},
        {"camera", "camera", 16, ""},
    };
    for (const Case& c : cases) {
        // The parameter starts as "old" to show that it is cleared when the setting names none.
        std::string open = c.open, parameter = "old";
        EXPECT_EQ(StartModuleFromSetting(open, parameter), c.number) << c.open;
        EXPECT_EQ(open, c.trimmed);
        EXPECT_EQ(parameter, c.parameter) << c.open;
    }
}

TEST(MainDialog, StartsOnTheHomeScreenAndTheCloseKeyEndsTheProgram) {
    AppRig rig;
    ASSERT_TRUE(rig.Open());
    ASSERT_NE(rig.dialog->HomeScreen(), nullptr);
    EXPECT_TRUE(rig.dialog->HomeScreen()->IsHome());
    EXPECT_EQ(rig.dialog->ModuleScreen(), nullptr);
    EXPECT_EQ(rig.dialog->GetWindowText(), "Tandril");
    // Test machines have been up longer than the 30 s after which start-up no longer waits.
    EXPECT_TRUE(rig.log.Contains("miliseconds - no sleep"));
    EXPECT_EQ(utils::GetMainWindow(), rig.dialog.get());
    // Escape alone is taken by the home screen and ends nothing.
    rig.Key(plat::VK_ESCAPE);
    // This wait is meant to run out, hence the small bound: the pumping gives a wrongly started
    // close the chance to show itself.
    EXPECT_FALSE(rig.PumpUntil([&] { return rig.dialog->CleanedUp(); }, 20));
    EXPECT_NE(rig.dialog->HomeScreen(), nullptr);
    EXPECT_FALSE(rig.log.Contains("WM_CLOSE"));
    rig.Key(plat::VK_F9);
    // Waits for the clean-up instead of checking at once, because the close need not be finished
    // when the key has been handled.
    EXPECT_TRUE(rig.PumpUntil([&] { return rig.dialog->CleanedUp(); }));
    EXPECT_EQ(rig.dialog->HomeScreen(), nullptr);
    EXPECT_TRUE(rig.log.Contains("WM_CLOSE"));
    EXPECT_TRUE(rig.log.Contains("Saving cfg"));
}

// Module 4 has no fake here, yet a module screen must appear, with title and current module set,
// and Escape must lead back home without ending the program.
TEST(MainDialog, ModuleWithoutScreenOpensThePlaceholderAndEscapeReturns) {
    AppRig rig;
    ASSERT_TRUE(rig.Open());
    Post(rig, shell::kOpenModuleMessage, 0, 4);
    ASSERT_NE(rig.dialog->ModuleScreen(), nullptr);
    EXPECT_EQ(rig.dialog->HomeScreen(), nullptr);
    // Compares addresses: the title has to be the text object itself, not an equal copy.
    EXPECT_EQ(rig.dialog->ModuleTitle(), &k2200::texts::Moduls.Balancer);
    EXPECT_EQ(Instrument::Global().currentModule.load(), 4u);
    EXPECT_TRUE(rig.log.Contains("opening balancer"));
    rig.Key(plat::VK_ESCAPE);
    EXPECT_NE(rig.dialog->HomeScreen(), nullptr);
    EXPECT_EQ(rig.dialog->ModuleScreen(), nullptr);
    EXPECT_FALSE(rig.dialog->CleanedUp());
    // Numbers without a module show the home screen.
    Post(rig, shell::kOpenModuleMessage, 0, 16);
    EXPECT_NE(rig.dialog->HomeScreen(), nullptr);
    // The number asked for is kept as the current module even though the home screen is shown.
    EXPECT_EQ(Instrument::Global().currentModule.load(), 16u);
}

// Each block sets the "open" entry of the settings and looks at what the fake was told when the
// rig opened.
TEST(MainDialog, OpenSettingChoosesTheStartModuleAndItsParameter) {
    {
        // Made before the rig, so that its screen goes before it does.
        FakeModule balancer(4);
        // The blank after "Rotor 2" is deliberate; the argument is expected without it.
        AppRig rig("[globals]\r\nfacelift=0\r\nopen=Balancer/Rotor 2 \r\n");
        // Again after the program's own screens, so that it takes the balancer's place.
        balancer.Register();
        ASSERT_TRUE(rig.Open());
        ASSERT_NE(balancer.last, nullptr);
        EXPECT_EQ(rig.dialog->ModuleScreen(), balancer.last);
        EXPECT_EQ(balancer.last->startArgument, "Rotor 2");
        // Exactly one call: the start must not open the screen twice or leave out the notice.
        EXPECT_EQ(balancer.last->opened, 1);
    }
    {
        // Modules that take no parameter do not get one.
        FakeModule stethoscope(6);
        AppRig rig("[globals]\r\nfacelift=0\r\nopen=stethoscope/x\r\n");
        // In place of the program's own screen, which the rig registered.
        stethoscope.Register();
        ASSERT_TRUE(rig.Open());
        ASSERT_NE(stethoscope.last, nullptr);
        // Still the initial value, so the "x" from the setting was not handed over, not even as an
        // empty text.
        EXPECT_EQ(stethoscope.last->startArgument, "none");
    }
}

// The same WM_CLOSE is posted twice with only the measuring flag changed in between, so it is the
// flag that decides between ignoring it and cleaning up.
TEST_F(RecorderScreenTest, CloseIsIgnoredWhileMeasuring) {
    recorder.last->measuring = true;
    Post(rig, plat::WM_CLOSE, 0, 0);
    EXPECT_FALSE(rig.dialog->CleanedUp());
    EXPECT_NE(rig.dialog->ModuleScreen(), nullptr);
    // A stopped measurement reaches the active module screen.
    Post(rig, utils::kMsgMeasStopped, 0, 1);
    EXPECT_EQ(recorder.last->stopped, 1);
    recorder.last->measuring = false;
    Post(rig, plat::WM_CLOSE, 0, 0);
    EXPECT_TRUE(rig.dialog->CleanedUp());
}

TEST_F(RecorderScreenTest, ModuleScreenIsToldToCloseBeforeItGoes) {
    // Opens the recorder over the recorder already shown, so the first fake has to go and a second
    // one is made.
    rig.dialog->OpenModule(5, {});
    rig.dialog->Cleanup();
    EXPECT_EQ(rig.dialog->ModuleScreen(), nullptr);
    // The first pair comes from the change of screen, the second from Cleanup, which passes on
    // that the program ends. Plain "deleted" means that the window was already destroyed when the
    // object went.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"close", "deleted", "close, program ends", "deleted"}));
    EXPECT_TRUE(rig.log.Contains("Cleanup done"));
}

// One injected key gives both a key-down and a key-up line in the log. The logged code is the
// function key's number less 12: 8 for F20 and 10 for F22.
TEST_F(RecorderScreenTest, UsbChannelKeysAreTakenFirst) {
    rig.Key(plat::VK_F1 + 19);  // F20: connected
    EXPECT_TRUE(rig.dialog->UsbConnected());
    EXPECT_TRUE(rig.log.Contains("USB Manager: received keydown F20 (code = 8)"));
    EXPECT_TRUE(rig.log.Contains("USB Manager: received keyup F20 (code = 8)"));
    EXPECT_TRUE(rig.log.Contains("USB Manager: usb connected"));
    rig.Key(plat::VK_F1 + 20);  // F21: disconnected
    EXPECT_FALSE(rig.dialog->UsbConnected());
    // Emptied so that the next check can only be met by lines written for F22.
    rig.log.Clear();
    rig.Key(plat::VK_F1 + 21);  // F22: logged, nothing else
    EXPECT_TRUE(rig.log.Contains("received keyup F22 (code = 10)"));
    // None of them reached the screen; other keys do, key-ups never.
    EXPECT_TRUE(recorder.last->keys.empty());
    rig.Key('A');
    rig.Key(plat::VK_RETURN);
    // One entry per key pressed, which also shows that the key-ups were not passed on.
    EXPECT_EQ(recorder.last->keys, (std::vector<int>{'A', plat::VK_RETURN}));
}

// Queries are sent, not posted, because their return value is the answer: 0 holds the session's
// end back, 1 lets it go on.
TEST(MainDialog, EndOfSession) {
    AppRig rig;
    ASSERT_TRUE(rig.Open());
    // The query asks the power-off question once; without a user it is answered no.
    EXPECT_EQ(rig.desktop->Send(rig.dialog->GetHandle(), plat::WM_QUERYENDSESSION), 0);
    // Still open after the query has returned, so the query does not wait for the answer. The
    // second query meets the open question and is refused with a log line of its own.
    EXPECT_TRUE(rig.dialog->PowerOffQuestionOpen());
    EXPECT_EQ(rig.desktop->Send(rig.dialog->GetHandle(), plat::WM_QUERYENDSESSION), 0);
    EXPECT_TRUE(rig.log.Contains("OnQueryEndSession: shutdown_dlg_opened"));
    // The answer arrives only through pumping, and a "no" leaves the program running.
    EXPECT_TRUE(rig.PumpUntil([&] { return !rig.dialog->PowerOffQuestionOpen(); }));
    EXPECT_TRUE(rig.log.Contains("Power Off Question: answered no"));
    EXPECT_FALSE(rig.dialog->CleanedUp());

    // The end of the session cleans up; later queries are let through.
    Post(rig, plat::WM_ENDSESSION, 1, 0);
    EXPECT_TRUE(rig.dialog->CleanedUp());
    EXPECT_TRUE(rig.log.Contains("WM_ENDSESSION wParam=1 lParam=0"));
    EXPECT_EQ(rig.desktop->Send(rig.dialog->GetHandle(), plat::WM_QUERYENDSESSION), 1);
}

namespace {

// Records the calls in order, so that the test can check their sequence as well as their presence.
// No update package is ever reported as applied, and the sound calls leave no trace.
struct FakeDisc : shell::DataDiscServices {
    void RunCommandFiles(const std::string&) override { calls.push_back("command files"); }
    bool ApplyUpdatePackages(const std::string&) override { return false; }
    bool Eject(const std::string&) override {
        calls.push_back("eject");
        // The test switches this to play a disc that cannot be ejected.
        return ejects;
    }
    void CleanUp(const std::string&) override { calls.push_back("clean-up"); }
    void SetAudioLevel(int) override {}
    void SetMute(bool) override {}
    bool ejects = true;
    std::vector<std::string> calls;
};

// A text that is not empty makes the dialog show it in a message box, which the test finds in the
// log.
struct FakeCheck : shell::CalibrationCheck {
    std::string Check() override { return "Calibration due"; }
};

struct FakeScript : shell::ConditionScriptService {
    void ImportOnlineProjects() override { ++imports; }
    int imports = 0;
};

} // namespace

// The slots are filled before the rig opens, because clean-up, command files, calibration check
// and import are all expected from the opening itself. The test keeps its own pointers to the disc
// and the script to read their records.
TEST(MainDialog, ServicesAreUsedOnceFilled) {
    auto disc = std::make_shared<FakeDisc>();
    auto script = std::make_shared<FakeScript>();
    shell::DataDiscSlot().Set(disc);
    shell::CalibrationCheckSlot().Set(std::make_shared<FakeCheck>());
    shell::ConditionScriptSlot().Set(script);
    {
        // The inner block ends the rig before the slots are emptied, so the dialog never loses a
        // service while it lives.
        AppRig rig;
        std::filesystem::create_directories(AppPaths::DiscDir());
        ASSERT_TRUE(rig.Open());
        // The clean-up must come before the command files, and nothing may be ejected yet.
        EXPECT_EQ(disc->calls, (std::vector<std::string>{"clean-up", "command files"}));
        EXPECT_EQ(script->imports, 1);
        // The disc's check and the loading behind busy windows, the product word of today.
        EXPECT_EQ(rig.prompt.busy, (std::vector<std::string>{"Checking QR8_DISC", "Loading..."}));
        EXPECT_TRUE(rig.log.Contains("Message box \"Calibration due\" answered 0x20 without a user"));
        // A PC connects while the home screen is shown: the disc is handed over.
        rig.Key(plat::VK_F1 + 19);
        EXPECT_EQ(disc->calls.back(), "eject");
        EXPECT_TRUE(rig.log.Contains("QR7_DISC ejected"));
        disc->ejects = false;
        rig.Key(plat::VK_F1 + 19);
        EXPECT_TRUE(rig.log.Contains("QR7_DISC not ejected"));
        // The refused eject is followed up by a timer, so its log line appears only after some
        // pumping.
        EXPECT_TRUE(rig.PumpUntil([&] { return rig.log.Contains("Timer Eject Flash"); }, 300));
    }
    // The slots are shared by the whole test program; left filled, they would hand these fakes to
    // later tests.
    shell::DataDiscSlot().Set(nullptr);
    shell::CalibrationCheckSlot().Set(nullptr);
    shell::ConditionScriptSlot().Set(nullptr);
}

namespace {

// A child that counts the wheel turns it gets.
class WheelTarget : public plat::Window {
public:
    // Adds up the deltas and not the number of events, so one notch of the wheel counts as 120.
    void OnMouseWheel(int delta, plat::Point, plat::WParam) override { turns += delta; }
    int turns = 0;
};

} // namespace

TEST_F(RecorderScreenTest, WheelReachesTheWindowUnderTheCursor) {
    // Local to the test body and so destroyed before the fixture's rig, while their parent screen
    // still exists.
    WheelTarget focused, under;
    plat::Window& screen = recorder.last->ScreenWindow();
    ASSERT_TRUE(focused.Create(&screen, {0, 0, 100, 100}, plat::WS_CHILD | plat::WS_VISIBLE | plat::WS_TABSTOP));
    // Lies clear of the focused window, so the point 50,50 inside it, at 250,50 of the screen, can
    // belong to this one alone.
    ASSERT_TRUE(under.Create(&screen, {200, 0, 300, 100}, plat::WS_CHILD | plat::WS_VISIBLE));
    ASSERT_TRUE(focused.SetFocus());
    const plat::Point overUnder = under.ClientToScreen(plat::Point{50, 50});
    rig.desktop->InjectWheel(120, overUnder);
    rig.Pump();
    EXPECT_EQ(under.turns, 120);
    // The focused window must get nothing: the cursor's place decides, not the focus.
    EXPECT_EQ(focused.turns, 0);
}

TEST(ScreenBattery, LowBatteryRefusesTheStartWithoutAnyoneToAsk) {
    AppRig rig;
    ASSERT_TRUE(rig.Open());
    auto* screen = dynamic_cast<Screen*>(rig.dialog->ActiveScreen());
    ASSERT_NE(screen, nullptr);
    // With no message box set there is no user to ask, so the check has to decide by itself.
    BatteryChecker::SetMessageBox(nullptr);
    rig.desktop->SetPowerStatus({false, 80, false, true, -1, -1});
    EXPECT_FALSE(screen->CheckBattery(true));
    rig.desktop->SetPowerStatus({false, 2, false, true, -1, -1});
    testsupport::AppLogCapture log;
    // True means that the start is refused. The charge fell from 80 to 2 and nothing else in the
    // power status changed.
    EXPECT_TRUE(screen->CheckBattery(true));
    rig.desktop->SetPowerStatus({true, 2, true, true, -1, -1});
    EXPECT_FALSE(screen->CheckBattery(false));
}

