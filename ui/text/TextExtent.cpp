#include "ui/text/TextExtent.h"

#include "platform/gui/Bitmap.h"

namespace utils {

plat::Size GetTextExtentFont(const plat::Font& font, const std::string& text) {
    // Text is laid out at a fixed resolution, so any small surface measures as the screen does.
    thread_local plat::Bitmap surface(1, 1);
    plat::Dc dc(surface);
    dc.SelectFont(font);
    return dc.GetTextExtent(text);
}

plat::Size GetTextExtentFont(FontSlot font, const std::string& text) {
    return GetTextExtentFont(font ? *font : plat::Font{}, text);
}

plat::Size GetTextExtentDc(plat::Dc& dc, const std::string& text) {
    plat::Rect r;
    dc.DrawText(text, r, plat::DT_CALCRECT | plat::DT_NOPREFIX);
    return {r.Width(), r.Height()};
}

int GetDcFontHeight(plat::Dc& dc) { return dc.GetTextMetrics().height; }

} // namespace utils
