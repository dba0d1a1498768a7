#pragma once
// The cells of menus and cell lists: one line of text in its cell, drawn
// selected or not; the heading variant is centred, bold and never selectable.
#include <string>

#include "ui/lists/CellBox.h"

class MyTextCell : public MyCell {
public:
    MyTextCell(std::string text, int id, bool selectable);

    void Draw(plat::Dc& dc, plat::Rect rect, bool selected) override;
    const std::string& GetText() const override { return text; }
    virtual plat::Color GetTextColour(bool selected) const;
    virtual const plat::Font& GetFont() const;
    virtual unsigned GetAlignment() const { return plat::DT_LEFT; }

protected:
    std::string text;
};

class MyHeaderCell : public MyTextCell {
public:
    explicit MyHeaderCell(std::string text);

    plat::Color GetTextColour(bool selected) const override;
    const plat::Font& GetFont() const override;
    unsigned GetAlignment() const override { return plat::DT_CENTER; }
};

// True when a's text sorts before b's or equals it.
bool CompareCellTexts(const MyCell& a, const MyCell& b);
