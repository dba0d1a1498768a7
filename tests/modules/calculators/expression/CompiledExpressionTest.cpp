/*
 * Parses formulas and turns them into the two executable forms, PreparedFormula and StackProgram.
 * The prepared form keeps variables and intermediate results in numbered slots, which callers fill
 * through references before compute(); the stack form gets its variables as a map with each call.
 * The tests pin the slot and step layout, what copying does to stored values, and how NaN
 * constants affect the sharing of equal subtrees.
 */
#include "modules/calculators/expression/CompiledExpression.h"
#include "modules/calculators/expression/FormulaReader.h"
#include "modules/calculators/expression/LeptonException.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Lepton;

namespace {

ParsedExpression compiled_source(const std::string& text) { return FormulaReader().readFormula(text); }

} // namespace

TEST(PreparedFormula, StepLayout) {
    PreparedFormula f = compiled_source("x*y+x*y").makePreparedFormula();
    // Slots are numbered in the order the tree is walked, arguments before the operation using
    // them: x is 0, y is 1, the product 2 and the sum 3.
    EXPECT_EQ(f.variableSlots, (std::map<std::string, int32_t>{{"x", 0}, {"y", 1}}));
    EXPECT_EQ(f.listVariables(), (std::set<std::string>{"x", "y"}));
    ASSERT_EQ(f.operation.size(), 2u);
    EXPECT_EQ(f.operation[0]->getNumber(), Operation::kMultiply);
    EXPECT_EQ(f.operation[1]->getNumber(), Operation::kAdd);
    // Arguments in consecutive slots are stored as the first slot alone, so {0} stands for slots 0
    // and 1. The sum reads slot 2 twice, which is no run, so both entries are written out. The
    // product itself is computed once and shared.
    EXPECT_EQ(f.arguments, (std::vector<std::vector<int32_t>>{{0}, {2, 2}}));
    EXPECT_EQ(f.target, (std::vector<int32_t>{2, 3}));
    f.getVariableReference("x") = 3;
    f.getVariableReference("y") = 4;
    EXPECT_EQ(f.compute(), 24);

    PreparedFormula constant = compiled_source("2+3").makePreparedFormula();
    ASSERT_EQ(constant.operation.size(), 1u);
    EXPECT_EQ(constant.operation[0]->getNumber(), Operation::kConstant);
    // A step without arguments still has one entry, a 0 that refers to no input.
    EXPECT_EQ(constant.arguments, (std::vector<std::vector<int32_t>>{{0}}));
    EXPECT_EQ(constant.compute(), 5);

    PreparedFormula bare = compiled_source("x").makePreparedFormula();
    // A lone variable needs no step; the result is read straight from its slot.
    EXPECT_TRUE(bare.operation.empty());
    bare.getVariableReference("x") = 7.5;
    EXPECT_EQ(bare.compute(), 7.5);
}

TEST(PreparedFormula, UnknownVariableAndCopies) {
    PreparedFormula f = compiled_source("x+1").makePreparedFormula();
    try {
        f.getVariableReference("z");
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "getVariableReference: Unknown variable 'z'");
    }
    f.getVariableReference("x") = 2;
    EXPECT_EQ(f.compute(), 3);
    PreparedFormula copy(f);  // a copy starts with every slot at 0
    EXPECT_EQ(copy.compute(), 1);
    copy.getVariableReference("x") = 10;
    EXPECT_EQ(copy.compute(), 11);
    EXPECT_EQ(f.compute(), 3);
    PreparedFormula assigned;
    // Assignment resets the slots like copy construction does: x is 2 in f but 0 here, so x+1
    // gives 1.
    assigned = f;
    EXPECT_EQ(assigned.compute(), 1);
    assigned = assigned;
    EXPECT_EQ(compiled_source("sin(x)*2").makePreparedFormula().listVariables().count("x"), 1u);
}

TEST(StackProgram, PostfixOrderAndDepth) {
    StackProgram p = compiled_source("a-b").makeStackProgram();
    ASSERT_EQ(p.operationCount(), 3);
    // Arguments are pushed last to first, which leaves a on top of b when the subtraction runs.
    // Reversing this order would give b-a.
    EXPECT_EQ(p.operationOf(0).label(), "b");
    EXPECT_EQ(p.operationOf(1).label(), "a");
    EXPECT_EQ(p.operationOf(2).getNumber(), Operation::kSubtract);
    EXPECT_EQ(p.maxStackDepth(), 2);
    EXPECT_EQ(p.compute({{"a", 5}, {"b", 3}}), 2);
    EXPECT_THROW(p.compute(), Exception);
    const StackProgram copy = p;
    EXPECT_EQ(copy.compute({{"a", 1}, {"b", 3}}), -2);
    StackProgram deep = compiled_source("((1+2)*(3+4))/(5-min(6,7))").makeStackProgram();
    EXPECT_EQ(deep.compute(), 21.0 / -1.0);
    deep = copy;
    EXPECT_EQ(deep.maxStackDepth(), 2);
    EXPECT_EQ(compiled_source("2").makeStackProgram().compute(), 2);
}

TEST(PreparedFormula, SubtreesHoldingNanKeepTheirSlots) {
    // A NaN constant equals no tree, itself included: each step still reads
    // the slots of its own arguments.
    PreparedFormula f = compiled_source("acot_g(x)+cot_r(y)*asin_o(200)").makePreparedFormula();
    f.getVariableReference("x") = 0.5;
    f.getVariableReference("y") = -2;
    EXPECT_TRUE(std::isnan(f.compute()));
    // Walk order gives x slot 0, acot_g 1, y 2, cot_r 3 and the product 4, so the final sum must
    // read 1 and 4.
    EXPECT_EQ(f.arguments.back(), (std::vector<int32_t>{1, 4}));
    PreparedFormula twice = compiled_source("x*(0/0)+x*(0/0)").makePreparedFormula();
    twice.getVariableReference("x") = 1;
    EXPECT_TRUE(std::isnan(twice.compute()));
}
