/*
 * Gives formula trees their operations: an abstract base, one class per operation, and a macro
 * that writes the classes that carry no data. An operation knows nothing of its operands; the tree
 * node holds both, and a walk over the tree hands operand values to compute, or operand trees and
 * their derivatives to derive. Code that rewrites trees reads getNumber to learn the class and
 * then casts to that class to reach its data. For that reason enumerator, class and getNumber must
 * always agree. Trees are changed by building new nodes around the result of copy, not by altering
 * an operation in place.
 */
#pragma once
// The operations of a formula tree: every node of a FormulaNode tree holds one.
// Operations are fixed once made; they never report numeric trouble (division
// by zero and domain errors give infinities and NaN).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Lepton {

// An incomplete type is enough here, because this header only names FormulaNode as a return type
// and inside references to vectors. Code that calls or defines derive needs the full definition.
class FormulaNode;
class UserFunction;

using OperationNumber = int32_t;
using VariableMap = std::map<std::string, double>;

// Concrete classes are nested names of this one but are defined after it, since a class can only
// derive from a complete base. A new operation therefore needs three things: an enumerator, a
// forward declaration in this class, and a definition further down.
class Operation {
public:
    // The numbers of the operation classes; the parser's tables map names to them.
    enum Id : OperationNumber {
        // Values follow from position, counting up from kConstant = 0: kAdd is 3 and kRoot is 9.
        // An enumerator put in the middle shifts all later ones, so tables indexed by the number
        // would have to move with it.
        kConstant = 0, kVariable, kCustom, kAdd, kSubtract, kMultiply, kDivide, kPower, kPriorPower,
        kRoot, kNegate, kSqrt, kExp, kLog, kSin, kCos, kSec, kCsc, kTan, kCot, kAsin, kAcos, kAtan,
        kSinh, kCosh, kTanh, kErf, kErfc, kStep, kDelta, kSquare, kCube, kReciprocal, kAddConstant,
        kMultiplyConstant, kPowerConstant, kMin, kMax, kAbs,
        kSin_r, kCos_r, kTan_r, kCot_r, kASin_r, kACos_r, kATan_r, kACot_r,
        kSin_o, kCos_o, kTan_o, kCot_o, kASin_o, kACos_o, kATan_o, kACot_o,
        kSin_g, kCos_g, kTan_g, kCot_g, kASin_g, kACos_g, kATan_g, kACot_g,
        kLog10, kLn, kCbrt,
    };

    // Operations are owned through std::unique_ptr<Operation>, so deleting by base pointer must
    // reach the derived destructor; Variable and Custom have members to release.
    virtual ~Operation() = default;
    // Text only, not an identity: Subtract and Negate both answer "-". Use getNumber to tell
    // operations apart.
    virtual std::string label() const = 0;
    // Must be unique to one class. The simplifier static_casts to the class that the number
    // implies, so a number shared by two classes would make that cast undefined behaviour.
    virtual OperationNumber getNumber() const = 0;
    // Operand count that compute and derive rely on when they index their input. It is 0 for
    // constants and variables, and a virtual call for Custom because it depends on the function
    // held.
    virtual int arity() const = 0;
    // Returns a new operation owned by the caller. Rebuilding a node takes this path, so any data
    // that affects the result or the comparison must survive the copy.
    virtual std::unique_ptr<Operation> copy() const = 0;
    // arguments: arity() values, first operand first.
    virtual double compute(const double* arguments, const VariableMap& variables) const = 0;
    // Both vectors run in operand order: childDerivatives[i] is the derivative of children[i] with
    // respect to variable. The caller differentiates the operands first, so an implementation only
    // applies its own chain rule and need not recurse.
    virtual FormulaNode derive(const std::vector<FormulaNode>& children,
                               const std::vector<FormulaNode>& childDerivatives,
                               const std::string& variable) const = 0;
    // Not the same as having two operands: PowerConstant is infix with arity 1, while Min and Max
    // have arity 2 and are not infix.
    virtual bool isInfix() const { return false; }
    // When true, the simplifier's tree comparison also tries the two operands in swapped order, so
    // x + y matches y + x. Set it only where a swap leaves the result unchanged.
    virtual bool isCommutative() const { return false; }
    // Comparing numbers is enough for classes without data. A class with data must override this,
    // or operations with different data would count as equal.
    virtual bool operator!=(const Operation& other) const { return other.getNumber() != getNumber(); }
    // Defined through the virtual operator!=, so a derived class overrides that one operator and
    // both stay consistent.
    bool operator==(const Operation& other) const { return !(*this != other); }

