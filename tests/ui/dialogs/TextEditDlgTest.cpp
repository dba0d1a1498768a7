#include "ui/dialogs/TextEditDlg.h"

#include <cstdlib>
#include <functional>

#include "core/texts/MessagesSection.h"
#include "platform/gui/Desktop.h"
#include "platform/gui/Image.h"
#include "ui/widgets/GuiResources.h"
#include "ui/widgets/MyStaticDisplay.h"

#include "tests/ui/widgets/WidgetFixture.h"

#include <gtest/gtest.h>

namespace {

// Runs the given input once the dialog is up (the edit field has the focus).
class ScriptedTextDlg : public CTextEditDlg {
public:
    using CTextEditDlg::CTextEditDlg;
    std::function<void(ScriptedTextDlg&)> script;
    // Runs when the key kLater comes, after the input queued before it.
    static constexpr int kLater = 135;
    std::function<void(ScriptedTextDlg&)> later;
    size_t selStart = 99, selEnd = 99;

    bool PreTranslateMessage(plat::Msg& msg) override {
        if (later && msg.message == plat::WM_KEYDOWN && static_cast<int>(msg.wParam) == kLater) {
            later(*this);
            return true;
        }
        return CTextEditDlg::PreTranslateMessage(msg);
    }

protected:
    bool OnInitDialog() override {
        const bool r = CTextEditDlg::OnInitDialog();
        Edit().GetSel(selStart, selEnd);
        if (script) script(*this);
        return r;
    }
};

class TextEditDlgTest : public widgettest::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        MakeDesktop({1024, 768});
        backend->SetAutoAdvance(false);
        PlaceAndLayout(0);
        main.ShowWindow(true);
        utils::SetMainWindow(&main);
    }
    static void Chars(const std::string& s) {
        for (char c : s) plat::Desktop::Current()->InjectChar(static_cast<unsigned char>(c));
    }
    static void Key(int vk) {
        plat::Desktop::Current()->InjectKey(vk, true);
        plat::Desktop::Current()->InjectKey(vk, false);
    }
};

} // namespace

TEST_F(TextEditDlgTest, NumberModeTrimsAndTakesACommaForThePoint) {
    ScriptedTextDlg dlg("Value", "", 20, nullptr, 1);
    dlg.script = [](ScriptedTextDlg&) {
        Chars(" 3,5 ");
        Key(plat::VK_RETURN);
    };
    EXPECT_EQ(dlg.DoModal(), MyDialog::kConfirmed);
    EXPECT_EQ(dlg.GetText(), "3.5");
    EXPECT_DOUBLE_EQ(dlg.GetValue(), 3.5);

    ScriptedTextDlg words("Name", "", 20, nullptr, 0);
    words.script = [](ScriptedTextDlg&) {
        Chars("a,b");
        Key(plat::VK_RETURN);
    };
    EXPECT_EQ(words.DoModal(), MyDialog::kConfirmed);
    EXPECT_EQ(words.GetText(), "a,b");
}

TEST_F(TextEditDlgTest, EscapeKeepsTheTextAndTheInitialCaret) {
    struct Case {
        int caret;
        size_t start, end;
    } cases[] = {{-1, 0, 5}, {0, 0, 0}, {2, 2, 2}, {9, 0, 5}};
    for (const Case& c : cases) {
        ScriptedTextDlg dlg("Name", "hello", 20, nullptr, 0);
        dlg.initialCaret = c.caret;
        dlg.script = [](ScriptedTextDlg&) {
            Chars("x");
            Key(plat::VK_ESCAPE);
        };
        EXPECT_EQ(dlg.DoModal(), MyDialog::kCancelled);
        EXPECT_EQ(dlg.GetText(), "hello");
        EXPECT_EQ(dlg.selStart, c.start) << c.caret;
        EXPECT_EQ(dlg.selEnd, c.end) << c.caret;
    }
}

TEST_F(TextEditDlgTest, ExcludedCharactersAreRefusedFromEverySource) {
    ScriptedTextDlg dlg("Name", "", 49, "./\\|?*<>:\"", 0);
    dlg.script = [](ScriptedTextDlg& d) {
        Chars("a/b.c");
        plat::Desktop::Current()->SetClipboardText("d\\e:f");
        d.Edit().PostMessage(plat::WM_PASTE);
        Key(plat::VK_RETURN);
    };
    EXPECT_EQ(dlg.DoModal(), MyDialog::kConfirmed);
    EXPECT_EQ(dlg.GetText(), "abcdef");
}

