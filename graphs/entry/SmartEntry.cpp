/*
 * Provides the clickable text fields with which values, units and choices are edited, and the
 * dialogs behind them. A click reaches Entry::OnClick, which runs the field's own Edit; only a
 * true result fires the change command and the callback. Text, number and list fields ask for
 * input through Dialogs(), so one override replaces the dialogs for them. ValueEntry joins a
 * number field to a unit field and converts between units on reading and showing, with the
 * number's text as its source. Unreadable text and refused numbers travel as exceptions from the
 * reading helpers to their callers.
 */
#include "graphs/entry/SmartEntry.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <ios>
#include <limits>
#include <locale>
#include <sstream>
#include <type_traits>

#include "core/exceptions/TextConversionError.h"
#include "core/text/NumberText.h"
#include "core/texts/MessagesSection.h"
#include "core/records/MeasHeader.h"
#include "core/units/UnitConversion.h"
#include "engine/usb/UsbManager.h"
#include "platform/gui/Dc.h"
#include "platform/gui/Messages.h"
#include "settings/store/InstrumentGlobals.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/dialogs/SelectDialogs.h"
#include "ui/dialogs/TextEditDlg.h"
#include "ui/keys/Ftion.h"
#include "ui/text/NumberFormat.h"
#include "ui/text/StatusTexts.h"
#include "ui/text/TextExtent.h"
#include "ui/utils/RectArithmetic.h"
#include "ui/widgets/GuiResources.h"