    // These declarations make the nested names known, so that the definitions below can be written
    // as Operation::Constant and so on.
    class Constant;
    class Variable;
    class Custom;
    class AddConstant;
    class MultiplyConstant;
    class PowerConstant;
    class Add;
    class Subtract;
    class Multiply;
    class Divide;
    class Power;
    class PriorPower;
    class Root;
    class Negate;
    class Sqrt;
    class Exp;
    class Log;
    class Sin;
    class Cos;
    class Sec;
    class Csc;
    class Tan;
    class Cot;
    class Asin;
    class Acos;
    class Atan;
    class Sinh;
    class Cosh;
    class Tanh;
    class Erf;
    class Erfc;
    class Step;
    class Delta;
    class Square;
    class Cube;
    class Reciprocal;
    class Min;
    class Max;
    class Abs;
    class Log10;
    class Ln;
    class Cbrt;
    class Sin_r;
    class Cos_r;
    class Tan_r;
    class Cot_r;
    class ASin_r;
    class ACos_r;
    class ATan_r;
    class ACot_r;
    class Sin_o;
    class Cos_o;
    class Tan_o;
    class Cot_o;
    class ASin_o;
    class ACos_o;
    class ATan_o;
    class ACot_o;
    class Sin_g;
    class Cos_g;
    class Tan_g;
    class Cot_g;
    class ASin_g;
    class ACos_g;
    class ATan_g;
    class ACot_g;
};

// Operations without data: the name, number, argument count and flags are the
// class's; compute and derive are defined in the .cpp files.
#define LEPTON_PLAIN_OPERATION(Class, Number, Name, Arity, Infix, Commutative)                          \
    class Operation::Class final : public Operation {                                                  \
    public:                                                                                            \
        std::string label() const override { return Name; }                                           \
        OperationNumber getNumber() const override { return Number; }                                  \
        int arity() const override { return Arity; }                                                   \
        std::unique_ptr<Operation> copy() const override { return std::make_unique<Class>(); }         \
        double compute(const double* arguments, const VariableMap& variables) const override;         \
        FormulaNode derive(const std::vector<FormulaNode>& children,                                   \
                           const std::vector<FormulaNode>& childDerivatives,                           \
                           const std::string& variable) const override;                               \
        bool isInfix() const override { return Infix; }                                                \
        bool isCommutative() const override { return Commutative; }                                    \
    };

