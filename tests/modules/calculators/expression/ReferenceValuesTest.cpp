// Values of formulas, derivatives and bearing factors against references
// computed independently with numpy and sympy (tests/data/calculators).
#include "core/records/BearingParams.h"
#include "core/text/NumberText.h"
#include "core/text/StringUtils.h"
#include "modules/calculators/expression/CompiledExpression.h"
#include "modules/calculators/expression/FormulaReader.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

using namespace Lepton;

namespace {

// Splits each line at tabs and skips blank lines and lines starting with #. A file that cannot be
// opened yields no rows rather than an error, so each test first asserts a minimum row count;
// otherwise its loop would pass without checking anything.
std::vector<std::vector<std::string>> reference_rows(const std::string& name) {
    std::ifstream in(testsupport::TestDataPath("calculators/" + name));
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') rows.push_back(k2200::split(line, "\t"));
    return rows;
}

double reference_number(const std::string& text) { return k2200::text_to_double(text); }

// A tolerance of zero asks for the exact value, and the sign bit is compared too because 0.0 ==
// -0.0 would pass. Otherwise the tolerance is relative above magnitude 1 and absolute below it:
// with 1e-9, an expected 250 allows 2.5e-7 and an expected 0.01 allows 1e-9.
void expect_close(double actual, double expected, double tolerance, const std::string& what) {
    if (tolerance == 0.0) {
        EXPECT_EQ(actual, expected) << what;
        EXPECT_EQ(std::signbit(actual), std::signbit(expected)) << what;
    } else {
        EXPECT_NEAR(actual, expected, tolerance * std::max(1.0, std::fabs(expected))) << what;
    }
}

// The same value bit for bit (NaN included).
void expect_identical(double a, double b, const std::string& what) {
    if (std::isnan(b))
        EXPECT_TRUE(std::isnan(a)) << what;
    else
        EXPECT_EQ(a, b) << what;
}

} // namespace

// Row columns are the formula, x, y, z, the expected value and the tolerance. Only the tree is
// held against the reference; the other forms are held against a tree exactly, so an error in them
// cannot hide within the tolerance.
TEST(ReferenceValues, FormulasAllFormsAgree) {
    const auto rows = reference_rows("expression_values.tsv");
    ASSERT_GT(rows.size(), 90u);
    FormulaReader reader;
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), 6u);
        const std::string& text = row[0];
        const VariableMap vars = {{"x", reference_number(row[1])}, {"y", reference_number(row[2])},
                                  {"z", reference_number(row[3])}};
        const ParsedExpression tree = reader.readFormula(text);
        const double value = tree.compute(vars);
        expect_close(value, reference_number(row[4]), reference_number(row[5]), text + " at x=" + row[1]);
        // The program computes exactly what the tree does.
        expect_identical(tree.makeStackProgram().compute(vars), value, text + " (program)");
        // The prepared formula computes what the simplified tree does.
        const ParsedExpression simplified = tree.simplify();
        PreparedFormula prepared = tree.makePreparedFormula();
        // Goes by the prepared formula's own variable list, since a formula need not use all three
        // names. A listed name outside x, y and z makes at() throw.
        for (const std::string& name : prepared.listVariables()) prepared.getVariableReference(name) = vars.at(name);
        // Compared with the simplified tree and not the original, because rewrites may change
        // rounding: 2*(3*x) rounds twice, 6*x once.
        expect_identical(prepared.compute(), simplified.compute(vars), text + " (prepared)");
    }
}

// Row columns are the formula, x, y, the expected derivative and the tolerance. The derivative is
// taken with respect to x, with y held constant.
TEST(ReferenceValues, Derivatives) {
    const auto rows = reference_rows("derivative_values.tsv");
    ASSERT_GT(rows.size(), 50u);
    FormulaReader reader;
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), 5u);
        const VariableMap vars = {{"x", reference_number(row[1])}, {"y", reference_number(row[2])}};
        const ParsedExpression derivative = reader.readFormula(row[0]).derive("x");
        expect_close(derivative.compute(vars), reference_number(row[3]), reference_number(row[4]),
                     "d/dx " + row[0] + " at x=" + row[1]);
        // Simplifying may alter the last bits, so this form is checked against the reference with
        // the same tolerance instead of bit for bit against the derivative above.
        expect_close(derivative.simplify().compute(vars), reference_number(row[3]), reference_number(row[4]),
                     "simplified d/dx " + row[0]);
    }
}

// Columns 0 to 3 describe the bearing, 4 says whether the outer ring rotates, 5 to 8 hold the
// expected BPFO, BPFI, BSF and FTF, and 9 holds the tolerance shared by all four.
TEST(ReferenceValues, BearingFactors) {
    const auto rows = reference_rows("bearing_factors.tsv");
    ASSERT_GT(rows.size(), 5u);
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), 10u);
        k2200::BearingParams p;
        k2200::BearingRecord r;
        r.name = "ref";
        r.ballCount = reference_number(row[0]);
        r.ballDiameter = reference_number(row[1]);
        r.pitchDiameter = reference_number(row[2]);
        r.contactAngle = reference_number(row[3]);
        p.SetFromDatabase(&r);
        // Set after the record is loaded, so the row's value counts whatever the load leaves in
        // this field.
        p.outerRingRotates = uint8_t(reference_number(row[4]));
        const double tol = reference_number(row[9]);
        const std::string what = row[0] + " " + row[1] + " " + row[2] + " " + row[3] + " " + row[4];
        expect_close(p.GetBpfo(), reference_number(row[5]), tol, "BPFO " + what);
        expect_close(p.GetBpfi(), reference_number(row[6]), tol, "BPFI " + what);
        expect_close(p.GetBsf(), reference_number(row[7]), tol, "BSF " + what);
        expect_close(p.GetFtf(), reference_number(row[8]), tol, "FTF " + what);
    }
}