namespace smart {

namespace {

// The speed choice's candidates: speeds and line frequencies alike.
constexpr int kSpeedChoiceDigits = 3;

class ProgramDialogs final : public EntryDialogs {
public:
    std::optional<std::string> TypeText(const std::string& title, const std::string& start, int maxLength,
                                        int numberMode, const std::string& hint) override {
        CTextEditDlg dlg(title, start, maxLength, "", numberMode, hint);
        if (dlg.DoModal() != MyDialog::kConfirmed) return std::nullopt;
        return dlg.GetText();
    }
    void ShowError(const std::string& title, const std::string& text) override { MsgBox(title, text); }
    std::optional<int> Select(const std::string& title, const std::vector<std::string>& items,
                              int preselect) override {
        if (items.empty()) return std::nullopt;
        DlgSelectValue<int> dlg(title, 0, static_cast<int>(items.size()) - 1,
                                [&items](const int& i) { return items[static_cast<size_t>(i)]; }, false);
        dlg.selected = std::max(0, preselect);
        if (dlg.DoModal() != MyDialog::kConfirmed) return std::nullopt;
        return dlg.selected;
    }
    std::optional<int> SelectSpeed(const std::string& title, const std::vector<double>& candidates, bool isSpeed,
                                   const k2200::DataBuffer* spectrum) override {
        DlgSelectSpeed dlg(candidates, kSpeedChoiceDigits, isSpeed, title, spectrum);
        if (dlg.DoModal() != MyDialog::kConfirmed) return std::nullopt;
        return dlg.selected;
    }
};

EntryDialogs* overrideDialogs = nullptr;

} // namespace

// Falls back on the plain list choice for dialogs without a speed dialog of their own. The manual
// entry is added last, so with three candidates a result of 3 means that the user wants to type
// the speed.
std::optional<int> EntryDialogs::SelectSpeed(const std::string& title, const std::vector<double>& candidates,
                                             bool isSpeed, const k2200::DataBuffer*) {
    std::vector<std::string> items;
    const SpeedToStr text{kSpeedChoiceDigits, isSpeed};
    for (double hz : candidates) items.push_back(text(hz));
    items.push_back(ManualEntryText());
    return Select(title, items, 0);
}

EntryDialogs& Dialogs() {
    static ProgramDialogs program;
    return overrideDialogs ? *overrideDialogs : program;
}

// no program calls this: tests put their scripted entry dialogs here
EntryDialogs* SetDialogs(EntryDialogs* dialogs) {
    // Ownership does not pass: the caller keeps its object alive while it is set and can put the
    // returned one back. Null returns to the program's dialogs.
    EntryDialogs* previous = overrideDialogs;
    overrideDialogs = dialogs;
    return previous;
}

// ---- Display ----

bool Display::Create(plat::Window* parent, const plat::Rect& rect, const DisplayStyle& style, const std::string& text) {
    style_ = style;
    text_ = text;
    return plat::Window::Create(parent, rect,
                                plat::WS_CHILD | plat::WS_VISIBLE | plat::WS_CLIPSIBLINGS | plat::WS_CLIPCHILDREN, 1);
}

void Display::SetText(const std::string& text, bool redraw) {
    text_ = text;
    if (redraw) Invalidate();
}

void Display::Click() {
    if (handler_) handler_->OnClick(*this);
    Invalidate();
}

// Takes the percentage of the shorter side, rounded half away from zero: 5 percent of a 200 by 50
// client area is 2.5 and gives 3 pixels.
int Display::PercentToPixels(float percent) const {
    const plat::Rect c = GetClientRect();
    const double v = std::min(c.Width(), c.Height()) * static_cast<double>(percent) / 100.0;
    return static_cast<int>(v < 0 ? v - 0.5 : v + 0.5);
}

plat::Rect Display::GetContentRect() const {
    const int inset = PercentToPixels(style_.frameWidth + style_.innerMargin);
    return GetClientRect().Inflate(-inset, -inset);
}

void Display::FitFont(const FontRange& range, const std::string& text) {
    if (style_.fixedFont) return;
    const plat::Rect r = GetContentRect();
    plat::Bitmap scratch(1, 1);
    plat::Dc dc(scratch);
    // The search begins at the top index, and a negative answer is raised to index 0. Measuring
    // needs no window of its own, just the context of the 1 by 1 bitmap.
    const int i = range.FindFitIndex(dc, r.Width(), r.Height(), text, FontRange::kCount - 1);
    fitted_ = range.Get(std::max(i, 0));
    style_.font = &fitted_;
}

// Lowers index until the text fits and never raises it, so passing one index through several
// displays leaves a size for all of them. Index 0 is accepted unmeasured.
void Display::FitFontIndex(plat::Dc& dc, const FontRange& range, int& index) const {
    if (text_.empty() || style_.fixedFont) return;
    const plat::Rect r = GetContentRect();
    for (; index > 0; --index) {
        dc.SelectFont(range.Get(index));
        // WrapText gets a copy, so line breaks added for one size cannot affect the next size or
        // text_.
        std::string t = text_;
        plat::Size s = utils::GetTextExtentDc(dc, t);
        if (style_.Wrap()) utils::WrapText(&s, dc, t, r.Width(), false);
        if (s.cx <= r.Width() && s.cy <= r.Height()) return;
    }
}

void Display::SetFittedFont(const plat::Font& font) {
    if (style_.fixedFont) return;
    fitted_ = font;
    style_.font = &fitted_;
    Invalidate();
}

void Display::OnPaint(plat::Dc& dc) {
    plat::Rect r = GetClientRect();
    const int frame = FrameWidth();
    if (frame > 0) {
        dc.FillRect(r, style_.frameColour);
        r = r.Inflate(-frame, -frame);
    }
    dc.FillRect(r, style_.clickable && pressed_ ? style_.pressedBackground : style_.background);
    const plat::Rect content = GetContentRect();
    // Colour, mode and font set from here on are undone by Restore; DrawExtra runs inside the pair
    // and so can use the text's colour and font.
    dc.Save();
    dc.SetTextColor(style_.textColour);
    dc.SetBkMode(plat::BkMode::Transparent);
    if (style_.font) dc.SelectFont(*style_.font);
    if (style_.Wrap()) {
        std::string t = text_;
        utils::WrapText(nullptr, dc, t, content.Width(), true);
        dc.DrawText(t, content, style_.format);
    } else {
        // Without DT_NOPREFIX an ampersand in the text would be taken as an accelerator mark.
        dc.DrawText(text_, content, style_.format | plat::DT_SINGLELINE | plat::DT_NOPREFIX);
    }
    DrawExtra(dc);
    dc.Restore();
}

void Display::OnMouse(std::uint32_t msg, plat::Point client, plat::WParam keys) {
    (void)keys;
    if (msg == plat::WM_LBUTTONDOWN && style_.clickable) {
        pressed_ = true;
        // The capture brings the release here even when the mouse has left the display, so that
        // pressed_ is cleared then too.
        SetCapture();
        Invalidate();
    } else if (msg == plat::WM_LBUTTONUP && pressed_) {
        // Pressed state and capture are dropped before the handler runs, as it may open a modal
        // dialog. A release outside the client area ends the press without a click.
        pressed_ = false;
        ReleaseCapture();
        if (GetClientRect().Contains(client) && handler_) handler_->OnClick(*this);
        Invalidate();
    }
}

// ---- entries ----

void Entry::OnClick(Display& display) {
    // An unset canEdit_ permits editing. A cancelled or refused edit stops at the next line, so
    // neither notification is sent.
    if (canEdit_ && !canEdit_()) return;
    if (!Edit(display)) return;
    if (changeCommand_) changeCommand_->Call();
    if (onChanged_) onChanged_();
}

bool TextEntry::Edit(Display&) {
    const auto typed = Dialogs().TypeText(caption_, "", 32, 1, "");
    if (!typed) return false;
    SetText(*typed, true);
    return true;
}

bool CustomEntry::Edit(Display&) { return action_ ? action_() : false; }

namespace {

template <typename T>
T StreamTextTo(const std::string& text) {
    std::istringstream in(text);
    // The classic locale fixes the point as decimal sign whatever the program's locale is.
    in.imbue(std::locale::classic());
    // Set before reading, so text with no leading number and a number too large for T both throw.
    // Text after the number is ignored: "12 Hz" reads as 12.
    in.exceptions(std::ios_base::failbit | std::ios_base::badbit);
    T v{};
    in >> v;
    if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(v)) throw std::ios_base::failure("not a finite number");
    }
    return v;
}

