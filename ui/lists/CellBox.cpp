#include "ui/lists/CellBox.h"

#include <algorithm>
#include <cstdlib>

#include "core/text/StringUtils.h"
#include "core/texts/CommonSection.h"
#include "system/text/TextLines.h"
#include "system/utils/ListOrderFile.h"
#include "ui/lists/ListLook.h"
#include "ui/widgets/DisplaySettings.h"
#include "ui/widgets/ScreenLayout.h"

namespace {

bool cell_covers(const MyCell& c, int col, int row) {
    return c.col <= col && col <= c.colLast && c.row <= row && row <= c.rowLast;
}

void spread_span(int first, int last, std::vector<int>& sizes, int needed) {
    int sum = 0;
    for (int i = first; i <= last; ++i) sum += sizes[static_cast<size_t>(i)];
    if (sum >= needed) return;
    const int each = needed / (last - first + 1) + 1;
    for (int i = first; i <= last; ++i) sizes[static_cast<size_t>(i)] = std::max(sizes[static_cast<size_t>(i)], each);
}

} // namespace

MyCellBox::MyCellBox()
    : cmdToggleReorder(this, &MyCellBox::ToggleReorderMode, false),
      cmdToggleMark(this, &MyCellBox::ToggleMarkMode, false),
      cmdCheckAndNext(this, &MyCellBox::ToggleCurCheckedAndNext, false),
      cmdCheckAll(this, &MyCellBox::CheckAll, false), cmdUncheckAll(this, &MyCellBox::UncheckAll, false),
      cmdUp(this, &MyCellBox::MoveUp, true), cmdDown(this, &MyCellBox::MoveDown, true),
      cmdLeft(this, &MyCellBox::MoveLeft, true), cmdRight(this, &MyCellBox::MoveRight, true),
      cmdEnter(this, &MyCellBox::OnEnter, false), cmdEscape(this, &MyCellBox::OnEscape, false),
      cmdCancel(this, &MyCellBox::OnCancel, false), cmdPageUp(this, &MyCellBox::PageUp, false),
      cmdPageDown(this, &MyCellBox::PageDown, false) {
    if (DisplaySettings::Global().displayMode >= 2) defaultColWidth = ScreenMetrics::Global().workWidth / 4;
}

MyCellBox::~MyCellBox() {
    Destroy();
    DeleteCells();
}

void MyCellBox::DeleteCells() {
    for (MyCell* c : cells) delete c;
    cells.clear();
}

// ---- filling ----

void MyCellBox::AppendCell(MyCell* cell, int colSpan, int rowSpan) {
    if (!cell) return;
    colSpan = std::max(colSpan, 1);
    rowSpan = std::max(rowSpan, 1);
    cell->col = nextCol;
    cell->row = nextRow;
    cell->colLast = nextCol + colSpan - 1;
    cell->rowLast = nextRow + rowSpan - 1;
    cells.push_back(cell);
    if (addDownward)
        ++nextRow;
    else
        ++nextCol;
}

void MyCellBox::AddCell(MyCell* cell, int colSpan, int rowSpan) {
    if (!cell) return;
    AppendCell(cell, colSpan, rowSpan);
    if (!IsCreated()) return;
    UpdateLayout();
    InvalidateRect(ClientRectOf(*cell));
}

void MyCellBox::SetNextCellPos(int col, int row) {
    nextCol = col;
    nextRow = row;
}

void MyCellBox::AddSeparator(int col, int rowFirst, int rowLast) { separators.push_back({col, rowFirst, rowLast}); }

// no program calls this: no list removes a single cell
void MyCellBox::RemoveCell(unsigned index) {
    if (index >= cells.size()) return;
    delete cells[index];
    cells.erase(cells.begin() + index);
    if (curIndex != kNoCell && curIndex >= cells.size()) SetCurIndex(static_cast<unsigned>(cells.size()) - 1);
    if (!IsCreated()) return;
    UpdateLayout();
    plat::Rect r = GetClientRect();
    if (curIndex < cells.size()) r.top = ClientRectOf(*cells[curIndex]).top;
    InvalidateRect(r);
}

void MyCellBox::ClearCells() {
    DeleteCells();
    nextRow = nextCol = 0;
    Relayout();
}

void MyCellBox::Relayout() {
    if (!IsCreated()) return;
    UpdateLayout();
    Invalidate();
}

