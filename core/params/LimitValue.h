#pragma once
// A limit value carried as data: it travels with a parameter issue so that
// whoever reports the issue can show the bound that was broken. Immutable and
// held by shared pointer.
#include <cstdint>
#include <memory>

namespace k2200 {

class LimitValue {
public:
    virtual ~LimitValue() = default;

protected:
    LimitValue() = default;
};

// T is unsigned short, int, unsigned int, float or double. The tag is a small
// code chosen by the producer of the limit; nothing here reads it.
template <class T>
class LimitValueTempl final : public LimitValue {
public:
    LimitValueTempl(int32_t tag, T value) : tag_(tag), value_(value) {}

    int32_t GetTag() const { return tag_; }
    T GetValue() const { return value_; }

    static std::shared_ptr<const LimitValue> Make(int32_t tag, T value) {
        return std::make_shared<const LimitValueTempl<T>>(tag, value);
    }

private:
    int32_t tag_;
    T value_;
};

} // namespace k2200
