#pragma once
// Rows of caption, editable value and bracketed unit (Display3), gathered in
// groups (DisplayGroup) that share one width for caption plus value and step
// their font down until every row fits; groups form a chain, so that a change
// in one re-fits the groups after it.
#include <memory>
#include <string>
#include <vector>

#include "ui/widgets/MyDisplay.h"
#include "ui/widgets/MyStaticDisplay.h"

class DisplayGroup;

class Display3 {
public:
    Display3() = default;
    virtual ~Display3() = default;
    Display3(const Display3&) = delete;
    Display3& operator=(const Display3&) = delete;

    MyStaticDisplay label;
    MyDisplay value;
    MyStaticDisplay unit;

    bool Create(DisplayGroup* group, plat::Window* parent, const plat::Font* valueFont, const plat::Font* labelFont,
                plat::Color textColour, const plat::Brush* focusBrush, const plat::Brush* normalBrush,
                const std::string& caption);
    int PlaceFromTop(int left, int right, int top, int height);
    int PlaceFromBottom(int left, int right, int bottom, int height);
    int GetLeft() const { return rowRect_.left; }
    int GetRight() const { return rowRect_.right; }
    int GetTop() const { return rowRect_.top; }
    int GetBottom() const { return rowRect_.bottom; }
    const plat::Rect& RowRect() const { return rowRect_; }
    void SetRowRect(const plat::Rect& r) { rowRect_ = r; }

    void SetLabel(const std::string& text);
    void SetValue(const std::string& text);
    // "[unit]", or empty for an empty unit.
    void SetUnit(const std::string& text);
    void SetAll(const std::string& l, const std::string& v, const std::string& u);
    void Clear();
    // Trimmed: without the colons at its end.
    std::string GetLabel(bool trimmed) const;
    std::string GetText(bool trimmed) const;
    // The value's text width plus one "8"; at least six "8" with the minimum width.
    int GetValueWidth() const;
    void SetMinimumWidth(bool on) { minimumWidth_ = on; }
    void Enable(bool on);
    void Show(bool show);
    // Places label, value (up to the common width) and unit on one centre line.
    void Arrange(int width);

    DisplayGroup* Group() const { return group_; }
    int LabelTextWidth() const;
    int UnitTextWidth() const;

private:
    void FitChain();
    void MoveAll(int x);

    DisplayGroup* group_ = nullptr;
    plat::Rect rowRect_;
    bool minimumWidth_ = true;
};

class DisplayGroup {
public:
    static constexpr int kLargestFont = 29;

    void SetNext(DisplayGroup* next) { next_ = next; }
    void SetAnchors(const std::vector<Display3*>& anchors) { anchors_ = anchors; }
    void AddRow(Display3* row) { rows_.push_back(row); }
    void AddExtraRow(Display3* row) { extraRows_.push_back(row); }
    void Fit();
    void FitChain();

    int FontLevel() const { return fontLevel_; }
    int Widest() const { return widest_; }
    DisplayGroup* Next() const { return next_; }

private:
    std::vector<Display3*> rows_, extraRows_, anchors_;
    int fontLevel_ = kLargestFont;
    int widest_ = 0;
    DisplayGroup* next_ = nullptr;
};