// no program calls this: no list changes a cell's selectable flag after adding it
void MyCellBox::EnableCell(unsigned index) {
    if (index < cells.size()) cells[index]->selectable = true;
}

// no program calls this: no list changes a cell's selectable flag after adding it
void MyCellBox::DisableCell(unsigned index) {
    if (index < cells.size()) cells[index]->selectable = false;
}

// ---- current cell ----

bool MyCellBox::SelectCell(unsigned index, bool scroll) {
    if (index >= cells.size() || !cells[index]->selectable) return false;
    rememberedRow = rememberedCol = kNoCell;
    if (index == curIndex) return true;
    if (markAllowed && markMode && IsCellCheckable(curIndex)) {
        cells[curIndex]->checked = !cells[curIndex]->checked;
    }
    if (!IsCreated()) {
        SetCurIndex(index);
        return true;
    }
    InvalidateCell(curIndex);
    SetCurIndex(index);
    InvalidateCell(curIndex);
    if (scroll) EnsureCurVisible();
    // A selection list reports the move with the list message as well.
    Notify(listnotify::kCurChanged, kListNotifyMessage);
    return true;
}

bool MyCellBox::SetCurSel(unsigned index) {
    if (cells.empty()) return false;
    return SelectCell(std::min(index, GetCount() - 1), true);
}

void MyCellBox::SetCurIndex(unsigned index) {
    curIndex = index;
    for (const Callback& cb : curChangedCallbacks) cb(*this);
}

void MyCellBox::ClearSelection() {
    InvalidateCell(curIndex);
    SetCurIndex(kNoCell);
    rememberedRow = rememberedCol = kNoCell;
}

bool MyCellBox::SelectCellById(int id) {
    const int i = FindCellById(id);
    return i >= 0 && SelectCell(static_cast<unsigned>(i), true);
}

// no program calls this: no list selects the cell after an id
void MyCellBox::SelectCellAfterId(int id) {
    const unsigned i = static_cast<unsigned>(FindCellById(id) + 1);
    if (i < cells.size() && SelectCell(i, false))
        EnsureCellVisible(i);
    else
        SelectCell(0, true);
}

bool MyCellBox::SelectCellByText(const std::string& text) {
    const int i = FindCellByText(text);
    return SelectCell(i >= 0 ? static_cast<unsigned>(i) : 0, true);
}

bool MyCellBox::SelectCellByTextOnly(const std::string& text) {
    const int i = FindCellByText(text);
    return i >= 0 && SelectCell(static_cast<unsigned>(i), true);
}

// no program calls this: no list falls back to its last cell when a text is missing
bool MyCellBox::SelectCellByTextOrLast(const std::string& text) {
    const int i = FindCellByText(text);
    return SelectCell(i >= 0 ? static_cast<unsigned>(i) : GetCount() - 1, true);
}

bool MyCellBox::SelectCellByTextAndId(const std::string& text, int id) {
    for (unsigned i = 0; i < cells.size(); ++i)
        if (cells[i]->id == id && cells[i]->GetText() == text) return SelectCell(i, true);
    return false;
}

bool MyCellBox::SelectCellByPrefix(const std::string& prefix) {
    for (unsigned i = 0; i < cells.size(); ++i)
        if (k2200::ascii_starts_with_no_case(cells[i]->GetText(), prefix)) return SelectCell(i, true);
    return false;
}

bool MyCellBox::SelectLastCell() { return !cells.empty() && SelectCell(GetCount() - 1, true); }

void MyCellBox::SelectNextSelectable() {
    const unsigned start = curIndex == kNoCell ? 0 : curIndex + 1;
    for (unsigned i = start; i < cells.size(); ++i)
        if (cells[i]->selectable) {
            SelectCell(i, true);
            return;
        }
}

void MyCellBox::SwapCurrentWith(unsigned index) {
    if (index >= cells.size() || curIndex >= cells.size() || index == curIndex) return;
    MyCell* a = cells[index];
    MyCell* b = cells[curIndex];
    std::swap(cells[index], cells[curIndex]);
    std::swap(a->rect, b->rect);
    std::swap(a->row, b->row);
    std::swap(a->rowLast, b->rowLast);
    std::swap(a->col, b->col);
    std::swap(a->colLast, b->colLast);
    rememberedRow = rememberedCol = kNoCell;
    InvalidateCell(curIndex);
    curIndex = index;
    InvalidateCell(curIndex);
    EnsureCurVisible();
    if (IsCreated()) UpdateWindow();
}

