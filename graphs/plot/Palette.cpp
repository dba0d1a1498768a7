#include "graphs/plot/Palette.h"

namespace k2200 {

namespace {

// Seven key colours at every 42.5th index; the entries between two keys are
// their linear blend, each component truncated.
struct Key {
    int r, g, b;
};
constexpr Key kKeys[7] = {{0, 0, 0},     {0, 0, 150},   {70, 0, 150},     {170, 0, 150},
                          {243, 120, 0}, {255, 200, 0}, {255, 255, 255}};
constexpr double kKeySpacing = 42.5;

} // namespace

Palette::Palette() {
    for (int i = 0; i < kSize; ++i) {
        const int k = i == kSize - 1 ? 5 : static_cast<int>(i / kKeySpacing);
        const double t = (i - k * kKeySpacing) / kKeySpacing;
        const Key& a = kKeys[k];
        const Key& b = kKeys[k + 1];
        const auto blend = [t](int x, int y) { return static_cast<int>(x + (y - x) * t); };
        const plat::Color c = plat::RGB(blend(a.r, b.r), blend(a.g, b.g), blend(a.b, b.b));
        colours_[static_cast<size_t>(i)] = c;
        pens_[static_cast<size_t>(i)] = plat::SolidPen(c);
        brushes_[static_cast<size_t>(i)] = plat::SolidBrush(c);
    }
}

const Palette& Palette::Get() {
    static const Palette palette;
    return palette;
}

} // namespace k2200
