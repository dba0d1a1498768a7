/*
 * Measures text and breaks or shortens it to a width. The font-based functions select their font
 * into a device context over a tiny per-thread bitmap. GetTextExtentDc is the measure behind
 * wrapping, truncating and path shortening, so these agree with what DrawText lays out;
 * CompactPathWhile alone leaves the measuring to its caller. The editing functions convert UTF-8
 * to UTF-32, change whole code points and convert back, so no character is split.
 */
#include "ui/text/TextExtent.h"

#include <algorithm>

#include "platform/Encoding.h"
#include "platform/gui/Bitmap.h"

namespace utils {

namespace {

// Text is laid out at a fixed resolution, so any small surface measures as the screen does.
plat::Bitmap& measuring_surface() {
    // One bitmap per thread, made at the first use, so threads that measure at the same time do
    // not share a surface.
    thread_local plat::Bitmap surface(1, 1);
    return surface;
}

bool is_break_char(char32_t c) { return c == U' ' || c == U'_' || c == U'\n'; }

int width_of(plat::Dc& dc, const std::u32string& text, size_t from, size_t to) {
    return GetTextExtentDc(dc, plat::utf32_to_utf8(std::u32string_view(text).substr(from, to - from))).cx;
}

void report_size(plat::Size* out, plat::Dc& dc, const std::string& text, int maxWidth, bool clamp) {
    if (!out) return;
    *out = GetTextExtentDc(dc, text);
    if (clamp && out->cx >= maxWidth) out->cx = maxWidth;
}

} // namespace

plat::Size GetTextExtentFont(const plat::Font& font, const std::string& text) {
    plat::Dc dc(measuring_surface());
    dc.SelectFont(font);
    return dc.GetTextExtent(text);
}

plat::Size GetTextExtentFont(FontSlot font, const std::string& text) {
    return GetTextExtentFont(font ? *font : plat::Font{}, text);
}

plat::Size GetTextExtentDc(plat::Dc& dc, const std::string& text) {
    plat::Rect r;
    // With DT_CALCRECT the call sizes the rectangle and draws nothing; DT_NOPREFIX keeps an
    // ampersand an ordinary character with a width of its own.
    dc.DrawText(text, r, plat::DT_CALCRECT | plat::DT_NOPREFIX);
    return {r.Width(), r.Height()};
}

plat::Size GetTextExtentBlock(const plat::Font& font, const std::string& text) {
    plat::Dc dc(measuring_surface());
    dc.SelectFont(font);
    return GetTextExtentDc(dc, text);
}

int GetDcFontHeight(plat::Dc& dc) { return dc.GetTextMetrics().height; }

int GetFontHeight(const plat::Font& font) {
    plat::Dc dc(measuring_surface());
    dc.SelectFont(font);
    return dc.GetTextMetrics().height;
}

bool TextFits(const plat::Font& font, const std::string& text, plat::Size box) {
    const plat::Size s = GetTextExtentBlock(font, text);
    return s.cx <= box.cx && s.cy <= box.cy;
}

// no program calls this: no window measures the widest of several texts through it
int MaxTextWidth(plat::Dc& dc, const std::vector<std::string>& texts) {
    int widest = 0;
    for (const std::string& t : texts) widest = std::max(widest, GetTextExtentDc(dc, t).cx);
    return widest;
}

void WrapText(plat::Size* out, plat::Dc& dc, std::string& text, int maxWidth, bool clamp) {
    if (GetTextExtentDc(dc, text).cx < maxWidth) {
        report_size(out, dc, text, maxWidth, clamp);
        return;
    }
    std::u32string t = plat::utf8_to_utf32(text);
    // lineStart is the first character of the current line, candidate the last break character up
    // to which that line fits, or -1. With characters 10 wide and maxWidth 50, "aa bb cc" records
    // the blanks at 2 and 5, and the check after the loop turns the one at 5 into a line feed,
    // giving "aa bb" and "cc".
    size_t lineStart = 0;
    std::ptrdiff_t candidate = -1;
    for (size_t i = 0; i < t.size(); ++i) {
        if (!is_break_char(t[i])) continue;
        const bool feed = t[i] == U'\n';
        if (width_of(dc, t, lineStart, i) <= maxWidth) {
            if (feed) {
                lineStart = i + 1;
                candidate = -1;
            } else {
                candidate = static_cast<std::ptrdiff_t>(i);
            }
            continue;
        }
        if (candidate >= 0) {
            // The break overwrites the blank or underscore, so the text keeps its length and i
            // stays valid.
            t[static_cast<size_t>(candidate)] = U'\n';
            lineStart = static_cast<size_t>(candidate) + 1;
            // The paragraph flows on past a line feed that now sits inside a line.
            if (feed) t[i] = U' ';
            if (width_of(dc, t, lineStart, i) <= maxWidth) {
                candidate = static_cast<std::ptrdiff_t>(i);
                continue;
            }
        }
        // One word wider than the line: it keeps a line of its own.
        t[i] = U'\n';
        lineStart = i + 1;
        candidate = -1;
    }
    // The loop measures only at break characters, so the last word, which has none behind it, is
    // checked here.
    if (candidate >= 0 && width_of(dc, t, lineStart, t.size()) > maxWidth) t[static_cast<size_t>(candidate)] = U'\n';
    text = plat::utf32_to_utf8(t);
    report_size(out, dc, text, maxWidth, clamp);
}

void WrapTextFont(plat::Size* out, const plat::Font& font, std::string& text, int maxWidth, bool clamp) {
    plat::Dc dc(measuring_surface());
    dc.SelectFont(font);
    WrapText(out, dc, text, maxWidth, clamp);
}

// no program calls this: the texts wrap at blanks (WrapText)
void WrapTextHard(plat::Size* out, plat::Dc& dc, std::string& text, int maxWidth) {
    if (GetTextExtentDc(dc, text).cx < maxWidth) {
        report_size(out, dc, text, maxWidth, false);
        return;
    }
    std::u32string t = plat::utf8_to_utf32(text);
    size_t lineStart = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] == U'\n') {
            lineStart = i + 1;
            continue;
        }
        if (width_of(dc, t, lineStart, i + 1) <= maxWidth) continue;
        if (t[i] == U' ' || t[i] == U'_') {
            t[i] = U'\n';
            lineStart = i + 1;
            continue;
        }
        // Walks back to the start of the word that holds character i. If the word begins behind
        // lineStart, the blank or underscore before it becomes the break. Otherwise the word fills
        // the line and is split: "abcdef" at 10 per character and maxWidth 30 becomes "abc" and
        // "def".
        size_t j = i;
        while (j > lineStart && t[j - 1] != U' ' && t[j - 1] != U'_') --j;
        if (j > lineStart) {
            t[j - 1] = U'\n';
            lineStart = j;
        } else if (i > lineStart) {
            t.insert(i, 1, U'\n');
            // The insertion moved the overflowing character one place on; the increment follows
            // it, so the new line starts with it.
            lineStart = ++i;
        }
        // A single character wider than the line stays where it is.
    }
    text = plat::utf32_to_utf8(t);
    report_size(out, dc, text, maxWidth, false);
}

