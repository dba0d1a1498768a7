#pragma once
// Small rectangular panels a graph draws into its own surface beside or
// instead of curves: an icon with a row of level bars, an ISO 20816 zone badge,
// a free text, a row of large values and a phasor diagram of three currents.
// An overlay owns no window: its owner gives it a rectangle when laying out
// and a device context when drawing, and it clips itself to its inner
// rectangle. Fonts and colours come from the drawing resources.
#include <array>
#include <cstdint>
#include <string>

#include "platform/gui/Dc.h"

namespace ui {
class MemBitmap;
}

namespace k2200 {

// Bars lit for a condition level byte: none for 0, else 1 + 20x/255, at most 20.
int LevelBarCount(std::uint8_t level);
// The height of one row of large values in the graphs' dashboards.
int GraphValueRowHeight();

class Display {
public:
    static constexpr int kFrameWidth = 3;

    Display() = default;
    virtual ~Display() = default;
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    void SetArea(const plat::Rect& r);
    // Re-applies the area when the flag changes: a framed display keeps a
    // 3-pixel frame inside its area.
    void SetFramed(bool framed);
    void DrawFrame(plat::Dc& dc) const;
    // Clipping to the inner rectangle, undone by ClearClip (the context's
    // state is saved and restored around it).
    void SelectClip(plat::Dc& dc) const;
    void ClearClip(plat::Dc& dc) const;

    const plat::Rect& Area() const { return area_; }
    const plat::Rect& Inner() const { return inner_; }
    bool IsFramed() const { return framed_; }

protected:
    virtual void OnAreaChanged() {}

    plat::Rect area_{};
    plat::Rect inner_{};
    bool framed_ = false;
};

class DisplayIcon : public Display {
public:
    // Not owned; may be null.
    void SetIcon(const ui::MemBitmap* icon) { icon_ = icon; }
    const ui::MemBitmap* Icon() const { return icon_; }
    // The area, and a square icon at the inner top-left whose side is the
    // smallest of the bitmap's sides and half the inner width.
    virtual void Layout(const plat::Rect& r);
    void DrawIcon(plat::Dc& dc) const;
    const plat::Rect& IconRect() const { return iconRect_; }

protected:
    void PlaceIcon();

    plat::Rect iconRect_{};
    const ui::MemBitmap* icon_ = nullptr;
};

// A level indicator: icon, caption and 20 bars rising from left to right.
class DisplayIconBars : public DisplayIcon {
public:
    static constexpr int kBars = 20;

    // With a caption the bars leave a top strip of one line of font 2 of the
    // font range; a caption line runs to the inner right edge, otherwise the
    // caption ends above bar 18. The sizing text (may be null) picks the
    // largest font that fits the caption rectangle.
    virtual void SetLayout(const plat::Rect& r, bool withCaption, bool captionLine, const char* text);
    void DrawBars(plat::Dc& dc, const std::string& caption, int count) const;
    // Level 0 shows "undef" in the second text rectangle; any other the bars
    // of LevelBarCount.
    void DrawLevel(plat::Dc& dc, const std::string& caption, std::uint8_t level) const;
    // Bar k (0-based) clipped to the bar area; empty without an area.
    plat::Rect BarRect(int k) const;
    const plat::Rect& BarArea() const { return barArea_; }
    const plat::Rect& CaptionRect() const { return captionRect_; }
    void SetSecondTextRect(const plat::Rect& r) { secondTextRect_ = r; }
    int CaptionFontIndex() const { return captionFont_; }

private:
    bool captionLine_ = false;
    plat::Rect captionRect_{};
    plat::Rect secondTextRect_{};
    // The fitted caption font of the font range; -1 without a caption.
    int captionFont_ = -1;
    plat::Rect barArea_{};
};

class DisplayIconCondition : public DisplayIcon {
public:
    void Layout(const plat::Rect& r) override;
    const plat::Rect& UpperText() const { return upper_; }
    const plat::Rect& LowerText() const { return lower_; }

private:
    plat::Rect upper_{}, lower_{};
};

// An ISO 20816 zone badge beside its icon.
class DisplayIconIso : public DisplayIcon {
public:
    void Layout(const plat::Rect& r) override;
    // Zone 0 draws no badge; 2 "B" on green, 3 "C" on yellow, 4 "D" on red,
    // any other "A" on green.
    void DrawIso(plat::Dc& dc, const std::string& text1, const std::string& text2, int zone) const;
    const plat::Rect& ZoneRect() const { return zone_; }

private:
    plat::Rect zone_{};
};

class DisplayText : public Display {
public:
    DisplayText();
    void SetFont(const plat::Font& font) { font_ = font; }
    void SetTextColor(plat::Color c) { colour_ = c; }
    // Lines of the font plus the frame and margins.
    int GetHeight(int lines) const;
    // Single line: a smaller font of the range when the text does not fit,
    // "-" when none does. Otherwise wrapped, again in the small font when it
    // does not fit. Gives the text drawn.
    std::string Draw(plat::Dc& dc, const std::string& text, bool singleLine) const;

private:
    plat::Font font_;
    plat::Color colour_ = 0;
};

// Up to six caption/value blocks side by side in the largest font that fits.
class DisplayValue : public Display {
public:
    static constexpr int kBlocks = 6;
    static constexpr int kStartSize = 29;

    void SetCaptions(const std::string& first, const std::string& second);
    void SetUnitTexts(const std::string& unit);
    void SetTextColor(plat::Color c) { colour_ = c; }
    // The value in block 3 ("-" for no value).
    void Draw(plat::Dc& dc, double value);
    int FontSize() const { return fontSize_; }
    const std::string& BlockText(int i) const { return blocks_[static_cast<size_t>(i)].caption; }
    const plat::Rect& BlockRect(int i) const { return blocks_[static_cast<size_t>(i)].rect; }

private:
    struct Block {
        std::string caption;
        std::string sizing;
        int fontOffset = 0;
        plat::Font font;
        int width = 0, height = 0;
        plat::Rect rect{};
        bool baseline = false;
        unsigned format = 0;
    };
    void FitFont(plat::Dc& dc);
    void Arrange(plat::Dc& dc);

    std::array<Block, kBlocks> blocks_{};
    plat::Color colour_ = 0;
    int fontSize_ = -1;
};

// Three current phasors with their labels and the angles between them.
class DisplayPhasorDiagram : public Display {
public:
    DisplayPhasorDiagram();
    void SetPhasorColour(int i, plat::Color c);
    void SetFonts(const plat::Font& deltaFont, const plat::Font& labelFont);
    // I1 at 0, I2 at a12, I3 at a12 + a23 (degrees, counter-clockwise); a
    // phasor at the no-value mark is left out, an invalid delta draws no arc.
    void Draw(plat::Dc& dc, float a12, float a23, float a31, bool againstRotation);
    // Where the last drawing put each tip and label.
    plat::Point Tip(int i) const { return tips_[static_cast<size_t>(i)]; }
    plat::Point LabelPoint(int i) const { return labels_[static_cast<size_t>(i)]; }
    plat::Point Centre() const { return centre_; }
    int Radius() const { return radius_; }

private:
    plat::Font deltaFont_, labelFont_;
    std::array<plat::Color, 3> colours_{};
    std::array<plat::Point, 3> tips_{}, labels_{};
    plat::Point centre_{};
    int radius_ = 0;
};

} // namespace k2200
