/*
 * Turns the font sizes callers have into a pixel height at 96 dpi, and face names into a family
 * list. Both point-based makers share one conversion, and heights made here are at least 1.
 */
#include "platform/gui/GdiObjects.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace plat {

Font Font::FromPointTenths(int tenths, const std::string& face, int weight)
{
    Font f;
    f.face = face;
    // An inch is 720 tenths of a point and 96 pixels: 100 tenths give 13.33, so 13.
    f.pixelHeight = std::max(1, static_cast<int>(std::lround(tenths * 96.0 / 720.0)));
    f.weight = weight;
    return f;
}

Font Font::FromPoints(double points, const std::string& face, int weight)
{
    // Rounds twice, first to tenths and then to pixels: 10.5 points become 105 tenths, then 14
    // pixels.
    return FromPointTenths(static_cast<int>(std::lround(points * 10.0)), face, weight);
}

Font Font::FromPixels(int height, const std::string& face, int weight)
{
    Font f;
    f.face = face;
    f.pixelHeight = std::max(1, std::abs(height));
    f.weight = weight;
    return f;
}

Font DefaultWindowFont() { return Font::FromPointTenths(100, "Arial"); }

std::string resolve_font_family(const std::string& face)
{
    std::string key;
    for (char c : face)
        key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    struct Alias {
        const char* face;
        const char* family;
    };
    // Metric-compatible families stand for the faces the screens were laid out with.
    static const Alias aliases[] = {
        {"arial", "Liberation Sans"},
        {"calibri", "Carlito"},
        {"roboto condensed", "Roboto Condensed,Roboto"},
        {"roboto", "Roboto"},
        {"times new roman", "Liberation Serif"},
        {"courier new", "Liberation Mono"},
    };
    std::string family = face.empty() ? std::string("Liberation Sans") : face;
    // The whole lower-cased name must match, so "ARIAL" is replaced while "Arial Black" passes
    // through as given.
    for (const Alias& a : aliases)
        if (key == a.face)
            family = a.family;
    return family + ",DejaVu Sans";
}

} // namespace plat
