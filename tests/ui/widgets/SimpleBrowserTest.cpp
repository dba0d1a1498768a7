// The browser window: its post-data parser, the notifications to its parent
// (and a parent's cancel), text written before the page is ready, and the
// instrument keys turned into the view's keys.
#include "ui/widgets/SimpleBrowser.h"

#include <filesystem>
#include <fstream>

#include "tests/support/TempDir.h"
#include "tests/ui/widgets/WidgetFixture.h"
#include "ui/keys/KeyPanel.h"

#include <gtest/gtest.h>

namespace {

TEST(SimpleBrowserPostData, SplitsDecodesAndStopsOnBadEscapes) {
    struct Case {
        const char* data;
        bool ok;
        std::vector<std::string> names, values;
    };
    const Case cases[] = {
        {"a=1&b=two+words", true, {"a", "b"}, {"1", "two words"}},
        {"name=%41%2b%3d&x=%e2%82%AC", true, {"name", "x"}, {"A+=", "\xE2\x82\xAC"}},
        {"flag&v=", true, {"flag", "v"}, {"", ""}},
        {"a=1&", true, {"a"}, {"1"}},           // an empty last pair is dropped
        {"a=1&&b=2", true, {"a", "", "b"}, {"1", "", "2"}},
        {"k=a=b", true, {"k"}, {"a=b"}},
        {"", true, {}, {}},
        {"a=%4", false, {}, {}},                // cut short
        {"a=%zz&b=1", false, {}, {}},           // not hexadecimal
        {"a=%4&b=1", false, {}, {}},            // an escape does not reach into the next pair
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        std::vector<std::string> names{"stale"}, values;
        EXPECT_EQ(SimpleBrowser::ParsePostData(c.data, names, values), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(values, c.values);
    }
}

// A parent that records the browser's notifications and may cancel navigation.
class Parent : public plat::Window {
public:
    std::vector<std::pair<unsigned, std::string>> seen;
    bool cancel = false;
    plat::LResult WindowProc(std::uint32_t msg, plat::WParam wp, plat::LParam lp) override {
        if (msg == plat::WM_NOTIFY) {
            const auto* n = reinterpret_cast<const SimpleBrowserNotify*>(lp);
            EXPECT_EQ(static_cast<int>(wp), n->idFrom);
            seen.emplace_back(n->code, n->code == SimpleBrowser::kTitleChange ? n->text : n->url);
            return n->code == SimpleBrowser::kBeforeNavigate && cancel ? 1 : 0;
        }
        return plat::Window::WindowProc(msg, wp, lp);
    }
};

class BrowserTest : public widgettest::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        MakeDesktop({640, 480});
        root = std::filesystem::weakly_canonical(dir.Path());
        std::ofstream(root / "a.htm") << "<html><head><title>A</title></head><body><p>A</p></body></html>";
        parent.Create(nullptr, {0, 0, 400, 300}, plat::WS_VISIBLE);
        ASSERT_TRUE(browser.Create(plat::WS_CHILD | plat::WS_VISIBLE, {0, 0, 400, 300}, &parent, 77, root.string()));
    }
    void TearDown() override {
        HardwareKeyMode = false;
        WidgetTest::TearDown();
    }

    testsupport::TempDir dir;
    std::filesystem::path root;
    Parent parent;
    SimpleBrowser browser;
};

TEST_F(BrowserTest, NotifiesTheParentAndObeysItsCancel) {
    ASSERT_EQ(browser.View().GetId(), SimpleBrowser::kViewId);
    EXPECT_TRUE(browser.IsDocumentReady()) << "the empty page is ready at once";
    parent.seen.clear();
    const std::string page = (root / "a.htm").string();
    ASSERT_TRUE(browser.Navigate(page));
    const std::vector<std::pair<unsigned, std::string>> expected = {
        {SimpleBrowser::kBeforeNavigate, page},
        {SimpleBrowser::kTitleChange, "A"},
        {SimpleBrowser::kNavigateComplete, page},
        {SimpleBrowser::kDocumentComplete, page},
    };
    EXPECT_EQ(parent.seen, expected);
    EXPECT_EQ(browser.GetLocationURL(), page);
    EXPECT_EQ(browser.GetLocationName(), "A");

    parent.cancel = true;
    parent.seen.clear();
    EXPECT_FALSE(browser.Navigate(page));
    ASSERT_EQ(parent.seen.size(), 1u) << "cancelled before anything was loaded";
    EXPECT_FALSE(browser.Navigate("http://example.com/")) << "never offered to the parent";
    EXPECT_EQ(parent.seen.size(), 1u);
}

