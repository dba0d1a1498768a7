// Opens a real SDL window. It runs only through the "gui"-labelled CTest entry, which
// sets K2200_GUI_DISPLAY_TEST; without a display it starts itself again under xvfb-run.
#include "platform/gui/Desktop.h"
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

} // namespace

TEST(SdlDisplay, OpensAWindowAndTakesAScreenshot)
{
    if (!std::getenv("K2200_GUI_DISPLAY_TEST"))
        GTEST_SKIP() << "runs through the gui-labelled test entry";
    if (!std::getenv("DISPLAY")) {
        if (!on_path("xvfb-run"))
            GTEST_SKIP() << "no display and no xvfb-run";
        char self[4096];
        const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        ASSERT_GT(n, 0);
        self[n] = '\0';
        std::vector<std::string> args = {"xvfb-run", "-a", "-s", "-screen 0 1024x768x24", self,
                                         "--gtest_filter=SdlDisplay.OpensAWindowAndTakesAScreenshot"};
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
        return;
    }
    auto backend = std::make_unique<SdlBackend>(Size{320, 240}, "k2200 test");
    if (!backend->IsOpen())
        GTEST_SKIP() << "no usable display: " << backend->Error();
    SdlBackend* sdl = backend.get();
    Desktop desktop(std::move(backend));
    Painted top;
    ASSERT_TRUE(top.Create(nullptr, {0, 0, 320, 240}, WS_VISIBLE));
    desktop.PumpMessages();
    const Bitmap shot = sdl->Screenshot();
    EXPECT_EQ(shot.GetPixel(100, 100), RGB(20, 120, 220));
    EXPECT_EQ(shot.GetPixel(15, 15), RGB(250, 200, 0));
    testsupport::TempDir dir;
    EXPECT_EQ(save_png(shot, dir.File("screen.png")), k2200::RC_OK);
    // Closing the window arrives as a close message to the top-level.
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    desktop.PumpMessages();
    EXPECT_FALSE(top.IsCreated());
}
