#include "ui/utils/Placement.h"

#include <algorithm>
#include <cmath>

#include "ui/text/TextExtent.h"

namespace utils {

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;

} // namespace

RowSplitter::RowSplitter(int left, int top, int right, int bottom, int count)
    : left_(left), top_(top), right_(right), position_(top) {
    count = std::max(count, 1);
    step_ = (bottom - top) / count;
    remainder_ = (bottom - top) % count;
}

plat::Rect RowSplitter::Next() {
    const int start = position_;
    position_ += step_;
    if (remainder_ > 0) {
        ++position_;
        --remainder_;
    }
    return {left_, start, right_, position_};
}

// no program calls this: no row of buttons is placed through it
std::vector<plat::Rect> RectsInRow(int left, int top, int right, int, int width, int height, int count) {
    std::vector<plat::Rect> rects;
    if (count < 1)
        return rects;
    // With one rectangle there is no gap to divide.
    const int step = count > 1 ? (right - left - width) / (count - 1) : 0;
    rects.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int x = left + i * step;
        rects.push_back({x, top, x + width, top + height});
    }
    return rects;
}

PolarMapper::PolarMapper(plat::Point centre, bool yUp, double angleOffset)
    : cx_(centre.x), cy_(centre.y), yUp_(yUp), offset_(angleOffset) {}

// no program calls this: no graph maps polar points through it
plat::Point PolarMapper::ToScreen(double radius, double angleDegrees) const {
    return ToScreenRad(radius, angleDegrees * kRadiansPerDegree);
}

plat::Point PolarMapper::ToScreenRad(double radius, double angleRadians) const {
    const double theta = angleRadians + offset_;
    const double x = radius * std::cos(theta) + cx_;
    const double y = yUp_ ? cy_ + radius * std::sin(theta) : cy_ - radius * std::sin(theta);
    return {static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))};
}

// no program calls this: no graph maps polar points through it
plat::Point PolarOffset(double radius, double angleDegrees) {
    const double theta = angleDegrees * kRadiansPerDegree;
    return {static_cast<int>(radius * std::cos(theta)), static_cast<int>(-(radius * std::sin(theta)))};
}

// no program calls this: no graph maps polar points through it
float AngleAround(plat::Point point, plat::Point centre) {
    return std::atan2(static_cast<float>(centre.y - point.y), static_cast<float>(point.x - centre.x)) * 57.29578f;
}

double NormalizeAngle180(double angle) {
    const double r = std::fmod(angle, 360.0);
    if (r > 180)
        return r - 360;
    if (r <= -180)
        return r + 360;
    return r;
}

double NormalizeAngle360(double angle) { return std::fmod(angle, 360.0); }

int TurnDirection(double fromAngle, double toAngle) {
    const double d = std::fmod(toAngle, 360.0) - std::fmod(fromAngle, 360.0);
    return ((d > 0 && d < 180) || d <= -180) ? 1 : -1;
}

// no program calls this: no window draws centred lines through it
int DrawCenteredLines(plat::Dc& dc, plat::Rect& rect, const std::vector<std::string>& lines) {
    const int a = GetDcFontHeight(dc);
    const int n = static_cast<int>(lines.size());
    int lineTop = (rect.top + rect.bottom) / 2 - a * (n / 2);
    if (n % 2 != 0)
        lineTop -= a / 2;
    const int firstTop = lineTop;
    int widest = 0;
    for (const std::string& line : lines) {
        // A line below the rectangle still gets the room of one line.
        const plat::Rect r{rect.left, lineTop, rect.right, std::max(rect.bottom, lineTop + a)};
        dc.DrawText(line, r, plat::DT_CENTER | plat::DT_SINGLELINE | plat::DT_NOPREFIX);
        widest = std::max(widest, GetTextExtentDc(dc, line).cx);
        lineTop += a;
    }
    rect.top = firstTop;
    rect.bottom = lineTop;
    rect.left = (rect.left + rect.right) / 2 - widest / 2;
    rect.right = rect.left + widest;
    return rect.right;
}

// no program calls this: no window draws a text pair through it
void DrawTextPair(plat::Dc& dc, const plat::Rect& rect, const std::string& text, const std::string& second) {
    dc.DrawText(text, rect, plat::DT_CENTER | plat::DT_VCENTER | plat::DT_SINGLELINE);
    if (second.empty())
        return;
    const int firstWidth = GetTextExtentDc(dc, text).cx;
    const plat::Rect r{(rect.left + rect.right) / 2 + firstWidth / 2 + 1, rect.top, rect.right, rect.bottom};
    dc.DrawText(second, r, plat::DT_VCENTER | plat::DT_SINGLELINE | plat::DT_NOPREFIX);
}

} // namespace utils
