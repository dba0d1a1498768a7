#pragma once
// The general list and grid control: cells laid out as a table (cells may span
// rows and columns) or as flowing equal tiles, one current cell, a thin
// painted scroll bar, check marks, and navigation operations that the owner
// calls from its own key handling or binds to keys through the box's
// commands. The box handles no keyboard messages itself; it posts notify
// messages to its owner (the owner window given at creation, else the
// parent) with the box's control id as lParam.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/gui/Window.h"
#include "ui/keys/Ftion.h"

namespace utils {
class ListOrderFile;
}

// Notify messages and codes (wParam).
constexpr std::uint32_t kListNotifyMessage = plat::WM_APP + 5;   // lists, choice lists
constexpr std::uint32_t kSelectNotifyMessage = plat::WM_APP + 6; // selection lists
namespace listnotify {
constexpr plat::WParam kEnter = 1;
constexpr plat::WParam kEscape = 2;
constexpr plat::WParam kLeftOut = 3;
constexpr plat::WParam kRightOut = 4;
constexpr plat::WParam kF3 = 6;
constexpr plat::WParam kF2 = 7;
constexpr plat::WParam kCurChanged = 8;
constexpr plat::WParam kHome = 0x8024;
} // namespace listnotify

constexpr unsigned kNoCell = static_cast<unsigned>(-1);

class MyCell {
public:
    MyCell(int id, bool selectable) : id(id), selectable(selectable) {}
    virtual ~MyCell() = default;
    MyCell(const MyCell&) = delete;
    MyCell& operator=(const MyCell&) = delete;

    // Paints the cell into rect (client coordinates, already scrolled).
    virtual void Draw(plat::Dc& dc, plat::Rect rect, bool current) = 0;
    virtual const std::string& GetText() const = 0;

    int col = -1;
    int row = -1;
    int colLast = -1;
    int rowLast = -1;
    plat::Rect rect; // content coordinates, set by the layout
    int prefWidth = 0;
    int prefHeight = 0;
    int id;
    bool selectable;
    bool checked = false;
};

class MyCellBox : public plat::Window {
public:
    using Callback = std::function<void(const MyCellBox&)>;
    using CheckFilter = std::function<bool(const MyCell*)>;

    MyCellBox();
    ~MyCellBox() override;

    // ---- filling (the box owns its cells) ----
    // Spans below 1 count as 1.
    void AddCell(MyCell* cell, int colSpan = 1, int rowSpan = 1);
    void AppendCell(MyCell* cell, int colSpan = 1, int rowSpan = 1);
    void SetNextCellPos(int col, int row);
    // A row of -1 starts or ends the line half a row inside the box's edge; a
    // separator naming a column or row the layout lacks is not drawn.
    void AddSeparator(int col, int rowFirst, int rowLast);
    void RemoveCell(unsigned index);
    void ClearCells();
    void Relayout();
    void EnableCell(unsigned index);
    void DisableCell(unsigned index);

    // ---- current cell ----
    bool SelectCell(unsigned index, bool scroll);
    bool SetCurSel(unsigned index);
    void SetCurIndex(unsigned index);
    void ClearSelection();
    bool SelectCellById(int id);
    void SelectCellAfterId(int id);
    // Exact text; without such a cell cell 0 is selected.
    bool SelectCellByText(const std::string& text);
    // Exact text; without such a cell nothing changes.
    bool SelectCellByTextOnly(const std::string& text);
    bool SelectCellByTextOrLast(const std::string& text);
    bool SelectCellByTextAndId(const std::string& text, int id);
    // Prefix ignoring ASCII case.
    bool SelectCellByPrefix(const std::string& prefix);
    bool SelectLastCell();
    void SelectNextSelectable();
    void SwapCurrentWith(unsigned index);