// A double keeps the text as typed, so no digits change; a whole number is rewritten from its
// value, so "007" shows as "7".
std::string NumberText(const std::string& typed, double) { return typed; }
std::string NumberText(const std::string&, int v) { return StreamIntToText(v); }

} // namespace

double StreamTextToDouble(const std::string& text) { return StreamTextTo<double>(text); }
int StreamTextToInt(const std::string& text) { return StreamTextTo<int>(text); }
std::string StreamIntToText(int value) { return std::to_string(value); }

template <typename T>
T NumEntry<T>::Check(T v) {
    try {
        checker.Check(v);
    } catch (const ValueCheckerException& e) {
        // The message is shown here and an exception still goes on, so callers need not report it
        // again.
        ShowValueCheckError(caption_, e.what());
        throw ValueCheckerException(e.what());
    }
    return v;
}

template <typename T>
bool NumEntry<T>::Edit(Display&) {
    const auto typed = Dialogs().TypeText(caption_, prefill ? text_ : std::string(), 32, 1, "");
    if (!typed) return false;
    T v{};
    try {
        v = StreamTextTo<T>(*typed);
    } catch (const std::ios_base::failure&) {
        // Unreadable text is dropped without a message, unlike a number the checker refuses, which
        // Check has reported.
        return false;
    }
    // A refused number leaves the value and the text as they were.
    try {
        Check(v);
    } catch (const ValueCheckerException&) {
        return false;
    }
    value = v;
    hasValue = true;
    SetText(NumberText(*typed, v), true);
    return true;
}

// The member bodies are in this source file, so a type not instantiated here would fail to link.
template class NumEntry<int>;
template class NumEntry<double>;

template <typename T>
bool SelectEntry<T>::Edit(Display& display) {
    if (!options || optionCount == 0) return false;
    std::vector<std::string> items;
    int preselect = -1;
    // listText gives the wording in the dialog; when it is unset the field's own wording serves,
    // and with neither the items are blank.
    const auto& text = listText ? listText : displayText;
    for (size_t i = 0; i < optionCount; ++i) {
        items.push_back(text ? text(options[i]) : std::string());
        if (preselect < 0 && value && options[i] == *value) preselect = static_cast<int>(i);
    }
    const auto chosen = Dialogs().Select(caption_, items, preselect);
    if (!chosen || *chosen < 0 || static_cast<size_t>(*chosen) >= optionCount) return false;
    value = options[static_cast<size_t>(*chosen)];
    if (displayText) {
        SetText(displayText(*value), true);
        // display is the field that was clicked and need not be this entry, so both get the text.
        display.SetText(displayText(*value), true);
    }
    return true;
}

