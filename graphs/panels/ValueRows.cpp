/*
 * Keeps rows of label, value and unit aligned in shared columns. Placing a row only records its
 * rectangle and gives the controls provisional positions; DisplayGroup::Fit then chooses the fonts
 * and sets the real ones. A text that outgrows its control makes the row refit its own group and
 * the groups chained after it. The font level only goes down in this code, so shorter texts do not
 * bring a larger font back.
 */
#include "graphs/panels/ValueRows.h"

#include <algorithm>

#include "platform/gui/Messages.h"
#include "ui/text/TextExtent.h"
#include "ui/widgets/GuiResources.h"

namespace {
constexpr std::uint32_t kLeftNoWrap = 12;

int TextWidth(const plat::Font& font, const std::string& text) { return utils::GetTextExtentFont(font, text).cx; }
} // namespace

// ---- Display3 ----

bool Display3::Create(DisplayGroup* group, plat::Window* parent, const plat::Font* valueFont,
                      const plat::Font* labelFont, plat::Color textColour, const plat::Brush* focusBrush,
                      const plat::Brush* normalBrush, const std::string& caption) {
    const GuiResources& g = GuiResources::Global();
    // Each later creation is evaluated before ok is combined, so all three controls are attempted
    // even if one fails. The row joins its group in either case.
    bool ok = label.Create(caption, parent, labelFont, textColour, normalBrush, 0, 0, 0, 0, kLeftNoWrap, true);
    label.SetText(caption);
    ok = value.Create(parent, valueFont, textColour, focusBrush, normalBrush, plat::ES_RIGHT, 0, 1, 0, 0, 0, false,
                      true) &&
         ok;
    ok = unit.Create("", parent, &g.fontNormal, textColour, normalBrush, 0, 0, 0, 0, kLeftNoWrap, true) && ok;
    group_ = group;
    if (group_) group_->AddRow(this);
    return ok;
}

// Returns the bottom edge, ready to be the next row's top; PlaceFromBottom returns the top edge
// for stacking upwards.
int Display3::PlaceFromTop(int left, int right, int top, int height) {
    rowRect_ = {left, top, right, top + height};
    MoveAll(left);
    return top + height;
}

int Display3::PlaceFromBottom(int left, int right, int bottom, int height) {
    PlaceFromTop(left, right, bottom - height, height);
    return bottom - height;
}

// Label and value get zero width here, so the next SetValue finds its control too narrow and
// triggers the fit. The unit provisionally spans the row.
void Display3::MoveAll(int x) {
    const int top = rowRect_.top, h = rowRect_.Height();
    label.MoveWindow({x, top, x, top + h});
    value.MoveWindow({x, top, x, top + h});
    unit.MoveWindow({x, top, x + (rowRect_.right - x), top + h});
}

int Display3::LabelTextWidth() const { return TextWidth(label.GetFont(), label.GetWindowText()); }

int Display3::UnitTextWidth() const { return TextWidth(unit.GetFont(), unit.GetWindowText()); }

// A row without a group is not refitted and keeps its placement.
void Display3::FitChain() {
    if (!group_) return;
    group_->Fit();
    if (group_->Next()) group_->Next()->FitChain();
}

void Display3::SetLabel(const std::string& text) {
    if (text == label.GetWindowText()) return;
    label.SetText(text);
    // Only a text that is too wide causes a refit; a shorter one leaves the columns where they
    // are.
    if (label.GetClientRect().Width() < LabelTextWidth()) FitChain();
}

void Display3::SetValue(const std::string& text) {
    value.SetTextIfChanged(text);
    if (value.GetClientRect().Width() < GetValueWidth()) FitChain();
}

void Display3::SetUnit(const std::string& text) {
    // "mm/s" is shown as "[mm/s]", while an empty unit gets no brackets.
    unit.SetText(text.empty() ? std::string() : "[" + text + "]");
    if (unit.GetClientRect().Width() < UnitTextWidth()) FitChain();
}

void Display3::SetAll(const std::string& l, const std::string& v, const std::string& u) {
    SetLabel(l);
    SetValue(v);
    SetUnit(u);
}

void Display3::Clear() {
    label.SetText("");
    value.SetTextIfChanged("");
    unit.SetText("");
}