TEST_F(BrowserTest, WrittenTextWaitsForTheDocument) {
    browser.Write("<p>one</p>");
    EXPECT_EQ(browser.View().Source(), "<p>one</p>") << "the empty page is ready";
    browser.Write("<p>two</p>");
    EXPECT_EQ(browser.GetContent(), "<p>one</p><p>two</p>");
    EXPECT_EQ(browser.View().Source(), "<p>one</p><p>two</p>");
    EXPECT_EQ(browser.GetContentSize().cy, browser.View().DocumentHeight() + 50);
    browser.Navigate((root / "a.htm").string());
    EXPECT_EQ(browser.GetContent(), "") << "a navigation clears the written text";
}

TEST_F(BrowserTest, InstrumentKeysBecomeViewKeys) {
    std::ofstream page(root / "long.htm");
    page << "<html><body>";
    for (int i = 0; i < 80; ++i) page << "<p>row " << i << "</p>";
    page << "<a href=\"a.htm\">A</a></body></html>";
    page.close();
    struct Case {
        bool hw;
        int key;
        int scroll; // expected scroll after the key from 100
        bool handled;
    };
    const Case cases[] = {
        {true, plat::VK_F2 + 4, 100 - 280, true},  // F6: page up
        {true, plat::VK_F2 + 5, 100 + 280, true},  // F7: page down
        {false, plat::VK_F2, 100 - 280, true},     // F2: page up
        {false, plat::VK_F2 + 1, 100 + 280, true}, // F3: page down
        {false, plat::VK_DOWN, 120, true},
        {true, plat::VK_F2 + 7, 100, false},       // F9: not a browser key
        {false, plat::VK_BACK, 100, false},        // no history keys without the instrument keys
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hw << " " << c.key);
        HardwareKeyMode = c.hw;
        ASSERT_TRUE(browser.Navigate((root / "long.htm").string()));
        browser.View().ScrollTo(100);
        plat::Msg msg;
        msg.hwnd = browser.View().GetHandle();
        msg.message = plat::WM_KEYDOWN;
        msg.wParam = static_cast<plat::WParam>(c.key);
        EXPECT_EQ(browser.PreTranslateMessage(msg), c.handled);
        EXPECT_EQ(browser.View().ScrollPos(), std::max(0, c.scroll));
    }
    // History on F4 and F5 with the instrument keys.
    HardwareKeyMode = true;
    ASSERT_TRUE(browser.Navigate((root / "a.htm").string()));
    plat::Msg msg;
    msg.message = plat::WM_KEYDOWN;
    msg.wParam = plat::VK_F2 + 2;
    EXPECT_TRUE(browser.PreTranslateMessage(msg));
    EXPECT_EQ(browser.GetLocationURL(), (root / "long.htm").string());
    msg.wParam = plat::VK_F2 + 3;
    EXPECT_TRUE(browser.PreTranslateMessage(msg));
    EXPECT_EQ(browser.GetLocationURL(), (root / "a.htm").string());
    // F3 is Tab: the focus moves to the page's link, Enter follows it.
    ASSERT_TRUE(browser.Navigate((root / "long.htm").string()));
    msg.wParam = plat::VK_F2 + 1;
    EXPECT_TRUE(browser.PreTranslateMessage(msg));
    EXPECT_EQ(browser.View().FocusedLink(), "a.htm");
    msg.wParam = plat::VK_RETURN;
    EXPECT_TRUE(browser.PreTranslateMessage(msg));
    EXPECT_EQ(browser.GetLocationURL(), (root / "a.htm").string());
}

} // namespace
