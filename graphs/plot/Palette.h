#pragma once
// The 256 colours of the colour maps (spectrogram cells and their colour
// bar), from black through dark blue, violet, orange and yellow to white,
// with a one-pixel solid pen and a solid brush for each. Index 0 is the
// lowest level; callers keep the index within 0..255.
#include <array>

#include "platform/gui/Dc.h"

namespace k2200 {

class Palette {
public:
    static constexpr int kSize = 256;
    static const Palette& Get();

    plat::Color ColourAt(int i) const { return colours_[static_cast<size_t>(i)]; }
    const plat::Pen& PenAt(int i) const { return pens_[static_cast<size_t>(i)]; }
    const plat::Brush& BrushAt(int i) const { return brushes_[static_cast<size_t>(i)]; }

private:
    Palette();
    std::array<plat::Color, kSize> colours_{};
    std::array<plat::Pen, kSize> pens_{};
    std::array<plat::Brush, kSize> brushes_{};
};

} // namespace k2200
