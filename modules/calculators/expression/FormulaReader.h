#pragma once
// The parser of formula text: tokens, precedence climbing over the operators
// "+-*/^@>", function calls by name, optional named subexpressions
// ('x^2; x = y+1; y = 2') and caller-supplied functions. Numbers never follow
// the process locale. Every failure throws a Lepton exception.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "modules/calculators/expression/ParsedExpression.h"

namespace Lepton {

class UserFunction;

struct Lexeme {
    enum Kind : int32_t {
        NumberLexeme = 0,
        SignLexeme = 1,
        NameLexeme = 2,
        CallLexeme = 3,  // a name with its "("
        OpenLexeme = 4,
        CloseLexeme = 5,
        CommaLexeme = 6,
        BlankLexeme = 7,  // never kept in a token list
    };
    std::string text;
    Kind type = NumberLexeme;
};

using UserFunctionMap = std::map<std::string, const UserFunction*>;
using Definitions = std::map<std::string, FormulaNode>;

class FormulaReader {
public:
    // Deeper nesting (brackets, signs, operators, substituted names) is refused
    // with ExceptionCritical, so that parsing, copying, evaluating and
    // destroying a tree never exhaust the stack; a tree with more nodes than
    // kMaxNodes (names substituted into each other double it at each level)
    // is refused the same way.
    static constexpr int kMaxDepth = 200;
    static constexpr int kMaxNodes = 20000;

    FormulaReader();

    ParsedExpression readFormula(const std::string& expression) const;
    ParsedExpression readFormula(const std::string& expression, const UserFunctionMap& functions) const;
    std::vector<Lexeme> splitLexemes(const std::string& expression) const;
    Lexeme readLexeme(const std::string& expression, int32_t start) const;
    FormulaNode readAtLevel(const std::vector<Lexeme>& tokens, int32_t& position, const UserFunctionMap& functions,
                            const Definitions& definitions, int32_t minPrecedence) const;
    std::unique_ptr<Operation> makeCallOperation(const std::string& text, const UserFunctionMap& functions) const;
    std::unique_ptr<Operation> makeSignOperation(const std::string& text) const;

    static std::string stripBlanks(const std::string& text);
    // Text helpers for a formula keyed piece by piece.
    static void closeBrackets(std::string& text);
    static bool isNumeralChar(char c);
    static std::string joinLexemes(const std::vector<Lexeme>& tokens);
    void insertTimesSigns(std::string& text) const;

    std::map<std::string, OperationNumber> callNumbers;

private:
    struct Shape;
    struct ParseState;
    FormulaNode readLevel(ParseState& state, int32_t& position, int32_t minPrecedence, Shape& shape,
                          int nesting) const;
};

} // namespace Lepton
