/*
 * Exercises FormulaReader from single lexemes up to computed values and error reports. The value,
 * failure and nesting tests go through parse_outcome, which turns a thrown exception into data, so
 * that one loop can compare results, exception classes and messages. The remaining tests call the
 * lexer and the text helpers directly, and the last one repeats parsing and printing under a
 * locale with a decimal comma.
 */
#include "modules/calculators/expression/FormulaReader.h"
#include "modules/calculators/expression/LeptonException.h"

#include "tests/support/CommaLocale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

using namespace Lepton;

namespace {

// Plain stands for the base Exception. It is also the value Outcome starts with, so kind means
// something only when ok is false.
enum class Kind { Plain, Uncomplete, Critical };

// Parses and computes; the exception's class and text when it fails.
struct Outcome {
    bool ok = false;
    double value = 0;
    Kind kind = Kind::Plain;
    std::string message;
};

// Parsing and computing share one try block, so a missing variable value is reported the same way
// as a syntax error. Exceptions of other types pass through to the test.
Outcome parse_outcome(const std::string& text, const VariableMap& variables = {}) {
    Outcome o;
    try {
        o.value = FormulaReader().readFormula(text).compute(variables);
        // Reached only when neither call threw; a failed outcome keeps ok false and value 0.
        o.ok = true;
    } catch (const ExceptionUncomplete& e) {
        o.kind = Kind::Uncomplete;
        o.message = e.what();
    } catch (const ExceptionCritical& e) {
        o.kind = Kind::Critical;
        o.message = e.what();
    } catch (const Exception& e) {
        // This handler has to stay last: placed first, it would also take classes derived from
        // Exception and report them as Plain.
        o.message = e.what();
    }
    return o;
}

} // namespace

// Operators of one rank group from the left, so 2^3^2 is 8^2 = 64. The > operator binds tighter
// than ^, so 2^3>2 is 2^9 = 512. A leading minus applies after the power, which makes -2^2 equal
// to -4. A number with an exponent letter but no exponent digits, such as 2e, counts as 0, and
// 1e5.5 is read as 1e5.
TEST(FormulaReader, Values) {
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"2^3^2", 64}, {"2^3>2", 512}, {"3@8", 2}, {"2*3@8", 4}, {"-2^2", -4}, {"2^-1", 0.5}, {"2--3", 5},
        {"-x>(2)", -9}, {"1e-3", 0.001}, {"1E+2", 100}, {"2e", 0}, {".", 0}, {"1e5.5", 100000}, {"1.", 1},
        {".5", 0.5}, {"2e-", 0}, {"x1.5*2", 8}, {"$ANS*2", 10}, {" 2 + sin( 0)\t", 2},
        {"x^2; x = y+1; y = 2", 9}, {"a; a = b; b = 2", 2}, {"1+2*3-4/2", 5}, {"(1+2)*3", 9},
        {"min(4, max(1, 2))", 2}, {"1e400", INFINITY}, {"0.1+0.2", 0.30000000000000004},
    };
    // Names may contain dots and digits or begin with $, so x1.5 is one variable and not x times
    // 1.5. There is no y here: the formula using it has to take it from its own definition.
    const VariableMap vars = {{"x", 3}, {"x1.5", 4}, {"$ANS", 5}};
    for (const Case& c : cases) {
        const Outcome o = parse_outcome(c.text, vars);
        // A failed parse ends the test here, since its value of 0 would say nothing.
        ASSERT_TRUE(o.ok) << c.text << ": " << o.message;
        EXPECT_EQ(o.value, c.value) << c.text;
    }
}

