// A prepared formula computes without allocating (the test program counts the
// allocations of the calling thread).
#include <gtest/gtest.h>

#include <cmath>

#include "modules/calculators/expression/CompiledExpression.h"
#include "modules/calculators/expression/FormulaReader.h"
#include "tests/support/AllocationCounter.h"

TEST(PreparedFormulaAllocation, ComputeAllocatesNothing) {
    // Shared subtrees and a non-consecutive argument list (through the scratch list).
    Lepton::PreparedFormula f = Lepton::FormulaReader()
                                    .readFormula("(x*y+sin(z))/(1+x*x)-exp(-y)*cos(x*z)+min(x*y, z)+x*y")
                                    .makePreparedFormula();
    double& x = f.getVariableReference("x");
    double& y = f.getVariableReference("y");
    double& z = f.getVariableReference("z");
    testsupport::AllocationCounter counter;
    double sum = 0;
    for (int i = 0; i < 1000; ++i) {
        x = 0.001 * i;
        y = 2.0 - x;
        z = -x;
        sum += f.compute();
    }
    EXPECT_EQ(counter.Count(), 0u);
    EXPECT_TRUE(std::isfinite(sum));
}
