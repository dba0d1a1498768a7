/*
 * Draws the wire-frame model into a device context and keeps the camera, the selected directions
 * and the suggested vertex that mouse and navigation calls change. SetModel stores the model with
 * its centre and an index of directions by vertex. Paint builds one view matrix, projects the
 * displaced vertices into points_, and edges, arrows, highlights and the ring then take their
 * positions from that map, so the vertex pass has to come first. The camera and selection methods
 * change state without drawing; the change shows at the next Paint.
 */
#include "modules/zev/ModelView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ui/utils/DrawHelpers.h"
#include "ui/widgets/GuiResources.h"

namespace zev {

namespace {

// Points this far outside the picture are not drawn (a dot, label or arrow there
// cannot reach it); lines are clipped to the picture grown by the line margin.
constexpr double kNearMargin = 4096.0;
// In pixels; it keeps the cut ends of clipped lines outside the visible picture.
constexpr double kLineMargin = 16.0;
// In pixels and independent of the zoom, because ArrowTip divides the view's scale out again.
constexpr double kArrowLength = 30.0;
constexpr int kRingRadius = 8;

// Converting NaN, infinity or a value beyond int's range to int is undefined, so points pass this
// test and a range limit before they are truncated.
bool finite(plat::PointF p) { return std::isfinite(p.x) && std::isfinite(p.y); }
bool finite(const Vertex& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Liang-Barsky: the part of a-b inside [x0, x1] x [y0, y1]; false when none.
bool clip_segment(plat::PointF& a, plat::PointF& b, double x0, double y0, double x1, double y1) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    double t0 = 0.0, t1 = 1.0;
    // One entry for each side: left, right, top, bottom. A negative p means the segment enters
    // across that side, a positive one that it leaves. From (-10, 5) to (30, 5) in the box 0..20 x
    // 0..10, the left side gives t0 = -10 / -40 = 0.25 and the right t1 = 30 / 40 = 0.75, so the
    // part from (0, 5) to (20, 5) remains.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - x0, x1 - a.x, a.y - y0, y1 - a.y};
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this side, so it lies wholly on one side of it; this also
        // avoids dividing by zero.
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0) {
            if (t > t1) return false;
            t0 = std::max(t0, t);
        } else {
            if (t < t0) return false;
            t1 = std::min(t1, t);
        }
    }
    // Both new ends are measured from the original a. An end already inside the box is left
    // untouched and keeps its exact value.
    const plat::PointF from = a;
    if (t1 < 1.0) b = {from.x + t1 * dx, from.y + t1 * dy};
    if (t0 > 0.0) a = {from.x + t0 * dx, from.y + t0 * dy};
    return true;
}

} // namespace

// Rounds toward zero, so -0.5 and 0.5 both give 0. The value must be finite and within int's
// range.
int Truncate(double v) { return static_cast<int>(v); }

ViewColours ViewColours::FromResources() {
    const GuiResources& g = GuiResources::Global();
    ViewColours c;
    // The position in colZev fixes the role of a colour, so reordering the resource entries would
    // swap colours on the screen.
    c.vertices = g.colZev[0];
    c.selectedVertices = g.colZev[1];
    c.suggestedVertices = g.colZev[2];
    c.edges = g.colZev[3];
    c.dirs = g.colZev[4];
    c.measuredDirs = g.colZev[5];
    c.selectedDirs = g.colZev[6];
    c.axes = g.colZev[7];
    c.background = g.colBackground;
    return c;
}

ModelView::ModelView(const Style& style) : style_(style) {
    showDirLabels = style.showDirLabels;
    // Reads the defaults from style_, which the initialiser list has already set.
    ResetCamera();
}