    // ---- queries (0, -1, false or "" out of range) ----
    unsigned GetCurIndex() const { return curIndex; }
    unsigned GetCount() const { return static_cast<unsigned>(cells.size()); }
    MyCell* GetCell(unsigned index) const { return index < cells.size() ? cells[index] : nullptr; }
    int GetCurCellId() const { return GetCellId(curIndex); }
    int GetCellId(unsigned index) const;
    std::string GetCurCellText() const { return GetCellText(curIndex); }
    std::string GetCellText(unsigned index) const;
    void CopyCellText(unsigned index, std::string& out) const { out = GetCellText(index); }
    plat::Rect GetCellRect(unsigned index) const;
    int GetCellTop(unsigned index) const { return GetCellRect(index).top; }
    int GetCellBottom(unsigned index) const { return GetCellRect(index).bottom; }
    int GetCurCellTop() const { return GetCellTop(curIndex); }
    int GetCurCellBottom() const { return GetCellBottom(curIndex); }
    int FindCellById(int id) const;
    int FindCellByText(const std::string& text) const;
    bool IsCellSelectable(unsigned index) const;
    bool IsCellChecked(unsigned index) const;
    bool IsCellCheckable(unsigned index) const;
    bool HasCheckedCell() const;
    bool HasCheckableCell() const;
    bool AreAllCheckableChecked() const;
    bool HasOtherSelectable() const;
    bool CanMoveUp() const;
    bool CanMoveDown() const;
    bool CanMoveLeft() const;
    bool CanMoveRight() const;
    bool IsLastCellId(int id) const;
    bool IsSortedByText() const;
    std::vector<MyCell*> GetCheckedCells() const;
    std::vector<std::string> GetAllTexts() const;
    void GetCheckedIds(std::vector<int>& ids, int& first) const;
    void GetCheckedTexts(std::vector<std::string>& texts, int& first) const;
    int GetFirstVisibleCell() const;
    int GetLastVisibleCell() const;
    int HitTest(int x, int y, bool& outside) const;
    int FindCellAt(unsigned start, int col, int row, bool backward, bool lowestFallback) const;
    unsigned NextIndex(unsigned i) const;
    unsigned PrevIndex(unsigned i) const;
    int NextSelectable(unsigned index) const;
    int PrevSelectable(unsigned index) const;
    void GetContentRect(plat::Rect* r) const;
    void GetScrollBarRect(plat::Rect* r) const;
    const plat::Brush& GetBackgroundBrush() const;
    int GetLeft() const { return GetWindowRect().left; }
    int GetTop() const { return GetWindowRect().top; }
    int GetRight() const { return GetWindowRect().right; }
    int GetBottom() const { return GetWindowRect().bottom; }
    plat::Rect GetAreaRight() const { return {GetRight(), yMin, xMax, yMax}; }
    plat::Rect GetAreaBelow() const { return {xMin, GetBottom(), xMax, yMax}; }
    bool IsMarkAllowed() const { return markAllowed; }
    bool IsMarkMode() const { return markMode; }
    bool IsReorderMode() const { return reorderMode; }
    bool HasOrderStore() const { return orderStore != nullptr; }
    int GetScrollPos() const { return scrollPos; }
    int GetPageHeight() const { return pageHeight; }
    int GetContentHeight() const { return contentHeight; }
    const std::vector<int>& ColPos() const { return colPos; }
    const std::vector<int>& RowPos() const { return rowPos; }

    // ---- check marks ----
    void SetCellChecked(unsigned index, bool checked);
    void ToggleCellChecked(unsigned index);
    void ToggleCurCheckedAndNext();
    void CheckAll();
    void UncheckAll();
    void UncheckAllCells();
    void UncheckCellById(int id);
    void SetCheckFilter(CheckFilter filter) { checkFilter = std::move(filter); }
    void SetMarkAllowed(bool on) { markAllowed = on; }
    void SetMarkMode(bool on) { markMode = on; }
    bool ToggleMarkMode() { return markMode = !markMode; }
    // The store receives the cell texts in their final order when the window goes.
    void SetOrderStore(utils::ListOrderFile* store) { orderStore = store; }
    void SetReorderMode(bool on) { reorderMode = on; }
    bool ToggleReorderMode() { return reorderMode = !reorderMode; }
    void SetEscapeUnchecks(bool on) { escapeUnchecks = on; }
    void SetColorScheme(int scheme) { colorScheme = scheme; }

    // ---- scrolling and geometry ----
    void SetScroll(int pos, int page);
    void ScrollTo(int pos);
    void ScrollBy(int delta) { ScrollTo(scrollPos + delta); }
    void EnsureCellVisible(unsigned index);
    void EnsureCurVisible();
    void UpdateLayout();
    void DrawScrollBar(plat::Dc& dc);
    void SetBounds(int xMin, int xMax, int yMin, int yMax, int anchorLeft, int anchorRight, int anchorTop,
                   int anchorBottom);
    void CopyBounds(const MyCellBox& other);

