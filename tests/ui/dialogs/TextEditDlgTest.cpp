#include "ui/dialogs/TextEditDlg.h"

#include <functional>

#include "tests/ui/widgets/WidgetFixture.h"

#include <gtest/gtest.h>

namespace {

// Runs the given input once the dialog is up (the edit field has the focus).
class ScriptedTextDlg : public CTextEditDlg {
public:
    using CTextEditDlg::CTextEditDlg;
    std::function<void(ScriptedTextDlg&)> script;
    size_t selStart = 99, selEnd = 99;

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