// Leaves the camera in use, the selection and the suggested vertex alone; the model's own camera
// takes effect through TakeModelCamera.
void ModelView::SetModel(const Model& model) {
    model_.vertices = model.vertices;
    model_.edges = model.edges;
    model_.dirs = model.dirs;
    model_.hasCamera = model.hasCamera;
    model_.azimuth = model.azimuth;
    model_.elevation = model.elevation;
    model_.scale = model.scale;
    model_.shiftX = model.shiftX;
    model_.shiftY = model.shiftY;
    // A vertex with a non-finite coordinate stays out of the centre, so one bad
    // vertex does not take the whole picture with it.
    centroid_ = CentroidOf(model_.vertices);
    // The index holds positions in model_.dirs, so it has to be rebuilt whenever that list
    // changes.
    dirsAt_.clear();
    for (size_t i = 0; i < model_.dirs.size(); ++i) dirsAt_[model_.dirs[i].vertId].push_back(i);
}

// Divides by the number of finite vertices, not by the list size: x values 0, 2 and NaN give 1.
// Without a finite vertex the centre stays at the origin.
Point3 ModelView::CentroidOf(const std::vector<Vertex>& vertices) {
    Point3 c;
    size_t n = 0;
    for (const Vertex& v : vertices) {
        if (!finite(v)) continue;
        c.x += v.x;
        c.y += v.y;
        c.z += v.z;
        ++n;
    }
    if (n > 0) {
        c.x /= static_cast<double>(n);
        c.y /= static_cast<double>(n);
        c.z /= static_cast<double>(n);
    }
    return c;
}

void ModelView::ResetCamera() {
    azimuth = style_.defaultAzimuth;
    elevation = style_.defaultElevation;
    // One pixel per metre, until Fit, a zoom or the model's camera sets another scale.
    scale = 1.0;
    shiftX = shiftY = 0.0;
}

void ModelView::TakeModelCamera() {
    if (!model_.hasCamera) return;
    // The sign is turned: a stored 0.5 becomes -0.5. Storing this view's azimuth unturned would
    // not bring the same view back.
    azimuth = -model_.azimuth;
    elevation = model_.elevation;
    scale = model_.scale;
    shiftX = model_.shiftX;
    shiftY = model_.shiftY;
}

// The order matters. Moving the centroid to the origin first makes the model scale and turn about
// its own centre, and adding the shift last keeps it in pixels at any zoom. With an 800 x 600 view
// and no shift the centroid lands at (400, 300).
Matrix4 ModelView::ViewMatrix() const {
    Matrix4 m = Matrix4::Translation(-centroid_.x, -centroid_.y, -centroid_.z);
    m = Matrix4::Multiply(m, Matrix4::Scaling(scale));
    m = Matrix4::Multiply(m, Matrix4::RotationZ(azimuth));
    m = Matrix4::Multiply(m, Matrix4::RotationX(elevation));
    return Matrix4::Multiply(m, Matrix4::Translation(viewWidth * 0.5 + shiftX, viewHeight * 0.5 + shiftY, 0.0));
}

// A parallel projection: depth is dropped and does not change the size. A point that comes out
// non-finite gives nullopt, and Paint leaves that vertex out.
std::optional<plat::PointF> ModelView::Project(const Matrix4& m, const Point3& p) const {
    const Vector4 q = m.Apply(Vector4{p.x, p.y, p.z, 1.0});
    const plat::PointF r{q.x / q.w, q.y / q.w};
    if (!finite(r)) return std::nullopt;
    return r;
}

double ModelView::Radius() const { return RadiusOf(model_.vertices); }

double ModelView::RadiusOf(const std::vector<Vertex>& vertices) {
    const Point3 c = CentroidOf(vertices);
    double r = 0.0;
    for (const Vertex& v : vertices) {
        if (!finite(v)) continue;
        const double dx = v.x - c.x, dy = v.y - c.y, dz = v.z - c.z;
        r = std::max(r, std::sqrt(dx * dx + dy * dy + dz * dz));
    }
    // Huge but finite coordinates can overflow when squared; the result 0 then makes Fit keep the
    // current scale.
    return std::isfinite(r) ? r : 0.0;
}