std::string Display3::GetLabel(bool trimmed) const {
    std::string text = label.GetWindowText();
    if (trimmed) {
        // Strips all trailing colons, so "A::" becomes "A" and a label of nothing but colons
        // becomes empty.
        const size_t end = text.find_last_not_of(':');
        text.erase(end == std::string::npos ? 0 : end + 1);
    }
    return text;
}

std::string Display3::GetText(bool trimmed) const {
    return GetLabel(trimmed) + " " + value.GetWindowText() + " " + unit.GetWindowText();
}

// Adds the width of one "8" as margin, and with minimumWidth_ reserves six of them. If "8" is 10
// wide, a text of 35 needs 45 and is raised to 60.
int Display3::GetValueWidth() const {
    const plat::Font f = value.GetFont();
    const int eight = TextWidth(f, "8");
    const int w = TextWidth(f, value.GetWindowText()) + eight;
    return minimumWidth_ ? std::max(w, 6 * eight) : w;
}

void Display3::Enable(bool on) {
    label.EnableWindow(on);
    value.EnableWindow(on);
    unit.EnableWindow(on);
}

void Display3::Show(bool show) {
    label.ShowWindow(show);
    value.ShowWindow(show);
    unit.ShowWindow(show);
}

// width covers label and value together and is the same for the whole group, so the units start in
// one column. The tops are centred by font height: a row from 0 to 40 with a value font of 20 puts
// label and value at 10.
void Display3::Arrange(int width) {
    const plat::Rect& r = rowRect_;
    const int mid = r.top + r.Height() / 2;
    const int hv = utils::GetFontHeight(value.GetFont()) / 2;
    const int hu = utils::GetFontHeight(unit.GetFont()) / 2;
    const int labelWidth = LabelTextWidth();
    const int yv = mid - hv, yu = mid - hu;
    label.MoveWindow({r.left, yv, r.left + labelWidth, r.bottom});
    value.MoveWindow({r.left + labelWidth, yv, r.left + width, r.bottom});
    unit.MoveWindow({r.left + width, yu, r.left + width + UnitTextWidth(), r.bottom});
}

// ---- DisplayGroup ----

void DisplayGroup::Fit() {
    if (rows_.empty()) return;
    if (!anchors_.empty()) {
        // The rows start at the rightmost unit edge among the anchors, which must therefore be
        // laid out already. Moving a row collapses its controls again until Arrange at the end.
        int x = anchors_.front()->unit.GetWindowRect().right;
        for (const Display3* a : anchors_) x = std::max(x, a->unit.GetWindowRect().right);
        auto anchor = [x](Display3* row) {
            plat::Rect r = row->RowRect();
            if (r.left == x) return;
            r.left = x;
            row->PlaceFromTop(r.left, r.right, r.top, r.Height());
        };
        for (Display3* r : rows_) anchor(r);
        for (Display3* r : extraRows_) anchor(r);
    }
    const FontRange& range = GuiResources::Global().fontRange;
    // Lowers the font level until each value fits its height and the widest label and value plus
    // each unit fit the row: 120 + 30 in a row of 140 is a misfit. At level 0 the layout is
    // accepted as it is. Unit fonts stay unchanged, and the extra rows are not measured.
    for (;;) {
        bool misfit = false;
        widest_ = 0;
        for (const Display3* r : rows_) {
            if (r->value.GetClientRect().Height() < utils::GetFontHeight(r->value.GetFont())) misfit = true;
            widest_ = std::max(widest_, r->LabelTextWidth() + r->GetValueWidth());
        }
        for (const Display3* r : rows_)
            if (widest_ + r->UnitTextWidth() > r->RowRect().Width()) misfit = true;
        if (!misfit || fontLevel_ <= 0) break;
        --fontLevel_;
        const plat::Font& f = range.Get(fontLevel_);
        for (Display3* r : rows_) {
            r->label.SetLabelFont(&f);
            r->value.SetFont(f);
        }
    }
    for (Display3* r : rows_) r->Arrange(widest_);
    for (Display3* r : extraRows_) r->Arrange(widest_);
}

void DisplayGroup::FitChain() {
    // Goes from front to back, so a group anchored to an earlier one sees its new edges. The chain
    // has to end in null.
    for (DisplayGroup* g = this; g; g = g->next_) g->Fit();
}