// ---- queries ----

int MyCellBox::GetCellId(unsigned index) const { return index < cells.size() ? cells[index]->id : 0; }

std::string MyCellBox::GetCellText(unsigned index) const {
    return index < cells.size() ? cells[index]->GetText() : std::string();
}

plat::Rect MyCellBox::ClientRectOf(const MyCell& cell) const { return cell.rect.Offset(0, -scrollPos); }

plat::Rect MyCellBox::GetCellRect(unsigned index) const {
    return index < cells.size() ? ClientRectOf(*cells[index]) : plat::Rect{};
}

int MyCellBox::FindCellById(int id) const {
    for (unsigned i = 0; i < cells.size(); ++i)
        if (cells[i]->id == id) return static_cast<int>(i);
    return -1;
}

int MyCellBox::FindCellByText(const std::string& text) const {
    for (unsigned i = 0; i < cells.size(); ++i)
        if (cells[i]->GetText() == text) return static_cast<int>(i);
    return -1;
}

bool MyCellBox::IsCellSelectable(unsigned index) const { return index < cells.size() && cells[index]->selectable; }
bool MyCellBox::IsCellChecked(unsigned index) const { return index < cells.size() && cells[index]->checked; }

bool MyCellBox::IsCellCheckable(unsigned index) const {
    return IsCellSelectable(index) && (!checkFilter || checkFilter(cells[index]));
}

bool MyCellBox::HasCheckedCell() const {
    return std::any_of(cells.begin(), cells.end(), [](const MyCell* c) { return c->checked; });
}

bool MyCellBox::HasCheckableCell() const {
    for (unsigned i = 0; i < cells.size(); ++i)
        if (IsCellCheckable(i)) return true;
    return false;
}

bool MyCellBox::AreAllCheckableChecked() const {
    for (unsigned i = 0; i < cells.size(); ++i)
        if (IsCellCheckable(i) && !cells[i]->checked) return false;
    return true;
}

bool MyCellBox::HasOtherSelectable() const {
    if (curIndex >= cells.size()) return false;
    for (unsigned i = 0; i < cells.size(); ++i)
        if (i != curIndex && cells[i]->selectable) return true;
    return false;
}

bool MyCellBox::CanStartMove(Dir dir) const {
    if (curIndex >= cells.size()) return false;
    if (wrapAround) return HasOtherSelectable();
    const MyCell& c = *cells[curIndex];
    switch (dir) {
    case Dir::Up: return c.row > 0;
    case Dir::Down: return c.rowLast < static_cast<int>(rowHeights.size()) - 1;
    case Dir::Left: return curIndex > 0;
    case Dir::Right: return curIndex < cells.size() - 1;
    }
    return false;
}

bool MyCellBox::CanMoveUp() const { return CanStartMove(Dir::Up); }
bool MyCellBox::CanMoveDown() const { return CanStartMove(Dir::Down); }
bool MyCellBox::CanMoveLeft() const { return CanStartMove(Dir::Left); }
bool MyCellBox::CanMoveRight() const { return CanStartMove(Dir::Right); }

bool MyCellBox::IsLastCellId(int id) const { return !cells.empty() && cells.back()->id == id; }

bool MyCellBox::IsSortedByText() const { return utils::IsSorted(GetAllTexts()); }

std::vector<MyCell*> MyCellBox::GetCheckedCells() const {
    std::vector<MyCell*> out;
    for (MyCell* c : cells)
        if (c->checked) out.push_back(c);
    return out;
}

std::vector<std::string> MyCellBox::GetAllTexts() const {
    std::vector<std::string> out;
    out.reserve(cells.size());
    for (const MyCell* c : cells) out.push_back(c->GetText());
    return out;
}

template <class T, class Get>
void MyCellBox::CollectChecked(std::vector<T>& out, int& first, Get get) const {
    first = -1;
    for (unsigned i = 0; i < cells.size(); ++i)
        if (cells[i]->checked) {
            if (first < 0) first = static_cast<int>(i);
            out.push_back(get(*cells[i]));
        }
    // Nothing checked: the current cell stands for the choice.
    if (first < 0 && curIndex < cells.size()) {
        out.push_back(get(*cells[curIndex]));
        first = static_cast<int>(curIndex);
    }
}

void MyCellBox::GetCheckedIds(std::vector<int>& ids, int& first) const {
    CollectChecked(ids, first, [](const MyCell& c) { return c.id; });
}

