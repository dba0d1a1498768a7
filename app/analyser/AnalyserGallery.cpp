// The item list's picture gallery and its table of last values.
#include "app/analyser/AnalyserGallery.h"

#include <algorithm>

#include "app/analyser/ScreenModulAnalyser.h"
#include "core/projects/ProjectAnalyser.h"
#include "core/records/ItemNaming.h"
#include "core/records/ProjectItem.h"
#include "ui/lists/SelectList.h"

#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/records/MeasHeader.h"
#include "graphs/kinds/GraphStatic.h"
#include "ui/lists/CellBox.h"
#include "ui/text/StatusTexts.h"
#include "ui/text/ValueTexts.h"
#include "ui/utils/DrawHelpers.h"
#include "ui/widgets/GuiResources.h"

namespace analyser {

// Fills two child windows beside a list from the list's current row: one shows pictures from a
// folder named after the row's id, the other lays out values from that id's summaries. Both
// constructors register callbacks for a changed row and for a moved list, then run the selection
// handler once themselves so that the window starts filled. The callbacks capture the object, so
// it must live as long as the list can call it. AttachItemListCompanions therefore ties the
// release of both objects to the list's destroy callback.
plat::Color CompanionTextColour() { return plat::RGB(0x1B, 0x10, 0x13); }

// The screen's own background, which the dark text is made for.
const plat::Brush& CompanionBackground() { return GuiResources::Global().brLook[33]; }

namespace {

// The id of the list's current row; -1 without one.
int current_row_id(const MyCellBox& list) {
    // The count is unsigned, so in an empty list no index is below it and the cell id is never
    // asked for.
    return list.GetCurIndex() < list.GetCount() ? list.GetCurCellId() : -1;
}

// The area right of the list up to the limits the list keeps.
plat::Rect side_area(const MyCellBox& list) { return list.GetAreaRight(); }

} // namespace

// ---- the gallery ----

RouteGalery::RouteGalery(std::string baseFolder, MyCellBox& list, bool visible, int fallbackId)
    : fallbackId_(fallbackId), visible_(visible), base_(std::move(baseFolder)) {
    // A list without a parent leaves the window uncreated. Names and index are still kept up, and
    // Show tests IsCreated before it loads anything.
    if (plat::Window* parent = list.GetParent())
        window_.CreateWithStyle(parent, plat::WS_CHILD | plat::WS_CLIPSIBLINGS, side_area(list), 0);
    window_.SetBackgroundBrush(CompanionBackground());
    window_.SetTextColour(CompanionTextColour());
    window_.enlarge = true;
    window_.alignToCorner = false;
    if (window_.IsCreated()) window_.BringToTop();
    window_.SetGallery(this);
    list.AddCurChangedCallback([this](const MyCellBox& l) { OnListSelection(l); });
    list.AddMovedCallback([this](const MyCellBox& l) { OnListLayout(l); });
    // Layout goes first, so the fit rectangle is set before the selection loads the first picture.
    OnListLayout(list);
    OnListSelection(list);
}

// The window holds a pointer to this object. names_ and folder_ are declared after window_ and so
// are destroyed before it; without this reset a late drag could reach ShowNext with its vector
// already gone.
RouteGalery::~RouteGalery() { window_.SetGallery(nullptr); }

void RouteGalery::ShowPrevious() {
    // The index is unsigned: a step back from 0 would wrap to the largest value, which Show takes
    // as past the end and hides the window.
    if (index_ == 0) return;
    --index_;
    Show();
}

void RouteGalery::ShowNext() {
    // Adding to the index avoids a subtraction from a size of 0. With three names and index 2, 2 +
    // 1 >= 3 keeps the last picture.
    if (names_.empty() || index_ + 1 >= names_.size()) return;
    ++index_;
    Show();
}

void RouteGalery::OnListSelection(const MyCellBox& list) {
    // No row counts as the id -1, read as an unsigned number.
    LoadFolder(static_cast<uint32_t>(current_row_id(list)));
    // LoadFolder replaces folder_ as well, so from here on Folder() names the fallback's folder,
    // even if that one is empty too. With no row the first attempt looked for a folder called
    // 4294967295.
    if (names_.empty() && fallbackId_ != -1) LoadFolder(static_cast<uint32_t>(fallbackId_));
    Show();
}

void RouteGalery::LoadFolder(uint32_t id) {
    folder_ = k2200::path_join(base_, std::to_string(id));
    // Names and index are reset before the folder test, so a missing folder leaves an empty
    // gallery and not the pictures of the row before.
    names_.clear();
    index_ = 0;
    if (!k2200::is_dir(folder_)) return;
    // Entries are not filtered by type. The sort below compares text, so "10.png" comes before
    // "2.png".
    k2200::DirEnumerator entries(folder_);
    while (entries.Next()) names_.push_back(entries.Name());
    // The same order on every file system.
    std::sort(names_.begin(), names_.end());
}

void RouteGalery::Show() {
    if (!window_.IsCreated()) return;
    // An empty gallery is caught here as well, since index 0 is not below a size of 0.
    if (!visible_ || index_ >= names_.size()) {
        window_.ShowWindow(false);
        return;
    }
    window_.ShowWindow(true);
    window_.Load(k2200::path_join(folder_, names_[index_]), std::string());
}

void RouteGalery::OnListLayout(const MyCellBox& list) {
    const plat::Rect area = side_area(list);
    const int listLeft = list.GetLeft();
    plat::Rect placed = area;
    placed.top = area.top + (area.bottom - area.top) / 2;
    // The window gets at least a third of the width from the list's left edge to the area's right
    // edge, if need be by covering part of the list. With the list at 0 and the area from 700 to
    // 900, 900 - 900 / 3 = 600 wins over 700; with the area starting at 300, 300 stays.
    placed.left = std::min(area.left, area.right - (area.right - listLeft) / 3);
    window_.SetFitRect(placed);
    // Without a picture the window still covers the place it will fit into.
    if (window_.IsCreated() && !window_.HasPicture()) window_.MoveWindow(placed);
}

// ---- the preview's texts ----

PreviewEntry MakePreviewEntry(const k2200::StaticValueSummary& summary) {
    PreviewEntry e;
    e.name = summary.name;
    // The cell's own block holds the last reading: its value and status flags.
    const k2200::CellReading& current = summary.cellBlock;
    e.currentValid = current.IsComplete() && k2200::is_valid_value(current.valueB);
    // The number is copied even when it is not valid, so readers of the entry must look at the
    // flag first.
    e.current = current.valueB;
    e.status = current.count;
    // The effective block is the reading before it (or a default, incomplete one).
    const k2200::CellReading& previous = summary.effectiveBlock;
    e.previousValid = previous.IsComplete() && k2200::is_valid_value(previous.valueB);
    e.previous = previous.valueB;
    e.referenceValid = k2200::is_valid_value(summary.referenceValue);
    e.reference = summary.referenceValue;
    e.unit = ui::UnitToText(&summary.unit);
    return e;
}

// Uses e.current without testing currentValid. The caller has to do that, as Fill does by calling
// this only in its valid branch.
std::string PreviewDeviationText(const PreviewEntry& e) {
    // A base of zero gives no percentage: it is left out.
    const double previous = e.previousValid && e.previous != 0 ? e.previous : k2200::invalid_value();
    const double reference = e.referenceValid && e.reference != 0 ? e.reference : k2200::invalid_value();
    // The reference goes in before the previous reading. Both are doubles, so swapping them would
    // compile and exchange the two percentages.
    std::string text = k2200::DeviationText(e.current, reference, previous);
    if (e.status != 0) text += " " + ui::StatusFlagsToText(e.status);
    return text;
}

namespace {

std::string value_with_unit(bool valid, double v, const std::string& unit) {
    const std::string text = ui::GraphValueToTextPlain(valid ? v : k2200::invalid_value());
    return unit.empty() ? text : text + " " + unit;
}

} // namespace

// ---- the preview ----

RoutePreviewWnd::RoutePreviewWnd(MyCellBox& list, k2200::ProjectAnalyser& project) : summaries_(project) {
    plat::Window* owner = list.GetOwner() ? list.GetOwner() : list.GetParent();
    if (plat::Window* parent = list.GetParent())
        Create(parent, side_area(list), plat::WS_CHILD | plat::WS_VISIBLE | plat::WS_CLIPSIBLINGS, 0, {}, owner);
    if (IsCreated()) BringToTop();
    list.AddCurChangedCallback([this](const MyCellBox& l) { OnListSelection(l); });
    list.AddMovedCallback([this](const MyCellBox& l) { OnListLayout(l); });
    OnListSelection(list);
}

RoutePreviewWnd::~RoutePreviewWnd() = default;

void RoutePreviewWnd::OnListSelection(const MyCellBox& list) {
    entries_.clear();
    const int id = current_row_id(list);
    if (id != -1)
        for (const k2200::StaticValueSummary& s : summaries_.GetAll(static_cast<uint32_t>(id)))
            entries_.push_back(MakePreviewEntry(s));
    // Runs without entries too, which clears the tables of the row before.
    Fill();
    // Smaller fonts until both tables fit; a later, shorter item keeps them.
    while (fontIndex_ > 0 && !Fits()) {
        // The index starts at 6 and is never raised here, so there are at most six steps in the
        // window's life. At 0 the tables stay even if they are too large. The cells hold their
        // font, hence the new Fill for each step.
        --fontIndex_;
        Fill();
    }
    if (IsCreated()) Redraw();
}

bool RoutePreviewWnd::Fits() const {
    const plat::Rect r = GetWindowRect();
    for (const Tools::Table* t : {&left_, &right_}) {
        const plat::Size size = t->GetSize();
        // Both tables are drawn over the same rectangle, so each is measured against the whole
        // window and their widths are not added.
        if (size.cx > r.Width() || size.cy > r.Height()) return false;
    }
    return true;
}

// Every entry adds three rows to both tables: a spacer, the name and the values. The tables lie
// over each other, so whatever one shows, the other needs a row of the same font beside it, or the
// entries below would drift apart. The last step lays both out, which Fits relies on for the
// sizes.
void RoutePreviewWnd::Fill() {
    left_.Clear();
    right_.Clear();
    const GuiResources& gui = GuiResources::Global();
    const utils::FontSlot valueFont = &gui.fontRange.Get(fontIndex_);
    const utils::FontSlot nameFont = &gui.fontRangeBold.Get(fontIndex_);
    const plat::Color colour = CompanionTextColour();
    const unsigned line = plat::DT_SINGLELINE | plat::DT_VCENTER | plat::DT_NOPREFIX;
    const auto text = [&](std::string s, utils::FontSlot font, unsigned format) {
        return std::make_shared<Tools::TableStrCell>(std::move(s), font, line | format, colour);
    };
    const auto empty = [] { return std::make_shared<Tools::TableSpaceCell>(std::string(), nullptr, 0); };
    // A blank holds its row at the height of its font.
    const auto blank = [&](utils::FontSlot font) { return text(" ", font, plat::DT_LEFT); };
    for (const PreviewEntry& e : entries_) {
        // The gap above every entry but the first.
        const uint32_t gap = left_.IsEmpty() ? 0 : 20;
        // The gap is fixed before this loop: after the first Add left_ is no longer empty, and the
        // right table would get 20 where the left one got 0.
        for (Tools::Table* t : {&left_, &right_}) {
            t->Add(std::make_shared<Tools::TableSpaceCell>("888", valueFont, gap));
            t->NewRow();
        }
        left_.Add(empty());
        left_.Add(text(e.name, nameFont, plat::DT_LEFT), 20, 1);
        left_.NewRow();
        right_.Add(blank(nameFont));
        right_.NewRow();
        if (e.currentValid) {
            left_.Add(empty());
            left_.Add(text(value_with_unit(true, e.current, e.unit), valueFont, plat::DT_RIGHT));
            left_.Add(text(PreviewDeviationText(e), valueFont, plat::DT_LEFT));
            right_.Add(blank(valueFont));
        } else {
            right_.Add(empty());
            right_.Add(text("L: ", valueFont, plat::DT_LEFT));
            right_.Add(text(value_with_unit(e.previousValid, e.previous, e.unit), valueFont, plat::DT_RIGHT));
            if (e.referenceValid) {
                right_.Add(blank(valueFont));
                right_.Add(text("R: ", valueFont, plat::DT_LEFT));
                right_.Add(text(value_with_unit(true, e.reference, e.unit), valueFont, plat::DT_RIGHT));
            }
            left_.Add(blank(valueFont));
        }
        left_.NewRow();
        right_.NewRow();
    }
    left_.Layout();
    right_.Layout();
}

void RoutePreviewWnd::OnListLayout(const MyCellBox& list) {
    if (!IsCreated()) return;
    // Moved and repainted; the fonts stay as the last fit left them.
    MoveWindow(side_area(list));
    Redraw();
}

void RoutePreviewWnd::Draw(plat::Dc& dc) {
    utils::FillClipBox(dc, CompanionBackground());
    const plat::Rect r = GetClientRect();
    left_.Draw(dc, r.left, r.top, r.right, r.bottom);
    right_.Draw(dc, r.left, r.top, r.right, r.bottom);
}

} // namespace analyser

