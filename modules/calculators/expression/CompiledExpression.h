#pragma once
// The two flat evaluation forms of a parsed formula. PreparedFormula: the
// optimised formula as steps over a workspace, equal subtrees computed once,
// variables as slots the caller fills; an evaluation allocates nothing.
// StackProgram: the formula in postfix order over a value stack, variables
// from a map at each evaluation.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "modules/calculators/expression/Operation.h"

namespace Lepton {

class FormulaNode;
class ParsedExpression;

class PreparedFormula {
public:
    PreparedFormula() = default;
    explicit PreparedFormula(const ParsedExpression& expression);
    PreparedFormula(const PreparedFormula& other);
    PreparedFormula& operator=(const PreparedFormula& other);
    ~PreparedFormula();

    const std::set<std::string>& listVariables() const { return variableNameSet; }
    // The slot of a variable; valid until this object is assigned or destroyed.
    double& getVariableReference(const std::string& name);
    double compute();

    // Per step: its argument slots (one index: a run of slots from there),
    // its target slot and its operation.
    std::vector<std::vector<int32_t>> arguments;
    std::vector<int32_t> target;
    std::vector<std::unique_ptr<Operation>> operation;
    std::map<std::string, int32_t> variableSlots;
    std::set<std::string> variableNameSet;

private:
    // The workspace slot of the node's value.
    int32_t compile(const FormulaNode& node, std::vector<std::pair<FormulaNode, int32_t>>& computed);

    std::vector<double> workspace;
    std::vector<double> scratchArguments;
    const VariableMap emptyVariables;
};

class StackProgram {
public:
    explicit StackProgram(const ParsedExpression& expression);
    StackProgram(const StackProgram& other);
    StackProgram& operator=(const StackProgram& other);
    ~StackProgram();

    int operationCount() const { return int(operations.size()); }
    const Operation& operationOf(int index) const { return *operations.at(size_t(index)); }
    int maxStackDepth() const { return depthNeeded; }
    double compute() const;
    double compute(const VariableMap& variables) const;

private:
    void append(const FormulaNode& node);

    std::vector<std::unique_ptr<Operation>> operations;
    int32_t depthNeeded = 0;
};

} // namespace Lepton
