#include "ui/lists/ListBox.h"

#include <algorithm>
#include <cstring>

#include "core/texts/CommonSection.h"
#include "ui/lists/ListLook.h"
#include "ui/text/TextExtent.h"
#include "ui/utils/WindowHelpers.h"

namespace {

int text_width(const plat::Font* font, const std::string& text) {
    return text.empty() || !font ? 0 : utils::GetTextExtentFont(*font, text).cx;
}

} // namespace

MyListBoxStyle::MyListBoxStyle()
    : labelFont(&listlook::ListFont()), valueFont(&listlook::ValueFont()), smallFont(&listlook::SmallFont()),
      checkedLabelFont(&listlook::BoldListFont()) {}

MyListBoxCell::MyListBoxCell(MyListBoxStyle* st, const MyListItem& item)
    : MyCell(item.id, item.selectable), prefix(item.prefix), label(item.label), value(item.value), unit(item.unit),
      note(item.note), labelSuffix(item.labelSuffix), valueAddr(item.valueAddr), valueSize(item.valueSize),
      kind(item.kind), userData(item.userData), style(st) {
    if (item.valueBytes && item.valueSize > 0) {
        const auto* p = static_cast<const std::uint8_t*>(item.valueBytes);
        valueBytes.assign(p, p + item.valueSize);
    }
    if (style->fixedWidth > 0) {
        labelWidth = prefWidth = style->fixedWidth;
        valueWidth = 0;
        prefHeight = listlook::RowHeight();
        displayLabel = label;
        return;
    }
    const bool large = listlook::LargeDisplay();
    int noteW = text_width(style->smallFont, note);
    valueWidth = std::max(text_width(style->valueFont, value), text_width(style->smallFont, unit));
    if (valueWidth > 0) {
        valueWidth += listlook::kUnitGap + listlook::TextMargin() + noteW;
        noteW = 0;
    }
    displayLabel = label + labelSuffix;
    if (!large && !label.empty() && !value.empty()) displayLabel += ":";
    const int extra = listlook::TextMargin() + listlook::kUnitGap + noteW;
    plat::Size size;
    utils::WrapTextFont(&size, *style->checkedLabelFont, displayLabel, style->availWidth - extra, true);
    labelWidth = size.cx > 0 ? size.cx + extra : size.cx;
    multiLine = displayLabel.find('\n') != std::string::npos;
    prefWidth = valueWidth + labelWidth;
    prefHeight = std::max(listlook::RowHeight(), size.cy);
    if (!large) {
        prefWidth += 12;
        if (!unit.empty()) prefHeight += utils::GetFontHeight(*style->smallFont);
    } else {
        prefWidth += listlook::kMarkerWidth;
    }
}

plat::Rect MyListBoxCell::UnitRect(plat::Rect rect) const {
    if (listlook::LargeDisplay()) rect.left += listlook::kMarkerWidth;
    rect.left += listlook::TextMargin() + style->labelColWidth;
    rect.right -= listlook::kUnitGap;
    return rect;
}

int MyListBoxCell::UnitWidth() const { return text_width(style->smallFont, unit); }