    // ---- callbacks ----
    void AddMovedCallback(Callback cb) { movedCallbacks.push_back(std::move(cb)); }
    void AddCurChangedCallback(Callback cb) { curChangedCallbacks.push_back(std::move(cb)); }
    void AddDestroyCallback(Callback cb) { destroyCallbacks.push_back(std::move(cb)); }
    void CallMovedCallbacks();
    void CallDestroyCallbacks();

    // ---- operations a subclass may replace ----
    virtual void MoveUp();
    virtual void MoveDown();
    virtual void MoveLeft();
    virtual void MoveRight();
    virtual void OnEnter();
    virtual void OnEscape();
    virtual void OnCancel();
    virtual void PageUp();
    virtual void PageDown();
    virtual void PrepareLayout() {}
    virtual void OnScrolled() {}

    plat::LResult WindowProc(std::uint32_t msg, plat::WParam wp, plat::LParam lp) override;

    // ---- settings (before or after creation) ----
    std::uint32_t notifyMessage = kListNotifyMessage;
    bool doubleClickActivates = true;
    bool clickEnters = true;
    bool clickMovesRight = false;
    bool scrollBarLeft = true;
    bool addDownward = true;
    bool wrapAround = true;
    int colorScheme = 0;
    const plat::Brush* backgroundBrush = nullptr;
    int defaultColWidth = 0;
    int defaultRowHeight = 0;

    // ---- commands for soft buttons and instrument keys ----
    FtionBool<MyCellBox> cmdToggleReorder;
    FtionBool<MyCellBox> cmdToggleMark;
    FtionVoid<MyCellBox> cmdCheckAndNext;
    FtionVoid<MyCellBox> cmdCheckAll;
    FtionVoid<MyCellBox> cmdUncheckAll;
    FtionVoid<MyCellBox> cmdUp;
    FtionVoid<MyCellBox> cmdDown;
    FtionVoid<MyCellBox> cmdLeft;
    FtionVoid<MyCellBox> cmdRight;
    FtionVoid<MyCellBox> cmdEnter;
    FtionVoid<MyCellBox> cmdEscape;
    FtionVoid<MyCellBox> cmdCancel;
    FtionVoid<MyCellBox> cmdPageUp;
    FtionVoid<MyCellBox> cmdPageDown;

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnPaint(plat::Dc& dc) override;
    void OnSize(int cx, int cy) override;
    void OnMouse(std::uint32_t msg, plat::Point client, plat::WParam keys) override;
    void OnMouseWheel(int delta, plat::Point screen, plat::WParam keys) override;

    // Posts notifyMessage (or the given message) with the code to the owner.
    void Notify(plat::WParam code, std::uint32_t message = 0);
    void InvalidateCell(unsigned index);
    plat::Rect ClientRectOf(const MyCell& cell) const;

    std::vector<MyCell*> cells;
    unsigned curIndex = 0;
    int scrollPos = 0;
    int pageHeight = 0;
    int contentHeight = 0;
    std::vector<int> colWidths, rowHeights, colPos, rowPos;
    int xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    int anchorLeft = 0, anchorRight = 0, anchorTop = 0, anchorBottom = 0;

private:
    struct Separator {
        int col, rowFirst, rowLast;
    };
    enum class Dir { Up, Down, Left, Right };
    void ArrowMove(Dir dir);
    bool CanStartMove(Dir dir) const;
    void PageMove(bool down);
    void TableLayout();
    void FlowLayout();
    void DeleteCells();
    template <class T, class Get>
    void CollectChecked(std::vector<T>& out, int& first, Get get) const;

    bool mouseDown = false;
    bool doubleClicked = false;
    int downX = 0, downY = 0;
    int downScrollPos = 0;
    utils::ListOrderFile* orderStore = nullptr;
    bool reorderMode = false;
    bool markAllowed = false;
    bool markMode = false;
    bool escapeUnchecks = true;
    std::vector<Separator> separators;
    unsigned rememberedRow = kNoCell;
    unsigned rememberedCol = kNoCell;
    int nextRow = 0, nextCol = 0;
    std::vector<Callback> movedCallbacks, curChangedCallbacks, destroyCallbacks;
    CheckFilter checkFilter;
    plat::Rect lastNotifiedRect_{};
};
