#pragma once
// The spectrogram plot area: every spectrum is one row of colour cells, its
// level in decibels below a reference mapped onto the palette, with a
// labelled colour bar left of the y axis.
#include <vector>

#include "graphs/plot/SignalWindow.h"

namespace k2200 {

// The palette index of a level: 0 dB (the reference) and above 256, rangeDb
// below it 0, values at or below 0 also 0. Callers limit it to 0..255.
int LevelToPaletteIndex(double value, double reference, double rangeDb);

class SignalWindowFlat final : public SignalWindow2D {
public:
    explicit SignalWindowFlat(const GraphStyle& style = GraphStyle::Default());

    // Room for the colour bar (a fifteenth of the outer width) and its dB
    // labels before the y axis labels.
    int GetLeftMargin() const override;
    int ColourBarWidth() const { return colourBarWidth_; }

    // The inclusive pixel rectangle [x1, x2] x [y1, y2] in palette colour
    // index (limited to 0..255).
    void DrawCell(plat::Dc& dc, int x1, int x2, int y1, int y2, int index) const;

    // rows[k] holds the values of trace k, indexed like the x axis; zValues[k]
    // places it. Lines first..last are painted (never line 0, the DC line);
    // a missing value paints no cell. Restores pen, brush, font and text
    // alignment.
    void DrawSpectrogram(plat::Dc& dc, const std::vector<const double*>& rows, const double* zValues,
                         double reference, double rangeDb, int first, int last);
    // A click on the spectrogram picks a line and its trace's z.
    void SetFlatCursor(const std::vector<const double*>& rows, const double* zValues, int first, int last);
    // The bar's outline of the last spectrogram.
    const plat::Rect& ColourBar() const { return colourBar_; }

    Axe colourAxis;

private:
    void DrawColourBar(plat::Dc& dc, double rangeDb);

    mutable int colourBarWidth_ = 0;
    plat::Rect colourBar_{};
};

} // namespace k2200
