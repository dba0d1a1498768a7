// Opens a real SDL window. It runs only through the "gui"-labelled CTest entry, which
// sets K2200_GUI_DISPLAY_TEST; without a display each test starts itself again under
// xvfb-run. Input is fed as SDL events through SDL's own queue, so it takes the same
// path as a user's keys, text, clicks and closes.
#include "platform/gui/Desktop.h"
#include "platform/gui/Edit.h"
#include "platform/gui/Image.h"
#include "platform/gui/SdlBackend.h"
#include "platform/gui/Window.h"
#include "tests/support/TempDir.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

using namespace plat;

namespace {

bool on_path(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::string p = path ? path : "";
    size_t start = 0;
    while (start <= p.size()) {
        const size_t end = std::min(p.find(':', start), p.size());
        const std::string candidate = p.substr(start, end - start) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

class Painted : public Window {
protected:
    void OnPaint(Dc& dc) override
    {
        dc.FillRect(GetClientRect(), RGB(20, 120, 220));
        dc.FillRect({10, 10, 30, 30}, RGB(250, 200, 0));
    }
};

struct Seen {
    std::uint32_t msg;
    WParam wp;
    LParam lp;
};

// Keeps the key, character, button and close messages it is given; stays open on close.
class Recorder : public Window {
public:
    std::vector<Seen> seen;

    LResult WindowProc(std::uint32_t msg, WParam wp, LParam lp) override
    {
        const bool button = msg >= WM_LBUTTONDOWN && msg <= WM_MBUTTONDBLCLK;
        if (msg == WM_KEYDOWN || msg == WM_KEYUP || msg == WM_CHAR || msg == WM_CLOSE || button)
            seen.push_back({msg, wp, lp});
        return Window::WindowProc(msg, wp, lp);
    }

protected:
    void OnClose() override {}
};

SDL_Event key_event(bool down, SDL_Keycode sym, bool repeat)
{
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
    return e;
}

SDL_Event text_event(const char* utf8)
{
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    return e;
}

SDL_Event button_event(bool down, std::uint8_t button, int x, int y, std::uint32_t timestamp)
{
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.timestamp = timestamp;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    return e;
}

class SdlDisplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("K2200_GUI_DISPLAY_TEST"))
            GTEST_SKIP() << "runs through the gui-labelled test entry";
        if (!std::getenv("DISPLAY")) {
            if (!on_path("xvfb-run"))
                GTEST_SKIP() << "no display and no xvfb-run";
            RunUnderXvfb();
            return;
        }
        auto backend = std::make_unique<SdlBackend>(Size{320, 240}, "k2200 test");
        if (!backend->IsOpen())
            GTEST_SKIP() << "no usable display: " << backend->Error();
        sdl_ = backend.get();
        desktop_ = std::make_unique<Desktop>(std::move(backend));
    }

    // Runs this one test again in a child process with an Xvfb display of its own.
    void RunUnderXvfb()
    {
        char self[4096];
        const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        ASSERT_GT(n, 0);
        self[n] = '\0';
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::vector<std::string> args = {"xvfb-run", "-a", "-s", "-screen 0 1024x768x24", self,
                                         std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name()};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawnp(&pid, "xvfb-run", nullptr, nullptr, argv.data(), environ), 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the run under Xvfb failed";
    }

    // False when the test ran in a child under Xvfb instead.
    bool RunsHere() const { return desktop_ != nullptr; }

    // Queues the events as SDL input and lets the desktop handle all of it.
    void Feed(std::initializer_list<SDL_Event> events)
    {
        for (SDL_Event e : events)
            ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        desktop_->PumpMessages();
    }

    std::unique_ptr<Desktop> desktop_;
    SdlBackend* sdl_ = nullptr;
};

} // namespace

