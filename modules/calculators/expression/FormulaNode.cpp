/*
 * Builds, copies, compares and prints formula trees whose nodes own their operation and children.
 * The shorter constructors delegate to the one taking a vector, so the argument count is checked
 * in one place. Copying and comparing recurse through the whole subtree, so their cost grows with
 * its size.
 */
#include "modules/calculators/expression/FormulaNode.h"

#include <ostream>

#include "modules/calculators/expression/LeptonException.h"

namespace Lepton {

FormulaNode::FormulaNode(std::unique_ptr<Operation>&& operation) : FormulaNode(std::move(operation), std::vector<FormulaNode>{}) {}

FormulaNode::FormulaNode(std::unique_ptr<Operation>&& operation, const FormulaNode& child)
    : FormulaNode(std::move(operation), std::vector<FormulaNode>{child}) {}

FormulaNode::FormulaNode(std::unique_ptr<Operation>&& operation, const FormulaNode& child1,
                         const FormulaNode& child2)
    : FormulaNode(std::move(operation), std::vector<FormulaNode>{child1, child2}) {}

FormulaNode::FormulaNode(std::unique_ptr<Operation>&& operation, std::vector<FormulaNode> children)
    : children_(std::move(children)) {
    // The operation stays with the caller unless the count matches.
    if (int(children_.size()) != operation->arity())
        throw Exception("Parse error: wrong number of arguments to function: " + operation->label());
    operation_ = std::move(operation);
}

// An empty node has no operation to clone, so its copy is empty too.
FormulaNode::FormulaNode(const FormulaNode& other)
    : operation_(other.operation_ ? other.operation_->copy() : nullptr), children_(other.children_) {}

FormulaNode& FormulaNode::operator=(const FormulaNode& other) {
    if (this != &other) {
        // The full copy comes first because other may lie inside this node's own subtree, as when
        // a node is replaced by its own child; releasing the old children first would destroy the
        // source. If copying throws, this node is unchanged.
        FormulaNode copy(other);
        *this = std::move(copy);
    }
    return *this;
}

bool FormulaNode::operator!=(const FormulaNode& other) const {
    // Two empty nodes are equal; an empty one differs from any other.
    if (!operation_ || !other.operation_) return operation_ || other.operation_;
    if (*operation_ != *other.operation_) return true;
    // Only the two direct operands may swap: x+y equals y+x, but (a+b)+c doesn't equal a+(b+c).
    if (operation_->isCommutative() && children_.size() == 2 && other.children_.size() == 2) {
        const bool straight = children_[0] == other.children_[0] && children_[1] == other.children_[1];
        return !(straight || (children_[0] == other.children_[1] && children_[1] == other.children_[0]));
    }
    if (children_.size() != other.children_.size()) return true;
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i] != other.children_[i]) return true;
    return false;
}

std::ostream& operator<<(std::ostream& out, const FormulaNode& node) {
    if (node.isEmpty()) return out;
    const Operation& op = node.operationOf();
    const auto& children = node.argumentsOf();
    if (op.isInfix() && children.size() == 2) {
        out << '(' << children[0] << ')' << op.label() << '(' << children[1] << ')';
    } else if (op.isInfix() && children.size() == 1) {
        // An infix operation with one child prints its label after the operand, since the label
        // carries the constant.
        out << '(' << children[0] << ')' << op.label();
    } else {
        out << op.label();
        // A leaf prints its label alone, without empty parentheses.
        if (!children.empty()) {
            out << '(';
            for (size_t i = 0; i < children.size(); ++i) {
                if (i > 0) out << ", ";
                out << children[i];
            }
            out << ')';
        }
    }
    return out;
}

} // namespace Lepton