void MyListBoxCell::Draw(plat::Dc& dc, plat::Rect rect, bool current) {
    const plat::Rect row = rect;
    const int scheme = style->colorScheme;
    const bool large = listlook::LargeDisplay();
    if (!large) {
        dc.FillRect(rect, current ? listlook::CurrentRowBrush(scheme) : listlook::ListBackground(scheme));
    } else {
        dc.FillRect(rect, listlook::ListBackground(scheme));
        if (current) {
            const int cy = (rect.top + rect.bottom) / 2;
            const int m = listlook::kMarkerWidth;
            dc.SelectPen(plat::NullPen());
            dc.SelectBrush(listlook::MarkerBrush());
            dc.Polygon({{rect.left + m, cy}, {rect.left, cy - m / 2}, {rect.left, cy + m / 2}});
            rect.left += m;
            dc.FillRect(rect, listlook::CurrentRowBrush(scheme));
        } else {
            rect.left += listlook::kMarkerWidth;
        }
    }
    dc.SetBkMode(plat::BkMode::Transparent);
    constexpr unsigned line = plat::DT_SINGLELINE | plat::DT_NOPREFIX;
    if (kind == MyListBox::kHeadingRow) {
        dc.SetTextColor(listlook::CheckedText());
        dc.SelectFont(*style->checkedLabelFont);
        dc.DrawText(displayLabel, rect, line | plat::DT_CENTER | plat::DT_VCENTER);
        return;
    }
    dc.SetTextColor(!selectable ? listlook::DisabledText(scheme)
                    : checked   ? listlook::CheckedText()
                    : current   ? listlook::CurrentText(scheme)
                                : listlook::NormalText(scheme));
    const plat::Font& labelFont = checked ? *style->checkedLabelFont : *style->labelFont;
    if (!prefix.empty()) {
        dc.SelectFont(labelFont);
        dc.DrawText(prefix, rect, line | plat::DT_LEFT | plat::DT_VCENTER);
    }
    if (!note.empty()) {
        dc.SelectFont(*style->smallFont);
        dc.DrawText(note, rect, line | plat::DT_RIGHT | plat::DT_BOTTOM);
    }
    plat::Rect labelRect = rect;
    labelRect.left += listlook::TextMargin();
    if (!displayLabel.empty()) {
        dc.SelectFont(labelFont);
        dc.DrawText(displayLabel, labelRect,
                    plat::DT_NOPREFIX | plat::DT_LEFT | plat::DT_VCENTER |
                        (multiLine ? plat::DT_WORDBREAK : plat::DT_SINGLELINE));
    }
    rect = UnitRect(row);
    const unsigned side = large ? plat::DT_LEFT : plat::DT_RIGHT;
    if (!unit.empty()) {
        dc.SelectFont(*style->smallFont);
        dc.DrawText(unit, rect, line | side | plat::DT_BOTTOM);
    }
    if (!value.empty()) {
        dc.SelectFont(*style->valueFont);
        const bool alone = note.empty() && unit.empty();
        dc.DrawText(value, rect, line | side | (alone ? plat::DT_VCENTER : 0u));
    }
}

MyListBox::MyListBox() { doubleClickActivates = true; }

MyListBox::~MyListBox() { Destroy(); }

int MyListBox::Create(int xMin_, int xMax_, int yMin_, int yMax_, int anchorLeft_, int anchorRight_, int anchorTop_,
                      int anchorBottom_, plat::Window* parent, plat::Window* owner, int id) {
    SetBounds(xMin_, xMax_, yMin_, yMax_, anchorLeft_, anchorRight_, anchorTop_, anchorBottom_);
    std::uint32_t ws = plat::WS_CHILD | plat::WS_CLIPSIBLINGS | plat::WS_TABSTOP;
    if (!listlook::LargeDisplay()) ws |= plat::WS_BORDER;
    plat::Window::Create(parent, {anchorLeft, anchorTop, anchorRight, anchorBottom}, ws, id, {}, owner);
    if (IsCreated()) BringToTop();
    style.colorScheme = colorScheme;
    style.availWidth = xMax - xMin;
    return xMax - xMin;
}

void MyListBox::AddItem(const MyListItem& item) {
    style.colorScheme = colorScheme;
    style.availWidth = xMax - xMin;
    AddCell(new MyListBoxCell(&style, item), 1, 1);
}

void MyListBox::AddTextItem(const std::string& label, int id, bool selectable) {
    MyListItem item;
    item.label = label;
    item.id = id;
    item.selectable = selectable;
    AddItem(item);
}

void MyListBox::PrepareLayout() {
    style.labelColWidth = style.valueColWidth = 0;
    if (!listlook::LargeDisplay()) return;
    for (const MyCell* c : cells) {
        const auto* row = dynamic_cast<const MyListBoxCell*>(c);
        if (!row) continue;
        style.labelColWidth = std::max(style.labelColWidth, row->labelWidth);
        style.valueColWidth = std::max(style.valueColWidth, row->valueWidth);
    }
    const int quarter = (xMax - xMin) / 4;
    if (style.labelColWidth > 0) style.labelColWidth = std::max(style.labelColWidth, quarter);
    if (style.valueColWidth > 0) style.valueColWidth = std::max(style.valueColWidth, quarter);
    for (MyCell* c : cells) c->prefWidth = style.labelColWidth + listlook::kMarkerWidth + style.valueColWidth;
}

