#pragma once
// A parsed formula: the root of its tree and what can be done with a whole
// formula (evaluation, optimisation, renaming, printing, differentiation and
// the two flat evaluation forms).
#include <iosfwd>
#include <map>
#include <string>

#include "modules/calculators/expression/CompiledExpression.h"
#include "modules/calculators/expression/FormulaNode.h"

namespace Lepton {

class ParsedExpression {
public:
    ParsedExpression() = default;
    explicit ParsedExpression(const FormulaNode& root);

    // Everything but construction, copy and destruction throws on an empty root.
    const FormulaNode& rootNode() const;
    double compute() const;
    double compute(const VariableMap& variables) const;
    ParsedExpression simplify() const;
    ParsedExpression simplify(const VariableMap& variables) const;
    ParsedExpression derive(const std::string& variable) const;
    ParsedExpression substituteNames(const std::map<std::string, std::string>& names) const;
    PreparedFormula makePreparedFormula() const;
    StackProgram makeStackProgram() const;

private:
    FormulaNode root;
};

std::ostream& operator<<(std::ostream& out, const ParsedExpression& expression);

namespace detail {
// The optimised tree (constant folding, then simplification passes until one
// changes nothing) as simplify and the compiled form use it.
FormulaNode optimise(const FormulaNode& root);
// Evaluates a tree node by node.
double evaluate(const FormulaNode& node, const VariableMap& variables);
} // namespace detail

} // namespace Lepton