// Uncomplete marks text that more typing could finish, such as "2*" or an open bracket; Critical
// marks text that cannot go on as it stands. Unknown functions, wrong argument counts and bad
// definitions are Plain. An unclosed call reports its bracket before its name, as nofun(1 shows. A
// definition can use only names defined after it: "a; a = b; b = 2" works, while "a; b = 2; a = b"
// leaves b without a value.
TEST(FormulaReader, Failures) {
    struct Case {
        const char* text;
        Kind kind;
        const char* message;
    } cases[] = {
        {"+3", Kind::Critical, "Parse error: unexpected token: +"},
        {"", Kind::Uncomplete, "Parse error: unexpected end of expression"},
        {"2*", Kind::Uncomplete, "Parse error: unexpected end of expression"},
        {"sin(2", Kind::Uncomplete, "Parse error: unbalanced parentheses"},
        {"(2", Kind::Uncomplete, "Parse error: unbalanced parentheses"},
        {"2)", Kind::Critical, "Parse error: unexpected text at end of expression: )"},
        {"2 3", Kind::Critical, "Parse error: unexpected text at end of expression: 3"},
        {"sin (1)", Kind::Critical, "Parse error: unexpected text at end of expression: ("},
        {"SIN(1)", Kind::Plain, "Parse error: unknown function: SIN"},
        {"acot(1)", Kind::Plain, "Parse error: unknown function: acot"},
        {"nofun(1", Kind::Uncomplete, "Parse error: unbalanced parentheses"},
        {"min(1)", Kind::Plain, "Parse error: wrong number of arguments to function: min"},
        {"f()", Kind::Critical, "Parse error: unexpected token: )"},
        {"2sin(1)", Kind::Critical, "Parse error: unexpected text at end of expression: sin("},
        {"x = 1", Kind::Critical, "Parse error: unexpected text at end of expression: ="},
        {"1.2.3", Kind::Critical, "Parse error: unexpected text at end of expression: .3"},
        {"1; 2", Kind::Plain, "Parse error: subexpression does not specify a name"},
        {"1; = 2", Kind::Plain, "Parse error: subexpression does not specify a name"},
        {"1; a = 2 3", Kind::Plain, "Parse error: unexpected text at end of subexpression: 3"},
        {"x*2", Kind::Plain, "No value specified for variable x"},
        {"a; b = 2; a = b", Kind::Plain, "No value specified for variable b"},
        {",", Kind::Critical, "Parse error: unexpected token: ,"},
    };
    for (const Case& c : cases) {
        const Outcome o = parse_outcome(c.text);
        EXPECT_FALSE(o.ok) << c.text;
        EXPECT_EQ(o.kind, c.kind) << c.text;
        EXPECT_EQ(o.message, c.message) << c.text;
    }
}

TEST(FormulaReader, NestingBeyondTheLimitIsRefused) {
    const int n = FormulaReader::kMaxDepth + 10;
    const std::string brackets = std::string(size_t(n), '(') + "1" + std::string(size_t(n), ')');
    std::string signs = std::string(size_t(n), '-') + "1";
    std::string chain = "1";
    // The text has no brackets, but each plus puts the sum so far one level deeper in the tree, so
    // a flat chain must hit the limit too.
    for (int i = 0; i < 100000; ++i) chain += "+1";
    std::string calls;
    for (int i = 0; i < n; ++i) calls += "sin(";
    calls += "1" + std::string(size_t(n), ')');
    std::string names = "a0";
    // Each name stands for the square of the next, so the short text would expand to 2^40 uses of
    // a40. It has to be refused before it is expanded.
    for (int i = 0; i < 40; ++i) names += "; a" + std::to_string(i) + " = a" + std::to_string(i + 1) + "*a" + std::to_string(i + 1);
    names += "; a40 = 1";
    for (const std::string& text : {brackets, signs, chain, calls, names}) {
        const Outcome o = parse_outcome(text);
        EXPECT_FALSE(o.ok) << text.substr(0, 40);
        EXPECT_EQ(o.kind, Kind::Critical) << text.substr(0, 40);
        EXPECT_EQ(o.message, "Parse error: expression too deeply nested") << text.substr(0, 40);
    }
    // Within the limit all of it works.
    const int m = FormulaReader::kMaxDepth / 2;
    EXPECT_TRUE(parse_outcome(std::string(size_t(m), '(') + "1" + std::string(size_t(m), ')')).ok);
    // The result is 1.0 only for an even number of signs, so half of kMaxDepth must stay even if
    // the limit is changed.
    EXPECT_EQ(parse_outcome(std::string(size_t(m), '-') + "1").value, 1.0);
}

