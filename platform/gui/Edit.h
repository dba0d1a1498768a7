#pragma once
// The text entry control: single or multi-line, aligned, with a length limit, a
// selection and a caret; tells its parent about changes (WM_COMMAND, EN_CHANGE).
#include "platform/gui/Window.h"

#include <string>

namespace plat {

class Edit : public Window {
public:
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
    void SetColors(Color text, Color background);
    size_t Length() const { return buffer_.size(); }

    LResult WindowProc(std::uint32_t msg, WParam wp, LParam lp) override;

protected:
    void OnPaint(Dc& dc) override;
    void OnKeyDown(int vk, LParam data) override;
    void OnChar(std::uint32_t ch, LParam data) override;
    void OnMouse(std::uint32_t msg, Point client, WParam keys) override;
    void OnSetFocus(Handle previous) override;
    void OnKillFocus(Handle next) override;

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

    std::u32string buffer_;
    size_t caret_ = 0;
    size_t anchor_ = 0;
    size_t limit_ = 0;
    bool syncing_ = false;
    Font font_ = Font::FromPointTenths(100, "Arial");
    Color textColor_ = RGB(0, 0, 0);
    Color background_ = RGB(255, 255, 255);
};

} // namespace plat