// Azimuth turns from x toward y and elevation lifts toward z: azimuth 0 with elevation pi/2 points
// along z, apart from rounding.
Point3 ModelView::DirUnit(const Direction& d) const {
    Point3 u{std::cos(d.elevation) * std::cos(d.azimuth), std::cos(d.elevation) * std::sin(d.azimuth),
             std::sin(d.elevation)};
    if (style_.normaliseDirs) {
        const double len = std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z);
        if (len > 0.0) u = Point3{u.x / len, u.y / len, u.z / len};
    }
    return u;
}

// Sums value times unit vector over the directions fixed at the vertex, then adds k times the sum.
// A value of 0.002 along x with k = 50 moves the vertex by 0.1 m. Two directions with equal angles
// add up; they are not averaged.
Point3 ModelView::Displaced(const Vertex& v, const std::function<double(int)>& value, double k) const {
    Point3 sum;
    if (const auto at = dirsAt_.find(v.id); at != dirsAt_.end())
        for (const size_t i : at->second) {
            const Direction& d = model_.dirs[i];
            // Without a value function the model is drawn at rest.
            const double a = value ? value(d.id) : 0.0;
            if (a == 0.0) continue;
            const Point3 u = DirUnit(d);
            sum.x += u.x * a;
            sum.y += u.y * a;
            sum.z += u.z * a;
        }
    Point3 p{v.x, v.y, v.z};
    // A zero displacement stays zero whatever the factor (0 x inf would be NaN).
    if (sum.x != 0.0) p.x += k * sum.x;
    if (sum.y != 0.0) p.y += k * sum.y;
    if (sum.z != 0.0) p.z += k * sum.z;
    return p;
}

// Turns d by the upper 3x3 part of m, leaving out the translation. Dividing by the full 3-D length
// removes the scale but keeps the foreshortening: with length 30, a direction 60 degrees out of
// the picture plane is drawn 15 pixels long, and one straight at the viewer ends at p.
plat::PointF ModelView::ArrowTip(const Matrix4& m, plat::PointF p, const Point3& d, double length) {
    const double u0 = d.x * m.At(0, 0) + d.y * m.At(1, 0) + d.z * m.At(2, 0);
    const double u1 = d.x * m.At(0, 1) + d.y * m.At(1, 1) + d.z * m.At(2, 1);
    const double u2 = d.x * m.At(0, 2) + d.y * m.At(1, 2) + d.z * m.At(2, 2);
    const double len = std::sqrt(u0 * u0 + u1 * u1 + u2 * u2);
    if (len == 0.0) return p;
    return plat::PointF{p.x + length * u0 / len, p.y + length * u1 / len};
}

double ModelView::LabelAngle(plat::PointF base, plat::PointF tip) {
    // Screen y grows downward, hence base.y - tip.y. Adding 180 gives the direction from the tip
    // back to the base, counted counter-clockwise: a tip to the right of its base gives 180, a tip
    // straight above gives 270.
    return std::atan2(base.y - tip.y, tip.x - base.x) * 180.0 / M_PI + 180.0;
}

bool ModelView::Near(plat::PointF p) const {
    // client_ is the rectangle of the latest Paint, which sets it before the first drawing call.
    return finite(p) && p.x >= client_.left - kNearMargin && p.x <= client_.right + kNearMargin &&
           p.y >= client_.top - kNearMargin && p.y <= client_.bottom + kNearMargin;
}

void ModelView::DrawLine(plat::Dc& dc, plat::PointF a, plat::PointF b) const {
    if (!finite(a) || !finite(b)) return;
    // Clipping comes before truncation, so a far-away end cannot overflow int. It changes a and b,
    // which are copies here.
    if (!clip_segment(a, b, client_.left - kLineMargin, client_.top - kLineMargin, client_.right + kLineMargin,
                      client_.bottom + kLineMargin))
        return;
    dc.MoveTo(Truncate(a.x), Truncate(a.y));
    dc.LineTo(Truncate(b.x), Truncate(b.y));
}