TEST_F(SdlDisplay, OpensAWindowAndTakesAScreenshot)
{
    if (!RunsHere())
        return;
    Painted top;
    ASSERT_TRUE(top.Create(nullptr, {0, 0, 320, 240}, WS_VISIBLE));
    desktop_->PumpMessages();
    const Bitmap shot = sdl_->Screenshot();
    EXPECT_EQ(shot.GetPixel(100, 100), RGB(20, 120, 220));
    EXPECT_EQ(shot.GetPixel(15, 15), RGB(250, 200, 0));
    testsupport::TempDir dir;
    EXPECT_EQ(save_png(shot, dir.File("screen.png")), k2200::RC_OK);
    // Closing the window arrives as a close message to the top-level.
    SDL_Event e{};
    e.type = SDL_QUIT;
    Feed({e});
    EXPECT_FALSE(top.IsCreated());
}

TEST_F(SdlDisplay, HeldKeysCarryTheRepeatBit)
{
    if (!RunsHere())
        return;
    Recorder top;
    ASSERT_TRUE(top.Create(nullptr, {0, 0, 320, 240}, WS_VISIBLE));
    desktop_->PumpMessages();
    // A press, two auto-repeats, the release, then a fresh press of the same key.
    Feed({key_event(true, SDLK_a, false), key_event(true, SDLK_a, true), key_event(true, SDLK_a, true),
          key_event(false, SDLK_a, false), key_event(true, SDLK_a, false), key_event(false, SDLK_a, false)});
    const std::pair<std::uint32_t, bool> expected[] = {
        {WM_KEYDOWN, false}, {WM_KEYDOWN, true}, {WM_KEYDOWN, true},
        {WM_KEYUP, true},    {WM_KEYDOWN, false}, {WM_KEYUP, true},
    };
    ASSERT_EQ(top.seen.size(), std::size(expected));
    for (size_t i = 0; i < top.seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(top.seen[i].msg, expected[i].first);
        EXPECT_EQ(top.seen[i].wp, static_cast<WParam>('A'));
        EXPECT_EQ((top.seen[i].lp & KF_REPEAT_BIT) != 0, expected[i].second);
    }
}

TEST_F(SdlDisplay, TextInputTypesIntoTheFocusedEdit)
{
    if (!RunsHere())
        return;
    Recorder top;
    ASSERT_TRUE(top.Create(nullptr, {0, 0, 320, 240}, WS_VISIBLE));
    Edit edit;
    ASSERT_TRUE(edit.Create(&top, {10, 10, 200, 30}, WS_CHILD | WS_VISIBLE | WS_TABSTOP));
    ASSERT_TRUE(edit.SetFocus());
    desktop_->PumpMessages();
    // A printable key comes as a key and as its text: the character is typed once.
    // Backspace has no text and becomes its character from the key.
    Feed({key_event(true, SDLK_a, false), text_event("a"), key_event(false, SDLK_a, false)});
    Feed({text_event("\xC3\xA9\xE2\x82\xAC")}); // é€
    Feed({key_event(true, SDLK_BACKSPACE, false), key_event(false, SDLK_BACKSPACE, false)});
    Feed({text_event("\xF0\x9F\x98\x80")}); // a character beyond 16 bits
    EXPECT_EQ(edit.GetWindowText(), "a\xC3\xA9\xF0\x9F\x98\x80");
}