template <typename T>
void SelectEntry<T>::Select(const T& v) {
    // Setting the value from code runs no change command, unlike a choice made by a click.
    value = v;
    SetText(displayText ? displayText(v) : std::string(), true);
}

template <typename T>
void SelectEntry<T>::ClearValue() {
    value.reset();
    SetText(std::string(), true);
}

template <typename T>
plat::Rect SelectEntry<T>::GetContentRect() const {
    plat::Rect r = Display::GetContentRect();
    if (DrawsArrow()) {
        const int h = r.Height();
        // Keeps room for the mark at the right: a height of 20 takes off 10 + 5 = 15 pixels.
        r.right -= h / 2 + h / 4;
    }
    return r;
}

template <typename T>
void SelectEntry<T>::DrawExtra(plat::Dc& dc) {
    if (!DrawsArrow()) return;
    const plat::Rect r = GetContentRect();
    const int h = r.Height();
    const double width = h / 2;
    // With height 20, left edge 0 and a text 30 wide, the mark begins at 35 after a gap of 5. Its
    // tip lies at x 40, 2.5 below the middle, and both strokes rise 5 from there.
    const double left = r.left + dc.GetTextExtent(text_).cx + h / 4;
    const double cx = left + width / 2, cy = (r.top + r.bottom) / 2.0 + width / 4;
    plat::AaPen pen;
    pen.color = dc.GetTextColor();
    pen.width = 1;
    dc.LineAA(cx, cy, cx - width / 2, cy - width / 2, pen);
    dc.LineAA(cx, cy, cx + width / 2, cy - width / 2, pen);
}

template class SelectEntry<bool>;
template class SelectEntry<int>;
template class SelectEntry<unsigned char>;
template class SelectEntry<k2200::Unit>;

UnitEntry::UnitEntry() {
    showMark = true;
    displayText = [](const k2200::Unit& u) { return u.IsNone() ? std::string() : ui::UnitToText(&u); };
    listText = [](const k2200::Unit& u) {
        if (u.IsNone()) return std::string();
        const std::string full = ui::UnitLongNameToText(&u), shortText = ui::UnitToText(&u);
        return full == shortText ? full : full + " [" + shortText + "]";
    };
}

// ---- ValueEntry ----

template <typename T>
ValueEntry<T>::ValueEntry()
    : digits(InstrumentGlobals::Global().precisionGraph),
      unitCommand_(std::make_unique<FtionVoid<ValueEntry<T>>>(this, &ValueEntry<T>::OnUnitChanged, false)) {
    number.prefill = true;
}

template <typename T>
bool ValueEntry<T>::Create(plat::Window* parent, const plat::Rect& valueRect, const plat::Rect& unitRect,
                           const DisplayStyle& valueStyle, const DisplayStyle& unitStyle,
                           const k2200::Unit& initialUnit, const std::string& label, Ftion* valueChangedCommand,
                           Ftion* unitChangedCommand) {
    if (!number.Create(parent, valueRect, valueStyle, std::string())) return false;
    if (!unit.Create(parent, unitRect, unitStyle, std::string())) return false;
    name = label;
    unitChanged = unitChangedCommand;
    number.SetChangeCommand(valueChangedCommand);
    // The unit field calls the row's own command, so that the caption is renewed before the
    // caller's command runs.
    unit.SetChangeCommand(unitCommand_.get());
    SelectUnit(initialUnit);
    return true;
}

template <typename T>
void ValueEntry<T>::UpdateCaption() {
    const std::string unitText = unit.GetText();
    number.SetCaption(unitText.empty() ? name : name + " [" + unitText + "]");
}

template <typename T>
void ValueEntry<T>::SelectUnit(const k2200::Unit& u) {
    unit.Select(u);
    UpdateCaption();
}

template <typename T>
void ValueEntry<T>::OnUnitChanged() {
    // The number is not converted here: 50 stays 50 and is from now on read in the new unit.
    UpdateCaption();
    if (unitChanged) unitChanged->Call();
}

