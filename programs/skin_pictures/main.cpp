// Draws the pictures of the bearing, belt and gearbox calculators
// ("bearing.png", "belt.png", "gearbox.png") and the needle meters' face
// ("stethoscope/stethoscope.bmp") into a bitmap folder, by default the
// installation data's Bmp folder: k2200_skin_pictures [folder].
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "platform/gui/Bitmap.h"
#include "platform/gui/Dc.h"
#include "platform/gui/Image.h"

namespace {

constexpr plat::Color kInk = plat::RGB(40, 40, 40);
constexpr plat::Color kMetal = plat::RGB(170, 178, 190);
constexpr plat::Color kDark = plat::RGB(90, 98, 110);
constexpr plat::Color kAccent = plat::RGB(0, 120, 215);
constexpr plat::Color kPaper = plat::RGB(236, 233, 216);

plat::AaPen Pen(plat::Color c, double width, double dash = 0) {
    plat::AaPen p;
    p.color = c;
    p.width = width;
    p.dash = dash;
    return p;
}

void Circle(plat::Dc& dc, double cx, double cy, double r, plat::Color fill, const plat::AaPen& pen) {
    const plat::RectF box{cx - r, cy - r, 2 * r, 2 * r};
    dc.FillEllipseAA(box, fill);
    dc.EllipseAA(box, pen);
}

void Label(plat::Dc& dc, int x, int y, const std::string& text) {
    dc.SetTextColor(kAccent);
    dc.SetBkMode(plat::BkMode::Transparent);
    dc.TextOut(x, y, text);
}

// A dimension line with arrow heads at both ends.
void Dimension(plat::Dc& dc, double x1, double y1, double x2, double y2) {
    dc.ArrowPolylineAA({{x1, y1}, {x2, y2}}, Pen(kAccent, 1.5), 7, 7);
}

plat::Bitmap Bearing() {
    plat::Bitmap b(320, 320);
    plat::Dc dc(b);
    dc.FillRect({0, 0, 320, 320}, kPaper);
    dc.SelectFont(plat::Font::FromPixels(16, "Arial", plat::FW_BOLD));
    const double c = 160, outer = 130, inner = 62, pitch = (outer + inner) / 2, ball = 27;
    Circle(dc, c, c, outer, kMetal, Pen(kInk, 2));
    Circle(dc, c, c, pitch + ball * 0.75, kPaper, Pen(kInk, 1.5));
    Circle(dc, c, c, pitch - ball * 0.75, kMetal, Pen(kInk, 1.5));
    Circle(dc, c, c, inner, kPaper, Pen(kInk, 2));
    dc.EllipseAA({c - pitch, c - pitch, 2 * pitch, 2 * pitch}, Pen(kAccent, 1, 4));
    for (int i = 0; i < 9; ++i) {
        const double a = 2 * std::numbers::pi * i / 9 - std::numbers::pi / 2;
        Circle(dc, c + pitch * std::cos(a), c + pitch * std::sin(a), ball / 2, kDark, Pen(kInk, 1.5));
    }
    // Pitch diameter across, ball diameter at the top ball.
    Dimension(dc, c - pitch, c, c + pitch, c);
    Label(dc, static_cast<int>(c - 12), static_cast<int>(c + 4), "Pd");
    Dimension(dc, c + ball, c - pitch - ball / 2, c + ball, c - pitch + ball / 2);
    Label(dc, static_cast<int>(c + ball + 6), static_cast<int>(c - pitch - 8), "Bd");
    return b;
}

plat::Bitmap Belt() {
    plat::Bitmap b(400, 260);
    plat::Dc dc(b);
    dc.FillRect({0, 0, 400, 260}, kPaper);
    dc.SelectFont(plat::Font::FromPixels(15, "Arial", plat::FW_BOLD));
    const double x1 = 100, y = 120, r1 = 50, x2 = 300, r2 = 80;
    // Outer tangents of the two sheaves (the belt).
    const double alpha = std::asin((r2 - r1) / (x2 - x1));
    Circle(dc, x1, y, r1 + 6, kDark, Pen(kInk, 1.5));
    Circle(dc, x2, y, r2 + 6, kDark, Pen(kInk, 1.5));
    Circle(dc, x1, y, r1, kMetal, Pen(kInk, 2));
    Circle(dc, x2, y, r2, kMetal, Pen(kInk, 2));
    // The belt: the outer tangents of the two sheaves.
    for (double sign : {-1.0, 1.0})
        dc.LineAA(x1 - r1 * std::sin(alpha), y + sign * r1 * std::cos(alpha), x2 - r2 * std::sin(alpha),
                  y + sign * r2 * std::cos(alpha), Pen(kInk, 4));
    Circle(dc, x1, y, 6, kInk, Pen(kInk, 1));
    Circle(dc, x2, y, 6, kInk, Pen(kInk, 1));
    // Centres distance below, diameters through the sheaves.
    Dimension(dc, x1, 235, x2, 235);
    dc.LineAA(x1, y, x1, 240, Pen(kAccent, 1, 3));
    dc.LineAA(x2, y, x2, 240, Pen(kAccent, 1, 3));
    Label(dc, 190, 212, "C");
    Dimension(dc, x1, y - r1, x1, y + r1);
    Label(dc, static_cast<int>(x1 - 30), static_cast<int>(y - 8), "d1");
    Dimension(dc, x2, y - r2, x2, y + r2);
    Label(dc, static_cast<int>(x2 + 6), static_cast<int>(y - 8), "d2");
    return b;
}

// A spur gear outline with teeth.
void Gear(plat::Dc& dc, double cx, double cy, double r, int teeth, plat::Color fill) {
    std::vector<plat::PointF> outline;
    const double tooth = r * 0.12;
    for (int i = 0; i < teeth * 4; ++i) {
        const double a = 2 * std::numbers::pi * i / (teeth * 4);
        const double radius = (i % 4 == 1 || i % 4 == 2) ? r + tooth : r - tooth;
        outline.push_back({cx + radius * std::cos(a), cy + radius * std::sin(a)});
    }
    dc.FillPolygonAA(outline, fill);
    outline.push_back(outline.front());
    dc.PolylineAA(outline, Pen(kInk, 1.5));
    Circle(dc, cx, cy, r * 0.25, kPaper, Pen(kInk, 1.5));
}

plat::Bitmap Gearbox() {
    plat::Bitmap b(400, 240);
    plat::Dc dc(b);
    dc.FillRect({0, 0, 400, 240}, kPaper);
    dc.SelectFont(plat::Font::FromPixels(15, "Arial", plat::FW_BOLD));
    Gear(dc, 95, 110, 45, 12, kMetal);
    Gear(dc, 95 + 45 + 75, 110, 75, 20, kDark);
    Gear(dc, 215 + 75 + 40, 110, 35, 9, kMetal);
    Label(dc, 85, 170, "z1");
    Label(dc, 205, 200, "z2");
    dc.ArrowPolylineAA({{20, 110}, {48, 110}}, Pen(kAccent, 3), 0, 10);
    Label(dc, 14, 84, "n");
    return b;
}


// The needle meters' face. The meter panel draws it 1:1, clips its needle to
// the face less a 10-pixel rim, turns the needle about a pivot 9 pixels below
// the face's bottom centre, makes it 9/10 of the face height + 10 long and
// writes its captions centred above the bottom. Position p (-50 .. 50, in
// degrees from upright) stands for 1.25 p dB about the meter's 0 (16 positions
// a decade), so the scale is marked in dB every 5 and labelled every 20.
// The ink is never pure black: that is the needle's colour.
constexpr int kFaceWidth = 250, kFaceHeight = 150;
constexpr plat::Color kFaceInk = plat::RGB(60, 60, 70);
constexpr plat::Color kFaceCard = plat::RGB(246, 240, 218);
constexpr plat::Color kFaceRim = plat::RGB(72, 76, 86);
constexpr plat::Color kFaceRed = plat::RGB(215, 45, 40);

plat::Bitmap MeterFace() {
    plat::Bitmap b(kFaceWidth, kFaceHeight);
    plat::Dc dc(b);
    dc.FillRect({0, 0, kFaceWidth, kFaceHeight}, kFaceRim);
    dc.FillRect({6, 6, kFaceWidth - 6, kFaceHeight - 6}, kFaceInk);
    dc.FillRect({7, 7, kFaceWidth - 7, kFaceHeight - 7}, kFaceCard);
    const double px = kFaceWidth / 2.0, py = kFaceHeight + 9;
    const double length = 9 * kFaceHeight / 10 + 10;
    const double inner = length - 24, minor = length - 17, major = length - 10;
    auto at = [&](double position, double radius) {
        const double a = (90 - position) * std::numbers::pi / 180;
        return plat::PointF{px + std::cos(a) * radius, py - std::sin(a) * radius};
    };
    // The overload zone: a red band over the top 10 dB (positions 40 .. 50).
    std::vector<plat::PointF> band;
    for (int p = 40; p <= 50; ++p) band.push_back(at(p, inner));
    for (int p = 50; p >= 40; --p) band.push_back(at(p, inner + 5));
    dc.FillPolygonAA(band, kFaceRed);
    std::vector<plat::PointF> arc;
    for (int p = -50; p <= 50; ++p) arc.push_back(at(p, inner));
    dc.PolylineAA(arc, Pen(kFaceInk, 1.5));
    dc.SelectFont(plat::Font::FromPixels(12, "Arial", plat::FW_BOLD));
    dc.SetTextColor(kFaceInk);
    dc.SetBkMode(plat::BkMode::Transparent);
    dc.SetTextAlign(plat::TA_CENTER | plat::TA_BASELINE);
    for (int p = -48; p <= 48; p += 4) {
        const bool labelled = p % 16 == 0;
        const plat::PointF from = at(p, inner), to = at(p, labelled ? major : minor);
        dc.LineAA(from.x, from.y, to.x, to.y, Pen(kFaceInk, labelled ? 2.5 : 1.2));
        if (!labelled) continue;
        const int db = p * 5 / 4;
        // Centred a little inside the arc (the baseline half a digit below).
        const plat::PointF text = at(p, inner - 16);
        dc.TextOut(static_cast<int>(std::lround(text.x)), static_cast<int>(std::lround(text.y)) + 4,
                   db > 0 ? "+" + std::to_string(db) : std::to_string(db));
    }
    const plat::PointF unit = at(0, inner - 38);
    dc.TextOut(static_cast<int>(std::lround(unit.x)), static_cast<int>(std::lround(unit.y)), "dB");
    return b;
}

} // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : std::string(K2200_PICTURES_DIR);
    const struct {
        const char* name;
        plat::Bitmap (*draw)();
    } pictures[] = {{"bearing.png", Bearing}, {"belt.png", Belt}, {"gearbox.png", Gearbox}};
    int failures = 0;
    for (const auto& p : pictures) {
        const std::string path = folder + "/" + p.name;
        if (plat::save_png(p.draw(), path) != 0) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            ++failures;
        }
    }
    // The meter panel reads a 24-bit BMP.
    std::error_code ec;
    std::filesystem::create_directories(folder + "/stethoscope", ec);
    const std::string face = folder + "/stethoscope/stethoscope.bmp";
    if (plat::save_bmp(MeterFace(), face) != 0) {
        std::fprintf(stderr, "cannot write %s\n", face.c_str());
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}