void MyCellBox::GetCheckedTexts(std::vector<std::string>& texts, int& first) const {
    CollectChecked(texts, first, [](const MyCell& c) { return c.GetText(); });
}

// no program calls this: no list asks which cells are in view
int MyCellBox::GetFirstVisibleCell() const {
    for (unsigned i = 0; i < cells.size(); ++i)
        if (ClientRectOf(*cells[i]).bottom > 0) return static_cast<int>(i);
    return -1;
}

// no program calls this: no list asks which cells are in view
int MyCellBox::GetLastVisibleCell() const {
    for (unsigned i = GetCount(); i-- > 0;)
        if (ClientRectOf(*cells[i]).top < pageHeight) return static_cast<int>(i);
    return -1;
}

int MyCellBox::HitTest(int x, int y, bool& outside) const {
    outside = false;
    for (unsigned i = 0; i < cells.size(); ++i)
        if (ClientRectOf(*cells[i]).Contains({x, y})) return static_cast<int>(i);
    outside = true;
    return 0;
}

int MyCellBox::FindCellAt(unsigned start, int col, int row, bool backward, bool lowestFallback) const {
    const unsigned n = GetCount();
    if (n == 0) return -1;
    unsigned i = start < n ? start : (backward ? 0 : n - 1);
    for (unsigned k = 0; k < n; ++k) {
        i = backward ? PrevIndex(i) : NextIndex(i);
        if (cell_covers(*cells[i], col, row)) return static_cast<int>(i);
    }
    if (!lowestFallback) return -1;
    int best = -1;
    for (unsigned j = 0; j < n; ++j)
        if (cells[j]->col <= col && col <= cells[j]->colLast &&
            (best < 0 || cells[j]->rowLast > cells[static_cast<unsigned>(best)]->rowLast))
            best = static_cast<int>(j);
    return best;
}

unsigned MyCellBox::NextIndex(unsigned i) const {
    if (i >= cells.size()) return i;
    return i + 1 == cells.size() ? 0 : i + 1;
}

unsigned MyCellBox::PrevIndex(unsigned i) const {
    if (i >= cells.size()) return i;
    return i == 0 ? GetCount() - 1 : i - 1;
}

int MyCellBox::NextSelectable(unsigned index) const {
    const unsigned n = GetCount();
    if (n == 0) return -1;
    unsigned i = index < n ? index : n - 1;
    for (unsigned k = 0; k < n; ++k) {
        i = NextIndex(i);
        if (cells[i]->selectable) return static_cast<int>(i);
    }
    return -1;
}

// no program calls this: no key handling asks for the previous selectable cell
int MyCellBox::PrevSelectable(unsigned index) const {
    const unsigned n = GetCount();
    if (n == 0) return -1;
    unsigned i = index < n ? index : 0;
    for (unsigned k = 0; k < n; ++k) {
        i = PrevIndex(i);
        if (cells[i]->selectable) return static_cast<int>(i);
    }
    return -1;
}

void MyCellBox::GetContentRect(plat::Rect* r) const {
    *r = GetClientRect();
    if (scrollBarLeft)
        r->left = std::min(r->right, r->left + listlook::kScrollBarWidth);
    else
        r->right = std::max(r->left, r->right - listlook::kScrollBarWidth);
}

void MyCellBox::GetScrollBarRect(plat::Rect* r) const {
    *r = GetClientRect();
    if (scrollBarLeft)
        r->right = std::min(r->right, r->left + listlook::kScrollBarWidth);
    else
        r->left = std::max(r->left, r->right - listlook::kScrollBarWidth);
}

const plat::Brush& MyCellBox::GetBackgroundBrush() const {
    return backgroundBrush ? *backgroundBrush : listlook::ListBackground(colorScheme);
}

// ---- check marks ----

void MyCellBox::SetCellChecked(unsigned index, bool checked) {
    if (!IsCellCheckable(index)) return;
    cells[index]->checked = checked;
    InvalidateCell(index);
}

void MyCellBox::ToggleCellChecked(unsigned index) {
    if (!IsCellCheckable(index)) return;
    cells[index]->checked = !cells[index]->checked;
    InvalidateCell(index);
}

void MyCellBox::ToggleCurCheckedAndNext() {
    ToggleCellChecked(curIndex);
    SelectNextSelectable();
}

void MyCellBox::CheckAll() {
    for (unsigned i = 0; i < cells.size(); ++i) SetCellChecked(i, true);
}

