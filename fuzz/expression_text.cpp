// A formula typed by the user: parsed, computed, simplified, printed and
// compiled into both flat forms. Only the expression machinery's own
// exceptions may escape the parser, and every form must compute what the tree
// computes (the program the tree, the prepared formula the simplified tree).
#include <cmath>
#include <sstream>

#include "fuzz/FuzzSupport.h"
#include "modules/calculators/expression/CompiledExpression.h"
#include "modules/calculators/expression/FormulaReader.h"
#include "modules/calculators/expression/LeptonException.h"

namespace {

bool same_number(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    const std::string text(fuzz::as_text(data, size));
    const Lepton::VariableMap vars = {{"x", 0.5}, {"y", -2.0}, {"$ANS", 3.0}, {"$PI", 3.141592653589793}};
    Lepton::ParsedExpression tree;
    try {
        tree = Lepton::FormulaReader().readFormula(text);
    } catch (const Lepton::Exception&) {
        return 0;
    }
    std::ostringstream printed;
    printed << tree;
    double value = 0;
    try {
        value = tree.compute(vars);
    } catch (const Lepton::Exception&) {
        return 0;  // a variable without a value
    }
    const Lepton::StackProgram program = tree.makeStackProgram();
    if (!same_number(program.compute(vars), value)) fuzz::fail("the program differs from the tree");
    const Lepton::ParsedExpression simplified = tree.simplify();
    std::ostringstream printedSimple;
    printedSimple << simplified;
    Lepton::PreparedFormula prepared = tree.makePreparedFormula();
    for (const std::string& name : prepared.listVariables()) prepared.getVariableReference(name) = vars.at(name);
    if (!same_number(prepared.compute(), simplified.compute(vars)))
        fuzz::fail("the prepared formula differs from the simplified tree");
    // The printed tree reads again (names may hold characters that print
    // ambiguously, so a refusal is allowed; anything but a Lepton error is not).
    try {
        Lepton::FormulaReader().readFormula(printedSimple.str());
    } catch (const Lepton::Exception&) {
    }
    return 0;
}
