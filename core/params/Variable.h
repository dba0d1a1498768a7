#pragma once
// One value of any parameter value type, carried through the type-free
// parameter interface: the entries of a choice list and the values that
// dialogs hand back. A variable is either a typed value, or a "user" entry that
// stands for a value the user types in. Variables never change after
// construction and are shared by shared pointers.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace k2200 {

class Variable {
public:
    Variable() = default;
    virtual ~Variable() = default;
    Variable(const Variable&) = delete;
    Variable& operator=(const Variable&) = delete;

    // True for the entries that stand for a value the user types in.
    virtual bool IsUser() const { return false; }
    // The entry's own caption, in the active language; parameters show it for
    // user entries only (typed values are formatted by the parameter).
    virtual std::string GetText() const;
};

using VariablePtr = std::shared_ptr<const Variable>;
// The values a parameter offers for selection, in display order.
using ChoiceList = std::vector<VariablePtr>;

class VariableUser : public Variable {
public:
    bool IsUser() const override { return true; }
};

// A user entry of the duration parameters: show and enter the duration (held
// in minutes) in minutes (0) or seconds (1); any other unit is neither.
class VariableTimeUnit : public VariableUser {
public:
    static constexpr int32_t kMinutes = 0;
    static constexpr int32_t kSeconds = 1;

    explicit VariableTimeUnit(int32_t unit) : unit_(unit) {}

    int32_t GetUnit() const { return unit_; }
    // "minutes", "seconds", otherwise "user".
    std::string GetText() const override;
    // A number of minutes in this unit, and back; other units leave it.
    float FromMinutes(float minutes) const { return unit_ == kSeconds ? minutes * 60.0f : minutes; }
    float ToMinutes(float shown) const { return unit_ == kSeconds ? shown / 60.0f : shown; }

private:
    int32_t unit_;
};

// A typed value. A parameter takes it only when T is exactly its own value
// type: a variable of another type is incompatible even when its value could
// be converted.
template <class T>
class VariableTemplate final : public Variable {
public:
    explicit VariableTemplate(const T& value) : value_(value) {}
    const T& GetValue() const { return value_; }

private:
    T value_;
};

// The variable's value when it is a VariableTemplate<T>, else null.
template <class T>
const T* variable_value(const Variable& variable) {
    const auto* typed = dynamic_cast<const VariableTemplate<T>*>(&variable);
    return typed ? &typed->GetValue() : nullptr;
}

} // namespace k2200
