#include "graphs/entry/SmartEntry.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/exceptions/TextConversionError.h"
#include "core/text/NumberText.h"
#include "core/texts/MessagesSection.h"
#include "core/units/UnitConversion.h"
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
};

EntryDialogs* overrideDialogs = nullptr;

} // namespace

EntryDialogs& Dialogs() {
    static ProgramDialogs program;
    return overrideDialogs ? *overrideDialogs : program;
}

EntryDialogs* SetDialogs(EntryDialogs* dialogs) {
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
    const int i = range.FindFitIndex(dc, r.Width(), r.Height(), text, FontRange::kCount - 1);
    fitted_ = range.Get(std::max(i, 0));
    style_.font = &fitted_;
}

void Display::FitFontIndex(plat::Dc& dc, const FontRange& range, int& index) const {
    if (text_.empty() || style_.fixedFont) return;
    const plat::Rect r = GetContentRect();
    for (; index > 0; --index) {
        dc.SelectFont(range.Get(index));
        std::string t = text_;
        plat::Size s = utils::GetTextExtentDc(dc, t);
        if (style_.Wrap()) utils::WrapText(&s, dc, t, r.Width(), false);
        if (s.cx <= r.Width() && s.cy <= r.Height()) return;
    }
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
    dc.Save();
    dc.SetTextColor(style_.textColour);
    dc.SetBkMode(plat::BkMode::Transparent);
    if (style_.font) dc.SelectFont(*style_.font);
    if (style_.Wrap()) {
        std::string t = text_;
        utils::WrapText(nullptr, dc, t, content.Width(), true);
        dc.DrawText(t, content, style_.format);
    } else {
        dc.DrawText(text_, content, style_.format | plat::DT_SINGLELINE | plat::DT_NOPREFIX);
    }
    DrawExtra(dc);
    dc.Restore();
}

void Display::OnMouse(std::uint32_t msg, plat::Point client, plat::WParam keys) {
    (void)keys;
    if (msg == plat::WM_LBUTTONDOWN && style_.clickable) {
        pressed_ = true;
        SetCapture();
        Invalidate();
    } else if (msg == plat::WM_LBUTTONUP && pressed_) {
        pressed_ = false;
        ReleaseCapture();
        if (GetClientRect().Contains(client) && handler_) handler_->OnClick(*this);
        Invalidate();
    }
}

// ---- entries ----

void Entry::OnClick(Display& display) {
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

// A number as the locale-free parsers read it; false when it is none.
template <typename T, typename Parse>
bool ReadNumberWith(const std::string& text, T& out, Parse parse) {
    try {
        out = parse(text);
        return true;
    } catch (const k2200::Exceptions::TextConversionError&) {
        return false;
    }
}

bool ReadNumber(const std::string& text, double& out) {
    return ReadNumberWith(text, out, [](const std::string& t) { return k2200::text_to_double(t); });
}

bool ReadNumber(const std::string& text, int& out) {
    return ReadNumberWith(text, out, [](const std::string& t) { return k2200::text_to_int(t); });
}

std::string NumberText(const std::string& typed, double) { return typed; }
std::string NumberText(const std::string&, int v) { return std::to_string(v); }

} // namespace

template <typename T>
bool NumEntry<T>::Edit(Display&) {
    const auto typed = Dialogs().TypeText(caption_, prefill ? text_ : std::string(), 32, 1, "");
    if (!typed) return false;
    T v{};
    if (!ReadNumber(*typed, v)) return false;
    value = v;
    try {
        checker.Check(v);
    } catch (const ValueCheckerException& e) {
        const std::string& title = k2200::texts::Messages.Error;
        Dialogs().ShowError(title, caption_.empty() ? std::string(e.what()) : caption_ + ": " + e.what());
        return false;
    }
    SetText(NumberText(*typed, v), true);
    return true;
}

template class NumEntry<int>;
template class NumEntry<double>;

template <typename T>
bool SelectEntry<T>::Edit(Display& display) {
    if (!options || optionCount == 0) return false;
    std::vector<std::string> items;
    int preselect = -1;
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
        display.SetText(displayText(*value), true);
    }
    return true;
}

template <typename T>
plat::Rect SelectEntry<T>::GetContentRect() const {
    plat::Rect r = Display::GetContentRect();
    if (showMark && options) {
        const int h = r.Height();
        r.right -= h / 2 + h / 4;
    }
    return r;
}

template <typename T>
void SelectEntry<T>::DrawExtra(plat::Dc& dc) {
    if (!showMark || !options) return;
    const plat::Rect r = GetContentRect();
    const int h = r.Height();
    const double width = h / 2;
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

ValueEntry::ValueEntry() : digits(InstrumentGlobals::Global().precisionParams) {}

void ValueEntry::SetValue(double v, const k2200::Unit& from) {
    if (!from.IsNone() && unit.value && v < DBL_MAX) {
        double factor = 1, offset = 0;
        if (k2200::get_conversion(from, *unit.value, factor, offset)) v = v * factor + offset;
    }
    const std::string text = v >= DBL_MAX ? std::string() : ui::NumberToText(v, digits, true, false, false, false);
    number.value = v;
    number.SetText(text, true);
}

// ---- ImageBox ----

bool ImageBox::Create(plat::Window* parent, const plat::Rect& rect, const plat::Bitmap* picture, bool enlarge) {
    picture_ = picture;
    enlarge_ = enlarge;
    return plat::Window::Create(parent, rect,
                                plat::WS_CHILD | plat::WS_VISIBLE | plat::WS_CLIPSIBLINGS | plat::WS_CLIPCHILDREN, 1);
}

void ImageBox::OnPaint(plat::Dc& dc) {
    const plat::Rect c = GetClientRect();
    dc.FillRect(c, GuiResources::Global().brBackground);
    drawn_ = {};
    if (!picture_ || picture_->IsNull()) return;
    utils::FitRect(picture_->Width(), picture_->Height(), c, drawn_, enlarge_, false);
    dc.AlphaBlend(drawn_.left, drawn_.top, drawn_.Width(), drawn_.Height(), *picture_, 0, 0, picture_->Width(),
                  picture_->Height());
}

} // namespace smart
