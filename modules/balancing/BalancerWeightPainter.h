#pragma once
// The rotor picture that shows where the weights go: the rotor's circles, the
// components when the plane has them, the trial weight's reference mark and
// the weights as small metafile pictures at their angles, with the arc from
// the reference to the weight when asked. Draws into any device context.
// UI thread only.
#include <string>
#include <vector>

#include "graphs/support/PolarDiagram.h"
#include "modules/balancing/BalancerPolar.h"
#include "platform/gui/Geometry.h"
#include "platform/gui/Metafile.h"

namespace plat {
class Dc;
}

namespace k2200 {

class BalancerWeightPainter {
public:
    static constexpr int kMaxComponentMarks = 60;
    static constexpr int kArcLabelStep = 5;
    static constexpr int kArcLabelMoves = 10;

    // pictures: the folder with "mass.emf" and "mass-t.emf" (the "balancer"
    // folder of the application's pictures when empty).
    explicit BalancerWeightPainter(std::string pictures = std::string());
    ~BalancerWeightPainter();
    BalancerWeightPainter(const BalancerWeightPainter&) = delete;
    BalancerWeightPainter& operator=(const BalancerWeightPainter&) = delete;

    void Attach(plat::Dc* dc);
    void Detach();

    // Lays the picture out in rect for the rotation picture kind (0, 1 or 2)
    // and its direction flag, and loads the two pictures.
    void Setup(const plat::Rect& rect, int kind, bool flag);
    void DrawRotor();
    void DrawReference(double angle);
    void DrawComponents(int count);

    void DrawSingleWeight(const plat::Rect& rect, double angle, int kind, bool flag, double reference, bool withArc);
    void DrawTwoWeights(const plat::Rect& rect, double angle1, double angle2, int kind, bool flag, double reference);
    void DrawSlidingBlocks(const plat::Rect& rect, const std::vector<double>& angles, int kind, bool flag);
    void DrawComponentWeights(const plat::Rect& rect, int count, int component1, int component2, int kind, bool flag,
                              double reference);

    // ---- geometry of the last set-up ----
    const PolarDiagram& Polar() const { return polar_; }
    int OuterRadius() const { return outer_; }
    int InnerRadius() const { return inner_; }
    int WeightRadius() const { return weightRadius_; }
    int LabelRadius() const { return labelRadius_; }
    int MarkerRadius() const { return marker_; }
    int RingRadius() const { return ring_; }
    int LineHeight() const { return lineHeight_; }
    int FontHeight() const { return fontHeight_; }
    const plat::Rect& ReferenceRect() const { return referenceRect_; }
    // Every text placed, in order.
    const std::vector<PolarDiagram::Label>& Labels() const { return labels_; }
    // Where the weights went (wrapped angles) and the arc label's angle and
    // moves.
    const std::vector<double>& WeightAngles() const { return weightAngles_; }
    double ArcLabelAngle() const { return arcLabelAngle_; }
    int ArcLabelMoves() const { return arcLabelMoves_; }
    int ComponentMarks() const { return componentMarks_; }
    bool HasWeightPicture() const { return !weight_.IsNull(); }

private:
    void DrawAngleLabels();
    void DrawDirectionMark();
    void DrawWeight(double angle);
    std::vector<plat::Rect> UsedRects() const;

    std::string pictures_;
    BorrowedDc borrowed_;
    plat::Dc* dc_ = nullptr;
    plat::Rect rect_{};
    int kind_ = 0;
    bool flag_ = false;
    int lineHeight_ = 0, fontHeight_ = 0;
    plat::Metafile trial_, weight_;
    PolarDiagram polar_;
    int outer_ = 0, inner_ = 0, weightRadius_ = 0, labelRadius_ = 0, marker_ = 0, ring_ = 0;
    plat::Rect referenceRect_{};
    std::vector<PolarDiagram::Label> labels_;
    std::vector<double> weightAngles_;
    double arcLabelAngle_ = 0.0;
    int arcLabelMoves_ = 0;
    int componentMarks_ = 0;
};

} // namespace k2200