TEST(FormulaReader, Tokens) {
    FormulaReader reader;
    // A call lexeme includes its opening bracket, which is what tells sin( from a variable named
    // sin. Blanks are dropped from the list, although readLexeme does return them.
    const auto tokens = reader.splitLexemes("2*sin( x1.5 ,1e-3)+ $ANS@.5e");
    const std::vector<std::pair<std::string, Lexeme::Kind>> expected = {
        {"2", Lexeme::NumberLexeme}, {"*", Lexeme::SignLexeme},     {"sin(", Lexeme::CallLexeme},
        {"x1.5", Lexeme::NameLexeme}, {",", Lexeme::CommaLexeme},   {"1e-3", Lexeme::NumberLexeme},
        {")", Lexeme::CloseLexeme},  {"+", Lexeme::SignLexeme},     {"$ANS", Lexeme::NameLexeme},
        {"@", Lexeme::SignLexeme},   {".5e", Lexeme::NumberLexeme},
    };
    ASSERT_EQ(tokens.size(), expected.size());
    for (size_t i = 0; i < tokens.size(); ++i) {
        EXPECT_EQ(tokens[i].text, expected[i].first) << i;
        EXPECT_EQ(tokens[i].type, expected[i].second) << i;
    }
    EXPECT_EQ(reader.readLexeme(" \t x", 0).type, Lexeme::BlankLexeme);
    EXPECT_EQ(reader.readLexeme(" \t x", 0).text, " \t ");
    EXPECT_EQ(reader.readLexeme("1.2.3", 0).text, "1.2");
    EXPECT_EQ(reader.readLexeme("1e5.5x", 0).text, "1e5.5");
    // A name runs on over semicolons, equals signs and bytes above 127. Definitions therefore have
    // to be cut apart at ';' before the text is split into lexemes.
    EXPECT_EQ(reader.readLexeme("a\xc3\xa4;=_(", 0).text, "a\xc3\xa4;=_(");
    EXPECT_TRUE(reader.splitLexemes("").empty());
    // The count has to be raised whenever a function name is added to the table.
    EXPECT_EQ(reader.callNumbers.size(), 52u);
    EXPECT_EQ(reader.callNumbers.count("acot"), 0u);
}

TEST(FormulaReader, TextHelpers) {
    struct Case {
        const char* text;
        const char* closed;
    } closing[] = {{"sin(2*(3", "sin(2*(3))"}, {")(", ")("}, {"2)", "2)"}, {"", ""}, {"((", "(())"}};
    // Only the surplus of opening brackets is filled up, whatever their order: ")(" balances by
    // count and stays as it is, and surplus closing ones are not removed.
    for (const Case& c : closing) {
        std::string t = c.text;
        FormulaReader::closeBrackets(t);
        EXPECT_EQ(t, c.closed);
    }
    FormulaReader reader;
    EXPECT_EQ(FormulaReader::joinLexemes(reader.splitLexemes("2 + sin( 3)")), "2+sin(3)");
    std::string t = "2sin(1) + 3 cos(2)";
    // Rewrites t in place and drops blanks. The reader refuses 2sin(1) as it stands, so this has
    // to run before readFormula.
    reader.insertTimesSigns(t);
    EXPECT_EQ(t, "2*sin(1)+3*cos(2)");
    EXPECT_EQ(reader.readFormula(t).compute(), 2 * std::sin(1.0) + 3 * std::cos(2.0));
    EXPECT_EQ(FormulaReader::stripBlanks(" \r\n a b \v\f"), "a b");
    EXPECT_EQ(FormulaReader::stripBlanks("   "), "");
    // In UTF-8 the byte 0xa0 can be part of a longer character, which stripping would cut in two.
    EXPECT_EQ(FormulaReader::stripBlanks("\xa0x\xa0"), "\xa0x\xa0");  // bytes above 127 are no blanks
    for (char c : std::string("0123456789.")) EXPECT_TRUE(FormulaReader::isNumeralChar(c));
    // The letter e and the signs belong to a number only after other characters, so this test of a
    // single character must refuse them.
    for (char c : std::string("eE+-,a ")) EXPECT_FALSE(FormulaReader::isNumeralChar(c));
    EXPECT_THROW(reader.makeSignOperation("%"), Exception);
    try {
        reader.makeSignOperation("=");
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Parse error: unknown operator");
    }
}

TEST(FormulaReader, NumbersIgnoreTheProcessLocale) {
    if (!testsupport::use_decimal_comma_locale(LC_ALL)) GTEST_SKIP() << "no locale with a decimal comma is installed";
    const Outcome o = parse_outcome("1.5*2");
    std::ostringstream printed;
    printed << FormulaReader().readFormula("0.25+x");
    // Goes back to the C locale before any check, so that later tests in the process do not run
    // with a decimal comma. Locale-dependent parsing could stop 1.5 at the point, and printing
    // could give 0,25.
    setlocale(LC_ALL, "C");
    EXPECT_EQ(o.value, 3.0);
    EXPECT_EQ(printed.str(), "(0.25)+(x)");
}