void MyCellBox::UncheckAll() {
    for (unsigned i = 0; i < cells.size(); ++i) SetCellChecked(i, false);
}

// no program calls this: no list clears all its check marks at once
void MyCellBox::UncheckAllCells() {
    for (MyCell* c : cells) c->checked = false;
    if (IsCreated()) Invalidate();
}

void MyCellBox::UncheckCellById(int id) {
    const int i = FindCellById(id);
    if (i < 0) return;
    cells[static_cast<unsigned>(i)]->checked = false;
    InvalidateCell(static_cast<unsigned>(i));
}

// ---- layout and scrolling ----

void MyCellBox::UpdateLayout() {
    PrepareLayout();
    colWidths.clear();
    rowHeights.clear();
    colPos.clear();
    rowPos.clear();
    if (addDownward)
        TableLayout();
    else
        FlowLayout();
    colPos.push_back(scrollBarLeft ? listlook::kScrollBarWidth : 0);
    for (int w : colWidths) colPos.push_back(colPos.back() + w);
    rowPos.push_back(0);
    for (int h : rowHeights) rowPos.push_back(rowPos.back() + h);
    for (MyCell* c : cells) {
        if (c->col < 0 || c->row < 0 || static_cast<size_t>(c->colLast + 1) >= colPos.size() ||
            static_cast<size_t>(c->rowLast + 1) >= rowPos.size()) {
            c->rect = {};
            continue;
        }
        c->rect = {colPos[static_cast<size_t>(c->col)], rowPos[static_cast<size_t>(c->row)],
                   colPos[static_cast<size_t>(c->colLast + 1)], rowPos[static_cast<size_t>(c->rowLast + 1)]};
    }
    contentHeight = rowPos.back();
    if (IsCreated()) UpdateWindow();
    const int oldPos = scrollPos;
    if (scrollPos + pageHeight > contentHeight) scrollPos = contentHeight - pageHeight;
    if (scrollPos < 0) scrollPos = 0;
    if (scrollPos != oldPos) OnScrolled();
}

void MyCellBox::TableLayout() {
    for (const MyCell* c : cells) {
        // A cell whose position was never set (negative) takes no place.
        if (c->col < 0 || c->row < 0) continue;
        while (static_cast<int>(colWidths.size()) <= c->colLast) colWidths.push_back(defaultColWidth);
        while (static_cast<int>(rowHeights.size()) <= c->rowLast) rowHeights.push_back(defaultRowHeight);
        if (c->col == c->colLast && c->row == c->rowLast) {
            int& w = colWidths[static_cast<size_t>(c->col)];
            int& h = rowHeights[static_cast<size_t>(c->row)];
            w = std::max(w, c->prefWidth);
            h = std::max(h, c->prefHeight);
        }
    }
    for (const MyCell* c : cells) {
        if (c->col < 0 || c->row < 0) continue;
        if (c->colLast > c->col) spread_span(c->col, c->colLast, colWidths, c->prefWidth);
        if (c->rowLast > c->row) spread_span(c->row, c->rowLast, rowHeights, c->prefHeight);
    }
}

void MyCellBox::FlowLayout() {
    if (cells.empty()) return;
    const int width = (IsCreated() ? GetClientRect().Width() : 0) - listlook::kScrollBarWidth;
    const int tileW = cells[0]->prefWidth + 10;
    const int tileH = cells[0]->prefHeight + 10;
    const int perRow = std::max(1, width / tileW);
    const int colWidth = tileW + (width > 0 ? (width % tileW) / perRow : 0);
    colWidths.assign(static_cast<size_t>(std::min<size_t>(cells.size(), static_cast<size_t>(perRow))), colWidth);
    const int rows = static_cast<int>((cells.size() + static_cast<size_t>(perRow) - 1) / static_cast<size_t>(perRow));
    rowHeights.assign(static_cast<size_t>(rows), tileH);
    for (size_t i = 0; i < cells.size(); ++i) {
        cells[i]->col = cells[i]->colLast = static_cast<int>(i % static_cast<size_t>(perRow));
        cells[i]->row = cells[i]->rowLast = static_cast<int>(i / static_cast<size_t>(perRow));
    }
}

