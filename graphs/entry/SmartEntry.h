#pragma once
// Self-drawn boxes for form-like screens: smart::Display shows one text in a
// framed, optionally clickable box; the entries turn a click into an edit of a
// value (typed text, a number checked by value checkers, a choice from a
// list, a unit, a custom action) and report the change. The dialogs they open
// go through smart::EntryDialogs, which tests replace.
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/units/Unit.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Window.h"

class FontRange;
class Ftion;
namespace k2200 {
class DataBuffer;
}

namespace smart {

// ---- value checkers ----

// A checker rejects a value by throwing it with the message to show.
class ValueCheckerException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

template <typename T>
class ValueChecker {
public:
    virtual ~ValueChecker() = default;
    virtual void Check(const T& value) const = 0;
};

// Runs its checkers in the order added, so the first rejection decides the
// message. Checkers added by pointer stay the caller's; those handed over
// live as long as the compound.
template <typename T>
class ValueCheckerCompound : public ValueChecker<T> {
public:
    void Add(const ValueChecker<T>* c) {
        if (c) checkers_.push_back(c);
    }
    void Add(std::unique_ptr<ValueChecker<T>> c) {
        if (!c) return;
        checkers_.push_back(c.get());
        owned_.push_back(std::move(c));
    }
    void Check(const T& value) const override {
        for (const auto* c : checkers_) c->Check(value);
    }
    size_t Count() const { return checkers_.size(); }

private:
    std::vector<const ValueChecker<T>*> checkers_;
    std::vector<std::unique_ptr<ValueChecker<T>>> owned_;
};

// Numbers as the value fields read them: leading blanks skipped, the number
// at the start taken and the rest ignored; an empty text, one without a
// leading number, "inf"/"nan" and a number out of the type's range throw
// std::ios_base::failure.
double StreamTextToDouble(const std::string& text);
int StreamTextToInt(const std::string& text);
std::string StreamIntToText(int value);

// ---- the dialogs of the entries ----

class EntryDialogs {
public:
    virtual ~EntryDialogs() = default;
    // The typed text, none when cancelled. numberMode 1: digit keypad.
    virtual std::optional<std::string> TypeText(const std::string& title, const std::string& start, int maxLength,
                                                int numberMode, const std::string& hint) = 0;
    virtual void ShowError(const std::string& title, const std::string& text) = 0;
    // The chosen index, none when cancelled; preselect -1 for none.
    virtual std::optional<int> Select(const std::string& title, const std::vector<std::string>& items,
                                      int preselect) = 0;
    // The detected candidates (Hz) beside the spectrum of the detection's
    // buffer, then "Manual Entry": the chosen index (the candidates' count for
    // the manual entry), none when cancelled. The program shows the speed
    // choice's dialog; here the same texts go to Select (scripted dialogs).
    virtual std::optional<int> SelectSpeed(const std::string& title, const std::vector<double>& candidates,
                                           bool isSpeed, const k2200::DataBuffer* spectrum);
};
// The dialogs of the program (text edit, message box, selection list).
EntryDialogs& Dialogs();
// Replaces them (null: the program's again); returns the previous override.
EntryDialogs* SetDialogs(EntryDialogs* dialogs);

// ---- boxes ----

struct DisplayStyle {
    uint32_t flags = 0;        // second byte: wrap the text
    uint32_t format = 5;       // DrawText flags
    plat::Color textColour = plat::RGB(255, 255, 255);
    const plat::Font* font = nullptr; // replaced by the fitted font unless fixed
    float innerMargin = 0;     // percent of the smaller side
    float frameWidth = 0;      // percent of the smaller side
    plat::Color frameColour = plat::RGB(128, 128, 128);
    plat::Color background = plat::RGB(0, 0, 0);
    bool clickable = false;
    plat::Color pressedBackground = plat::RGB(64, 64, 64);
    bool fixedFont = false;
    bool bold = false; // a fitted font comes from the bold range

    bool Wrap() const { return ((flags >> 8) & 0xFF) != 0; }
};

class Display : public plat::Window {
public:
    class Entry {
    public:
        virtual ~Entry() = default;
        virtual void OnClick(Display& display) = 0;
    };

    bool Create(plat::Window* parent, const plat::Rect& rect, const DisplayStyle& style, const std::string& text);
    void SetText(const std::string& text, bool redraw);
    const std::string& GetText() const { return text_; }
    DisplayStyle& GetStyle() { return style_; }
    void SetClickHandler(Entry* handler) { handler_ = handler; }
    Entry* ClickHandler() const { return handler_; }
    // As a mouse click (keyboard control).
    void Click();
    int FrameWidth() const { return PercentToPixels(style_.frameWidth); }
    // round(min(width, height) x percent / 100), halves away from zero.
    int PercentToPixels(float percent) const;
    virtual plat::Rect GetContentRect() const;
    // The largest font of the range in which the text fits the content.
    void FitFont(const FontRange& range, const std::string& text);
    // Lowers index until this box's text fits (a group shares the result).
    void FitFontIndex(plat::Dc& dc, const FontRange& range, int& index) const;
    // A font fitted by the owner (a group of boxes sharing one size).
    void SetFittedFont(const plat::Font& font);

protected:
    virtual void DrawExtra(plat::Dc& dc) { (void)dc; }
    void OnPaint(plat::Dc& dc) override;
    void OnMouse(std::uint32_t msg, plat::Point client, plat::WParam keys) override;