template <typename T>
double ValueEntry<T>::ReadValue(const k2200::Unit& target, bool check) {
    double v = StreamTextToDouble(number.GetText());
    // The limits apply to the number as typed, in the row's unit, so the check comes before the
    // conversion. A whole-number row reads the text again as an int for it.
    if (check) {
        if constexpr (std::is_same_v<T, double>)
            number.Check(v);
        else
            number.Check(StreamTextToInt(number.GetText()));
    }
    if (!target.IsNone()) {
        const k2200::Unit from = Unit();
        v = k2200::recalc_value(v, &from, &target);
    }
    return v;
}

template <typename T>
int ValueEntry<T>::ReadIntValue(const k2200::Unit& target, bool check) {
    const int n = StreamTextToInt(number.GetText());
    if (check) {
        if constexpr (std::is_same_v<T, int>)
            number.Check(n);
        else
            number.Check(static_cast<double>(n));
    }
    if (target.IsNone()) return n;
    const k2200::Unit from = Unit();
    const double v = k2200::recalc_value(n, &from, &target);
    // The limits lie one beyond int's range because the cast drops the fraction: 2147483647.5
    // still fits, while 2147483648 throws.
    if (!std::isfinite(v) || v <= double(std::numeric_limits<int>::min()) - 1.0 ||
        v >= double(std::numeric_limits<int>::max()) + 1.0)
        throw std::ios_base::failure("the number does not fit a whole number");
    return static_cast<int>(v);
}

template <typename T>
int ValueEntry<T>::ReadIntValueOrEdit(const k2200::Unit& target) {
    try {
        return ReadIntValue(target, true);
    } catch (const std::exception&) {
        // A failed read opens the editor on the spot. The second read skips the checker, and if
        // the text is still unreadable its exception reaches the caller.
        number.Click();
        return ReadIntValue(target, false);
    }
}

namespace {

// The value in the row's unit; the unit none takes it as it is.
double IntoRowUnit(double v, const k2200::Unit& from, const k2200::Unit& row) {
    // The invalid marker must not be scaled, or the callers could no longer recognise it.
    if (from.IsNone() || k2200::is_invalid_value(v)) return v;
    return k2200::recalc_value(v, &from, &row);
}

} // namespace

template <typename T>
void ValueEntry<T>::ShowValue(double v, const k2200::Unit& unitOfValue) {
    v = IntoRowUnit(v, unitOfValue, Unit());
    const bool none = k2200::is_invalid_value(v) || !std::isfinite(v);
    // A missing value clears the field. ReadValue later parses this text, so it gives back the
    // value with the digits shown here.
    number.SetText(none ? std::string() : ui::NumberToText(v, digits, true, true, false, false), true);
}

template <typename T>
void ValueEntry<T>::ShowIntValue(double v, const k2200::Unit& unitOfValue) {
    v = IntoRowUnit(v, unitOfValue, Unit());
    // A truncation outside int's range is undefined: such a value shows nothing.
    const bool fits = std::isfinite(v) && v > double(std::numeric_limits<int>::min()) - 1.0 &&
                      v < double(std::numeric_limits<int>::max()) + 1.0;
    // The fraction is cut, not rounded: 59.9 shows as 59 and -0.5 as 0.
    number.SetText(fits ? StreamIntToText(static_cast<int>(v)) : std::string(), true);
}

template class ValueEntry<int>;
template class ValueEntry<double>;

// ---- ImageBox ----

bool ImageBox::Create(plat::Window* parent, const plat::Rect& rect, const plat::Bitmap* picture, bool enlarge) {
    // Only the pointer is kept, so the picture has to live as long as the box may paint it.
    picture_ = picture;
    enlarge_ = enlarge;
    return plat::Window::Create(parent, rect,
                                plat::WS_CHILD | plat::WS_VISIBLE | plat::WS_CLIPSIBLINGS | plat::WS_CLIPCHILDREN, 1);
}

void ImageBox::OnPaint(plat::Dc& dc) {
    const plat::Rect c = GetClientRect();
    dc.FillRect(c, GuiResources::Global().brBackground);
    // Cleared first, so that without a picture drawn_ is empty and not left from an earlier paint.
    drawn_ = {};
    if (!picture_ || picture_->IsNull()) return;
    utils::FitRect(picture_->Width(), picture_->Height(), c, drawn_, enlarge_, false);
    dc.AlphaBlend(drawn_.left, drawn_.top, drawn_.Width(), drawn_.Height(), *picture_, 0, 0, picture_->Width(),
                  picture_->Height());
}

} // namespace smart