void ModelView::DrawDot(plat::Dc& dc, plat::PointF p, int r) const {
    if (!Near(p)) return;
    const int x = Truncate(p.x), y = Truncate(p.y);
    dc.Ellipse(plat::Rect{x - r, y - r, x + r, y + r});
}

void ModelView::DrawLabel(plat::Dc& dc, const std::string& text, plat::PointF p, int r) const {
    if (!Near(p)) return;
    // The text's lower left corner sits 2r to the right of and above the point: p = (100, 100)
    // with r = 3 gives (106, 94).
    const int x = Truncate(p.x + 2 * r), y = Truncate(p.y - 2 * r);
    // DT_BOTTOM puts the text on the lower edge y of a tall box, so its height need not be known.
    // DT_NOPREFIX keeps an "&" in a vertex id as a plain character.
    dc.DrawText(text, plat::Rect{x, y - 1000, x + 1000, y},
                plat::DT_LEFT | plat::DT_BOTTOM | plat::DT_SINGLELINE | plat::DT_NOCLIP | plat::DT_NOPREFIX);
}

void ModelView::DrawArrow(plat::Dc& dc, const Frame& frame, const Matrix4& m, const Direction& d) {
    if (!showDirs) return;
    const bool selected = IsSelected(d.id);
    // A selected direction is drawn even when hideMeasured would hide it; showDirs turned off
    // hides it too.
    if (!selected && !IsDirVisible(d.id)) return;
    const bool measured = IsMeasured(d.id);
    // During this half of the blink unmeasured arrows vanish, selected ones included.
    if (blinkUnmeasured && !measured && blinkPhase) return;
    const auto at = points_.find(d.vertId);
    // The vertex may be missing from the model or have been dropped as non-finite; its directions
    // then have no place to start.
    if (at == points_.end() || !Near(at->second)) return;
    const plat::PointF p = at->second;
    const plat::PointF tip = ArrowTip(m, p, DirUnit(d), kArrowLength);
    if (!finite(tip)) return;
    // Selected takes precedence over measured, and measured over the plain colour.
    const plat::Color c = selected ? frame.colours.selectedDirs
                          : measured ? frame.colours.measuredDirs
                                     : frame.colours.dirs;
    dc.SelectPen(plat::SolidPen(c, 2));
    DrawLine(dc, p, tip);
    if (!showDirLabels) return;
    char text[24];
    // The reference direction is marked by a suffix: 12 becomes "12R". The longest int with its
    // sign, the suffix and the terminator fit in the buffer.
    std::snprintf(text, sizeof text, d.id == referenceDir ? "%dR" : "%d", static_cast<int>(d.id));
    dc.SetTextColor(c);
    const plat::Point rounded{static_cast<int>(std::lround(tip.x)), static_cast<int>(std::lround(tip.y))};
    utils::DrawTextAroundPoint(dc, text, rounded, static_cast<float>(LabelAngle(p, tip)));
}