void MyListBox::RecalcLayout(bool keepPlacement) {
    const bool large = listlook::LargeDisplay();
    int w = colPos.empty() ? (scrollBarLeft ? listlook::kScrollBarWidth : 0) : colPos.back();
    if (colWidths.empty())
        w += std::max(defaultColWidth, text_width(&listlook::ListFont(), k2200::texts::Common.Empty) +
                                           listlook::kUnitGap + listlook::TextMargin());
    if (!scrollBarLeft) w += listlook::kScrollBarWidth;
    int h = contentHeight;
    if (cells.empty()) h += listlook::RowHeight();
    if (!large) {
        w += 2;
        h += 2;
    }
    int y = anchorTop;
    if (y + h > yMax) {
        y = anchorBottom - h;
        if (y < yMin) y = yMax - h;
        if (y < yMin) {
            y = yMin;
            h = yMax - yMin;
        }
    }
    if (large && !keepPlacement) {
        y = yMin;
        h = yMax - yMin;
    }
    anchorLeft = std::clamp(anchorLeft, xMin, std::max(xMin, xMax));
    anchorRight = std::clamp(anchorRight, xMin, std::max(xMin, xMax));
    int x = anchorLeft;
    if (x + w > xMax) {
        x = anchorRight - w;
        if (x < xMin) {
            x = xMin;
            if (xMax - w < xMin) w = xMax - xMin;
        }
    }
    MoveWindow(plat::MakeRect(x, y, w, h));
    EnsureCurVisible();
}

// no program calls this: no list sets its bounds through it
void MyListBox::SetBoundsAndLayout(int xMin_, int xMax_, int yMin_, int yMax_, int anchorLeft_, int anchorRight_,
                                   int anchorTop_, int anchorBottom_) {
    SetBounds(xMin_, xMax_, yMin_, yMax_, anchorLeft_, anchorRight_, anchorTop_, anchorBottom_);
    RecalcLayout(false);
}

// no program calls this: no list follows another box's right edge
void MyListBox::FollowBox(MyCellBox& other) {
    other.AddMovedCallback([this](const MyCellBox& box) {
        xMin = anchorLeft = utils::GetNormalRight(box);
        RecalcLayout(false);
    });
}

void MyListBox::SelectFirstSelectable() {
    for (unsigned i = 0; i < cells.size(); ++i)
        if (cells[i]->selectable) {
            SelectCell(i, true);
            return;
        }
}

void MyListBox::SetLabelFonts(const plat::Font* normal, const plat::Font* checked) {
    style.labelFont = normal;
    style.checkedLabelFont = checked ? checked : normal;
}

void MyListBox::SetItemNote(const std::string& label, const std::string& note) {
    for (unsigned i = 0; i < cells.size(); ++i) {
        auto* row = dynamic_cast<MyListBoxCell*>(cells[i]);
        if (!row || row->label != label) continue;
        row->note = note;
        InvalidateCell(i);
        return;
    }
}

MyListBoxCell* MyListBox::GetRow(unsigned index) const {
    return index < cells.size() ? dynamic_cast<MyListBoxCell*>(cells[index]) : nullptr;
}

std::string MyListBox::GetValueText(unsigned index) const {
    const MyListBoxCell* row = GetRow(index);
    return row ? row->value : std::string();
}

std::int64_t MyListBox::GetItemData(unsigned index) const {
    const MyListBoxCell* row = GetRow(index);
    return row ? row->userData : 0;
}

void* MyListBox::GetValueAddr(unsigned index) const {
    const MyListBoxCell* row = GetRow(index);
    return row ? row->valueAddr : nullptr;
}

unsigned MyListBox::GetValueSize(unsigned index) const {
    const MyListBoxCell* row = GetRow(index);
    return row ? row->valueSize : 0;
}

const void* MyListBox::GetValueBytes(unsigned index) const {
    const MyListBoxCell* row = GetRow(index);
    return row && !row->valueBytes.empty() ? row->valueBytes.data() : nullptr;
}

void MyListBox::CopyCurValueBytes(void* dest, unsigned destSize) const {
    const MyListBoxCell* row = GetRow(curIndex);
    if (!row || !dest || destSize == 0 || row->valueBytes.empty() || destSize < row->valueBytes.size()) return;
    std::memcpy(dest, row->valueBytes.data(), row->valueBytes.size());
}