// The arguments after the number are label, arity, infix and commutative. Subtract, Divide, Power,
// PriorPower and Root are infix but not commutative, because their operand order matters.
LEPTON_PLAIN_OPERATION(Add, kAdd, "+", 2, true, true)
LEPTON_PLAIN_OPERATION(Subtract, kSubtract, "-", 2, true, false)
LEPTON_PLAIN_OPERATION(Multiply, kMultiply, "*", 2, true, true)
LEPTON_PLAIN_OPERATION(Divide, kDivide, "/", 2, true, false)
LEPTON_PLAIN_OPERATION(Power, kPower, "^", 2, true, false)
LEPTON_PLAIN_OPERATION(PriorPower, kPriorPower, ">", 2, true, false)
LEPTON_PLAIN_OPERATION(Root, kRoot, "@", 2, true, false)
LEPTON_PLAIN_OPERATION(Negate, kNegate, "-", 1, false, false)
LEPTON_PLAIN_OPERATION(Sqrt, kSqrt, "sqrt", 1, false, false)
LEPTON_PLAIN_OPERATION(Exp, kExp, "exp", 1, false, false)
LEPTON_PLAIN_OPERATION(Log, kLog, "log", 1, false, false)
LEPTON_PLAIN_OPERATION(Sin, kSin, "sin", 1, false, false)
LEPTON_PLAIN_OPERATION(Cos, kCos, "cos", 1, false, false)
LEPTON_PLAIN_OPERATION(Sec, kSec, "sec", 1, false, false)
LEPTON_PLAIN_OPERATION(Csc, kCsc, "csc", 1, false, false)
LEPTON_PLAIN_OPERATION(Tan, kTan, "tan", 1, false, false)
LEPTON_PLAIN_OPERATION(Cot, kCot, "cot", 1, false, false)
LEPTON_PLAIN_OPERATION(Asin, kAsin, "asin", 1, false, false)
LEPTON_PLAIN_OPERATION(Acos, kAcos, "acos", 1, false, false)
LEPTON_PLAIN_OPERATION(Atan, kAtan, "atan", 1, false, false)
LEPTON_PLAIN_OPERATION(Sinh, kSinh, "sinh", 1, false, false)
LEPTON_PLAIN_OPERATION(Cosh, kCosh, "cosh", 1, false, false)
LEPTON_PLAIN_OPERATION(Tanh, kTanh, "tanh", 1, false, false)
LEPTON_PLAIN_OPERATION(Erf, kErf, "erf", 1, false, false)
LEPTON_PLAIN_OPERATION(Erfc, kErfc, "erfc", 1, false, false)
LEPTON_PLAIN_OPERATION(Step, kStep, "step", 1, false, false)
LEPTON_PLAIN_OPERATION(Delta, kDelta, "delta", 1, false, false)
LEPTON_PLAIN_OPERATION(Square, kSquare, "square", 1, false, false)
LEPTON_PLAIN_OPERATION(Cube, kCube, "cube", 1, false, false)
LEPTON_PLAIN_OPERATION(Reciprocal, kReciprocal, "recip", 1, false, false)
LEPTON_PLAIN_OPERATION(Min, kMin, "min", 2, false, false)
LEPTON_PLAIN_OPERATION(Max, kMax, "max", 2, false, false)
LEPTON_PLAIN_OPERATION(Abs, kAbs, "abs", 1, false, false)
LEPTON_PLAIN_OPERATION(Log10, kLog10, "log10", 1, false, false)
LEPTON_PLAIN_OPERATION(Ln, kLn, "ln", 1, false, false)
LEPTON_PLAIN_OPERATION(Cbrt, kCbrt, "cbrt", 1, false, false)
// The angle-unit trigonometry: "_r" radians, "_o" degrees, "_g" grads.
LEPTON_PLAIN_OPERATION(Sin_r, kSin_r, "sin_r", 1, false, false)
LEPTON_PLAIN_OPERATION(Cos_r, kCos_r, "cos_r", 1, false, false)
LEPTON_PLAIN_OPERATION(Tan_r, kTan_r, "tan_r", 1, false, false)
LEPTON_PLAIN_OPERATION(Cot_r, kCot_r, "cot_r", 1, false, false)
LEPTON_PLAIN_OPERATION(ASin_r, kASin_r, "asin_r", 1, false, false)
LEPTON_PLAIN_OPERATION(ACos_r, kACos_r, "acos_r", 1, false, false)
LEPTON_PLAIN_OPERATION(ATan_r, kATan_r, "atan_r", 1, false, false)
LEPTON_PLAIN_OPERATION(ACot_r, kACot_r, "acot_r", 1, false, false)
LEPTON_PLAIN_OPERATION(Sin_o, kSin_o, "sin_o", 1, false, false)
LEPTON_PLAIN_OPERATION(Cos_o, kCos_o, "cos_o", 1, false, false)
LEPTON_PLAIN_OPERATION(Tan_o, kTan_o, "tan_o", 1, false, false)
LEPTON_PLAIN_OPERATION(Cot_o, kCot_o, "cot_o", 1, false, false)
LEPTON_PLAIN_OPERATION(ASin_o, kASin_o, "asin_o", 1, false, false)
LEPTON_PLAIN_OPERATION(ACos_o, kACos_o, "acos_o", 1, false, false)
LEPTON_PLAIN_OPERATION(ATan_o, kATan_o, "atan_o", 1, false, false)
LEPTON_PLAIN_OPERATION(ACot_o, kACot_o, "acot_o", 1, false, false)
LEPTON_PLAIN_OPERATION(Sin_g, kSin_g, "sin_g", 1, false, false)
LEPTON_PLAIN_OPERATION(Cos_g, kCos_g, "cos_g", 1, false, false)
LEPTON_PLAIN_OPERATION(Tan_g, kTan_g, "tan_g", 1, false, false)
LEPTON_PLAIN_OPERATION(Cot_g, kCot_g, "cot_g", 1, false, false)
LEPTON_PLAIN_OPERATION(ASin_g, kASin_g, "asin_g", 1, false, false)
LEPTON_PLAIN_OPERATION(ACos_g, kACos_g, "acos_g", 1, false, false)
LEPTON_PLAIN_OPERATION(ATan_g, kATan_g, "atan_g", 1, false, false)
LEPTON_PLAIN_OPERATION(ACot_g, kACot_g, "acot_g", 1, false, false)