void ModelView::Paint(plat::Dc& dc, const Frame& frame) {
    client_ = frame.client;
    const ViewColours& col = frame.colours;
    dc.SelectFont(frame.font);
    dc.FillRect(frame.client, col.background);
    dc.SetBkMode(plat::BkMode::Transparent);
    const Matrix4 m = ViewMatrix();

    // Positions from the last frame must go: a vertex dropped this time would otherwise keep its
    // old edges and arrows.
    points_.clear();
    dc.SelectBrush(plat::SolidBrush(col.vertices));
    dc.SelectPen(plat::NullPen());
    dc.SetTextColor(col.vertices);
    for (const Vertex& v : model_.vertices) {
        const auto p = Project(m, Displaced(v, frame.value, frame.deflection));
        if (!p) continue;
        // With duplicate ids each finite vertex gets its dot, but edges and arrows attach to the
        // last one.
        points_[v.id] = *p;
        DrawDot(dc, *p, vertexRadius);
        if (showVertexLabels) DrawLabel(dc, v.id, *p, vertexRadius);
    }

    dc.SelectPen(plat::SolidPen(col.edges, 1));
    for (const Edge& e : model_.edges) {
        const auto a = points_.find(e.a), b = points_.find(e.b);
        if (a != points_.end() && b != points_.end()) DrawLine(dc, a->second, b->second);
    }

    for (const Direction& d : model_.dirs) DrawArrow(dc, frame, m, d);

    // Axis triad.
    const plat::Rect& r = frame.client;
    plat::PointF origin{static_cast<double>(r.right - 50), static_cast<double>(r.top + 50)};
    if (!style_.triadTopRight) {
        const int h = dc.GetTextMetrics().height;
        // The distance grows with the font to leave room for the letters: a text height of 16 puts
        // the origin 46 pixels from the right and bottom edges.
        origin = {static_cast<double>(r.right - (h + 30)), static_cast<double>(r.bottom - (h + 30))};
    }
    dc.SelectPen(plat::SolidPen(col.axes, 1));
    dc.SetTextColor(col.axes);
    const Point3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const char* const letters[3] = {"x", "y", "z"};
    for (int i = 0; i < 3; ++i) {
        // ArrowTip ignores scale and translation, so the triad turns with the model but neither
        // zooms nor pans.
        const plat::PointF end = ArrowTip(m, origin, axes[i], kArrowLength);
        if (!finite(end)) continue;
        DrawLine(dc, origin, end);
        const int x = Truncate(end.x + 1), y = Truncate(end.y - 1);
        dc.DrawText(letters[i], plat::Rect{x, y - 1000, x + 1000, y},
                    plat::DT_LEFT | plat::DT_BOTTOM | plat::DT_SINGLELINE | plat::DT_NOCLIP | plat::DT_NOPREFIX);
    }

    if (!frame.animating) {
        // Several selected directions may share a vertex; the set keeps it once.
        std::set<std::string> highlighted;
        for (const Direction& d : model_.dirs)
            if (IsSelected(d.id)) highlighted.insert(d.vertId);
        dc.SelectBrush(plat::SolidBrush(col.selectedVertices));
        dc.SelectPen(plat::NullPen());
        dc.SetTextColor(col.vertices);
        for (const Vertex& v : model_.vertices) {
            const auto p = points_.find(v.id);
            if (!highlighted.count(v.id) || p == points_.end()) continue;
            DrawDot(dc, p->second, selectedVertexRadius);
            if (showVertexLabels) DrawLabel(dc, v.id, p->second, selectedVertexRadius);
        }
    }

    // Drawn a second time so that selected arrows lie on top of the others and of the highlight
    // dots.
    for (const Direction& d : model_.dirs)
        if (IsSelected(d.id)) DrawArrow(dc, frame, m, d);

    // The ring shows in the opposite half of the blink from the unmeasured arrows, and not during
    // animation.
    if (!blinkPhase && !frame.animating) {
        const auto p = points_.find(suggestedVertex);
        if (p != points_.end() && Near(p->second)) {
            const int x = Truncate(p->second.x), y = Truncate(p->second.y);
            dc.SelectPen(plat::SolidPen(col.suggestedVertices, 2));
            // A hollow brush leaves the vertex dot inside the ring visible.
            dc.SelectBrush(plat::HollowBrush());
            dc.Ellipse(plat::Rect{x - kRingRadius, y - kRingRadius, x + kRingRadius, y + kRingRadius});
        }
    }
}

// Has to come before MouseDrag, which moves by the difference to the last stored position;
// otherwise the first drag would jump.
void ModelView::MouseDown(plat::Point p) { lastMouse_ = p; }

