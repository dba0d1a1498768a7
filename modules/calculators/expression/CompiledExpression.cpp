/*
 * Turns a formula tree into two flat lists of operations and runs them. For PreparedFormula the
 * tree is optimised first, then compile gives equal subtrees one workspace slot and emits children
 * before parents, so compute can run the steps front to back. Variable values must be written into
 * their slots before compute, which changes the object's own workspace, so one object can't be
 * evaluated by two threads at once. StackProgram takes the tree unoptimised and uses a fresh stack
 * in each call.
 */
#include "modules/calculators/expression/CompiledExpression.h"

#include <algorithm>

#include "modules/calculators/expression/LeptonException.h"
#include "modules/calculators/expression/ParsedExpression.h"

namespace Lepton {
namespace {

std::vector<std::unique_ptr<Operation>> copies_of(const std::vector<std::unique_ptr<Operation>>& source) {
    std::vector<std::unique_ptr<Operation>> result;
    result.reserve(source.size());
    for (const auto& op : source) result.push_back(op->copy());
    return result;
}

} // namespace

PreparedFormula::PreparedFormula(const ParsedExpression& expression) {
    const FormulaNode optimised = detail::optimise(expression.rootNode());
    std::vector<std::pair<FormulaNode, int32_t>> computed;
    compile(optimised, computed);
}

// Only the sizes of the two buffers are taken over: variables start at 0 in the copy and must be
// set again before compute.
PreparedFormula::PreparedFormula(const PreparedFormula& other)
    : arguments(other.arguments), target(other.target), operation(copies_of(other.operation)),
      variableSlots(other.variableSlots), variableNameSet(other.variableNameSet),
      workspace(other.workspace.size(), 0.0), scratchArguments(other.scratchArguments.size(), 0.0) {}

PreparedFormula& PreparedFormula::operator=(const PreparedFormula& other) {
    if (this == &other) return *this;
    arguments = other.arguments;
    target = other.target;
    operation = copies_of(other.operation);
    variableSlots = other.variableSlots;
    variableNameSet = other.variableNameSet;
    // Slots that remain keep their values; added ones start at 0.
    workspace.resize(other.workspace.size(), 0.0);
    // The contents don't matter, as compute fills the scratch values before each use.
    scratchArguments.resize(other.scratchArguments.size(), 0.0);
    return *this;
}

PreparedFormula::~PreparedFormula() = default;

// For (x+y)*(x+y), x gets slot 0, y slot 1 and the sum slot 2; the second sum is found in the
// list, so the product reads slots 2 and 2 and writes slot 3.
int32_t PreparedFormula::compile(const FormulaNode& node, std::vector<std::pair<FormulaNode, int32_t>>& computed) {
    for (const auto& entry : computed)
        if (entry.first == node) return entry.second;
    // Each child's slot comes from its own compilation: a subtree holding a
    // NaN constant equals no entry of the list, itself included.
    std::vector<int32_t> args;
    for (const FormulaNode& child : node.argumentsOf()) args.push_back(compile(child, computed));
    // Taken only after the children are compiled, since they append slots of their own.
    const int32_t slot = int32_t(workspace.size());
    // A variable gets a slot but no step, so compute doesn't overwrite what the caller stored
    // there.
    if (node.operationOf().getNumber() == Operation::kVariable) {
        const std::string& name = static_cast<const Operation::Variable&>(node.operationOf()).name;
        variableSlots[name] = slot;
        variableNameSet.insert(name);
    } else {
        target.push_back(slot);
        operation.push_back(node.operationOf().copy());
        bool consecutive = true;
        for (size_t i = 1; i < args.size(); ++i) consecutive = consecutive && args[i] == args[i - 1] + 1;
        // A single index makes compute pass a pointer straight into the workspace; an operation
        // without arguments has nothing to read there.
        if (args.empty()) {
            arguments.push_back({0});
        } else if (consecutive) {
            arguments.push_back({args[0]});
        } else {
            // A lone argument always counts as consecutive, so a list stored here has at least two
            // entries and can't be mistaken for a run.
            if (scratchArguments.size() < args.size()) scratchArguments.resize(args.size(), 0.0);
            arguments.push_back(args);
        }
    }
    computed.emplace_back(node, slot);
    workspace.push_back(0.0);
    return slot;
}

// no program calls this: the fuzz target and the benchmark set variables by reference, the calculators by name
double& PreparedFormula::getVariableReference(const std::string& name) {
    const auto it = variableSlots.find(name);
    if (it == variableSlots.end()) throw Exception("getVariableReference: Unknown variable '" + name + "'");
    return workspace[size_t(it->second)];
}

double PreparedFormula::compute() {
    for (size_t step = 0; step < operation.size(); ++step) {
        const std::vector<int32_t>& args = arguments[step];
        const double* in;
        if (args.size() == 1) {
            in = workspace.data() + args[0];
        } else {
            for (size_t i = 0; i < args.size(); ++i) scratchArguments[i] = workspace[size_t(args[i])];
            in = scratchArguments.data();
        }
        workspace[size_t(target[step])] = operation[step]->compute(in, emptyVariables);
    }
    // The root is compiled last and so owns the last slot, even when the formula is a lone
    // variable with no steps.
    return workspace.empty() ? 0.0 : workspace.back();
}

StackProgram::StackProgram(const ParsedExpression& expression) {
    append(expression.rootNode());
    int32_t depth = 0;
    // Dry run of the stack height: each operation removes its arguments and adds one result. For
    // a-b the heights are 1, 2, 1, so the depth is 2.
    for (const auto& op : operations) {
        depth += 1 - op->arity();
        depthNeeded = std::max(depthNeeded, depth);
    }
}

StackProgram::StackProgram(const StackProgram& other)
    : operations(copies_of(other.operations)), depthNeeded(other.depthNeeded) {}

StackProgram& StackProgram::operator=(const StackProgram& other) {
    if (this != &other) {
        operations = copies_of(other.operations);
        depthNeeded = other.depthNeeded;
    }
    return *this;
}

StackProgram::~StackProgram() = default;

void StackProgram::append(const FormulaNode& node) {
    const auto& children = node.argumentsOf();
    // Last argument first, so that the first one ends on top, at the lowest address, and the
    // arguments lie in order in memory.
    for (size_t i = children.size(); i-- > 0;) append(children[i]);
    operations.push_back(node.operationOf().copy());
}

double StackProgram::compute() const { return compute(VariableMap()); }

double StackProgram::compute(const VariableMap& variables) const {
    // The stack grows downwards from the extra last element, which gives an operation run on the
    // empty stack a valid pointer. For a-b, b goes to index 1, a to 0, and the difference to 1,
    // the element returned.
    std::vector<double> stack(size_t(depthNeeded) + 1, 0.0);
    size_t top = size_t(depthNeeded);
    for (const auto& op : operations) {
        const size_t n = size_t(op->arity());
        // An operation without arguments pushes below the top; one with n reads
        // n values from the top (first argument lowest) and leaves its result
        // where its last argument was.
        const size_t at = top + n - 1;
        stack[at] = op->compute(stack.data() + top, variables);
        top = at;
    }
    return stack[size_t(depthNeeded) - 1];
}

} // namespace Lepton
