#pragma once
// One node of a formula tree: an operation and the nodes of its arguments, held
// by value. Copying a node copies the whole subtree.
#include <iosfwd>
#include <memory>
#include <vector>

#include "modules/calculators/expression/Operation.h"

namespace Lepton {

class FormulaNode {
public:
    FormulaNode() = default;
    // Each constructor takes the operation only when the children match its
    // arity; otherwise it throws and the operation stays with the caller.
    explicit FormulaNode(std::unique_ptr<Operation>&& operation);
    FormulaNode(std::unique_ptr<Operation>&& operation, const FormulaNode& child);
    FormulaNode(std::unique_ptr<Operation>&& operation, const FormulaNode& child1, const FormulaNode& child2);
    FormulaNode(std::unique_ptr<Operation>&& operation, std::vector<FormulaNode> children);
    FormulaNode(const FormulaNode& other);
    FormulaNode(FormulaNode&& other) noexcept = default;
    FormulaNode& operator=(const FormulaNode& other);
    FormulaNode& operator=(FormulaNode&& other) noexcept = default;
    ~FormulaNode() = default;

    bool isEmpty() const { return !operation_; }
    // The operation; only for a node that has one.
    const Operation& operationOf() const { return *operation_; }
    const std::vector<FormulaNode>& argumentsOf() const { return children_; }

    // Tree equality: equal operations and equal children; for a commutative
    // operation with two children also in crossed order.
    bool operator!=(const FormulaNode& other) const;
    bool operator==(const FormulaNode& other) const { return !(*this != other); }

private:
    std::unique_ptr<Operation> operation_;
    std::vector<FormulaNode> children_;
};

// "(a)+(b)" for infix operators, "(a)^2" for a constant power, "f(a, b)" otherwise.
std::ostream& operator<<(std::ostream& out, const FormulaNode& node);

// Helpers that build nodes of the operation named by the template argument:
// a leaf from the operation's constructor arguments, a node of a plain
// operation over copies of its children, a node of a constant-holding one.
template <typename Op, typename... Values>
FormulaNode make_node(Values&&... values) {
    return FormulaNode(std::make_unique<Op>(std::forward<Values>(values)...));
}
template <typename Op, typename... Children>
FormulaNode node_over(const Children&... children) {
    return FormulaNode(std::make_unique<Op>(), std::vector<FormulaNode>{children...});
}
template <typename Op>
FormulaNode held_node(double value, const FormulaNode& child) {
    return FormulaNode(std::make_unique<Op>(value), child);
}

} // namespace Lepton
