/*
 * Gives the expression tree its arithmetic: compute turns argument values, handed over as an
 * array, into one number, and derive builds the tree of a derivative. derive receives the children
 * and, in the same order, their derivatives, so a rule adds just its own outer factor and the
 * recursion stays with the caller. The rules simplify nothing: x*x becomes x*1 + x*1. Operations
 * that hold data also define how they are labelled and when two of them differ, while those
 * without a rule throw as soon as derive is called.
 */
#include "modules/calculators/expression/Operation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <locale>
#include <sstream>

#include "modules/calculators/expression/FormulaNode.h"
#include "modules/calculators/expression/LeptonException.h"
#include "modules/calculators/expression/UserFunction.h"

namespace Lepton {
namespace {

using Nodes = std::vector<FormulaNode>;

FormulaNode constant_of(double value) { return make_node<Operation::Constant>(value); }

// A value as a standard text stream writes it with default settings, free of
// any locale the program may have set.
std::string stream_text(double value) {
    // A new stream takes the global locale, which could group digits or write a decimal comma,
    // hence the imbue before the value goes in. Default precision is six digits, so 1000000 reads
    // "1e+06" and a label may be shorter than the exact value.
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

template <typename Op>
bool differs_in_value(const Op& self, const Operation& other) {
    // The cast gives null for another kind of operation, which then counts as different. Values
    // are compared exactly, not through their labels; a NaN differs even from itself.
    const auto* same = dynamic_cast<const Op*>(&other);
    return !same || !(same->value == self.value);
}

} // namespace

// Names and equality of the data-holding operations.

std::string Operation::Constant::label() const { return stream_text(value); }
// The sign shows on which side the held constant stands: a held 2 is labelled "2+", "2*" or "^2".
std::string Operation::AddConstant::label() const { return stream_text(value) + "+"; }
std::string Operation::MultiplyConstant::label() const { return stream_text(value) + "*"; }
std::string Operation::PowerConstant::label() const { return "^" + stream_text(value); }

bool Operation::Constant::operator!=(const Operation& other) const { return differs_in_value(*this, other); }
bool Operation::AddConstant::operator!=(const Operation& other) const { return differs_in_value(*this, other); }
bool Operation::MultiplyConstant::operator!=(const Operation& other) const {
    return differs_in_value(*this, other);
}
// Comparing value is enough, because wholeExponent and hasWholeExponent are derived from it in the
// constructor.
bool Operation::PowerConstant::operator!=(const Operation& other) const { return differs_in_value(*this, other); }

bool Operation::Variable::operator!=(const Operation& other) const {
    const auto* same = dynamic_cast<const Variable*>(&other);
    return !same || same->name != name;
}

double Operation::Variable::compute(const double*, const VariableMap& variables) const {
    // Names match exactly. The argument array is ignored, since a variable has no children, and a
    // missing value throws instead of counting as 0.
    const auto it = variables.find(name);
    if (it == variables.end()) throw Exception("No value specified for variable " + name);
    return it->second;
}

// Custom functions.

Operation::Custom::Custom(std::string nameIn, std::unique_ptr<UserFunction> functionIn)
    : name(std::move(nameIn)), function(std::move(functionIn)),
      partialOrders(size_t(std::max(0, function->arity())), 0) {}

// Makes the partial derivative of base by one argument, counting orders per argument. With two
// arguments, {0, 0} becomes {0, 1} for argument 1, and a further step by argument 0 gives {1, 1}.
// An index outside the arity makes at() throw.
Operation::Custom::Custom(const Custom& base, int argument)
    : name(base.name), function(base.function->copy()), isPartial(true), partialOrders(base.partialOrders) {
    partialOrders.at(size_t(argument))++;
}

// Defined here, where UserFunction is a complete type, as the owning pointer needs that to delete
// it.
Operation::Custom::~Custom() = default;

int Operation::Custom::arity() const { return function->arity(); }

std::unique_ptr<Operation> Operation::Custom::copy() const {
    // This constructor starts with all orders at zero, so both derivative fields must be carried
    // over afterwards; otherwise the copy of a derivative would evaluate the function itself.
    auto result = std::make_unique<Custom>(name, function->copy());
    result->isPartial = isPartial;
    result->partialOrders = partialOrders;
    return result;
}

double Operation::Custom::compute(const double* arguments, const VariableMap&) const {
    // The orders are passed as a plain array with one entry for each argument, so the function has
    // to rely on its own arity for the length.
    return isPartial ? function->computeDerivative(arguments, partialOrders.data()) : function->compute(arguments);
}

bool Operation::Custom::operator!=(const Operation& other) const {
    // The function objects are not compared: the name stands for the function, and the orders keep
    // a function apart from its derivatives.
    const auto* same = dynamic_cast<const Custom*>(&other);
    return !same || same->name != name || same->isPartial != isPartial || same->partialOrders != partialOrders;
}

FormulaNode Operation::Custom::derive(const Nodes& children, const Nodes& childDerivatives,
                                      const std::string&) const {
    // Without arguments there is no term to start the sum with, and term(0) would index an empty
    // list.
    if (arity() == 0) return constant_of(0.0);
    // One chain rule term: the partial derivative by argument i, taken at the unchanged children,
    // times that child's derivative. For f(u, v) the sum is f_u*u' + f_v*v'.
    auto term = [&](int i) {
        return node_over<Multiply>(FormulaNode(std::make_unique<Custom>(*this, i), children),
                               childDerivatives[size_t(i)]);
    };
    FormulaNode result = term(0);
    for (int i = 1; i < arity(); ++i) result = node_over<Add>(result, term(i));
    return result;
}

// The constant power.

Operation::PowerConstant::PowerConstant(double valueIn) : value(valueIn) {
    // The integer loop takes the exponent's magnitude as a 32-bit number, which
    // -2^31 has not: that exponent goes through pow like a fractional one.
    if (value > double(std::numeric_limits<int32_t>::min()) && value <= double(std::numeric_limits<int32_t>::max())) {
        // The range test comes first because converting a double outside the int32_t range is
        // undefined; NaN and infinity fail it too. The cast drops the fraction, so 2.5 becomes 2
        // and the comparison with value leaves the flag false, while 3.0 passes.
        wholeExponent = int32_t(value);
        hasWholeExponent = double(wholeExponent) == value;
    }
}

double Operation::PowerConstant::compute(const double* arguments, const VariableMap&) const {
    if (!hasWholeExponent) return std::pow(arguments[0], value);
    double x = arguments[0];
    // Inverting the base first lets one loop serve both signs: for 2^-3, x is 0.5 and k is 3,
    // giving 0.125. A zero base turns into infinity here.
    if (wholeExponent < 0) x = 1.0 / x;
    uint32_t k = uint32_t(wholeExponent < 0 ? -wholeExponent : wholeExponent);
    double result = 1.0;
    // Squares x once for each bit of k and multiplies it in where the bit is set. For 3^5, k is
    // binary 101: result takes 3, skips 9, then takes 81 and ends at 243. Exponent 0 skips the
    // loop and gives 1 for every base.
    while (k != 0) {
        if (k & 1u) result *= x;
        k >>= 1;
        x *= x;
    }
    return result;
}

// Evaluation of the plain operations.

double Operation::Add::compute(const double* a, const VariableMap&) const { return a[0] + a[1]; }
double Operation::Subtract::compute(const double* a, const VariableMap&) const { return a[0] - a[1]; }
double Operation::Multiply::compute(const double* a, const VariableMap&) const { return a[0] * a[1]; }
double Operation::Divide::compute(const double* a, const VariableMap&) const { return a[0] / a[1]; }
double Operation::Power::compute(const double* a, const VariableMap&) const { return std::pow(a[0], a[1]); }
// The same value as Power; the two differ in how tightly the parser binds them and in that Power
// alone has a derivative rule.
double Operation::PriorPower::compute(const double* a, const VariableMap&) const { return std::pow(a[0], a[1]); }
// The degree comes first: 3@8 is pow(8, 1/3), about 2.
double Operation::Root::compute(const double* a, const VariableMap&) const { return std::pow(a[1], 1.0 / a[0]); }
double Operation::Negate::compute(const double* a, const VariableMap&) const { return -a[0]; }
double Operation::Sqrt::compute(const double* a, const VariableMap&) const { return std::sqrt(a[0]); }
double Operation::Exp::compute(const double* a, const VariableMap&) const { return std::exp(a[0]); }
double Operation::Log::compute(const double* a, const VariableMap&) const { return std::log(a[0]); }
double Operation::Sin::compute(const double* a, const VariableMap&) const { return std::sin(a[0]); }
double Operation::Cos::compute(const double* a, const VariableMap&) const { return std::cos(a[0]); }
double Operation::Sec::compute(const double* a, const VariableMap&) const { return 1.0 / std::cos(a[0]); }
double Operation::Csc::compute(const double* a, const VariableMap&) const { return 1.0 / std::sin(a[0]); }
double Operation::Tan::compute(const double* a, const VariableMap&) const { return std::tan(a[0]); }
double Operation::Cot::compute(const double* a, const VariableMap&) const { return 1.0 / std::tan(a[0]); }
double Operation::Asin::compute(const double* a, const VariableMap&) const { return std::asin(a[0]); }
double Operation::Acos::compute(const double* a, const VariableMap&) const { return std::acos(a[0]); }
double Operation::Atan::compute(const double* a, const VariableMap&) const { return std::atan(a[0]); }
double Operation::Sinh::compute(const double* a, const VariableMap&) const { return std::sinh(a[0]); }
double Operation::Cosh::compute(const double* a, const VariableMap&) const { return std::cosh(a[0]); }
double Operation::Tanh::compute(const double* a, const VariableMap&) const { return std::tanh(a[0]); }
double Operation::Erf::compute(const double* a, const VariableMap&) const { return std::erf(a[0]); }
double Operation::Erfc::compute(const double* a, const VariableMap&) const { return std::erfc(a[0]); }
// The step includes zero: 0 gives 1. The derivatives of Min, Max and Abs depend on this to pick a
// side at a tie.
double Operation::Step::compute(const double* a, const VariableMap&) const { return a[0] >= 0.0 ? 1.0 : 0.0; }
double Operation::Delta::compute(const double* a, const VariableMap&) const { return a[0] == 0.0 ? 1.0 : 0.0; }
double Operation::Square::compute(const double* a, const VariableMap&) const { return a[0] * a[0]; }
double Operation::Cube::compute(const double* a, const VariableMap&) const { return a[0] * (a[0] * a[0]); }
double Operation::Reciprocal::compute(const double* a, const VariableMap&) const { return 1.0 / a[0]; }
// A comparison with NaN is false, so a[0] is returned whenever either argument is NaN: min(1, NaN)
// is 1, but min(NaN, 1) is NaN. Max behaves alike.
double Operation::Min::compute(const double* a, const VariableMap&) const { return a[0] > a[1] ? a[1] : a[0]; }
double Operation::Max::compute(const double* a, const VariableMap&) const { return a[1] > a[0] ? a[1] : a[0]; }
double Operation::Abs::compute(const double* a, const VariableMap&) const { return std::fabs(a[0]); }
double Operation::Log10::compute(const double* a, const VariableMap&) const { return std::log10(a[0]); }
// The same natural logarithm as Log, though only Log can be differentiated.
double Operation::Ln::compute(const double* a, const VariableMap&) const { return std::log(a[0]); }
double Operation::Cbrt::compute(const double* a, const VariableMap&) const {
    return std::pow(a[0], 0.3333333333333333);
}

// Derivatives. x is the child, dx its derivative; a, b and da, db for two.

FormulaNode Operation::Constant::derive(const Nodes&, const Nodes&, const std::string&) const {
    return constant_of(0.0);
}
// Names other than the one differentiated by count as constants and give 0.
FormulaNode Operation::Variable::derive(const Nodes&, const Nodes&, const std::string& variable) const {
    return constant_of(name == variable ? 1.0 : 0.0);
}
// Flat on both sides of the jump; the result is 0 at the jump as well.
FormulaNode Operation::Step::derive(const Nodes&, const Nodes&, const std::string&) const { return constant_of(0.0); }
FormulaNode Operation::Delta::derive(const Nodes&, const Nodes&, const std::string&) const {
    return constant_of(0.0);
}
FormulaNode Operation::Add::derive(const Nodes&, const Nodes& d, const std::string&) const {
    return node_over<Add>(d[0], d[1]);
}
FormulaNode Operation::Subtract::derive(const Nodes&, const Nodes& d, const std::string&) const {
    return node_over<Subtract>(d[0], d[1]);
}
FormulaNode Operation::Multiply::derive(const Nodes& c, const Nodes& d, const std::string&) const {
    return node_over<Add>(node_over<Multiply>(c[0], d[1]), node_over<Multiply>(c[1], d[0]));
}
// The order of the difference sets the sign: for 1/x it is (x*0 - 1*1) / x^2 = -1/x^2.
FormulaNode Operation::Divide::derive(const Nodes& c, const Nodes& d, const std::string&) const {
    return node_over<Divide>(node_over<Subtract>(node_over<Multiply>(c[1], d[0]), node_over<Multiply>(c[0], d[1])),
                         node_over<Square>(c[1]));
}
// Covers a variable base and a variable exponent together: b*a^(b-1)*a' + log(a)*a^b*b'. For x^2
// at x = 3 the first part gives 2*3*1 = 6 and the second is 0, as the exponent's derivative is 0.
FormulaNode Operation::Power::derive(const Nodes& c, const Nodes& d, const std::string&) const {
    return node_over<Add>(
        node_over<Multiply>(node_over<Multiply>(c[1], node_over<Power>(c[0], held_node<AddConstant>(-1.0, c[1]))), d[0]),
        node_over<Multiply>(node_over<Multiply>(node_over<Log>(c[0]), node_over<Power>(c[0], c[1])), d[1]));
}
FormulaNode Operation::Negate::derive(const Nodes&, const Nodes& d, const std::string&) const {
    return node_over<Negate>(d[0]);
}
// Half the reciprocal root: at x = 4 the factor is 0.5 * 1/2 = 0.25.
FormulaNode Operation::Sqrt::derive(const Nodes& c, const Nodes& d, const std::string&) const {
    return node_over<Multiply>(held_node<MultiplyConstant>(0.5, node_over<Reciprocal>(node_over<Sqrt>(c[0]))), d[0]);
}
FormulaNode Operation::Exp::derive(const Nodes& c, const Nodes& d, const std::string&) const {
    return node_over<Multiply>(node_over<Exp>(c[0]), d[0]);
}
FormulaNode Operation::Log::derive(const Nodes& c, const Nodes& d, const std::string&) const {
    return node_over<Multiply>(node_over<Reciprocal>(c[0]), d[0]);
}
FormulaNode Operation::Sin::derive(const Nodes& c, const Nodes& d, const std::string&) const {
    return node_over<Multiply>(node_over<Cos>(c[0]), d[0]);
}
FormulaNode Operation::Cos::derive(const Nodes& c, const Nodes& d, const std::string&) const {
    return node_over<Multiply>(node_over<Negate>(node_over<Sin>(c[0])), d[0]);
}
FormulaNode Operation::Sec::derive(const Nodes& c, const Nodes& d, const std::string&) const {
    return node_over<Multiply>(node_over<Multiply>(node_over<Sec>(c[0]), node_over<Tan>(c[0])), d[0]);
}
FormulaNode Operation::Csc::derive(const Nodes& c, const Nodes& d, const std::string&) const {
    return node_over<Multiply>(node_over<Negate>(node_over<Multiply>(node_over<Csc>(c[0]), node_over<Cot>(c[0]))), d[0]);
}
// The square of the secant, written with the existing Sec and Square operations instead of a
// quotient of cosines.
FormulaNode Operation::Tan::derive(const Nodes& c, const Nodes& d, const std::string&) const {
    return node_over<Multiply>(node_over<Square>(node_over<Sec>(c[0])), d[0]);
}
FormulaNode Operation::Cot::derive(const Nodes& c, const Nodes& d, const std::string&) const {
    return node_over<Multiply>(node_over<Negate>(node_over<Square>(node_over<Csc>(c[0]))), d[0]);
}
// The factor is 1/sqrt(1 - x^2): at x = 0.6 that is 1/0.8 = 1.25. It becomes infinite at 1 and -1,
// where the slope is vertical.
FormulaNode Operation::Asin::derive(const Nodes& c, const Nodes& d, const std::string&) const {
    return node_over<Multiply>(
        node_over<Reciprocal>(node_over<Sqrt>(node_over<Subtract>(constant_of(1.0), node_over<Square>(c[0])))), d[0]);
}
FormulaNode Operation::Acos::derive(const Nodes& c, const Nodes& d, const std::string&) const {
    return node_over<Multiply>(
        node_over<Negate>(node_over<Reciprocal>(node_over<Sqrt>(node_over<Subtract>(constant_of(1.0), node_over<Square>(c[0]))))),
        d[0]);
}
FormulaNode Operation::Atan::derive(const Nodes& c, const Nodes& d, const std::string&) const {
    return node_over<Multiply>(node_over<Reciprocal>(held_node<AddConstant>(1.0, node_over<Square>(c[0]))), d[0]);
}
FormulaNode Operation::Sinh::derive(const Nodes& c, const Nodes& d, const std::string&) const {
    return node_over<Multiply>(node_over<Cosh>(c[0]), d[0]);
}
// No sign change here, unlike the rule for Cos.
FormulaNode Operation::Cosh::derive(const Nodes& c, const Nodes& d, const std::string&) const {
    return node_over<Multiply>(node_over<Sinh>(c[0]), d[0]);
}
FormulaNode Operation::Tanh::derive(const Nodes& c, const Nodes& d, const std::string&) const {
    return node_over<Multiply>(node_over<Subtract>(constant_of(1.0), node_over<Square>(node_over<Tanh>(c[0]))), d[0]);
}
FormulaNode Operation::Erf::derive(const Nodes& c, const Nodes& d, const std::string&) const {
    return node_over<Multiply>(
        node_over<Multiply>(constant_of(1.1283791670955126), node_over<Exp>(node_over<Negate>(node_over<Square>(c[0])))), d[0]);
}
// The rule of Erf with the opposite sign, since erfc(x) is 1 - erf(x); the two factors must stay
// equal in size.
FormulaNode Operation::Erfc::derive(const Nodes& c, const Nodes& d, const std::string&) const {
    return node_over<Multiply>(
        node_over<Multiply>(constant_of(-1.1283791670955126), node_over<Exp>(node_over<Negate>(node_over<Square>(c[0])))), d[0]);
}
FormulaNode Operation::Square::derive(const Nodes& c, const Nodes& d, const std::string&) const {
    return node_over<Multiply>(held_node<MultiplyConstant>(2.0, c[0]), d[0]);
}
FormulaNode Operation::Cube::derive(const Nodes& c, const Nodes& d, const std::string&) const {
    return node_over<Multiply>(held_node<MultiplyConstant>(3.0, node_over<Square>(c[0])), d[0]);
}
FormulaNode Operation::Reciprocal::derive(const Nodes& c, const Nodes& d, const std::string&) const {
    return node_over<Multiply>(node_over<Negate>(node_over<Reciprocal>(node_over<Square>(c[0]))), d[0]);
}
// Adding a constant shifts the value but not the slope, so the child's derivative is passed on
// without a node of its own.
FormulaNode Operation::AddConstant::derive(const Nodes&, const Nodes& d, const std::string&) const { return d[0]; }
FormulaNode Operation::MultiplyConstant::derive(const Nodes&, const Nodes& d, const std::string&) const {
    return held_node<MultiplyConstant>(value, d[0]);
}
// For x^3 this gives 3 * x^2 * x'. The lowered exponent goes through the PowerConstant
// constructor, which decides afresh whether the multiplication loop applies: 2 uses it, while
// -0.5, from a square root written as ^0.5, goes to pow.
FormulaNode Operation::PowerConstant::derive(const Nodes& c, const Nodes& d, const std::string&) const {
    return node_over<Multiply>(held_node<MultiplyConstant>(value, held_node<PowerConstant>(value - 1.0, c[0])), d[0]);
}
FormulaNode Operation::Min::derive(const Nodes& c, const Nodes& d, const std::string&) const {
    // s is 1 when the first argument is at least the second, else 0, and so selects one
    // derivative: b'*s - a'*(s-1) is b' for 1 and a' for 0. For min(x, 5) at x = 2, s is 0 and the
    // result is 0 + 1 = 1. A tie takes b'.
    const FormulaNode s = node_over<Step>(node_over<Subtract>(c[0], c[1]));
    return node_over<Subtract>(node_over<Multiply>(d[1], s), node_over<Multiply>(d[0], held_node<AddConstant>(-1.0, s)));
}
FormulaNode Operation::Max::derive(const Nodes& c, const Nodes& d, const std::string&) const {
    // The same switch with the derivatives exchanged: s = 1 selects the first argument's, which is
    // also the choice at a tie.
    const FormulaNode s = node_over<Step>(node_over<Subtract>(c[0], c[1]));
    return node_over<Subtract>(node_over<Multiply>(d[0], s), node_over<Multiply>(d[1], held_node<AddConstant>(-1.0, s)));
}
FormulaNode Operation::Abs::derive(const Nodes& c, const Nodes& d, const std::string&) const {
    // 2*step(x) - 1 serves as the sign of x: 1 for positive x, -1 for negative x, and 1 at zero,
    // because the step includes zero.
    return node_over<Multiply>(d[0], held_node<AddConstant>(-1.0, held_node<MultiplyConstant>(2.0, node_over<Step>(c[0]))));
}

// Operations without a derivative rule.
#define LEPTON_NO_DERIVATIVE(Class)                                                                  \
    FormulaNode Operation::Class::derive(const Nodes&, const Nodes&, const std::string&) const {     \
        throw Exception("differentiate not implemented");                                            \
    }
// These throw when a derivative is requested, whatever the children are; parsing is not affected.
// Giving one of them a rule means taking its line out of this list, or derive would be defined
// twice.
LEPTON_NO_DERIVATIVE(PriorPower)
LEPTON_NO_DERIVATIVE(Root)
LEPTON_NO_DERIVATIVE(Log10)
LEPTON_NO_DERIVATIVE(Ln)
LEPTON_NO_DERIVATIVE(Cbrt)
LEPTON_NO_DERIVATIVE(Sin_r)
LEPTON_NO_DERIVATIVE(Cos_r)
LEPTON_NO_DERIVATIVE(Tan_r)
LEPTON_NO_DERIVATIVE(Cot_r)
LEPTON_NO_DERIVATIVE(ASin_r)
LEPTON_NO_DERIVATIVE(ACos_r)
LEPTON_NO_DERIVATIVE(ATan_r)
LEPTON_NO_DERIVATIVE(ACot_r)
LEPTON_NO_DERIVATIVE(Sin_o)
LEPTON_NO_DERIVATIVE(Cos_o)
LEPTON_NO_DERIVATIVE(Tan_o)
LEPTON_NO_DERIVATIVE(Cot_o)
LEPTON_NO_DERIVATIVE(ASin_o)
LEPTON_NO_DERIVATIVE(ACos_o)
LEPTON_NO_DERIVATIVE(ATan_o)
LEPTON_NO_DERIVATIVE(ACot_o)
LEPTON_NO_DERIVATIVE(Sin_g)
LEPTON_NO_DERIVATIVE(Cos_g)
LEPTON_NO_DERIVATIVE(Tan_g)
LEPTON_NO_DERIVATIVE(Cot_g)
LEPTON_NO_DERIVATIVE(ASin_g)
LEPTON_NO_DERIVATIVE(ACos_g)
LEPTON_NO_DERIVATIVE(ATan_g)
LEPTON_NO_DERIVATIVE(ACot_g)
#undef LEPTON_NO_DERIVATIVE

} // namespace Lepton
