#pragma once
// The 3-D view of a machine model shared by the deflection-shape window and the
// animation window: camera and view transform, parallel projection, displacement
// of vertices along their measurement directions, the drawing of the wire frame
// with its arrows, labels and axis triad, the mouse and step rules, fitting, and
// the walk from direction to direction and vertex to vertex. It owns no window:
// the windows keep one, pass it their device context and redraw when it says so.
//
// A point whose projection is not finite (the model file accepts NaN and the
// infinities) is not drawn, nor anything that ends at it; lines are clipped to
// the picture in doubles before they become pixels.
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "modules/zev/Model.h"
#include "platform/gui/Dc.h"

namespace zev {

// The colours of the "ZEV" set in their stored order, then the background.
struct ViewColours {
    plat::Color vertices = 0, selectedVertices = 0, suggestedVertices = 0, edges = 0, dirs = 0, measuredDirs = 0,
                selectedDirs = 0, axes = 0, background = 0;
    // From the global drawing resources.
    static ViewColours FromResources();
};

class ModelView {
public:
    // What differs between the two windows.
    struct Style {
        double defaultAzimuth = 2.0;
        double defaultElevation = 2.1;
        // Direction vectors divided by their length.
        bool normaliseDirs = false;
        // Triad at the top-right corner (else at the bottom-right, lifted by the font height).
        bool triadTopRight = true;
        bool showDirLabels = false;
    };

    ModelView() : ModelView(Style{}) {}
    explicit ModelView(const Style& style);

    // ---- model and camera ----
    // Takes the three lists and, when the model has one, its camera.
    void SetModel(const Model& model);
    const Model& GetModel() const { return model_; }
    void ResetCamera();
    // Azimuth negated, the rest as stored; nothing without a camera.
    void TakeModelCamera();

    // ---- geometry ----
    Matrix4 ViewMatrix() const;
    // The screen point of a model point; nothing when it is not finite.
    std::optional<plat::PointF> Project(const Matrix4& m, const Point3& p) const;
    // Largest distance of a vertex from the centroid; 0 without vertices.
    double Radius() const;
    // The same for any vertex list; vertices with a non-finite coordinate stay out.
    static double RadiusOf(const std::vector<Vertex>& vertices);
    static Point3 CentroidOf(const std::vector<Vertex>& vertices);
    Point3 DirUnit(const Direction& d) const;
    // v + k x (sum of direction unit x value over the directions at v).
    Point3 Displaced(const Vertex& v, const std::function<double(int)>& value, double k) const;
    // The end of a 30-pixel arrow from p along d as the view turns and scales it.
    static plat::PointF ArrowTip(const Matrix4& m, plat::PointF p, const Point3& d, double length = 30.0);
    // Degrees of the line from the tip back to the base, plus 180: the label
    // lies beyond the tip.
    static double LabelAngle(plat::PointF base, plat::PointF tip);

    // ---- drawing ----
    struct Frame {
        plat::Rect client;
        // The value of a direction at the window's time.
        std::function<double(int)> value;
        double deflection = 0.0;
        bool animating = false;
        plat::Font font;
        ViewColours colours;
    };
    // Draws the whole picture into dc (double buffering is the caller's).
    void Paint(plat::Dc& dc, const Frame& frame);
    // The projected points of the last paint, by vertex id.
    const std::map<std::string, plat::PointF>& LastPoints() const { return points_; }

    // ---- mouse and steps ----
    void MouseDown(plat::Point p);
    // The pan of a drag step.
    void MouseDrag(plat::Point p);
    void Wheel(int delta, plat::Point client, const plat::Rect& clientRect);
    void Pan(double dx, double dy);
    void Rotate(double dAz, double dEl);
    void Zoom(double k);
    // Nothing without vertices; scale = available / (2 R') when the radius is
    // above 0, then the centroid to the centre of a w x h client.
    bool Fit(int w, int h, double available, double radiusPrime);

    // ---- directions and the walk ----
    bool IsDirVisible(int id) const;
    bool IsMeasured(int id) const { return measuredDirs.count(id) != 0; }
    bool IsSelected(int id) const;
    std::set<int> VisibleDirsAt(const std::string& vertex) const;
    std::vector<std::string> NavigableVerticesAround(const std::string& vertex) const;
    // The vertex of the first direction with the id; empty when none.
    std::string GetDirVertex(int id) const;
    // The first selected direction's vertex; empty without a selection or direction.
    std::string CentreVertex() const;
    bool NextDir(const std::string& referenceVertex, bool forward);
    bool StepVertex(bool forward);
    // Ids taken only while visible and existing; the first replaces the
    // selection and suggests its vertex. With single, one id at most.
    bool SelectDirs(const std::vector<int>& ids, bool single);
    bool SuggestVertex(const std::string& vertex);
    bool SuggestedVertexLacksSelection() const;
    bool SelectFirstDirOfSuggestedVertex(bool single);

    // ---- view state (the windows read and set these) ----
    double azimuth = 2.0, elevation = 2.1, scale = 1.0, shiftX = 0.0, shiftY = 0.0;
    int viewWidth = 0, viewHeight = 0;
    bool blinkPhase = true;
    std::vector<int> selectedDirs{0};
    int referenceDir = 0;
    std::string suggestedVertex;
    bool showVertexLabels = false, showDirLabels = false, showDirs = true, hideMeasured = false,
         blinkUnmeasured = false;
    int vertexRadius = 2, selectedVertexRadius = 4;
    std::set<int> measuredDirs;

private:
    void DrawArrow(plat::Dc& dc, const Frame& frame, const Matrix4& m, const Direction& d);
    void DrawLabel(plat::Dc& dc, const std::string& text, plat::PointF p, int r) const;
    void DrawDot(plat::Dc& dc, plat::PointF p, int r) const;
    // The line clipped to the picture; nothing when it misses it.
    void DrawLine(plat::Dc& dc, plat::PointF a, plat::PointF b) const;
    bool Near(plat::PointF p) const;

    Style style_;
    Model model_;
    // Direction indices by vertex id, in list order (the displacement looks them up per vertex).
    std::map<std::string, std::vector<size_t>> dirsAt_;
    Point3 centroid_;
    std::map<std::string, plat::PointF> points_;
    plat::Rect client_;
    plat::Point lastMouse_;
};

// int() of a coordinate (toward zero), for points already known to be near the picture.
int Truncate(double v);

} // namespace zev
