#pragma once
// The indicator panels that sit beside a module's graphs: CGraphDisplay (one
// text, optionally framed, fitted by font or by wrapping), CGraphDisplayRow
// (label, value and unit side by side), CGraphOil (the lubrication level bar
// beside the oiler picture) and CGraphPlain (a framed canvas its owner paints).
// Appearance settings are public fields the owning screen sets.
#include <array>
#include <string>

#include "ui/pictures/EmfImage.h"
#include "ui/widgets/DoubleBuffer.h"

class CGraphDisplay : public CWndDoubleBuffer {
public:
    CGraphDisplay();

    std::string text;
    bool fitFont = false;
    bool framed = true;
    plat::Color textColour;
    const plat::Font* font;
    const plat::Brush* background = nullptr; // none: the panel background
    unsigned format = plat::DT_VCENTER;

    void SetText(const std::string& t);
    // Repaints only when the text differs.
    void SetTextIfChanged(const std::string& t);
    // No repaint; null gives the empty text.
    void AssignText(const char* t) { text = t ? t : ""; }
    void Update() { Redraw(); }
    // The panel height that shows n lines inside the frame.
    int GetHeightForLines(int n) const;

protected:
    void OnResized(int, int) override { Redraw(); }
    void Draw(plat::Dc& dc) override;
};

class CGraphDisplayRow {
public:
    CGraphDisplay label, value, unit;

    // The three displays in the parent, empty and not yet painted.
    void Create(plat::Window* parent, const std::string& labelText, const std::string& unitText);
    void Move(int x0, int x1, int x2, int x3, int top, int bottom);
    plat::Size MeasureLabel(plat::Dc& dc) const;
    plat::Size MeasureUnit(plat::Dc& dc) const;
    // The widest value of n digits: n "0" and a point.
    plat::Size MeasureDigits(plat::Dc& dc, int n) const;
    void SetValue(const std::string& v);
    void SetTextColour(plat::Color c);
    void SetFont(const plat::Font* f);
};

class CGraphOil : public CWndDoubleBuffer {
public:
    static constexpr int kSegments = 20;

    // Loads the oiler pictures; a file that cannot be read is skipped.
    void LoadPictures();
    void SelectGreen() { selected_ = &green_; }
    void SelectYellow() { selected_ = &yellow_; }
    void SelectRed() { selected_ = &red_; }
    void SelectNone() { selected_ = nullptr; }
    void SetValue(double percent) { value_ = percent; }
    void SetUniformColour(bool u) { uniformColour_ = u; }
    void Update() { Redraw(); }
    // Repaints the bar alone.
    void DrawBar();
    // Picture n of the selected list (picture 0 when out of range).
    void ShowPicture(unsigned n);

    const plat::Rect& BarRect() const { return barRect_; }
    const plat::Rect& PictureRect() const { return pictureRect_; }
    const EmfImageList* Selected() const { return selected_; }
    EmfImageList& GreenList() { return green_; }
    EmfImageList& YellowList() { return yellow_; }
    EmfImageList& RedList() { return red_; }

    // Segments lit by a level in percent: any positive level lights one.
    static int LitSegments(double percent);
    // Segment i of the bar: pitches w + 1 for the first W mod 20, the rest w,
    // one pixel gap; rising by H / 20 (at least 1) per segment.
    static plat::Rect SegmentRect(const plat::Rect& bar, int i);

protected:
    void OnResized(int cx, int cy) override;
    void Draw(plat::Dc& dc) override;

private:
    void PaintBar(plat::Dc& dc);
    void PaintPicture(plat::Dc& dc, unsigned n);

    double value_ = 0;
    EmfImageList green_, yellow_, red_;
    EmfImageList* selected_ = nullptr;
    plat::Rect barRect_, pictureRect_;
    bool uniformColour_ = false;
};

class CGraphPlain : public CWndDoubleBuffer {
public:
    bool framed = true;

    // Clears the buffer (and frames it) and hands it to the owner to paint;
    // null before the window has had a size.
    plat::Dc* BeginDraw();
    plat::Rect GetInnerRect() const;
    // Shows what the owner painted.
    void Show() { Invalidate(); }
};

// The 3-pixel frame every panel draws round its client area.
void DrawPanelFrame(plat::Dc& dc, const plat::Rect& client);