#undef LEPTON_PLAIN_OPERATION

class Operation::Constant final : public Operation {
public:
    // Leaf with a fixed value. compute ignores both of its parameters, so folding a Constant
    // simply yields another Constant of the same value.
    explicit Constant(double valueIn) : value(valueIn) {}
    std::string label() const override;
    OperationNumber getNumber() const override { return kConstant; }
    int arity() const override { return 0; }
    std::unique_ptr<Operation> copy() const override { return std::make_unique<Constant>(value); }
    double compute(const double*, const VariableMap&) const override { return value; }
    FormulaNode derive(const std::vector<FormulaNode>& children, const std::vector<FormulaNode>& childDerivatives,
                       const std::string& variable) const override;
    // Needed because the inherited test sees only the number and would call Constant(2) and
    // Constant(3) equal.
    bool operator!=(const Operation& other) const override;

    // Being const, it also rules out assignment between Constant objects; a different value means
    // a new operation.
    const double value;
};

// A leaf like Constant, but its value comes from the VariableMap at evaluation time. Arity 0
// therefore does not mean constant, and constant folding has to exclude this class by its number.
class Operation::Variable final : public Operation {
public:
    // Takes the string by value and moves it, so a caller passing a temporary avoids a copy.
    explicit Variable(std::string nameIn) : name(std::move(nameIn)) {}
    std::string label() const override { return name; }
    OperationNumber getNumber() const override { return kVariable; }
    int arity() const override { return 0; }
    std::unique_ptr<Operation> copy() const override { return std::make_unique<Variable>(name); }
    double compute(const double* arguments, const VariableMap& variables) const override;
    FormulaNode derive(const std::vector<FormulaNode>& children, const std::vector<FormulaNode>& childDerivatives,
                       const std::string& variable) const override;
    // Compares more than the number, since x and y share kVariable and would otherwise match,
    // turning x - y into 0 in the simplifier.
    bool operator!=(const Operation& other) const override;

    const std::string name;
};

// Wraps a user-supplied function as an operation. The unique_ptr member rules out the implicit
// copy constructor, so copy cannot simply rely on it, and the constructor taking a base and an
// argument index is not a copy constructor.
class Operation::Custom final : public Operation {
public:
    // Takes the function object.
    Custom(std::string nameIn, std::unique_ptr<UserFunction> functionIn);
    // The partial derivative of base with respect to its argument `argument`.
    Custom(const Custom& base, int argument);
    // Declared here and defined where UserFunction is complete, because destroying the unique_ptr
    // needs the full type.
    ~Custom() override;
    std::string label() const override { return name; }
    OperationNumber getNumber() const override { return kCustom; }
    int arity() const override;
    std::unique_ptr<Operation> copy() const override;
    double compute(const double* arguments, const VariableMap& variables) const override;
    FormulaNode derive(const std::vector<FormulaNode>& children, const std::vector<FormulaNode>& childDerivatives,
                       const std::string& variable) const override;
    bool operator!=(const Operation& other) const override;