void MyCellBox::SetScroll(int pos, int page) {
    if (IsCreated()) UpdateWindow();
    const int oldPos = scrollPos, oldPage = pageHeight;
    pageHeight = page;
    scrollPos = pos;
    if (pos + page > contentHeight) scrollPos = contentHeight - page;
    if (scrollPos < 0) scrollPos = 0;
    if (scrollPos != oldPos || pageHeight != oldPage) OnScrolled();
}

void MyCellBox::ScrollTo(int pos) {
    const int old = scrollPos;
    SetScroll(pos, pageHeight);
    if (!IsCreated()) return;
    // The content moves: repaint it and the scroll bar.
    if (scrollPos != old) Invalidate();
    UpdateWindow();
}

void MyCellBox::EnsureCellVisible(unsigned index) {
    if (index >= cells.size()) return;
    const plat::Rect r = ClientRectOf(*cells[index]);
    if (r.top < 0) ScrollTo(scrollPos + r.top);
    if (r.bottom > pageHeight) ScrollTo(scrollPos + r.bottom - pageHeight);
}

void MyCellBox::EnsureCurVisible() {
    if (curIndex >= cells.size()) return;
    const plat::Rect r = ClientRectOf(*cells[curIndex]);
    if (r.top < 0 || r.bottom > pageHeight) ScrollTo(cells[curIndex == 0 ? 0 : curIndex - 1]->rect.top);
}

void MyCellBox::DrawScrollBar(plat::Dc& dc) {
    if (contentHeight <= 0) return;
    plat::Rect strip;
    GetScrollBarRect(&strip);
    const plat::Rect client = GetClientRect();
    const unsigned content = static_cast<unsigned>(contentHeight);
    const unsigned page = static_cast<unsigned>(std::max(pageHeight, 0));
    const int thumbLen = static_cast<int>(std::max(page * page / content, 10u));
    int thumbTop = static_cast<int>(static_cast<unsigned>(scrollPos) * page / content);
    int thumbBottom = thumbTop + thumbLen;
    if (thumbBottom > strip.bottom) {
        thumbBottom = strip.bottom;
        thumbTop = thumbBottom - thumbLen;
    }
    if (thumbTop <= client.top && thumbBottom >= client.bottom) thumbTop = client.bottom;
    const plat::Brush& bg = GetBackgroundBrush();
    dc.FillRect({strip.left, strip.top, strip.right, thumbTop}, bg);
    if (thumbBottom > thumbTop)
        dc.FillRect({strip.left, thumbTop, strip.right, thumbBottom}, listlook::ScrollThumbBrush(colorScheme));
    dc.FillRect({strip.left, std::max(thumbBottom, thumbTop), strip.right, client.bottom}, bg);
}

void MyCellBox::SetBounds(int xMin_, int xMax_, int yMin_, int yMax_, int anchorLeft_, int anchorRight_,
                          int anchorTop_, int anchorBottom_) {
    xMin = xMin_;
    xMax = xMax_;
    yMin = yMin_;
    yMax = yMax_;
    anchorLeft = anchorLeft_;
    anchorRight = anchorRight_;
    anchorTop = anchorTop_;
    anchorBottom = anchorBottom_;
}

// no program calls this: no list takes another's placement
void MyCellBox::CopyBounds(const MyCellBox& o) {
    SetBounds(o.xMin, o.xMax, o.yMin, o.yMax, o.anchorLeft, o.anchorRight, o.anchorTop, o.anchorBottom);
}

void MyCellBox::CallMovedCallbacks() {
    for (const Callback& cb : movedCallbacks) cb(*this);
}

void MyCellBox::CallDestroyCallbacks() {
    for (const Callback& cb : destroyCallbacks) cb(*this);
}

// ---- navigation ----

void MyCellBox::MoveUp() { ArrowMove(Dir::Up); }
void MyCellBox::MoveDown() { ArrowMove(Dir::Down); }
void MyCellBox::MoveLeft() { ArrowMove(Dir::Left); }
void MyCellBox::MoveRight() { ArrowMove(Dir::Right); }