TEST_F(SdlDisplay, SecondPressCloseInTimeAndPlaceIsADoubleClick)
{
    if (!RunsHere())
        return;
    Recorder top;
    ASSERT_TRUE(top.Create(nullptr, {0, 0, 320, 240}, WS_VISIBLE));
    desktop_->PumpMessages();
    constexpr auto ms = SdlBackend::kDoubleClickMs;
    constexpr int d = SdlBackend::kDoubleClickDistance;
    struct Case {
        const char* what;
        std::uint8_t first, second;
        std::uint32_t later;
        int dx, dy;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {"same place at once", SDL_BUTTON_LEFT, SDL_BUTTON_LEFT, 0, 0, 0, WM_LBUTTONDBLCLK},
        {"at the time and distance limits", SDL_BUTTON_LEFT, SDL_BUTTON_LEFT, ms, d, -d, WM_LBUTTONDBLCLK},
        {"right button", SDL_BUTTON_RIGHT, SDL_BUTTON_RIGHT, 100, 1, 1, WM_RBUTTONDBLCLK},
        {"middle button", SDL_BUTTON_MIDDLE, SDL_BUTTON_MIDDLE, 100, 0, 1, WM_MBUTTONDBLCLK},
        {"too late", SDL_BUTTON_LEFT, SDL_BUTTON_LEFT, ms + 1, 0, 0, WM_LBUTTONDOWN},
        {"too far across", SDL_BUTTON_LEFT, SDL_BUTTON_LEFT, 10, d + 1, 0, WM_LBUTTONDOWN},
        {"too far down", SDL_BUTTON_LEFT, SDL_BUTTON_LEFT, 10, 0, -(d + 1), WM_LBUTTONDOWN},
        {"other button", SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, 10, 0, 0, WM_RBUTTONDOWN},
    };
    // Events added with SDL_PeepEvents keep their own time stamps, so the pairs are
    // set apart in time without waiting; each pair starts well after the one before.
    std::uint32_t t = SDL_GetTicks() + 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        top.seen.clear();
        t += 10 * ms;
        const int x = 100, y = 80;
        SDL_Event events[] = {
            button_event(true, c.first, x, y, t),
            button_event(false, c.first, x, y, t + 1),
            button_event(true, c.second, x + c.dx, y + c.dy, t + c.later),
            button_event(false, c.second, x + c.dx, y + c.dy, t + c.later + 1),
        };
        ASSERT_EQ(SDL_PeepEvents(events, 4, SDL_ADDEVENT, 0, 0), 4) << SDL_GetError();
        desktop_->PumpMessages();
        ASSERT_EQ(top.seen.size(), 4u);
        EXPECT_EQ(top.seen[2].msg, c.expected);
        EXPECT_EQ(top.seen[2].lp, MAKELPARAM(x + c.dx, y + c.dy));
    }
    // After a double click the next press starts afresh.
    top.seen.clear();
    t += 10 * ms;
    SDL_Event triple[] = {button_event(true, SDL_BUTTON_LEFT, 50, 50, t), button_event(true, SDL_BUTTON_LEFT, 50, 50, t + 50),
                          button_event(true, SDL_BUTTON_LEFT, 50, 50, t + 100)};
    ASSERT_EQ(SDL_PeepEvents(triple, 3, SDL_ADDEVENT, 0, 0), 3);
    desktop_->PumpMessages();
    ASSERT_EQ(top.seen.size(), 3u);
    EXPECT_EQ(top.seen[0].msg, WM_LBUTTONDOWN);
    EXPECT_EQ(top.seen[1].msg, WM_LBUTTONDBLCLK);
    EXPECT_EQ(top.seen[2].msg, WM_LBUTTONDOWN);
}

TEST_F(SdlDisplay, ClosingTheWindowPostsOneCloseMessage)
{
    if (!RunsHere())
        return;
    Recorder top;
    ASSERT_TRUE(top.Create(nullptr, {0, 0, 320, 240}, WS_VISIBLE));
    desktop_->PumpMessages();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_Event windowClose{};
    windowClose.type = SDL_WINDOWEVENT;
    windowClose.window.event = SDL_WINDOWEVENT_CLOSE;
    windowClose.window.windowID = 1;
    // The close button of the last window brings a window close and then a quit.
    const std::pair<const char*, std::vector<SDL_Event>> cases[] = {
        {"quit", {quit}},
        {"window close", {windowClose}},
        {"window close and quit", {windowClose, quit}},
    };
    for (const auto& [what, events] : cases) {
        SCOPED_TRACE(what);
        top.seen.clear();
        for (SDL_Event e : events)
            ASSERT_EQ(SDL_PushEvent(&e), 1);
        desktop_->PumpMessages();
        ASSERT_EQ(top.seen.size(), 1u);
        EXPECT_EQ(top.seen[0].msg, WM_CLOSE);
        EXPECT_TRUE(top.IsCreated());
    }
}