    const std::string name;
    const std::unique_ptr<UserFunction> function;
    // These two fields are not const, unlike name and function, so a constructor can set them in
    // its body. Keep them unchanged afterwards, as operations are meant to be fixed once made.
    bool isPartial = false;
    std::vector<int> partialOrders;
};

// Operations that hold a constant operand; made by the simplifier and the
// derivative rules, never by the parser.
class Operation::AddConstant final : public Operation {
public:
    // Represents value + operand with a single child: x - 3 becomes AddConstant(-3) over x.
    // Evaluation then needs one operand instead of two, and the constant needs no node of its own.
    explicit AddConstant(double valueIn) : value(valueIn) {}
    std::string label() const override;
    OperationNumber getNumber() const override { return kAddConstant; }
    int arity() const override { return 1; }
    std::unique_ptr<Operation> copy() const override { return std::make_unique<AddConstant>(value); }
    double compute(const double* arguments, const VariableMap&) const override { return value + arguments[0]; }
    FormulaNode derive(const std::vector<FormulaNode>& children, const std::vector<FormulaNode>& childDerivatives,
                       const std::string& variable) const override;
    // Takes the held value into account; by number alone x + 1 and x + 2 would be the same tree.
    bool operator!=(const Operation& other) const override;

    const double value;
};

// Represents value * operand. The simplifier gathers factors here, for example 2 * (3 * x) into
// MultiplyConstant(6) over x, and x / 4 into MultiplyConstant(0.25) over x.
class Operation::MultiplyConstant final : public Operation {
public:
    explicit MultiplyConstant(double valueIn) : value(valueIn) {}
    std::string label() const override;
    OperationNumber getNumber() const override { return kMultiplyConstant; }
    int arity() const override { return 1; }
    std::unique_ptr<Operation> copy() const override { return std::make_unique<MultiplyConstant>(value); }
    double compute(const double* arguments, const VariableMap&) const override { return value * arguments[0]; }
    FormulaNode derive(const std::vector<FormulaNode>& children, const std::vector<FormulaNode>& childDerivatives,
                       const std::string& variable) const override;
    // Without this override 2 * x - 3 * x would look like a difference of equal operands and
    // simplify to 0.
    bool operator!=(const Operation& other) const override;

    const double value;
};

// Represents operand ^ value with the exponent inside the operation, so arguments holds only the
// base.
class Operation::PowerConstant final : public Operation {
public:
    // An integral exponent of 32-bit magnitude is raised by multiplications;
    // any other (fractional, NaN, beyond 32 bits, or -2^31, whose magnitude has
    // no 32-bit form) through the general power function.
    explicit PowerConstant(double valueIn);
    std::string label() const override;
    OperationNumber getNumber() const override { return kPowerConstant; }
    int arity() const override { return 1; }
    // Passes only value, so wholeExponent and hasWholeExponent must be derivable from it in the
    // constructor.
    std::unique_ptr<Operation> copy() const override { return std::make_unique<PowerConstant>(value); }
    double compute(const double* arguments, const VariableMap&) const override;
    FormulaNode derive(const std::vector<FormulaNode>& children, const std::vector<FormulaNode>& childDerivatives,
                       const std::string& variable) const override;
    bool isInfix() const override { return true; }
    bool operator!=(const Operation& other) const override;

    const double value;
    // Meaningful only while hasWholeExponent is true; its default 0 is not an exponent of zero.
    int32_t wholeExponent = 0;
    bool hasWholeExponent = false;
};

} // namespace Lepton