void MyCellBox::ArrowMove(Dir dir) {
    const bool sideways = dir == Dir::Left || dir == Dir::Right;
    if (sideways && colWidths.size() < 2) {
        if (dir == Dir::Left)
            Notify(listnotify::kLeftOut);
        else if (!cells.empty())
            Notify(listnotify::kRightOut);
        return;
    }
    if (!sideways && orderStore && reorderMode) {
        if (cells.size() >= 2 && curIndex < cells.size())
            SwapCurrentWith(dir == Dir::Up ? PrevIndex(curIndex) : NextIndex(curIndex));
        return;
    }
    if (!CanStartMove(dir) || !HasOtherSelectable()) return;
    const int nrows = static_cast<int>(rowHeights.size());
    const int ncols = static_cast<int>(colWidths.size());
    if (nrows == 0 || ncols == 0) return;
    const MyCell& cur = *cells[curIndex];
    const unsigned n = GetCount();
    const int startRow = rememberedRow < n ? static_cast<int>(rememberedRow) : (dir == Dir::Down ? cur.rowLast : cur.row);
    const int startCol =
        rememberedCol < n ? static_cast<int>(rememberedCol) : (dir == Dir::Right ? cur.colLast : cur.col);
    int row = startRow, col = startCol;
    const bool backward = dir == Dir::Up || dir == Dir::Left;
    unsigned from = curIndex;
    for (;;) {
        switch (dir) {
        case Dir::Up:
            if (row == 0) {
                row = nrows;
                col = (col == 0 ? ncols : col) - 1;
            }
            --row;
            break;
        case Dir::Down:
            if (++row >= nrows) {
                row = 0;
                col = col + 1 >= ncols ? 0 : col + 1;
            }
            break;
        case Dir::Left:
            if (col == 0) {
                col = ncols;
                row = (row == 0 ? nrows : row) - 1;
            }
            --col;
            break;
        case Dir::Right:
            if (++col >= ncols) {
                col = 0;
                row = row + 1 >= nrows ? 0 : row + 1;
            }
            break;
        }
        if (row == startRow && col == startCol) return;
        const int found = FindCellAt(from, col, row, backward, false);
        if (found < 0) continue;
        from = static_cast<unsigned>(found);
        if (from == curIndex) continue;
        if (!SelectCell(from, false)) continue;
        EnsureCellVisible(from);
        rememberedCol = static_cast<unsigned>(col);
        rememberedRow = static_cast<unsigned>(row);
        return;
    }
}

void MyCellBox::OnEnter() {
    if (!cells.empty()) Notify(listnotify::kEnter);
}

void MyCellBox::OnEscape() {
    if (escapeUnchecks && HasCheckedCell()) {
        for (MyCell* c : cells) c->checked = false;
        if (IsCreated()) Invalidate();
        return;
    }
    Notify(listnotify::kEscape);
}

void MyCellBox::OnCancel() { Notify(listnotify::kEscape); }
void MyCellBox::PageUp() { PageMove(false); }
void MyCellBox::PageDown() { PageMove(true); }

void MyCellBox::PageMove(bool down) {
    if (curIndex >= cells.size()) return;
    unsigned target = curIndex;
    int sum = 0;
    int i = static_cast<int>(curIndex);
    const int n = static_cast<int>(cells.size());
    for (;;) {
        if (down) {
            sum += cells[static_cast<size_t>(i)]->rect.Height();
            if (++i >= n) break;
        } else {
            if (--i < 0) break;
            sum += cells[static_cast<size_t>(i)]->rect.Height();
        }
        if (cells[static_cast<size_t>(i)]->selectable) {
            target = static_cast<unsigned>(i);
            if (sum > pageHeight) break;
        }
    }
    if (target == curIndex) return;
    SelectCell(target, false);
    ScrollTo(cells[target]->rect.top);
}

// ---- window ----

void MyCellBox::Notify(plat::WParam code, std::uint32_t message) {
    if (!IsCreated()) return;
    plat::Window* owner = GetOwner() ? GetOwner() : GetParent();
    if (owner) owner->PostMessage(message ? message : notifyMessage, code, GetId());
}

void MyCellBox::InvalidateCell(unsigned index) {
    if (IsCreated() && index < cells.size()) InvalidateRect(ClientRectOf(*cells[index]));
}

plat::LResult MyCellBox::WindowProc(std::uint32_t msg, plat::WParam wp, plat::LParam lp) {
    const plat::LResult r = plat::Window::WindowProc(msg, wp, lp);
    // Moves and size changes reach the callbacks once per new placement.
    if ((msg == plat::WM_MOVE || msg == plat::WM_SIZE) && GetWindowRect() != lastNotifiedRect_) {
        lastNotifiedRect_ = GetWindowRect();
        CallMovedCallbacks();
    }
    return r;
}

void MyCellBox::OnCreate() {
    scrollPos = 0;
    pageHeight = GetClientRect().Height();
    UpdateLayout();
    SetFocus();
}

