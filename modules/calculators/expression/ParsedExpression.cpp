/*
 * Evaluates, simplifies, differentiates and renames formula trees, and wraps these walks in the
 * public ParsedExpression methods. Each walk is recursive and leaves its input untouched,
 * returning a value or a new tree. Simplifying folds constant subtrees once, then repeats a
 * bottom-up rule pass until a pass changes nothing. Inside the helpers an empty FormulaNode means
 * "no replacement" or "no rule applies", while a public method that meets an empty root throws
 * through rootNode.
 */
#include "modules/calculators/expression/ParsedExpression.h"

#include <cmath>
#include <limits>
#include <ostream>

#include "modules/calculators/expression/CompiledExpression.h"
#include "modules/calculators/expression/LeptonException.h"

namespace Lepton {
namespace {

using Nodes = std::vector<FormulaNode>;
using Op = Operation;

const char* const kEmptyExpression = "Illegal call to an initialized ParsedExpression";

// An empty node gives false instead of being dereferenced. Callers test here before they cast the
// operation or take its child.
bool is_op(const FormulaNode& node, OperationNumber number) {
    return !node.isEmpty() && node.operationOf().getNumber() == number;
}

// Does not check for a child. Callers first establish an operation of arity 1, such as Negate,
// MultiplyConstant, Reciprocal or Square.
const FormulaNode& only_child(const FormulaNode& node) { return node.argumentsOf()[0]; }

// The value of a Constant node; NaN (no value) for any other node.
double constant_value(const FormulaNode& node) {
    // NaN works as the marker because every == comparison with it is false, so tests like a == 0.0
    // skip non-constants by themselves. A Constant that really holds NaN looks the same, so use
    // is_op where the difference matters.
    if (!is_op(node, Op::kConstant)) return std::numeric_limits<double>::quiet_NaN();
    return static_cast<const Op::Constant&>(node.operationOf()).value;
}

// The operand of a constant-holding operation.
double held_value(const FormulaNode& node) {
    const Operation& op = node.operationOf();
    switch (op.getNumber()) {
    case Op::kConstant: return static_cast<const Op::Constant&>(op).value;
    case Op::kAddConstant: return static_cast<const Op::AddConstant&>(op).value;
    case Op::kMultiplyConstant: return static_cast<const Op::MultiplyConstant&>(op).value;
    case Op::kPowerConstant: return static_cast<const Op::PowerConstant&>(op).value;
    // Reached only for operations without a held constant. The 0.0 is a filler, so check the class
    // with holds_value or is_op before trusting the result.
    default: return 0.0;
    }
}

// Unlike is_op this needs a non-empty node; same_for_fixpoint deals with empty ones beforehand.
bool holds_value(const FormulaNode& node) {
    const OperationNumber n = node.operationOf().getNumber();
    return n == Op::kConstant || n == Op::kAddConstant || n == Op::kMultiplyConstant || n == Op::kPowerConstant;
}

FormulaNode constant_node(double value) { return make_node<Op::Constant>(value); }

// The operation is copied because the original node keeps its own; the children are taken by value
// so callers can move them in.
FormulaNode rebuilt(const FormulaNode& node, Nodes children) {
    return FormulaNode(node.operationOf().copy(), std::move(children));
}

// Tree equality for the optimisation's fixpoint test: as operator==, except that
// two constant-holding operations of one class whose values are both NaN count
// as equal, so that a tree holding 0/0 reaches its fixpoint.
bool same_for_fixpoint(const FormulaNode& x, const FormulaNode& y) {
    // Two empty trees match, an empty and a non-empty one do not. After this line both operations
    // can be read.
    if (x.isEmpty() || y.isEmpty()) return x.isEmpty() == y.isEmpty();
    const Operation& a = x.operationOf();
    const Operation& b = y.operationOf();
    // NaN differs from itself, so without this case a tree holding Constant(NaN) would never equal
    // its own rebuilt copy and optimise would loop forever. The classes are compared first, so
    // held_value(y) is read only when y holds a constant too.
    const bool bothNan = a.getNumber() == b.getNumber() && holds_value(x) && std::isnan(held_value(x)) &&
                         std::isnan(held_value(y));
    if (!bothNan && a != b) return false;
    const Nodes& p = x.argumentsOf();
    const Nodes& q = y.argumentsOf();
    // Guards the indexing of q below.
    if (p.size() != q.size()) return false;
    // Either pairing of the operands is accepted, so a pass that merely swapped x + y into y + x
    // counts as no change.
    if (a.isCommutative() && p.size() == 2)
        return (same_for_fixpoint(p[0], q[0]) && same_for_fixpoint(p[1], q[1])) ||
               (same_for_fixpoint(p[0], q[1]) && same_for_fixpoint(p[1], q[0]));
    for (size_t i = 0; i < p.size(); ++i)
        if (!same_for_fixpoint(p[i], q[i])) return false;
    return true;
}

// Rebuilds the tree with every Variable node that `replace` maps to a new
// node replaced by it; every other node gets a copy of its operation.
template <typename Replace>
FormulaNode map_variables(const FormulaNode& node, const Replace& replace) {
    if (is_op(node, Op::kVariable)) {
        // The replacement is not walked again, so all substitutions happen at once. An empty
        // result from replace leaves the variable as it is.
        FormulaNode replaced = replace(static_cast<const Op::Variable&>(node.operationOf()).name);
        return replaced.isEmpty() ? node : replaced;
    }
    Nodes children;
    children.reserve(node.argumentsOf().size());
    for (const FormulaNode& c : node.argumentsOf()) children.push_back(map_variables(c, replace));
    return rebuilt(node, std::move(children));
}

// Variables missing from the map stay symbolic. Those found become Constant nodes, which a later
// fold can combine: with x = 2, x + 3 turns into 2 + 3 and then 5.
FormulaNode substitute_variables(const FormulaNode& node, const VariableMap& variables) {
    return map_variables(node, [&](const std::string& name) {
        const auto it = variables.find(name);
        return it == variables.end() ? FormulaNode() : constant_node(it->second);
    });
}

// Since replaced nodes are not visited again, the map {x: y, y: x} swaps the two names instead of
// merging them.
FormulaNode rename_variables(const FormulaNode& node, const std::map<std::string, std::string>& names) {
    return map_variables(node, [&](const std::string& name) {
        const auto it = names.find(name);
        return it == names.end() ? FormulaNode() : make_node<Op::Variable>(it->second);
    });
}

// Works from the leaves up, so a constant subtree collapses into one node before its parent is
// judged: in 2 * 3 + x the product becomes 6, while the sum stays because x is not constant.
FormulaNode fold_constants(const FormulaNode& node) {
    Nodes children;
    children.reserve(node.argumentsOf().size());
    bool allConstant = true;
    for (const FormulaNode& c : node.argumentsOf()) {
        children.push_back(fold_constants(c));
        allConstant = allConstant && is_op(children.back(), Op::kConstant);
    }
    FormulaNode result = rebuilt(node, std::move(children));
    // A variable has no children, so allConstant is still true for it; without the first test it
    // would be evaluated against an empty map. Any other node that gets past this line contains no
    // variables, which is why the empty map suffices.
    if (is_op(result, Op::kVariable) || !allConstant) return result;
    return constant_node(detail::evaluate(result, VariableMap()));
}

// The rules of one operation over its simplified children; an empty node when
// none applies.
FormulaNode apply_rules(const Operation& op, const Nodes& kids) {
    // The pointers are null where an operand is missing. The cases below dereference them without
    // a test, relying on the arity of the operation: two operands for the binary ones, one for
    // Negate and MultiplyConstant.
    const FormulaNode* A = kids.size() > 0 ? &kids[0] : nullptr;
    const FormulaNode* B = kids.size() > 1 ? &kids[1] : nullptr;
    const double a = A ? constant_value(*A) : std::numeric_limits<double>::quiet_NaN();
    const double b = B ? constant_value(*B) : std::numeric_limits<double>::quiet_NaN();
    auto isNumber = [](double v) { return !std::isnan(v); };
    switch (op.getNumber()) {
    case Op::kAdd:
        // The zero tests come before the general constant rules, so 0 + x becomes x itself and not
        // an AddConstant of 0.
        if (a == 0.0) return *B;
        if (b == 0.0) return *A;
        if (isNumber(a)) return held_node<Op::AddConstant>(a, *B);
        if (isNumber(b)) return held_node<Op::AddConstant>(b, *A);
        if (is_op(*B, Op::kNegate)) return node_over<Op::Subtract>(*A, only_child(*B));
        if (is_op(*A, Op::kNegate)) return node_over<Op::Subtract>(*B, only_child(*A));
        break;
    case Op::kSubtract:
        if (*A == *B) return constant_node(0.0);
        if (a == 0.0) return node_over<Op::Negate>(*B);
        if (b == 0.0) return *A;
        // The sign is turned so that one class serves both directions: x - 3 becomes
        // AddConstant(-3) over x.
        if (isNumber(b)) return held_node<Op::AddConstant>(-b, *A);
        if (is_op(*B, Op::kNegate)) return node_over<Op::Add>(*A, only_child(*B));
        break;
    case Op::kMultiply:
        if (a == 0.0 || b == 0.0) return constant_node(0.0);
        if (a == 1.0) return *B;
        if (b == 1.0) return *A;
        // Tests the class and not isNumber, so a NaN constant is also absorbed into
        // MultiplyConstant, whereas the Add rules leave a NaN constant as an operand.
        if (is_op(*A, Op::kConstant)) {
            if (is_op(*B, Op::kMultiplyConstant))
                return held_node<Op::MultiplyConstant>(a * held_value(*B), only_child(*B));
            return held_node<Op::MultiplyConstant>(a, *B);
        }
        if (is_op(*B, Op::kConstant)) {
            if (is_op(*A, Op::kMultiplyConstant))
                return held_node<Op::MultiplyConstant>(b * held_value(*A), only_child(*A));
            return held_node<Op::MultiplyConstant>(b, *A);
        }
        // Pairs of signs come before the single-sign rules, so (-x) * (-y) becomes x * y in one
        // step instead of first pulling out one sign at a time.
        if (is_op(*A, Op::kNegate) && is_op(*B, Op::kNegate))
            return node_over<Op::Multiply>(only_child(*A), only_child(*B));
        // The sign moves into the constant and the Negate node disappears: (-x) * (3 * y) becomes
        // x * (-3 * y).
        if (is_op(*A, Op::kNegate) && is_op(*B, Op::kMultiplyConstant))
            return node_over<Op::Multiply>(only_child(*A),
                                       held_node<Op::MultiplyConstant>(-held_value(*B), only_child(*B)));
        if (is_op(*A, Op::kMultiplyConstant) && is_op(*B, Op::kNegate))
            return node_over<Op::Multiply>(held_node<Op::MultiplyConstant>(-held_value(*A), only_child(*A)),
                                       only_child(*B));
        // Moving the sign outwards lets the parent use it in the same pass: x + (-y) * z is first
        // x + -(y * z), then x - y * z.
        if (is_op(*A, Op::kNegate)) return node_over<Op::Negate>(node_over<Op::Multiply>(only_child(*A), *B));
        if (is_op(*B, Op::kNegate)) return node_over<Op::Negate>(node_over<Op::Multiply>(*A, only_child(*B)));
        if (is_op(*B, Op::kReciprocal)) return node_over<Op::Divide>(*A, only_child(*B));
        if (is_op(*A, Op::kReciprocal)) return node_over<Op::Divide>(*B, only_child(*A));
        // Children are simplified first, so (x * x) * x reaches Cube in one pass: the inner
        // product is already Square(x) when the outer one is examined.
        if (*A == *B) return node_over<Op::Square>(*A);
        if (is_op(*A, Op::kSquare) && only_child(*A) == *B) return node_over<Op::Cube>(*B);
        if (is_op(*B, Op::kSquare) && only_child(*B) == *A) return node_over<Op::Cube>(*A);
        break;
    case Op::kDivide:
        if (*A == *B) return constant_node(1.0);
        if (a == 0.0) return constant_node(0.0);
        if (a == 1.0) return node_over<Op::Reciprocal>(*B);
        if (b == 1.0) return *A;
        // Division by a constant becomes a multiplication: 6 * x / 4 gives 1.5 * x. For a divisor
        // such as 3 the factor 1 / 3 is rounded, so the last digits can differ from a true
        // division.
        if (is_op(*B, Op::kConstant)) {
            if (is_op(*A, Op::kMultiplyConstant))
                return held_node<Op::MultiplyConstant>(held_value(*A) / b, only_child(*A));
            return held_node<Op::MultiplyConstant>(1.0 / b, *A);
        }
        if (is_op(*A, Op::kNegate) && is_op(*B, Op::kNegate))
            return node_over<Op::Divide>(only_child(*A), only_child(*B));
        if (is_op(*A, Op::kMultiplyConstant) && is_op(*B, Op::kNegate))
            return node_over<Op::Divide>(held_node<Op::MultiplyConstant>(-held_value(*A), only_child(*A)),
                                     only_child(*B));
        if (is_op(*A, Op::kNegate)) return node_over<Op::Negate>(node_over<Op::Divide>(only_child(*A), *B));
        if (is_op(*B, Op::kNegate)) return node_over<Op::Negate>(node_over<Op::Divide>(*A, only_child(*B)));
        if (is_op(*B, Op::kReciprocal)) return node_over<Op::Multiply>(*A, only_child(*B));
        break;
    case Op::kPower:
    case Op::kPriorPower:
        if (a == 0.0) return constant_node(0.0);
        if (a == 1.0) return constant_node(1.0);
        if (b == 0.0) return constant_node(1.0);
        if (b == 1.0) return *A;
        // Exact comparison is fine here because -1, 2, 3 and 0.5 have exact double forms. These
        // exponents get their own operation; others, such as 4, end in PowerConstant.
        if (b == -1.0) return node_over<Op::Reciprocal>(*A);
        if (b == 2.0) return node_over<Op::Square>(*A);
        if (b == 3.0) return node_over<Op::Cube>(*A);
        if (b == 0.5) return node_over<Op::Sqrt>(*A);
        if (isNumber(b)) return held_node<Op::PowerConstant>(b, *A);
        break;
    case Op::kRoot:
        // Only the second operand is examined, the reverse of Power, whose base comes first: x @ 1
        // becomes 1 whatever x is.
        if (b == 0.0) return constant_node(0.0);
        if (b == 1.0) return constant_node(1.0);
        break;
    case Op::kNegate:
        // The sign is merged into the factor, so -(3 * x) becomes -3 * x with one node fewer.
        if (is_op(*A, Op::kMultiplyConstant))
            return held_node<Op::MultiplyConstant>(-held_value(*A), only_child(*A));
        if (is_op(*A, Op::kConstant)) return constant_node(-a);
        if (is_op(*A, Op::kNegate)) return only_child(*A);
        break;
    // Here the constant sits in the operation itself and the only operand is A, so k is read from
    // op: 2 * (-x) becomes -2 * x.
    case Op::kMultiplyConstant: {
        const double k = static_cast<const Op::MultiplyConstant&>(op).value;
        if (is_op(*A, Op::kMultiplyConstant))
            return held_node<Op::MultiplyConstant>(k * held_value(*A), only_child(*A));
        if (is_op(*A, Op::kConstant)) return constant_node(a * k);
        if (is_op(*A, Op::kNegate)) return held_node<Op::MultiplyConstant>(-k, only_child(*A));
        break;
    }
    default:
        break;
    }
    return FormulaNode();
}

// Applies at most one rule per node, after its children are done. The result of a rule can match
// another rule, which is left to the next pass.
FormulaNode simplification_pass(const FormulaNode& node) {
    Nodes kids;
    kids.reserve(node.argumentsOf().size());
    for (const FormulaNode& c : node.argumentsOf()) kids.push_back(simplification_pass(c));
    FormulaNode result = apply_rules(node.operationOf(), kids);
    if (!result.isEmpty()) return result;
    // kids is moved only here, after apply_rules has read it and returned an empty node.
    return rebuilt(node, std::move(kids));
}

// Operand derivatives are built first, then the node's operation combines them with the operands.
// The result is raw, often with terms multiplied by 0 or 1, and is not simplified here.
FormulaNode differentiate(const FormulaNode& node, const std::string& variable) {
    Nodes derivatives;
    derivatives.reserve(node.argumentsOf().size());
    for (const FormulaNode& c : node.argumentsOf()) derivatives.push_back(differentiate(c, variable));
    return node.operationOf().derive(node.argumentsOf(), derivatives, variable);
}

} // namespace

namespace detail {

double evaluate(const FormulaNode& node, const VariableMap& variables) {
    const Nodes& children = node.argumentsOf();
    // Up to two operands fit in a local array, which spares a heap allocation per node; only
    // functions of more arguments need the vector. Every operand is evaluated before compute runs,
    // so no operation can skip one.
    if (children.size() <= 2) {
        double args[2] = {0.0, 0.0};
        for (size_t i = 0; i < children.size(); ++i) args[i] = evaluate(children[i], variables);
        return node.operationOf().compute(args, variables);
    }
    std::vector<double> args(children.size(), 0.0);
    for (size_t i = 0; i < children.size(); ++i) args[i] = evaluate(children[i], variables);
    return node.operationOf().compute(args.data(), variables);
}

// Folding runs once up front, the rules repeat. The last pass only confirms that nothing changed,
// so even a finished tree goes through one pass.
FormulaNode optimise(const FormulaNode& root) {
    FormulaNode tree = fold_constants(root);
    while (true) {
        FormulaNode next = simplification_pass(tree);
        if (same_for_fixpoint(next, tree)) return next;
        tree = std::move(next);
    }
}

} // namespace detail

// An empty root is accepted here; the error appears on first use, through rootNode.
ParsedExpression::ParsedExpression(const FormulaNode& rootIn) : root(rootIn) {}

const FormulaNode& ParsedExpression::rootNode() const {
    // Shared guard: computing, simplifying, deriving, renaming and printing all fetch the tree
    // here, so none of them walks an empty one.
    if (root.isEmpty()) throw Exception(kEmptyExpression);
    return root;
}

double ParsedExpression::compute() const { return compute(VariableMap()); }

double ParsedExpression::compute(const VariableMap& variables) const {
    return detail::evaluate(rootNode(), variables);
}

ParsedExpression ParsedExpression::simplify() const { return ParsedExpression(detail::optimise(rootNode())); }

// no program calls this: part of the expression interface; the calculators evaluate unsimplified
ParsedExpression ParsedExpression::simplify(const VariableMap& variables) const {
    // Substitution must come first so that the fold sees the constants. For x * y with only x = 2
    // given, the result is MultiplyConstant(2) over y; with y = 3 as well it is 6.
    return ParsedExpression(detail::optimise(substitute_variables(rootNode(), variables)));
}

ParsedExpression ParsedExpression::derive(const std::string& variable) const {
    // Returns the unsimplified derivative; call simplify on it for a smaller tree.
    return ParsedExpression(differentiate(rootNode(), variable));
}

// no program calls this: part of the expression interface; no calculator renames variables
ParsedExpression ParsedExpression::substituteNames(const std::map<std::string, std::string>& names) const {
    return ParsedExpression(rename_variables(rootNode(), names));
}

// Passes this expression on as it stands, so simplify beforehand if the smaller tree is wanted.
PreparedFormula ParsedExpression::makePreparedFormula() const { return PreparedFormula(*this); }

StackProgram ParsedExpression::makeStackProgram() const { return StackProgram(*this); }

std::ostream& operator<<(std::ostream& out, const ParsedExpression& expression) {
    // Going through rootNode means that printing an empty expression throws instead of writing
    // nothing.
    return out << expression.rootNode();
}

} // namespace Lepton
