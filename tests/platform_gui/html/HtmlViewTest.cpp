// The local-file HTML view: a page with a picture and links laid out and drawn
// headless, addresses outside the folder refused, keys scrolling the page and
// walking the history.
#include "../window/GuiFixture.h"

#include "platform/gui/HtmlView.h"
#include "platform/gui/Image.h"

#include <filesystem>
#include <fstream>

using namespace plat;
using namespace guitest;

namespace {

void WriteText(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

class HtmlScene : public GuiTest {
protected:
    HtmlScene() {
        help = std::filesystem::weakly_canonical(dir.Path()) / "help";
        Bitmap red(40, 30);
        red.Fill(RGB(255, 0, 0));
        std::filesystem::create_directories(help / "ENG");
        EXPECT_EQ(save_png(red, (help / "ENG" / "red.png").string()), k2200::RC_OK);
        std::string tall;
        for (int i = 0; i < 60; ++i) tall += "<p>line " + std::to_string(i) + "</p>";
        WriteText((help / "ENG" / "help.htm").string(),
                  "<html><head><title>Help</title></head><body style=\"background:#ffffff\">"
                  "<h1>Contents</h1><img src=\"red.png\" width=\"40\" height=\"30\">"
                  "<p><a href=\"second.htm\">Second</a> <a href=\"http://example.com/x\">Out</a> "
                  "<a href=\"../../outside.htm\">Up</a></p>" +
                      tall + "</body></html>");
        WriteText((help / "ENG" / "second.htm").string(), "<html><body><p>Second page</p></body></html>");
        WriteText((dir.Path() / "outside.htm").string(), "<html><body>outside</body></html>");
        host.Create(nullptr, {0, 0, 320, 240}, WS_VISIBLE);
        view.Create(&host, {0, 0, 320, 240}, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0xE900);
        view.SetRoot(help.string());
        view.SetFocus();
    }
    void Key(int vk) {
        desktop->InjectKey(vk, true);
        desktop->InjectKey(vk, false);
        desktop->PumpMessages();
    }
    const Bitmap& Frame() {
        desktop->PumpMessages();
        desktop->Compose();
        return backend->Frame();
    }

    testsupport::TempDir dir;
    std::filesystem::path help;
    Probe host;
    HtmlView view;
};

TEST_F(HtmlScene, PageWithPictureIsLaidOutAndDrawn) {
    std::vector<std::string> completed;
    view.onNavigateComplete = [&](const std::string& url) { completed.push_back(url); };
    ASSERT_TRUE(view.Navigate((help / "ENG" / "help.htm").string()));
    EXPECT_EQ(view.Title(), "Help");
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_GT(view.DocumentHeight(), 240) << "sixty paragraphs are taller than the view";
    const Bitmap& frame = Frame();
    backend->SaveSnapshot((dir.Path() / "help.png").string());
    if (const char* keep = std::getenv("K2200_RIG_SNAPSHOTS")) backend->SaveSnapshot(std::string(keep) + "/html_view.png");
    // The picture sits below the heading, at the body's left margin.
    int red = 0, dark = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            const Color c = frame.GetPixel(x, y);
            if (c == RGB(255, 0, 0)) ++red;
            if (GetRValue(c) < 80 && GetGValue(c) < 80 && GetBValue(c) < 80) ++dark;
        }
    EXPECT_EQ(red, 40 * 30) << "the local picture is drawn whole at its size";
    EXPECT_GT(dark, 200) << "the heading and paragraphs are drawn as dark text";
    EXPECT_EQ(frame.GetPixel(315, 235), RGB(255, 255, 255)) << "white page background";
}

TEST_F(HtmlScene, AddressesOutsideTheFolderAreRefusedBeforeNavigation) {
    const std::string page = (help / "ENG" / "help.htm").string();
    ASSERT_TRUE(view.Navigate(page));
    std::vector<std::string> asked;
    view.onBeforeNavigate = [&](const std::string& url) {
        asked.push_back(url);
        return false;
    };
    std::filesystem::create_symlink(dir.Path() / "outside.htm", help / "ENG" / "link.htm");
    const std::string refused[] = {"http://example.com/x", "https://example.com/", "javascript:alert(1)",
                                   "//host/share/page.htm", "../../outside.htm", "file:///etc/passwd",
                                   "link.htm", (dir.Path() / "outside.htm").string(), "mailto:someone@example.com"};
    for (const std::string& url : refused) {
        SCOPED_TRACE(url);
        EXPECT_EQ(view.ResolveLocal(url), "");
        EXPECT_FALSE(view.Navigate(url));
    }
    EXPECT_TRUE(asked.empty()) << "refused addresses never reach navigation";
    EXPECT_EQ(view.LocationUrl(), page);
    // Relative, "file:" and escaped forms inside the folder are fine.
    EXPECT_EQ(view.ResolveLocal("second.htm"), (help / "ENG" / "second.htm").string());
    EXPECT_EQ(view.ResolveLocal("file://" + (help / "ENG" / "second.htm").string()),
              (help / "ENG" / "second.htm").string());
    EXPECT_EQ(view.ResolveLocal("sec%6Fnd.htm#top"), (help / "ENG" / "second.htm").string());
}

TEST_F(HtmlScene, ClickedOutsideLinkIsCancelledAndLocalLinkFollowed) {
    ASSERT_TRUE(view.Navigate((help / "ENG" / "help.htm").string()));
    const std::string start = view.LocationUrl();
    // Tab walks the links in page order: Second, Out, Up.
    Key(VK_TAB);
    Key(VK_TAB);
    EXPECT_EQ(view.FocusedLink(), "http://example.com/x");
    Key(VK_RETURN);
    EXPECT_EQ(view.LocationUrl(), start) << "the outside link goes nowhere";
    Key(VK_TAB);
    EXPECT_EQ(view.FocusedLink(), "../../outside.htm");
    Key(VK_RETURN);
    EXPECT_EQ(view.LocationUrl(), start);
    Key(VK_TAB);
    EXPECT_EQ(view.FocusedLink(), "second.htm");
    Key(VK_RETURN);
    EXPECT_EQ(view.LocationUrl(), (help / "ENG" / "second.htm").string());
}

TEST_F(HtmlScene, KeysScrollAndWalkTheHistory) {
    ASSERT_TRUE(view.Navigate((help / "ENG" / "help.htm").string()));
    Key(VK_DOWN);
    EXPECT_EQ(view.ScrollPos(), 20);
    Key(VK_NEXT);
    EXPECT_EQ(view.ScrollPos(), 20 + 220);
    Key(VK_PRIOR);
    Key(VK_UP);
    EXPECT_EQ(view.ScrollPos(), 0);
    Key(VK_END);
    EXPECT_EQ(view.ScrollPos(), view.DocumentHeight() - 240);
    Key(VK_HOME);
    EXPECT_EQ(view.ScrollPos(), 0);
    Key(VK_UP);
    EXPECT_EQ(view.ScrollPos(), 0) << "no scrolling above the top";

    ASSERT_TRUE(view.Navigate("second.htm"));
    EXPECT_TRUE(view.CanGoBack());
    Key(VK_BACK);
    EXPECT_EQ(view.Title(), "Help");
    EXPECT_TRUE(view.CanGoForward());
    EXPECT_TRUE(view.GoForward());
    EXPECT_EQ(view.LocationUrl(), (help / "ENG" / "second.htm").string());
    // A new page after going back drops the pages ahead.
    EXPECT_TRUE(view.GoBack());
    ASSERT_TRUE(view.Navigate("help.htm"));
    EXPECT_FALSE(view.CanGoForward());
}

TEST_F(HtmlScene, WithoutARootNothingOpensAndHtmlTextStillShows) {
    HtmlView bare;
    bare.Create(&host, {0, 0, 100, 100}, WS_CHILD, 1);
    EXPECT_FALSE(bare.Navigate((help / "ENG" / "help.htm").string()));
    bare.SetHtml("<p>Written</p>");
    EXPECT_GT(bare.DocumentHeight(), 0);
    EXPECT_EQ(bare.Source(), "<p>Written</p>");
}

} // namespace