void ModelView::MouseDrag(plat::Point p) {
    shiftX += p.x - lastMouse_.x;
    shiftY += p.y - lastMouse_.y;
    lastMouse_ = p;
}

// Zooms about the pointer, taking the middle of r as the view's centre. With shiftX 0 and the
// pointer 100 pixels right of the middle, a step of 1.2 gives shiftX = -100 x 1.2 + 100 = -20; the
// point that was at 100 goes to 120 - 20 and stays under the pointer. A delta of 0 zooms out.
void ModelView::Wheel(int delta, plat::Point client, const plat::Rect& r) {
    const double f = delta > 0 ? 1.2 : 1.0 / 1.2;
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    const double mx = client.x - cx, my = client.y - cy;
    scale *= f;
    shiftX = (shiftX - mx) * f + mx;
    shiftY = (shiftY - my) * f + my;
}

void ModelView::Pan(double dx, double dy) {
    shiftX += dx;
    shiftY += dy;
}

void ModelView::Rotate(double dAz, double dEl) {
    azimuth += dAz;
    elevation += dEl;
}

// Zooms about the middle of the view: the shift grows by the same factor, so whatever is at the
// middle stays there.
void ModelView::Zoom(double k) {
    scale *= k;
    shiftX *= k;
    shiftY *= k;
}

// Returns false just for a model without vertices. A single vertex, or all of them at one place,
// has radius 0 and is centred at the current scale.
bool ModelView::Fit(int w, int h, double available, double radiusPrime) {
    if (model_.vertices.empty()) return false;
    if (Radius() > 0.0) {
        // Makes a diameter of 2 x radiusPrime fill the available pixels: 400 pixels and a radius
        // of 2 m give 100 pixels per metre. A radiusPrime of 0 gives no finite scale, and the old
        // one stays.
        const double s = available / (2.0 * radiusPrime);
        if (std::isfinite(s) && s > 0.0) scale = s;
    }
    // Runs after the scale is set, because it measures where the centroid now lands. In an 800
    // wide view with shiftX 25 it lands at 425, so for w = 800 dx is -25 and the shift returns to
    // 0.
    const Vector4 q = ViewMatrix().Apply(Vector4{centroid_.x, centroid_.y, centroid_.z, 1.0});
    const double dx = w * 0.5 - q.x / q.w, dy = h * 0.5 - q.y / q.w;
    if (std::isfinite(dx) && std::isfinite(dy)) {
        shiftX += dx;
        shiftY += dy;
    }
    return true;
}

bool ModelView::IsDirVisible(int id) const { return showDirs && (!hideMeasured || !IsMeasured(id)); }

bool ModelView::IsSelected(int id) const {
    return std::find(selectedDirs.begin(), selectedDirs.end(), id) != selectedDirs.end();
}

// The set orders the ids and merges duplicates; NextDir steps through them in that order.
std::set<int> ModelView::VisibleDirsAt(const std::string& vertex) const {
    std::set<int> ids;
    for (const Direction& d : model_.dirs)
        if (d.vertId == vertex && IsDirVisible(d.id)) ids.insert(d.id);
    return ids;
}

// The vertex itself and its direct neighbours over edges in either direction, without those that
// have no visible direction. They come in text order, so "10" precedes "2".
std::vector<std::string> ModelView::NavigableVerticesAround(const std::string& vertex) const {
    std::set<std::string> around{vertex};
    for (const Edge& e : model_.edges) {
        if (e.a == vertex) around.insert(e.b);
        if (e.b == vertex) around.insert(e.a);
    }
    std::vector<std::string> out;
    for (const std::string& v : around)
        if (!VisibleDirsAt(v).empty()) out.push_back(v);
    return out;
}

std::string ModelView::GetDirVertex(int id) const {
    for (const Direction& d : model_.dirs)
        if (d.id == id) return d.vertId;
    return {};
}