// ---- the analyser screen's side ----

void ScreenModulAnalyser::AttachItemListCompanions() {
    MySelectDlg* list = ShownItemList();
    if (!list) {
        // Without a list no gallery stays; its picture state does.
        if (routeGalery_) galeryOn_ = routeGalery_->IsVisible();
        routeGalery_.reset();
        routePreview_.reset();
        return;
    }
    const k2200::k2200_item* current = analyzer_.GetCurrentItem();
    k2200::ProjectAnalyser* project = analyzer_.GetProject();
    if (current && current->Kind() > k2200::kItemRoot && project && HasOpenProject()) {
        // Released first, because the assignment alone would build the new window while the old
        // one still exists.
        routePreview_.reset();
        routePreview_ = std::make_unique<analyser::RoutePreviewWnd>(*list, *project);
        list->AddDestroyCallback([this](const MyCellBox&) {
            if (routePreview_ && routePreview_->IsCreated()) routePreview_->ShowWindow(false);
            routePreview_.reset();
        });
    }
    // The pictures of the chosen row, else those of the item the list shows.
    const std::string base = k2200::path_join(k2200::notices_dir(analyzer_.GetProjectPath()), k2200::kImagesDirName);
    const int fallback = current ? static_cast<int>(current->id) : -1;
    // The picture state lives in the gallery, so it is saved before the reset and handed to the
    // new one.
    if (routeGalery_) galeryOn_ = routeGalery_->IsVisible();
    routeGalery_.reset();
    routeGalery_ = std::make_unique<analyser::RouteGalery>(base, *list, galeryOn_, fallback);
    list->AddDestroyCallback([this](const MyCellBox&) {
        if (routeGalery_) galeryOn_ = routeGalery_->IsVisible();
        routeGalery_.reset();
    });
}
