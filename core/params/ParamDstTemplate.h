#pragma once
// The typed parameter: binds one field of type T in a settings record (not
// owned, never null, outliving the parameter) and turns the type-free
// operations of Param into typed ones. Concrete classes supply the caption,
// default, text form, parser, check and choices.
//
// Dependent parameters keep each other consistent through two hook lists:
// validators may refuse (answer false) or explain (throw) a change before it
// is stored; listeners adapt after it was stored. Hooks are added by the
// constructors of the dependent parameters and never removed.
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/params/ParamBase.h"
#include "core/params/ParamValueTraits.h"
#include "core/streams/Stream.h"

namespace k2200 {

template <class T>
class ParamDstTemplate : public Param {
public:
    using ValueType = T;
    using Traits = ParamValueTraits<T>;
    // Called with (new value, old value); false drops the change silently.
    using Validator = std::function<bool(const T& value, const T& old)>;
    // Called with (new value, old value) after the store.
    using Listener = std::function<void(const T& value, const T& old)>;

    explicit ParamDstTemplate(T* bound) : bound_(bound) {}

    // ---- the type-free interface ----
    bool IsVisible() const override { return true; }
    bool IsAcceptable(const Variable& variable) const override {
        if (variable.IsUser()) return AcceptsUserValue();
        if (const T* value = variable_value<T>(variable)) return IsValidValue(*value);
        return false;
    }
    bool IsEditable() const override { return true; }
    int32_t GetEditKind() const override { return kEditChoice; }
    std::string GetCaptionFor(const Variable&) const override { return GetCaption(); }
    std::string GetNote() const override { return {}; }
    std::string GetValueText() const override { return FormatValue(*bound_); }
    std::string GetUnitText() const override { return {}; }
    ParamList GetSubParams() const override { return {}; }
    void SetTextFor(const std::string& text, const Variable&) override { SetText(text); }
    std::string GetHint() const override { return {}; }
    bool HasValue() const override { return true; }
    void Check(const Variable& variable) const override { CheckValue(Typed(variable)); }
    void CheckCurrent() const override { CheckValue(*bound_); }
    void Fix() override {
        try {
            CheckValue(*bound_);
            return;
        } catch (...) {
            // Invalid: replaced below.
        }
        try {
            SetValue(GetNearestValid(*bound_));
        } catch (...) {
            // No valid neighbour could be stored: the field keeps what it has.
        }
    }
    void Set(const Variable& variable) override { SetValue(Typed(variable)); }
    void SetDefault() override { SetValue(GetDefault()); }
    bool IsEqual(const Variable& variable) const override {
        const T* value = variable_value<T>(variable);
        return value && IsEqualValue(*value);
    }
    bool IsEqualTo(const Variable& variable) const override { return IsEqual(variable); }
    std::string FormatVariable(const Variable& variable) const override {
        if (variable.IsUser()) return variable.GetText();
        return FormatValue(Typed(variable));
    }
    void SetText(const std::string& text) override { SetValue(ParseValue(text)); }
    std::string GetKey() const override { return GetCaption(); }
    std::string GetStoredText() const override { return GetValueText(); }
    void SetStoredText(const std::string& text) override { SetText(text); }
    bool Write(Stream& stream) const override {
        uint8_t bytes[Traits::kSize];
        Traits::Encode(*bound_, bytes);
        return stream.Write(bytes, Traits::kSize);
    }
    // A failed read leaves the field as it was.
    bool Read(Stream& stream) override {
        uint8_t bytes[Traits::kSize];
        if (!stream.Read(bytes, Traits::kSize)) return false;
        *bound_ = Traits::Decode(bytes);
        return true;
    }

    // ---- typed operations ----
    // Never throws.
    virtual bool IsValidValue(const T& value) const {
        try {
            CheckValue(value);
            return true;
        } catch (...) {
            return false;
        }
    }
    virtual T GetDefault() const = 0;
    // The valid value that Fix stores in place of an invalid one.
    virtual T GetNearestValid(const T&) const { return GetDefault(); }
    virtual std::string FormatValue(const T& value) const = 0;
    // Throws InvalidText when the text is no value.
    virtual T ParseValue(const std::string& text) const = 0;
    // Returns when the value is valid; throws a parameter exception otherwise.
    virtual void CheckValue(const T& value) const = 0;
    virtual bool AcceptsUserValue() const { return true; }
    // The only path by which the field changes. Setting the value the field
    // already holds does nothing at all (not even a check). Otherwise: check,
    // validators in order (the first false ends it quietly), store, listeners
    // in order. An exception from the check or a validator leaves the field
    // unchanged; one from a listener leaves it changed.
    virtual void SetValue(const T& value) {
        const T old = *bound_;
        // A copy: the argument may refer to a field that a hook rewrites.
        const T next = value;
        if (Traits::Equal(next, old)) return;
        CheckValue(next);
        for (const Validator& validator : validators_)
            if (!validator(next, old)) return;
        *bound_ = next;
        for (const Listener& listener : listeners_) listener(next, old);
    }
    virtual bool IsEqualValue(const T& value) const { return Traits::Equal(*bound_, value); }

    // ---- hooks ----
    // An empty function is refused here (std::invalid_argument), so that no
    // change can later fail half-way on a hook that cannot be called.
    void AddValidator(Validator validator) {
        if (!validator) throw std::invalid_argument("empty parameter validator");
        validators_.push_back(std::move(validator));
    }
    void AddListener(Listener listener) {
        if (!listener) throw std::invalid_argument("empty parameter listener");
        listeners_.push_back(std::move(listener));
    }

    // The bound field.
    const T& Value() const { return *bound_; }
    T* Bound() const { return bound_; }

protected:
    // The value of a variable of this parameter's type; IncompatibleValue for
    // any other variable (a user entry included).
    const T& Typed(const Variable& variable) const {
        const T* value = variable_value<T>(variable);
        if (!value) throw Exceptions::IncompatibleValue(this);
        return *value;
    }

private:
    // Destroyed in reverse order: the listeners first.
    std::vector<Validator> validators_;
    std::vector<Listener> listeners_;
    T* bound_;
};

} // namespace k2200
