#pragma once
// A device context: everything the program draws goes through one of these, over a
// bitmap in memory or over a window's part of the screen image.
//
// Aliased shapes work on whole pixels with half-open rectangles (right and bottom
// outside); lines leave out their last pixel. The anti-aliased family (names ending
// in AA) takes fractional coordinates. Text is laid out by Pango at 96 dpi, in one
// Pango context per drawing thread that keeps the layouts of its recent short texts,
// so labels redrawn every frame are shaped once.
#include "platform/gui/Bitmap.h"
#include "platform/gui/GdiObjects.h"
#include "platform/gui/Geometry.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;

namespace plat {

// Text drawing flags.
constexpr unsigned DT_LEFT = 0x0;
constexpr unsigned DT_CENTER = 0x1;
constexpr unsigned DT_RIGHT = 0x2;
constexpr unsigned DT_VCENTER = 0x4;
constexpr unsigned DT_BOTTOM = 0x8;
constexpr unsigned DT_WORDBREAK = 0x10;
constexpr unsigned DT_SINGLELINE = 0x20;
constexpr unsigned DT_NOCLIP = 0x100;
constexpr unsigned DT_CALCRECT = 0x400;
constexpr unsigned DT_NOPREFIX = 0x800;

// Reference point of TextOut.
constexpr unsigned TA_LEFT = 0;
constexpr unsigned TA_TOP = 0;
constexpr unsigned TA_RIGHT = 2;
constexpr unsigned TA_CENTER = 6;
constexpr unsigned TA_BOTTOM = 8;
constexpr unsigned TA_BASELINE = 24;

enum class BkMode { Transparent, Opaque };
// Copy paints the colour; Xor flips the covered pixels by the colour.
enum class DrawMode { Copy, Xor };
// The way Arc and Pie run from their start to their end point on the screen.
enum class ArcDirection { CounterClockwise, Clockwise };

struct TextMetrics {
    int height = 0;
    int ascent = 0;
    int descent = 0;
    int aveCharWidth = 0;
    int maxCharWidth = 0;
};

struct PointF {
    double x = 0;
    double y = 0;
};

struct RectF {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

enum class LineJoin { Round, Miter };

// A pen for the anti-aliased family.
struct AaPen {
    Color color = RGB(0, 0, 0);
    double width = 1.0;
    std::uint8_t alpha = 255;
    bool dotted = false;          // dots and gaps of one pen width
    double dash = 0;              // above 0: dashes and gaps of this many pen widths (instead of dots)
    LineJoin join = LineJoin::Round;
};

// A text part of which is not on the screen: drawn into a rectangle that clips
// it and its ink did not fit, clipped by the context or its target's edge, or
// drawn under a window that lies above it.
// Logical coordinates of the drawing context.
struct TextCut {
    std::string text;
    Rect box;
    Rect ink;
};
// Every cut text drawn from now on goes to the listener (an empty one stops
// it); any thread that draws may call it.
void SetTextCutListener(std::function<void(const TextCut&)> listener);

class Dc {
public:
    // A memory context over a bitmap (which must outlive the context).
    explicit Dc(Bitmap& target);
    // A context whose logical (0,0) is at origin in the target, clipped to clip (target pixels).
    Dc(Bitmap& target, Point origin, const Rect& clip);
    ~Dc();
    Dc(const Dc&) = delete;
    Dc& operator=(const Dc&) = delete;

    Bitmap& Target() const { return *target_; }
    Point Origin() const { return origin_; }

