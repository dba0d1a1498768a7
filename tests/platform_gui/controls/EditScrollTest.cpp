/*
 * Tests scrolling, notices, the clipboard, character filtering and colours of the edit control.
 * EditPlus builds a focused edit in a parent that records each notice together with the text at
 * that moment. Make has to run first in each test; Key and Chars then inject input and pump, so
 * their effects can be checked as soon as they return.
 */
#include "../window/GuiFixture.h"

#include "platform/gui/Edit.h"
#include "platform/gui/ScrollBar.h"

using namespace plat;
using namespace guitest;

namespace {

// Records the edit notices in the order they come, with the text seen at each.
class NoticeHost : public Probe {
public:
    std::vector<std::pair<std::uint32_t, std::string>> notices;
    Edit* edit = nullptr;
    LResult WindowProc(std::uint32_t msg, WParam wp, LParam lp) override
    {
        // The text is read while the notice is being handled, which shows whether it was already
        // updated by then. Without an edit set, commands are not recorded.
        if (msg == WM_COMMAND && edit)
            notices.emplace_back(HIWORD(wp), edit->GetWindowText());
        return Probe::WindowProc(msg, wp, lp);
    }
};

struct EditPlus : GuiTest {
    NoticeHost host;
    Edit edit;
    void Make(const Rect& r, std::uint32_t style)
    {
        host.Create(nullptr, {0, 0, 300, 200}, WS_VISIBLE);
        host.edit = &edit;
        edit.Create(&host, r, WS_VISIBLE | WS_TABSTOP | style, 3);
        edit.SetFocus();
        desktop->PumpMessages();
    }
    // Modifiers go down before the key and come up after it, so none is left held for the next
    // call.
    void Key(int vk, bool withCtrl = false, bool withShift = false)
    {
        if (withCtrl)
            desktop->InjectKey(VK_CONTROL, true);
        if (withShift)
            desktop->InjectKey(VK_SHIFT, true);
        desktop->InjectKey(vk, true);
        desktop->InjectKey(vk, false);
        if (withShift)
            desktop->InjectKey(VK_SHIFT, false);
        if (withCtrl)
            desktop->InjectKey(VK_CONTROL, false);
        desktop->PumpMessages();
    }
    void Chars(const std::string& s)
    {
        // One character is injected per byte, so this suits ASCII only. The test with an accented
        // letter brings it in through the clipboard.
        for (char c : s)
            desktop->InjectChar(static_cast<unsigned char>(c));
        desktop->PumpMessages();
    }
};

} // namespace

TEST_F(EditPlus, SingleLineScrollsToKeepTheCaretInView)
{
    Make({10, 10, 90, 34}, 0);
    Chars("a long line of text that cannot fit the box");
    // The box is only 80 wide, so typing pushes the start of the text out on the left. The caret
    // point is relative to the visible area and must stay inside it.
    EXPECT_GT(edit.GetScrollX(), 0);
    Point caret = edit.GetCaretPoint();
    EXPECT_GE(caret.x, 0);
    EXPECT_LT(caret.x, edit.TextArea().Width());
    Key(VK_HOME);
    EXPECT_EQ(edit.GetScrollX(), 0);
    EXPECT_EQ(edit.GetCaretPoint().x, 2);
    Key(VK_END);
    caret = edit.GetCaretPoint();
    EXPECT_LT(caret.x, edit.TextArea().Width());
    // Short text again: back to no scroll.
    edit.SetWindowText("ab");
    edit.SetSel(2, 2);
    EXPECT_EQ(edit.GetScrollX(), 0);
}

TEST_F(EditPlus, MultiLineScrollsByLinesWithItsBar)
{
    Make({0, 0, 200, 60}, ES_MULTILINE | WS_VSCROLL);
    ASSERT_NE(edit.GetScrollBar(), nullptr);
    // The bar takes its width out of the text area instead of covering the text.
    EXPECT_EQ(edit.TextArea().Width(), 200 - edit.GetScrollBar()->GetClientRect().Width());
    std::string text;
    for (int i = 0; i < 12; ++i)
        text += "line " + std::to_string(i) + (i < 11 ? "\n" : "");
    edit.SetWindowText(text);
    EXPECT_EQ(edit.GetLineCount(), 12u);
    edit.SetSel(text.size(), text.size());
    const size_t first = edit.GetFirstVisibleLine();
    EXPECT_GT(first, 0u);
    // The bar counts in lines, so its position equals the index of the first visible line.
    EXPECT_EQ(edit.GetScrollBar()->GetScrollPos(), static_cast<int>(first));
    const Point caret = edit.GetCaretPoint();
    EXPECT_LT(caret.y, 60);
    EXPECT_GE(caret.y, 0);
    // The bar's request scrolls the view, not the caret.
    host.notices.clear();
    // Sent as the bar itself would send it, with the bar's handle in the last argument.
    edit.SendMessage(WM_VSCROLL, SB_TOP, static_cast<LParam>(edit.GetScrollBar()->GetHandle()));
    EXPECT_EQ(edit.GetFirstVisibleLine(), 0u);
    EXPECT_EQ(edit.GetCaret(), text.size());
    ASSERT_FALSE(host.notices.empty());
    EXPECT_EQ(host.notices.back().first, EN_VSCROLL);
    // Scrolling to the caret on request.
    edit.SendMessage(EM_SCROLLCARET);
    EXPECT_EQ(edit.GetFirstVisibleLine(), first);
    // Up from the top line of the view moves the view with the caret.
    edit.SetSel(0, 0);
    EXPECT_EQ(edit.GetFirstVisibleLine(), 0u);
}

