#pragma once
// Further panels of the toolkit: a vertical segmented level bar
// (CGraphBarVertical on CGraphBar), the zone badge of a vibration value's ISO
// 20816 evaluation (CGraphEmpty) and a scrolling three-column table
// (DifferenceTableWnd).
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/ScrollBar.h"
#include "ui/pictures/EmfImage.h"
#include "ui/pictures/MemBitmap.h"
#include "ui/widgets/DoubleBuffer.h"

class CGraphBar : public CWndDoubleBuffer {
public:
    static constexpr int kSegments = 20;

    void SetValue(double v, bool isValid);
    // Repaints the bar alone and shows it.
    void SetValueNow(double v, bool isValid);
    void SetUnitText(const std::string& text);
    void SetValueText(double v);
    bool SetIcon(const std::string& path, bool flag);
    bool SetPicture(const std::string& path, int mode, bool transparent);
    // The largest height not above a whose 20 segments come out equal.
    static int StandardBarHeight(int a) { return a - (a - 7) % 20; }

    double Value() const { return value_; }
    bool Valid() const { return valid_; }
    const std::string& ValueText() const { return valueText_; }
    bool HasText() const { return hasText_; }

protected:
    void OnResized(int, int) override { Redraw(); }
    // Draws the bar into the back buffer without showing it.
    virtual void RepaintBar() = 0;

    double value_ = 0;
    std::string unitText_, valueText_;
    bool valid_ = false;
    bool hasText_ = false;
    plat::Color textColor_ = 0;
    EmfImage icon_;
    bool iconFlag_ = false;
    ui::MemBitmap picture_;
    int pictureMode_ = 0;
    bool pictureTransparent_ = false;
};

class CGraphBarVertical : public CGraphBar {
public:
    bool uniformColor = false;

    // Segments lit by a valid value (the bottom one is lit even for 0).
    static int LitSegments(double value, bool valid);
    // Segment i (0 = bottom) of a client area cx by cy.
    static plat::Rect SegmentRect(int cx, int cy, int i);

protected:
    void Draw(plat::Dc& dc) override;
    void RepaintBar() override { Draw(*memDC); }
};

// The zone of a value in its ISO evaluation.
struct ZoneRecord {
    int zoneClass = 0; // 0 none, 1 A, 2 B, 3 C, 4 D
    double value = 0;
    uint8_t isoClass = 0; // machine group and foundation
};

class CGraphEmpty : public CWndDoubleBuffer {
public:
    const ZoneRecord* zone = nullptr;
    const std::string* unitText = nullptr;
    ui::MemBitmap picture;

    const plat::Rect& Inner() const { return inner_; }
    // The badge's circle for the font height h (empty without a zone class).
    plat::Rect BadgeRect(int h) const;
    static const char* ZoneLetter(int zoneClass);

protected:
    void OnResized(int cx, int cy) override;
    void Draw(plat::Dc& dc) override;

private:
    plat::Rect inner_;
};

class DifferenceTableWnd : public plat::Window {
public:
    struct Row {
        std::string text0, text1, text2;
        bool isTitle = false;
        bool bold = false;
        int extra[4] = {};
    };
    static Row TextRow(const std::string& text) { return {text, {}, {}, false, false, {}}; }
    static Row TitleRow(const std::string& text) { return {text, {}, {}, true, true, {}}; }

    DifferenceTableWnd();
    ~DifferenceTableWnd() override;

    bool Create(plat::Window* parent, const plat::Rect& rect, int id);
    void SetHeader(const std::string& t0, const std::string& t1, const std::string& t2, bool flag);
    void AddRow(const Row& row) { rows_.push_back(row); }
    void ClearRows() { rows_.clear(); }
    void SetBrushes(const plat::Brush& header, const plat::Brush& odd, const plat::Brush& even);
    void SetPen(const plat::Pen& pen) { pen_ = pen; }
    void SetTextColour(plat::Color c) { textColour_ = c; }
    void SetFonts(const plat::Font& bold, const plat::Font& normal);
    // Column widths and row height from the texts in the two fonts.
    void Measure(plat::Dc& dc, const plat::Font& bold, const plat::Font& normal);

    void ScrollDown();
    void ScrollUp();
    bool CanScrollDown() const { return first_ + visible_ < RowCount(); }
    bool CanScrollUp() const { return first_ > 0; }

    int RowCount() const { return static_cast<int>(rows_.size()); }
    int VisibleRows() const { return visible_; }
    int FirstRow() const { return first_; }
    int RowHeight() const { return rowHeight_; }
    int ColumnWidth(int i) const { return widths_[i]; }
    int TitleWidth() const { return titleWidth_; }
    plat::ScrollBar* Bar() const { return bar_.get(); }

    plat::LResult WindowProc(std::uint32_t msg, plat::WParam wp, plat::LParam lp) override;

protected:
    void OnPaint(plat::Dc& dc) override;

private:
    void SetFirst(int first, std::uint32_t code, bool notify);

    Row header_;
    std::vector<Row> rows_;
    plat::Brush headerBrush_, oddBrush_, evenBrush_;
    plat::Font boldFont_, normalFont_;
    plat::Pen pen_;
    plat::Color textColour_ = 0;
    int widths_[3] = {};
    int titleWidth_ = 0;
    int rowHeight_ = 1; // a table created before Measure counts rows of 1
    int visible_ = 0;
    int first_ = 0;
    std::unique_ptr<plat::ScrollBar> bar_;
};