// The dialog's line that names the refused characters, null without one.
const MyStaticDisplay* RefusedLine(CTextEditDlg& d) {
    for (plat::Window* child : d.Children())
        if (auto* line = dynamic_cast<MyStaticDisplay*>(child);
            line && line->GetText().rfind(k2200::texts::Messages.InvalidName, 0) == 0)
            return line;
    return nullptr;
}

TEST_F(TextEditDlgTest, ARefusedCharacterIsSaidUnderTheField) {
    // A name: the first refused character opens the line in the error colour.
    ScriptedTextDlg dlg("Enter the name.", "", 49, "./\\|?*<>:\"", 0);
    int before = 0, after = 0, inked = 0;
    bool shownBefore = true, shownAfter = false;
    std::string said;
    dlg.script = [&](ScriptedTextDlg& d) {
        before = d.GetWindowRect().Height();
        const MyStaticDisplay* line = RefusedLine(d);
        shownBefore = line && line->IsWindowVisible();
        Chars("Sound/01");
        Key(ScriptedTextDlg::kLater);
    };
    dlg.later = [&](ScriptedTextDlg& d) {
        const MyStaticDisplay* line = RefusedLine(d);
        // The dialog ends whatever it shows.
        Key(plat::VK_RETURN);
        if (!line) return;
        after = d.GetWindowRect().Height();
        shownAfter = line->IsWindowVisible();
        said = line->GetText();
        plat::Desktop& desktop = *plat::Desktop::Current();
        desktop.Compose();
        const plat::Bitmap& frame = desktop.ScreenFrame();
        const plat::Rect r = line->ClientToScreen(line->GetClientRect());
        const plat::Color red = GuiResources::Global().colTextError;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) inked += (frame.GetPixel(x, y) & 0xFFFFFF) == (red & 0xFFFFFF);
        if (const char* keep = std::getenv("K2200_PROBE_DIR"))
            plat::save_png(frame, std::string(keep) + "/text_entry_refused.png");
    };
    EXPECT_EQ(dlg.DoModal(), MyDialog::kConfirmed);
    EXPECT_EQ(dlg.GetText(), "Sound01");
    EXPECT_FALSE(shownBefore) << "nothing said before a refusal";
    EXPECT_TRUE(shownAfter);
    EXPECT_EQ(said, k2200::texts::Messages.InvalidName + " . / \\ | ? * < > : \"");
    EXPECT_GT(after, before) << "the dialog makes room for the line";
    EXPECT_GT(inked, 20) << "the line in the error colour";

    // A number entry and an entry without refused characters say nothing.
    for (const char* excluded : {"/", static_cast<const char*>(nullptr)}) {
        ScriptedTextDlg quiet("Value", "", 20, excluded, excluded ? 1 : 0);
        quiet.script = [&](ScriptedTextDlg& d) {
            EXPECT_EQ(RefusedLine(d), nullptr);
            Chars("1/2");
            Key(plat::VK_RETURN);
        };
        EXPECT_EQ(quiet.DoModal(), MyDialog::kConfirmed);
        EXPECT_EQ(quiet.GetText(), excluded ? "12" : "1/2");
    }
}

TEST_F(TextEditDlgTest, AWideTitleWidensTheDialog) {
    const plat::Rect area = ScreenMetrics::Global().workArea;
    int narrow = 0, wide = 0;
    ScriptedTextDlg a("T", "", 10, nullptr, 0);
    a.script = [&](ScriptedTextDlg& d) {
        narrow = d.GetWindowRect().Width();
        Key(plat::VK_ESCAPE);
    };
    a.DoModal();
    EXPECT_EQ(narrow, area.Width() * 3 / 4 + 16);
    ScriptedTextDlg b(std::string(200, 'W'), "", 10, nullptr, 0);
    b.script = [&](ScriptedTextDlg& d) {
        wide = d.GetWindowRect().Width();
        Key(plat::VK_ESCAPE);
    };
    b.DoModal();
    EXPECT_GT(wide, narrow);
    EXPECT_LE(wide, area.Width() - 40 + 16);
}
