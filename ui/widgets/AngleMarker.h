#pragma once
// A labelled circle placed inside a ring at an angle (0 straight up, growing
// clockwise), and the short double arc that marks the angle between two such
// markers. The orbit and gap graphs put one marker per sensor around their
// plot; sensor dialogs show the angles the same way.
#include <string>

#include "platform/gui/GdiObjects.h"
#include "platform/gui/Geometry.h"

namespace plat {
class Dc;
}

class AngleMarker {
public:
    // Back to the defaults: centre 0, radius 1, angle 0, no label.
    void Init();
    // Stores the four and lays the marker out on the stored ring.
    void Set(float angle, const std::string& label, plat::Color colour, const plat::Pen* pen);
    // The ring: its radius and centre; recomputes the geometry.
    void Layout(int radius, int centreX, int centreY);
    void SetRing(int radius, int centreX, int centreY) { Layout(radius, centreX, centreY); }
    // Recomputes only for a new angle.
    void SetAngle(float angle);
    // The label in its colour and the circle around it; the context's state is kept.
    void Draw(plat::Dc& dc) const;
    // Two arcs of the same length on the circle through the label centres,
    // centred on the bisector of the two markers and opposite it, each with an
    // arrow head at its start.
    void DrawArcTo(plat::Dc& dc, const AngleMarker& other) const;

    // The arc length in degrees for two angles, signed with the turn direction;
    // never negative in size (markers closer than 5 degrees get no arc).
    static float ArcLength(float from, float to);
    // +1 when turning clockwise from one angle to the other is the short way.
    static int TurnDirection(float from, float to);

    float Angle() const { return angle_; }
    const plat::Rect& LabelRect() const { return labelRect_; }
    plat::Point LabelCentre() const { return labelCentre_; }
    plat::Point InnerPoint() const { return innerPoint_; }
    plat::Point TickPoint() const { return tickPoint_; }

private:
    void Recompute();

    int centreX_ = 0;
    int centreY_ = 0;
    int radius_ = 1;
    float angle_ = 0;
    std::string label_;
    plat::Rect labelRect_{};
    plat::Point labelCentre_{};
    plat::Point innerPoint_{};
    plat::Point tickPoint_{};
    plat::Color colour_ = 0;
    const plat::Pen* pen_ = nullptr;
};

// The graphs' name for the same marker.
using ProbeMark = AngleMarker;
