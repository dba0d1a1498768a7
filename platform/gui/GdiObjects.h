#pragma once
// Pens, brushes and fonts: plain values that a device context takes.
#include "platform/gui/Geometry.h"

#include <string>

namespace plat {

enum class PenStyle { Solid, Dot, Null, InsideFrame };

struct Pen {
    PenStyle style = PenStyle::Solid;
    int width = 1;
    Color color = RGB(0, 0, 0);
};

enum class BrushStyle { Solid, Hollow };

struct Brush {
    BrushStyle style = BrushStyle::Solid;
    Color color = RGB(255, 255, 255);
};

inline Pen SolidPen(Color c, int width = 1) { return {PenStyle::Solid, width, c}; }
inline Pen NullPen() { return {PenStyle::Null, 0, 0}; }
inline Brush SolidBrush(Color c) { return {BrushStyle::Solid, c}; }
inline Brush HollowBrush() { return {BrushStyle::Hollow, 0}; }

// Weights as the usual 100..900 scale.
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;

struct Font {
    std::string face = "Arial";
    // Character (em) height in pixels at 96 dpi.
    int pixelHeight = 16;
    int weight = FW_NORMAL;
    bool italic = false;
    bool underline = false;
    // Text direction in tenths of a degree, counter-clockwise.
    int escapement = 0;

    // Size in tenths of a point, as point-size font dialogs give it.
    static Font FromPointTenths(int tenths, const std::string& face, int weight = FW_NORMAL);
    static Font FromPoints(double points, const std::string& face, int weight = FW_NORMAL);
    // A character height in pixels; a negative value means the same (sign kept for callers
    // that pass the stored logical height).
    static Font FromPixels(int height, const std::string& face, int weight = FW_NORMAL);
};

// The font a window draws its text in unless it is given another (a screen
// context's default font): 10-point Arial.
Font DefaultWindowFont();

// The installed family that stands for a face name, with a general fallback.
std::string resolve_font_family(const std::string& face);

} // namespace plat
