#include "ui/utils/MainWindowPoster.h"

#include <gtest/gtest.h>

#include <thread>

#include "system/utils/MainWindowPost.h"
#include "tests/platform_gui/window/GuiFixture.h"

namespace {

class MainWindowPoster : public guitest::GuiTest {
protected:
    void TearDown() override { ui::RemoveMainWindowPoster(); }
};

TEST_F(MainWindowPoster, AWorkerThreadsMessageArrivesInTheMainWindow) {
    guitest::Probe main;
    ASSERT_TRUE(main.Create(nullptr, {0, 0, 100, 100}, plat::WS_VISIBLE));
    desktop->PumpMessages();
    main.received.clear();
    ui::InstallMainWindowPoster(main.GetHandle());
    bool posted = false;
    std::thread worker([&] { posted = utils::PostToMainWindow(utils::kMsgMeasStopped, 0, 1); });
    worker.join();
    EXPECT_TRUE(posted);
    desktop->PumpMessages();
    EXPECT_EQ(guitest::count(main.received, utils::kMsgMeasStopped), 1);
    ui::RemoveMainWindowPoster();
    EXPECT_FALSE(utils::PostToMainWindow(utils::kMsgMeasStopped, 0, 1));
}

} // namespace