TEST_F(EditPlus, UpdateComesBeforeChangeWithTheNewText)
{
    Make({10, 10, 150, 34}, 0);
    Chars("x");
    // Only the last two notices are compared, since earlier ones may already be in the list.
    ASSERT_GE(host.notices.size(), 2u);
    const auto n = host.notices.size();
    EXPECT_EQ(host.notices[n - 2], (std::pair<std::uint32_t, std::string>{EN_UPDATE, "x"}));
    EXPECT_EQ(host.notices[n - 1], (std::pair<std::uint32_t, std::string>{EN_CHANGE, "x"}));
}

TEST_F(EditPlus, CutCopyPasteThroughTheDesktopClipboard)
{
    Make({10, 10, 150, 34}, 0);
    Chars("hello world");
    edit.SetSel(0, 5);
    Key('C', true);
    EXPECT_EQ(desktop->GetClipboardText(), "hello");
    // End also drops the selection; otherwise the paste would replace "hello" instead of adding to
    // the end.
    Key(VK_END);
    Key('V', true);
    EXPECT_EQ(edit.GetWindowText(), "hello worldhello");
    // Characters 5 to 10 are " world" with its leading space; the end position is not included.
    edit.SetSel(5, 11);
    Key('X', true);
    EXPECT_EQ(edit.GetWindowText(), "hellohello");
    EXPECT_EQ(desktop->GetClipboardText(), " world");
    // The shift forms and the messages do the same.
    edit.SetSel(0, 0);
    Key(VK_INSERT, false, true);
    EXPECT_EQ(edit.GetWindowText(), " worldhellohello");
    edit.SetSel(0, 6);
    edit.SendMessage(WM_COPY);
    edit.SendMessage(WM_CUT);
    EXPECT_EQ(edit.GetWindowText(), "hellohello");
    // One line takes the first line of a multi-line clipboard; control characters go.
    desktop->SetClipboardText("ab\tc\r\nsecond");
    // All ten characters are selected, so the paste replaces them. The tab is dropped and the text
    // stops at the line break, which leaves "abc".
    edit.SetSel(0, 10);
    edit.SendMessage(WM_PASTE);
    EXPECT_EQ(edit.GetWindowText(), "abc");
    // Read-only: copy works, cut and paste do not.
    edit.ModifyStyle(0, ES_READONLY);
    edit.SetSel(0, 3);
    // Everything is selected, so a cut that worked would leave the edit empty.
    edit.SendMessage(WM_CUT);
    edit.SendMessage(WM_PASTE);
    EXPECT_EQ(edit.GetWindowText(), "abc");
}

TEST_F(EditPlus, MultiLinePasteKeepsLines)
{
    Make({0, 0, 200, 100}, ES_MULTILINE);
    desktop->SetClipboardText("one\r\ntwo\nthree");
    edit.SendMessage(WM_PASTE);
    // CR LF and a lone LF each become one "\n", so the three lines stay three.
    EXPECT_EQ(edit.GetWindowText(), "one\ntwo\nthree");
    EXPECT_EQ(edit.GetLineCount(), 3u);
}

TEST_F(EditPlus, RefusedCharactersStayOutFromEverySource)
{
    Make({10, 10, 150, 34}, 0);
    // The filter returns true for a character to refuse. It sees whole code points, so the two
    // UTF-8 bytes pasted below reach it as the single U+00E9.
    edit.SetCharFilter([](char32_t c) { return c == '/' || c == U'\u00e9'; });
    Chars("a/b");
    EXPECT_EQ(edit.GetWindowText(), "ab");
    desktop->SetClipboardText("c/d\xc3\xa9");
    edit.SendMessage(WM_PASTE);
    EXPECT_EQ(edit.GetWindowText(), "abcd");
    edit.SetSel(0, 1);
    // With its only character refused, the replacement does nothing at all: "a" is neither deleted
    // nor deselected.
    edit.ReplaceSel("/");
    EXPECT_EQ(edit.GetWindowText(), "abcd") << "a refused replacement keeps the selection";
    size_t s, e;
    edit.GetSel(s, e);
    EXPECT_EQ(s, 0u);
    EXPECT_EQ(e, 1u);
}

TEST_F(EditPlus, FocusedAndUnfocusedColours)
{
    Make({10, 10, 150, 34}, 0);
    edit.SetColors(RGB(0, 0, 0), RGB(200, 200, 200));
    edit.SetFocusColors(RGB(255, 255, 255), RGB(0, 0, 160));
    desktop->PumpMessages();
    // This point lies inside the empty edit, near its right end, so it shows the background
    // colour.
    EXPECT_EQ(backend->Frame().GetPixel(140, 12), RGB(0, 0, 160));
    desktop->SetFocus(nullptr);
    desktop->PumpMessages();
    EXPECT_EQ(backend->Frame().GetPixel(140, 12), RGB(200, 200, 200));
}
