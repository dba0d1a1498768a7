#pragma once
// The text entry control: single or multi-line, aligned, with a length limit, a
// selection and a caret; tells its parent about changes (WM_COMMAND: EN_UPDATE
// before the changed text is shown, then EN_CHANGE). The caret stays in view:
// the text scrolls sideways, and a multi-line edit scrolls by lines (with a
// scroll bar under WS_VSCROLL). Cut, copy and paste go through the desktop's
// clipboard; a character filter keeps chosen characters out from every source.
#include "platform/gui/Window.h"

#include <functional>
#include <memory>
#include <string>

namespace plat {

class ScrollBar;

class Edit : public Window {
public:
    Edit();
    ~Edit() override;

    const char* ClassName() const override { return "Edit"; }

    void SetFont(const Font& font);
    Font GetFont() const override { return font_; }
    // 0 means no limit; positions count characters, not bytes.
    void SetLimitText(size_t limit) { limit_ = limit; }
    size_t GetLimitText() const { return limit_; }
    void SetSel(size_t start, size_t end);
    void GetSel(size_t& start, size_t& end) const;
    size_t GetCaret() const { return caret_; }
    void ReplaceSel(const std::string& text);
    // Colours without the focus; with the focus too unless SetFocusColors was called.
    void SetColors(Color text, Color background);
    void SetFocusColors(Color text, Color background);
    size_t Length() const { return buffer_.size(); }

    // Characters for which the filter says true are never inserted (typed,
    // pasted or replaced); the text set as a whole is the caller's.
    void SetCharFilter(std::function<bool(char32_t)> refuse) { refuse_ = std::move(refuse); }

    // Clipboard operations (also WM_CUT, WM_COPY, WM_PASTE and their keys).
    void Cut();
    void Copy();
    void Paste();

    // Brings the caret into view (also EM_SCROLLCARET).
    void ScrollCaret();
    // Pixels the text is scrolled to the left, and the first line shown.
    int GetScrollX() const { return scrollX_; }
    size_t GetFirstVisibleLine() const { return firstLine_; }
    size_t GetLineCount() const;
    // The caret's place in client coordinates (its top).
    Point GetCaretPoint();
    // The text's area: the client area less the scroll bar (WS_VSCROLL on a
    // multi-line edit).
    Rect TextArea() const;
    ScrollBar* GetScrollBar() const { return vbar_.get(); }

    LResult WindowProc(std::uint32_t msg, WParam wp, LParam lp) override;

protected:
    void OnPaint(Dc& dc) override;
    void OnKeyDown(int vk, LParam data) override;
    void OnChar(std::uint32_t ch, LParam data) override;
    void OnMouse(std::uint32_t msg, Point client, WParam keys) override;
    void OnSetFocus(Handle previous) override;
    void OnKillFocus(Handle next) override;
    void OnSize(int cx, int cy) override;
    void OnMouseWheel(int delta, Point screen, WParam keys) override;

private:
    bool Multiline() const { return (GetStyle() & ES_MULTILINE) != 0; }
    void Insert(const std::u32string& text);
    void EraseSelection();
    void Changed();
    void Notify(std::uint32_t code);
    void MoveCaret(size_t pos, bool extend);
    size_t LineStart(size_t pos) const;
    size_t LineEnd(size_t pos) const;
    std::string Utf8(size_t from, size_t to) const;
    int TextX(size_t lineStart, size_t pos);
    size_t PosFromPoint(Point p);
    int LineHeight() const;
    size_t LineIndexOf(size_t pos) const;
    size_t StartOfLine(size_t line) const;
    size_t VisibleLines() const;
    // Where a line starts on screen: by alignment while everything fits, else scrolled.
    int LineX0(int lineWidth) const;
    int Extent(size_t from, size_t to) const;
    void UpdateScrollBar();
    void ScrollLines(long lines);

    std::u32string buffer_;
    size_t caret_ = 0;
    size_t anchor_ = 0;
    size_t limit_ = 0;
    bool syncing_ = false;
    Font font_ = Font::FromPointTenths(100, "Arial");
    Color textColor_ = RGB(0, 0, 0);
    Color background_ = RGB(255, 255, 255);
    bool focusColors_ = false;
    Color focusTextColor_ = RGB(0, 0, 0);
    Color focusBackground_ = RGB(255, 255, 255);
    std::function<bool(char32_t)> refuse_;
    int scrollX_ = 0;
    size_t firstLine_ = 0;
    std::unique_ptr<ScrollBar> vbar_;
    bool wantBar_ = false;
};

} // namespace plat
