#pragma once
// The one-column list of the instrument look: rows with a label and
// optionally a value, a unit, a note, a prefix and a check colour. It sizes
// and places itself inside an area next to an anchor rectangle, so a list
// opened from a row of another list opens beside that row. Two looks: below
// display mode 2 compact rows with right-aligned values and a colon after a
// label with a value; from mode 2 no border, the full height of the area, a
// marker before the current row and label and value in aligned columns.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/lists/CellBox.h"

// What every row of a list shares; rows keep a pointer to it.
struct MyListBoxStyle {
    int labelColWidth = 0;
    int valueColWidth = 0;
    int availWidth = 0;
    const plat::Font* labelFont;
    const plat::Font* valueFont;
    const plat::Font* smallFont;
    const plat::Font* checkedLabelFont;
    int colorScheme = 0;
    int fixedWidth = 0;

    MyListBoxStyle();
};

// A full row description for MyListBox::AddItem (set the fields a row needs).
struct MyListItem {
    std::string label;
    std::string value;
    int id = 0;
    // The edited value in the caller's record (settings dialogs); not owned.
    void* valueAddr = nullptr;
    // The value this row stands for (choice lists): valueSize bytes are copied
    // when not null; valueSize is kept either way.
    const void* valueBytes = nullptr;
    unsigned valueSize = 0;
    std::string prefix;
    std::string unit;
    int kind = 0; // 1 heading row
    bool selectable = true;
    std::string note;
    std::string labelSuffix;
    std::int64_t userData = 0;
};

class MyListBoxCell : public MyCell {
public:
    MyListBoxCell(MyListBoxStyle* style, const MyListItem& item);

    void Draw(plat::Dc& dc, plat::Rect rect, bool current) override;
    const std::string& GetText() const override { return label; }
    // Where a row drawn in rowRect puts its value and unit, and the unit's
    // width in its font: a unit wider than its place is cut.
    plat::Rect UnitRect(plat::Rect rowRect) const;
    int UnitWidth() const;

    std::string prefix, label, value, unit, note, labelSuffix;
    std::vector<std::uint8_t> valueBytes;
    void* valueAddr;
    unsigned valueSize;
    int kind;
    std::int64_t userData;
    int labelWidth = 0;
    int valueWidth = 0;
    bool multiLine = false;
    std::string displayLabel;
    MyListBoxStyle* style;
};

class MyListBox : public MyCellBox {
public:
    static constexpr int kHeadingRow = 1;

    MyListBox();
    ~MyListBox() override;

    // Stores the area and anchor, creates the (hidden) child window at the
    // anchor rectangle; owner (else the parent) receives the notify messages.
    // Returns the area's width. Show it and call RecalcLayout after filling.
    int Create(int xMin, int xMax, int yMin, int yMax, int anchorLeft, int anchorRight, int anchorTop,
               int anchorBottom, plat::Window* parent, plat::Window* owner, int id);
    void AddItem(const MyListItem& item);
    void AddTextItem(const std::string& label, int id, bool selectable);
    // Sizes and places the window inside its area (large display: the full
    // height unless keepPlacement).
    void RecalcLayout(bool keepPlacement);
    void SetBoundsAndLayout(int xMin, int xMax, int yMin, int yMax, int anchorLeft, int anchorRight, int anchorTop,
                            int anchorBottom);
    // Keeps this list to the right of the other box whenever that one moves.
    void FollowBox(MyCellBox& other);
    void SelectFirstSelectable();
    void SetFixedWidth(int width) { style.fixedWidth = width; }
    void SetLabelFonts(const plat::Font* normal, const plat::Font* checked);
    void SetItemNote(const std::string& label, const std::string& note);
    const MyListBoxStyle& Style() const { return style; }

    // Row accessors: null, 0 or "" out of range or without a current row.
    MyListBoxCell* GetRow(unsigned index) const;
    std::string GetValueText(unsigned index) const;
    std::string GetCurValueText() const { return GetValueText(curIndex); }
    std::int64_t GetItemData(unsigned index) const;
    std::int64_t GetCurItemData() const { return GetItemData(curIndex); }
    void* GetValueAddr(unsigned index) const;
    void* GetCurValueAddr() const { return GetValueAddr(curIndex); }
    unsigned GetValueSize(unsigned index) const;
    unsigned GetCurValueSize() const { return GetValueSize(curIndex); }
    const void* GetValueBytes(unsigned index) const;
    const void* GetCurValueBytes() const { return GetValueBytes(curIndex); }
    // Copies the current row's value bytes only when they fit destSize.
    void CopyCurValueBytes(void* dest, unsigned destSize) const;

    void PrepareLayout() override;

protected:
    MyListBoxStyle style;
};
