#pragma once
// The type-free parameter interface, as far as the core exceptions need it: a
// parameter names itself by its caption in the active language. The parameter
// machinery adds its other operations to this class.
#include <string>

namespace k2200 {

class Param {
public:
    virtual ~Param() = default;
    virtual std::string GetCaption() const = 0;

protected:
    Param() = default;
    Param(const Param&) = default;
    Param& operator=(const Param&) = default;
};

} // namespace k2200