void TruncateWithEllipsis(plat::Dc& dc, std::string& text, int maxWidth) {
    if (GetTextExtentDc(dc, text).cx < maxWidth) return;
    std::u32string t = plat::utf8_to_utf32(text);
    bool cut = false;
    // Four characters are the least that leave one after a cut: ten go to 7, then 4, and at the
    // latest 1.
    while (t.size() >= 4) {
        t.resize(t.size() - 3);
        cut = true;
        if (GetTextExtentDc(dc, plat::utf32_to_utf8(t)).cx < maxWidth) break;
    }
    if (cut) text = plat::utf32_to_utf8(t) + "...";
}

void CompactPathWhile(std::string& text, const std::function<bool(const std::string&)>& tooWide, size_t minChars) {
    static const std::u32string kDots = U"...";
    std::u32string t = plat::utf8_to_utf32(text);
    // Each pass replaces one part or shortens the text by three characters net, so the loop ends
    // even if tooWide stays true. "/home/user/file" becomes ".../user/file", then ".../.../file";
    // after that the end is cut, which gives ".../.....".
    while (tooWide(plat::utf32_to_utf8(t))) {
        // The first separator is looked for from the second character on.
        size_t start = 0;
        size_t sep = t.size() > 1 ? t.find(U'/', 1) : std::u32string::npos;
        bool replaced = false;
        while (sep != std::u32string::npos) {
            if (t.compare(start, sep - start, kDots) != 0) {
                t.replace(start, sep - start, kDots);
                replaced = true;
                break;
            }
            start = sep + 1;
            sep = t.find(U'/', start);
        }
        if (replaced) continue;
        if (t.size() < minChars) break;
        // Relies on minChars being at least 6, as CompactPathText passes it; with a shorter text
        // the subtraction would wrap around.
        t.resize(t.size() - 6);
        t += kDots;
    }
    text = plat::utf32_to_utf8(t);
}

void CompactPathText(std::string& out, const std::string& text, int maxWidth, plat::Dc& dc) {
    out = text;
    if (maxWidth < 10 || text.empty()) return;
    CompactPathWhile(out, [&](const std::string& t) { return GetTextExtentDc(dc, t).cx > maxWidth; }, 6);
}

// no program calls this: the paths are shortened on a device context (CompactPathText)
void CompactPathTextFont(std::string& out, const std::string& text, int maxWidth, const plat::Font& font) {
    plat::Dc dc(measuring_surface());
    dc.SelectFont(font);
    CompactPathText(out, text, maxWidth, dc);
}

} // namespace utils
