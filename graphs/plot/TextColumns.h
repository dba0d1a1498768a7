#pragma once
// Two small text layouts of the graph painting: a table of a few rows whose
// columns hang from the top right corner of a rectangle, and one line made of
// pieces of text, each in a value font chosen relative to a common level.
#include <array>
#include <string>
#include <vector>

#include "platform/gui/Dc.h"
#include "ui/widgets/GuiResources.h"

namespace k2200 {

class TextColumns {
public:
    void AddRow(std::string a, std::string b, std::string c);
    // DrawText horizontal formats per column (DT_LEFT, DT_CENTER, DT_RIGHT).
    void SetAlignments(unsigned a, unsigned b, unsigned c) { alignments_ = {a, b, c}; }
    // Minimum column widths in widths of the letter "M".
    void SetMinWidths(int a, int b, int c) { minWidths_ = {a, b, c}; }
    // Rows of one "M" height from rect's top, columns right-aligned to its
    // right edge, each as wide as its widest text or its minimum.
    void Draw(plat::Dc& dc, const plat::Rect& rect) const;
    // The column widths Draw uses with the context's font.
    std::vector<int> ColumnWidths(plat::Dc& dc) const;

private:
    std::vector<std::array<std::string, 3>> rows_;
    std::vector<unsigned> alignments_{plat::DT_LEFT, plat::DT_LEFT, plat::DT_LEFT};
    std::vector<int> minWidths_{0, 0, 0};
};

// The eight value fonts, smallest first, each with the size of the sample
// text in it.
using ValueFonts = std::array<ValueFont, 8>;

class TextRuns {
public:
    struct Run {
        std::string text;
        int fontStep = 0;
        int font = -1; // index into the value fonts; -1 until a level is applied
    };

    explicit TextRuns(const ValueFonts& fonts) : fonts_(&fonts) {}

    void Add(std::string text, int fontStep) { runs_.push_back({std::move(text), fontStep, -1}); }
    // Every run takes font clamp(fontStep + level, 0, 7).
    void SetFontLevel(int level);
    // Widths summed, the largest height; each run in its own font.
    plat::Size Measure(plat::Dc& dc) const;
    // Left to right, vertically centred in rect; the context keeps the last
    // run's font.
    void Draw(plat::Dc& dc, plat::Rect rect) const;

    const Run& At(int i) const { return runs_[static_cast<size_t>(i)]; }
    int Count() const { return static_cast<int>(runs_.size()); }

private:
    const plat::Font& FontOf(const Run& run) const;

    const ValueFonts* fonts_;
    std::vector<Run> runs_;
};

} // namespace k2200