    // Drawing objects and modes.
    void SelectPen(const Pen& pen) { state_.pen = pen; }
    void SelectBrush(const Brush& brush) { state_.brush = brush; }
    void SelectFont(const Font& font) { state_.font = font; }
    const Pen& GetPen() const { return state_.pen; }
    const Brush& GetBrush() const { return state_.brush; }
    const Font& GetFont() const { return state_.font; }
    void SetTextColor(Color c) { state_.textColor = c; }
    void SetBkColor(Color c) { state_.bkColor = c; }
    void SetBkMode(BkMode m) { state_.bkMode = m; }
    void SetTextAlign(unsigned align) { state_.textAlign = align; }
    void SetDrawMode(DrawMode m) { state_.drawMode = m; }
    Color GetTextColor() const { return state_.textColor; }
    unsigned GetTextAlign() const { return state_.textAlign; }
    BkMode GetBkMode() const { return state_.bkMode; }
    DrawMode GetDrawMode() const { return state_.drawMode; }
    void SetArcDirection(ArcDirection d) { state_.arcDirection = d; }
    ArcDirection GetArcDirection() const { return state_.arcDirection; }

    // Saves drawing objects, modes and clip; Restore brings back the last saved one.
    void Save();
    void Restore();

    // Clipping, in logical coordinates; each call narrows the region.
    void IntersectClipRect(const Rect& r);
    void IntersectClipPolygon(const std::vector<Point>& points);
    void ResetClip();
    Rect ClipBox() const;

    // Pixels (logical coordinates; outside the clip SetPixel does nothing).
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);

    // Aliased shapes.
    void FillRect(const Rect& r, Color c);
    void FillRect(const Rect& r, const Brush& b);
    void FrameRect(const Rect& r, Color c, int thickness = 1);
    void Rectangle(const Rect& r);              // outline with the pen, inside with the brush
    void Ellipse(const Rect& box);              // inscribed in box
    void Polygon(const std::vector<Point>& points);
    void Polyline(const std::vector<Point>& points);
    void MoveTo(int x, int y) { pos_ = {x, y}; }
    void LineTo(int x, int y);
    Point CurrentPosition() const { return pos_; }
    // Counter-clockwise along the ellipse in box, from the ray towards start to the ray towards end.
    void Arc(const Rect& box, Point start, Point end);
    // The wedge of the ellipse in box between the rays towards start and end
    // (points anywhere, also far outside the box), outlined with the pen and
    // filled with the brush, in the arc direction.
    void Pie(const Rect& box, Point start, Point end);
    // A vertical two-colour gradient over r (top colour to bottom colour)
    // under the current clip.
    void GradientFillV(const Rect& r, Color top, Color bottom);

    // Anti-aliased shapes.
    void LineAA(double x1, double y1, double x2, double y2, const AaPen& pen);
    void PolylineAA(const std::vector<PointF>& points, const AaPen& pen);
    void EllipseAA(const RectF& box, const AaPen& pen);
    void FillEllipseAA(const RectF& box, Color c, std::uint8_t alpha = 255);
    void RoundFrameAA(const RectF& box, double radius, const AaPen& pen);
    void FillPolygonAA(const std::vector<PointF>& points, Color c, std::uint8_t alpha = 255);
    // The union of the rectangles as one anti-aliased fill (fractional edges ink part of a pixel;
    // a rectangle without a positive width and height adds nothing).
    void FillRectsAA(const std::vector<RectF>& rects, Color c, std::uint8_t alpha = 255);
    // The polyline with a filled arrow head at each end whose length (pixels) is above 0:
    // as wide as long, its tip on the end point; the line itself stops at the head's base.
    void ArrowPolylineAA(std::vector<PointF> points, const AaPen& pen, double startHead, double endHead);

    // Blits; source rectangles in source pixels, destination in logical coordinates.
    void BitBlt(int x, int y, int w, int h, const Bitmap& src, int sx, int sy);
    void BitBlt(int x, int y, int w, int h, const Dc& src, int sx, int sy);
    void StretchBlt(int x, int y, int w, int h, const Bitmap& src, int sx, int sy, int sw, int sh);
    // Copies every source pixel except those of the key colour.
    void TransparentBlt(int x, int y, int w, int h, const Bitmap& src, int sx, int sy, int sw, int sh, Color key);
    // Blends by the source's own alpha, times constantAlpha/255.
    void AlphaBlend(int x, int y, int w, int h, const Bitmap& src, int sx, int sy, int sw, int sh,
                    std::uint8_t constantAlpha = 255);
    // Flipped left to right: the source's last column lands at the left edge. With a key
    // colour its pixels are left out (as TransparentBlt); without one the source blends
    // by its own alpha (as AlphaBlend).
    void MirrorBlt(int x, int y, int w, int h, const Bitmap& src, int sx, int sy, int sw, int sh,
                   std::optional<Color> key = std::nullopt);