std::string ModelView::CentreVertex() const {
    // The first selected direction decides the centre; further ones in a multiple selection do not
    // affect it.
    if (selectedDirs.empty()) return {};
    return GetDirVertex(selectedDirs.front());
}

// Cycles through the visible directions of the vertex by id. With 3, 5 and 8, forward from 8 gives
// 3 and backward from 3 gives 8; if the current one is not among them, either way starts at 3. A
// selection whose direction the model no longer has gives false.
bool ModelView::NextDir(const std::string& referenceVertex, bool forward) {
    if (selectedDirs.empty() || CentreVertex().empty() || referenceVertex.empty()) return false;
    const std::set<int> ids = VisibleDirsAt(referenceVertex);
    if (ids.empty()) return false;
    const int current = selectedDirs.front();
    int chosen = *ids.begin();
    const auto at = ids.find(current);
    if (at != ids.end()) {
        if (forward) {
            const auto next = std::next(at);
            chosen = next == ids.end() ? *ids.begin() : *next;
        } else {
            chosen = at == ids.begin() ? *ids.rbegin() : *std::prev(at);
        }
    }
    return SelectDirs({chosen}, true);
}

// Moves the suggestion, not the selection, so the centre stays put and repeated calls go round the
// same neighbours. A suggestion outside them starts at the first or last one.
bool ModelView::StepVertex(bool forward) {
    const std::string centre = CentreVertex();
    if (centre.empty()) return false;
    const std::vector<std::string> around = NavigableVerticesAround(centre);
    if (around.empty()) return false;
    const auto at = std::find(around.begin(), around.end(), suggestedVertex);
    if (at == around.end()) {
        suggestedVertex = forward ? around.front() : around.back();
    } else if (forward) {
        suggestedVertex = std::next(at) == around.end() ? around.front() : *std::next(at);
    } else {
        suggestedVertex = at == around.begin() ? around.back() : *std::prev(at);
    }
    return true;
}

// Skips ids that are hidden or unknown, and clears the old selection when the first usable one
// turns up, so a call without any changes nothing. With 99 unknown, {99, 4, 7} selects 4 and 7 and
// suggests the vertex of 4. The list passed in must not be selectedDirs itself, which is cleared
// during the loop.
bool ModelView::SelectDirs(const std::vector<int>& ids, bool single) {
    bool taken = false;
    for (const int id : ids) {
        if (!IsDirVisible(id)) continue;
        const auto d = std::find_if(model_.dirs.begin(), model_.dirs.end(), [id](const Direction& x) { return x.id == id; });
        if (d == model_.dirs.end()) continue;
        if (!taken) {
            selectedDirs.clear();
            suggestedVertex = d->vertId;
            selectedDirs.push_back(id);
            taken = true;
            if (single) break;
        } else if (!IsSelected(id)) {
            selectedDirs.push_back(id);
        }
    }
    return taken;
}

// Accepts a vertex that has at least one direction, visible or not; otherwise the earlier
// suggestion stays.
bool ModelView::SuggestVertex(const std::string& vertex) {
    for (const Direction& d : model_.dirs)
        if (d.vertId == vertex) {
            suggestedVertex = vertex;
            return true;
        }
    return false;
}

// Also true when nothing is selected or the suggested vertex has no directions.
bool ModelView::SuggestedVertexLacksSelection() const {
    for (const Direction& d : model_.dirs)
        if (IsSelected(d.id) && d.vertId == suggestedVertex) return false;
    return true;
}

// First means first in the model's list, not the lowest id as in NextDir.
bool ModelView::SelectFirstDirOfSuggestedVertex(bool single) {
    for (const Direction& d : model_.dirs)
        if (d.vertId == suggestedVertex && IsDirVisible(d.id)) return SelectDirs({d.id}, single);
    return false;
}

} // namespace zev
