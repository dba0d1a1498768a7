#include "ui/widgets/TextDraw.h"

#include <algorithm>

#include "ui/text/TextExtent.h"
#include "ui/widgets/GuiResources.h"

void DrawTextAt(plat::Dc& dc, const std::string& text, int x, int y, int vAlign, int hAlign) {
    const plat::Size s = utils::GetTextExtentDc(dc, text);
    unsigned format = plat::DT_NOPREFIX;
    int left = x;
    if (hAlign == 1) {
        left = x - s.cx / 2;
        format |= plat::DT_CENTER;
    } else if (hAlign == 2) {
        left = x - s.cx;
        format |= plat::DT_RIGHT;
    }
    int top = y;
    if (vAlign == 1)
        top = y - s.cy / 2;
    else if (vAlign == 2)
        top = y - s.cy;
    dc.DrawText(text, plat::MakeRect(left, top, s.cx, s.cy), format);
}

// no program calls this: no window draws its text through it
void DrawTextInRect(plat::Dc& dc, const std::string& text, const plat::Rect& r, int flags) {
    unsigned format = plat::DT_WORDBREAK | plat::DT_NOPREFIX;
    if (flags & 1)
        format |= plat::DT_CENTER;
    else if (flags & 2)
        format |= plat::DT_RIGHT;
    plat::Rect box = r;
    if (flags & (4 | 8)) {
        plat::Rect measure{0, 0, r.Width(), 0};
        const int textHeight = dc.DrawText(text, measure, format | plat::DT_CALCRECT);
        const int shift = (flags & 4) ? r.Height() / 2 - textHeight / 2 : r.Height() - textHeight / 2;
        box = box.Offset(0, shift);
    }
    dc.DrawText(text, box, format);
}

namespace {

void draw_shrunk(plat::Dc& dc, const std::string& text, const plat::Rect& r, const plat::Font& start, int maxIndex,
                 unsigned format) {
    const FontRange& range = GuiResources::Global().fontRange;
    const plat::Font old = dc.GetFont();
    dc.SetBkMode(plat::BkMode::Transparent);
    dc.SelectFont(start);
    const plat::Size s = utils::GetTextExtentDc(dc, text);
    if (s.cx > r.Width() || s.cy > r.Height())
        dc.SelectFont(range.Get(std::max(0, range.FindFitIndexRaw(dc, r.Width(), r.Height(), text, maxIndex))));
    dc.DrawText(text, r, format | plat::DT_SINGLELINE | plat::DT_NOPREFIX);
    dc.SelectFont(old);
}

} // namespace

// no program calls this: no window draws its text through it
void DrawTextShrink(plat::Dc& dc, const std::string& text, const plat::Rect& r, const plat::Font& font,
                    unsigned format) {
    draw_shrunk(dc, text, r, font, FontRange::kCount - 1, format);
}

void DrawTextShrinkIndex(plat::Dc& dc, const std::string& text, const plat::Rect& r, int fontIndex,
                         unsigned format) {
    const int i = std::clamp(fontIndex, 0, FontRange::kCount - 1);
    draw_shrunk(dc, text, r, GuiResources::Global().fontRange.Get(i), i, format);
}

void FitFontIndex(plat::Dc& dc, const FontRange& range, int* index, std::string* text, int cx, int cy, bool wrap) {
    const plat::Font old = dc.GetFont();
    if (!wrap) {
        *index = range.FindFitIndexRaw(dc, cx, cy, *text, *index);
        dc.SelectFont(old);
        return;
    }
    const std::string original = *text;
    while (true) {
        dc.SelectFont(range.Get(*index));
        std::string wrapped = original;
        plat::Size s;
        utils::WrapText(&s, dc, wrapped, cx, false);
        *text = wrapped;
        if (s.cx <= cx && s.cy <= cy) break;
        if (--*index < 1) break;
    }
    dc.SelectFont(old);
}