void MyCellBox::OnDestroy() {
    if (orderStore) orderStore->Save(GetAllTexts());
    CallDestroyCallbacks();
}

void MyCellBox::OnSize(int, int cy) {
    if (cy <= 0) return;
    if (!addDownward) UpdateLayout();
    SetScroll(scrollPos, cy);
}

void MyCellBox::OnPaint(plat::Dc& dc) {
    const plat::Rect paint = dc.ClipBox();
    dc.FillRect(paint, GetBackgroundBrush());
    const plat::Rect client = GetClientRect();
    if (cells.empty()) {
        plat::Rect r = client;
        r.left = (colPos.empty() ? 0 : colPos.front()) + listlook::TextMargin();
        r.bottom = r.top + listlook::RowHeight();
        dc.Save();
        dc.SelectFont(listlook::ListFont());
        dc.SetTextColor(listlook::DisabledText(colorScheme));
        dc.SetBkMode(plat::BkMode::Transparent);
        dc.DrawText(k2200::texts::Common.Empty, r, plat::DT_SINGLELINE | plat::DT_VCENTER | plat::DT_NOPREFIX);
        dc.Restore();
    }
    for (unsigned i = 0; i < cells.size(); ++i) {
        const plat::Rect r = ClientRectOf(*cells[i]);
        if (r.IsEmpty() || r.Intersect(paint).IsEmpty()) continue;
        dc.Save();
        cells[i]->Draw(dc, r, i == curIndex);
        dc.Restore();
    }
    if (!separators.empty()) {
        dc.Save();
        dc.SelectPen(plat::SolidPen(listlook::NormalText(0)));
        const int nrows = static_cast<int>(rowHeights.size());
        const int half = listlook::RowHeight() / 2;
        for (const Separator& s : separators) {
            // A column or row the layout lacks has no place to draw at; -1
            // stands for the box's edge.
            const auto known = [nrows](int row) { return row == -1 || (row >= 0 && row < nrows); };
            if (s.col < 0 || static_cast<size_t>(s.col) >= colPos.size() || !known(s.rowFirst) || !known(s.rowLast))
                continue;
            const int x = colPos[static_cast<size_t>(s.col)];
            if (x < paint.left || x > paint.right) continue;
            const int y0 = s.rowFirst >= 0 ? rowPos[static_cast<size_t>(s.rowFirst)] : client.top + half;
            const int y1 = s.rowLast >= 0 ? rowPos[static_cast<size_t>(s.rowLast + 1)] : client.bottom - half;
            dc.MoveTo(x, y0);
            dc.LineTo(x, y1);
        }
        dc.Restore();
    }
    plat::Rect strip;
    GetScrollBarRect(&strip);
    if (!strip.Intersect(paint).IsEmpty() && contentHeight > 0 && contentHeight > client.Height()) DrawScrollBar(dc);
}

void MyCellBox::OnMouse(std::uint32_t msg, plat::Point p, plat::WParam) {
    switch (msg) {
    case plat::WM_LBUTTONDOWN: {
        SetFocus();
        SetCapture();
        downX = p.x;
        downY = p.y;
        downScrollPos = scrollPos;
        mouseDown = true;
        for (unsigned i = 0; i < cells.size(); ++i)
            if (ClientRectOf(*cells[i]).Contains(p)) {
                SelectCell(i, false);
                break;
            }
        break;
    }
    case plat::WM_LBUTTONDBLCLK:
        SetCapture();
        doubleClicked = true;
        break;
    case plat::WM_MOUSEMOVE:
        if (mouseDown && std::abs(p.y - downY) > 10) {
            const int dy = p.y - downY;
            ScrollTo(downScrollPos - dy + (dy > 0 ? 10 : -10));
        }
        break;
    case plat::WM_LBUTTONUP:
        ReleaseCapture();
        if (scrollPos == downScrollPos && (doubleClicked || !doubleClickActivates) && curIndex < cells.size() &&
            ClientRectOf(*cells[curIndex]).Contains(p)) {
            if (clickEnters)
                OnEnter();
            else if (clickMovesRight)
                MoveRight();
        }
        mouseDown = doubleClicked = false;
        break;
    default: break;
    }
}

void MyCellBox::OnMouseWheel(int delta, plat::Point, plat::WParam) {
    ScrollTo(scrollPos + (delta < 0 ? 1 : -1) * (listlook::RowHeight() / 3));
}