    // Text. DrawText returns the height of the text; with DT_CALCRECT it only measures
    // and sets the rectangle's right and bottom.
    int DrawText(const std::string& text, Rect& r, unsigned flags);
    int DrawText(const std::string& text, const Rect& r, unsigned flags)
    {
        Rect copy = r;
        return DrawText(text, copy, flags);
    }
    // One line laid out once for both measuring and drawing (DT_SINGLELINE is implied):
    // place gets its extent (with DT_NOPREFIX the one GetTextExtent gives) and returns
    // the rectangle to draw it in as the DrawText above would with the flags.
    int DrawText(const std::string& text, unsigned flags, const std::function<Rect(Size)>& place);
    // Draws at the reference point chosen by the text alignment, turned by the font's escapement.
    void TextOut(int x, int y, const std::string& text);
    Size GetTextExtent(const std::string& text);
    TextMetrics GetTextMetrics();

    cairo_t* Cairo() const { return cr_; }

    // Where windows above the one painted cover it (logical coordinates): a
    // text drawn there is reported as cut.
    void SetCovered(std::vector<Rect> covered) { covered_ = std::move(covered); }
    // The part of the target that shows what this context draws (target
    // pixels; the clip of the constructor unless set): a text whose ink
    // leaves it, or leaves a rectangle clip, is reported as cut.
    void SetShownArea(const Rect& area) { shown_ = area; }

private:
    struct ClipOp {
        bool polygon = false;
        Rect rect;
        std::vector<Point> points; // device coordinates
    };
    struct State {
        Pen pen;
        Brush brush;
        Font font;
        Color textColor = RGB(0, 0, 0);
        Color bkColor = RGB(255, 255, 255);
        BkMode bkMode = BkMode::Opaque;
        unsigned textAlign = TA_LEFT | TA_TOP;
        DrawMode drawMode = DrawMode::Copy;
        ArcDirection arcDirection = ArcDirection::CounterClockwise;
        std::vector<ClipOp> clips;
    };

    template <class PathFn>
    void Paint(Color c, std::uint8_t alpha, bool antialias, PathFn&& path);
    void ApplyClips(cairo_t* cr) const;
    void StrokePenPath(bool closed);
    void AliasedLine(Point a, Point b, bool lastPixel);
    // Copy mode under rectangle clips only: the clip in device coordinates,
    // where pixels may be written straight into the image.
    bool DirectClip(Rect& clip) const;
    // The arc's start and end angles (radians, y down) for the direction.
    void ArcPath(cairo_t* cr, const Rect& box, Point start, Point end, bool pie) const;
    void SetupAaStroke(cairo_t* cr, const AaPen& pen) const;
    void ArrowHead(PointF tip, PointF base, double headWidth, const AaPen& pen);
    // Text laid out by Pango with its extents (defined beside the drawing).
    struct TextLayout;
    TextLayout LayOut(const std::string& text, unsigned flags, int wrapWidth) const;
    // Draws the laid-out text into r as DrawText does; returns its height.
    int DrawLayout(const std::string& text, const TextLayout& layout, const Rect& r, unsigned flags);
    // Reports the text when its ink leaves the box (none: no box) or lies under a cover.
    void CheckInk(const std::string& text, const Rect* box, const Rect& ink) const;

    Bitmap* target_;
    cairo_t* cr_ = nullptr;
    Point origin_;
    Rect baseClip_; // device coordinates
    Point pos_;
    State state_;
    std::vector<State> saved_;
    std::vector<Rect> covered_;
    Rect shown_; // device coordinates
};

} // namespace plat