    std::string text_;
    DisplayStyle style_;
    plat::Font fitted_;
    Entry* handler_ = nullptr;
    bool pressed_ = false;
};

class Entry : public Display, public Display::Entry {
public:
    Entry() { SetClickHandler(this); }
    void OnClick(Display& display) override;
    // True when the value changed.
    virtual bool Edit(Display& display) = 0;
    void SetCaption(const std::string& c) { caption_ = c; }
    const std::string& Caption() const { return caption_; }
    void SetEditable(bool on) { SetClickHandler(on ? this : nullptr); }
    // The key command run after a change (not owned: the owner's member).
    void SetChangeCommand(Ftion* f) { changeCommand_ = f; }
    void SetOnChanged(std::function<void()> f) { onChanged_ = std::move(f); }
    void SetCanEdit(std::function<bool()> f) { canEdit_ = std::move(f); }

protected:
    Ftion* changeCommand_ = nullptr;
    std::function<void()> onChanged_;
    std::function<bool()> canEdit_;
    std::string caption_;
};

class TextEntry : public Entry {
public:
    bool Edit(Display& display) override;
};

class CustomEntry : public Entry {
public:
    void SetAction(std::function<bool()> action) { action_ = std::move(action); }
    bool Edit(Display& display) override;

private:
    std::function<bool()> action_;
};

class Button : public Entry {
public:
    bool Edit(Display&) override { return true; }
};

template <typename T>
class NumEntry : public Entry {
public:
    T value{};
    bool hasValue = false; // an edit was accepted
    bool prefill = false;  // the editor starts from the shown text
    ValueCheckerCompound<T> checker;
    // Runs the checkers; a rejection is shown (ShowValueCheckError with the
    // caption) and thrown on.
    T Check(T v);
    bool Edit(Display& display) override;
};

template <typename T>
class SelectEntry : public Entry {
public:
    std::optional<T> value;
    bool showMark = false; // a drop-down arrow after the text (with choices only)
    const T* options = nullptr;
    size_t optionCount = 0;
    std::function<std::string(const T&)> displayText;
    std::function<std::string(const T&)> listText; // falls back to displayText

    void SetOptions(const T* first, size_t count) {
        options = first;
        optionCount = count;
    }
    bool Edit(Display& display) override;
    plat::Rect GetContentRect() const override;
    // A value chosen by code: stored and shown.
    void Select(const T& v);
    // The field has a value (shown as its display text).
    bool HasValue() const { return value.has_value(); }
    // No value, an empty text.
    void ClearValue();
    // The arrow is drawn: asked for and something to choose.
    bool DrawsArrow() const { return showMark && options && optionCount > 0; }

protected:
    void DrawExtra(plat::Dc& dc) override;
};

class UnitEntry : public SelectEntry<k2200::Unit> {
public:
    UnitEntry();
    // The unit, none while the field has none.
    k2200::Unit Current() const { return value.value_or(k2200::Unit()); }
};

// A row of a form: a number field with a unit field beside it. The caption
// of the number field (the title of its editor and the start of its error
// messages) is the label followed by the unit in square brackets. A unit
// change keeps the typed number: it is read in the new unit from then on.
template <typename T>
class ValueEntry {
public:
    ValueEntry();
    ValueEntry(const ValueEntry&) = delete;
    ValueEntry& operator=(const ValueEntry&) = delete;

    std::string name; // the label
    NumEntry<T> number;
    UnitEntry unit;
    Ftion* unitChanged = nullptr; // run after the user chose a unit; not owned
    int digits;                   // significant digits of ShowValue

    bool Create(plat::Window* parent, const plat::Rect& valueRect, const plat::Rect& unitRect,
                const DisplayStyle& valueStyle, const DisplayStyle& unitStyle, const k2200::Unit& initialUnit,
                const std::string& label, Ftion* valueChangedCommand, Ftion* unitChangedCommand);
    void SelectUnit(const k2200::Unit& u);
    void OnUnitChanged();
    void UpdateCaption();
    // The typed number in the target unit (the unit none: as typed); with
    // check the row's checkers run first. Throws std::ios_base::failure for an
    // empty or malformed text, ValueCheckerException for a rejection (after
    // its message) and std::runtime_error for units that do not convert.
    double ReadValue(const k2200::Unit& target, bool check);
    // The same for a whole number; a converted one is truncated toward zero.
    int ReadIntValue(const k2200::Unit& target, bool check);
    // ReadIntValue with the check; when that throws, the editor opens once and
    // the text is read again without the check (which may throw).
    int ReadIntValueOrEdit(const k2200::Unit& target);
    // v (in the given unit, none: the row's) converted into the row's unit and
    // shown with the row's digits; the no-value mark shows an empty text.
    void ShowValue(double v, const k2200::Unit& unitOfValue);
    // Converted and truncated; a value that is not finite or lies outside the
    // 32-bit range shows an empty text.
    void ShowIntValue(double v, const k2200::Unit& unitOfValue);
    void Clear() { number.SetText(std::string(), true); }
    bool IsEmpty() const { return number.GetText().empty(); }
    void EnableEdit(bool on) { number.SetEditable(on); }
    void SetPrecision(int d) { digits = d; }
    k2200::Unit Unit() const { return unit.Current(); }

private:
    std::unique_ptr<Ftion> unitCommand_;
};

class ImageBox : public plat::Window {
public:
    bool Create(plat::Window* parent, const plat::Rect& rect, const plat::Bitmap* picture, bool enlarge);
    const plat::Rect& DrawnRect() const { return drawn_; }

protected:
    void OnPaint(plat::Dc& dc) override;

private:
    const plat::Bitmap* picture_ = nullptr;
    bool enlarge_ = false;
    plat::Rect drawn_;
};

} // namespace smart
