#pragma once
// A function that a caller of the parser supplies under a name; the parser's
// Custom operations hold their own copies.
#include <memory>

namespace Lepton {

class UserFunction {
public:
    virtual ~UserFunction() = default;
    virtual int arity() const = 0;
    virtual double compute(const double* arguments) const = 0;
    // derivatives: one derivative order per argument.
    virtual double computeDerivative(const double* arguments, const int* derivatives) const = 0;
    virtual std::unique_ptr<UserFunction> copy() const = 0;
};

} // namespace Lepton
