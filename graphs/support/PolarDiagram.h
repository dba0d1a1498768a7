#pragma once
// Polar pictures on a device context for the balancing screens: a circle with
// rings, axes, angle ticks and labels, positions around the circumference,
// arcs and arrows, texts on a radius, and markers of vectors given as
// amplitude and angle or as complex numbers. No window: the caller lays the
// diagram out in a rectangle and draws while it paints. Callers give angles
// in degrees; they are kept in radians inside. UI thread only.
#include <complex>
#include <string>
#include <vector>

#include "platform/gui/Dc.h"

namespace plat {
class Metafile;
}

namespace k2200 {

class PolarDiagram {
public:
    // A label the diagram drew, with its box.
    struct Label {
        std::string text;
        plat::Rect rect;
    };

    // Colours of the drawing (the graph colour resources' defaults).
    plat::Color outlineColour = plat::RGB(0, 0, 0);
    plat::Color gridColour = plat::RGB(150, 150, 150);
    plat::Color markerColour = plat::RGB(255, 0, 0);
    plat::Color textBackground = plat::RGB(255, 255, 255);

    plat::Rect outerRect{};
    plat::Rect plotRect{};
    plat::Point centre{};
    int labelMargin = 0;
    int fullScaleRadius = 0;
    int outerRadius = 0;
    double fullScale = 0.0;
    double pixelsPerUnit = 0.0;
    bool clockwise = false;
    double rotation = 0.0;
    double positionAngle = 0.0;
    plat::Rect lastTextRect{};

    // ---- geometry ----
    // Five rings when the full scale lies inside the outer ring, else four.
    int RingCount() const { return fullScaleRadius < outerRadius ? 5 : 4; }
    plat::Point ToPixel(double radius, double angle) const;
    plat::Point ToPixelDegrees(double radius, double degrees) const;
    plat::Point ComplexToPixel(const std::complex<double>& z) const;
    void SetClockwise(bool on) { clockwise = on; }
    void SetRotation(double degrees);
    void SetPositionCount(int n);
    // rect less margin and the extra margins; reduced puts the full scale at
    // four fifths of the outer ring. A zero full scale maps nothing.
    void SetLayout(const plat::Rect& rect, double fullScale, int margin, int extraLeft, int extraRight, int extraTop,
                   int extraBottom, bool reduced);

    // ---- frame and scales ----
    // The balancer's complete polar frame: grid, axis labels and the scale
    // text in the top-right corner (none for a zero full scale).
    void DrawFrame(plat::Dc& dc, const plat::Rect& rect, double fullScale, const std::string& scaleText, bool phase360);
    void DrawGrid(plat::Dc& dc);
    // Value labels of the rings; nothing for a zero full scale.
    std::vector<Label> DrawRingValues(plat::Dc& dc);
    void DrawAngleScale(plat::Dc& dc);
    // A label "%d°" every step degrees; those whose box meets a box to avoid
    // are left out. Angles above 180 read as negative unless the phase range
    // is 0..360.
    std::vector<Label> DrawAngleLabels(plat::Dc& dc, int radius, int stepDegrees, const std::vector<plat::Rect>& avoid);
    std::vector<Label> DrawPositionNumbers(plat::Dc& dc, int radius, int step, const std::vector<plat::Rect>& avoid);
    void DrawTitle(plat::Dc& dc, const std::string& text);

    // ---- positions, arcs and arrows ----
    // One wedge of half a position's angle centred on each position.
    void DrawPositions(plat::Dc& dc, int radius, int count);
    void DrawPie(plat::Dc& dc, int radius, double fromDegrees, double toDegrees);
    void DrawArc(plat::Dc& dc, int radius, double fromDegrees, double toDegrees);
    void DrawArcArrow(plat::Dc& dc, int radius, float centreDegrees, float sweepDegrees, bool arrowAtEnd);
    void DrawRotationArrow(plat::Dc& dc, bool arrowAtEnd);
    // Kind 0 or 1: the lower arc with its arrow at the end or start and the
    // text "Rot." below the circle; kind 2 draws nothing.
    void DrawRotationRing(plat::Dc& dc, int radius, int kind);
    void DrawCircle(plat::Dc& dc, int radius);
    void DrawCircleSmooth(plat::Dc& dc, int radius, float width);
    void DrawRadialTick(plat::Dc& dc, int radius, double degrees, int halfLength);
    // An inward arrow whose tip is at radius; bounds (may be null) receives
    // the box of the tip and the arrow's far end.
    void DrawPointer(plat::Dc& dc, int radius, int length, double degrees, plat::Rect* bounds);
    void DrawCross(plat::Dc& dc, int radius, double degrees, int size);
    // The picture played into the square of halfSize about the point, an
    // ellipse there when it cannot be played; true when it played.
    bool DrawSymbol(plat::Dc& dc, int radius, double degrees, const plat::Metafile* symbol, int halfSize);
    bool DrawSymbolAtPosition(plat::Dc& dc, int radius, int position, const plat::Metafile* symbol, int halfSize);

    // ---- texts on a radius ----
    void DrawTextInside(plat::Dc& dc, int radius, double degrees, const std::string& text);
    void DrawTextAt(plat::Dc& dc, int radius, double degrees, const std::string& text);
    void DrawTextOutside(plat::Dc& dc, int radius, double degrees, const std::string& text);
    plat::Rect GetTextRectInside(plat::Dc& dc, int radius, double degrees, const std::string& text) const;
    // The diagonal of "-360°", the widest angle label.
    static int AngleLabelSize(plat::Dc& dc);

    // ---- markers ----
    void DrawVectorMarker(plat::Dc& dc, double amplitude, double degrees);
    void DrawComplexMarker(plat::Dc& dc, const std::complex<double>& z, plat::Color colour, int alpha, int halfSize);
    // Green points of the history, drawn on their own layer and blended over
    // the frame at half alpha.
    void DrawHistoryPoints(plat::Dc& dc, const std::vector<double>& amplitudes, const std::vector<double>& angles);

private:
    plat::Rect TextBox(plat::Dc& dc, int radius, double degrees, const std::string& text, int side) const;
    void DrawTextBox(plat::Dc& dc, int radius, double degrees, const std::string& text, int side);
    plat::Point AmplitudePoint(double amplitude, double degrees) const;
};

// "%d°" of an angle in the phase range setting (above 180 shown as negative
// unless the range is 0..360).
std::string PolarAngleLabel(int degrees);

} // namespace k2200
