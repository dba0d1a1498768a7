/*
 * Measures a line of text once, when its cell is made, and draws it later with the colour, font
 * and alignment that virtual methods supply. A heading changes only those three and leaves the
 * drawing to the base class.
 */
#include "ui/lists/TextCells.h"

#include "ui/lists/ListLook.h"
#include "ui/text/TextExtent.h"

MyTextCell::MyTextCell(std::string t, int id, bool selectable) : MyCell(id, selectable), text(std::move(t)) {
    prefWidth = utils::GetTextExtentFont(listlook::TitleFont(), text).cx + listlook::TextMargin() +
                listlook::kCellRightMargin;
    prefHeight = listlook::RowHeight();
}

plat::Color MyTextCell::GetTextColour(bool selected) const {
    if (!selectable) return listlook::DisabledText(0);
    return selected ? listlook::CurrentText(0) : listlook::NormalText(0);
}

const plat::Font& MyTextCell::GetFont() const { return listlook::TitleFont(); }

void MyTextCell::Draw(plat::Dc& dc, plat::Rect rect, bool selected) {
    dc.FillRect(rect, selected ? listlook::CurrentRowBrush(0) : listlook::ListBackground(0));
    dc.SelectFont(GetFont());
    dc.SetTextColor(GetTextColour(selected));
    // The margin is applied after the fill, so the highlight of a selected cell covers its full
    // width.
    rect.left += listlook::TextMargin();
    dc.SetBkMode(plat::BkMode::Transparent);
    dc.DrawText(text, rect, GetAlignment() | plat::DT_VCENTER | plat::DT_SINGLELINE | plat::DT_NOPREFIX);
}

MyHeaderCell::MyHeaderCell(std::string t) : MyTextCell(std::move(t), 0, false) {}

// A heading is not selectable, so without this override it would get the disabled colour.
plat::Color MyHeaderCell::GetTextColour(bool) const { return listlook::NormalText(0); }

const plat::Font& MyHeaderCell::GetFont() const { return listlook::BoldTitleFont(); }

bool CompareCellTexts(const MyCell& a, const MyCell& b) { return a.GetText() <= b.GetText(); }
