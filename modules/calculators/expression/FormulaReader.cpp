/*
 * Turns formula text into an expression tree in two steps: splitLexemes cuts the text into tokens
 * without blanks, then readLevel climbs operator precedence over them and builds nodes.
 * readFormula first takes off the parts behind semicolons and parses them from right to left, so a
 * definition can be copied in wherever its name stands further left. One position index runs by
 * reference through the recursion, and whoever starts a parse must check afterwards that it
 * reached the end. Each subtree's depth and node count return in a Shape, so an oversized tree is
 * refused while being built.
 */
#include "modules/calculators/expression/FormulaReader.h"

#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <cstring>

#include "modules/calculators/expression/LeptonException.h"
#include "modules/calculators/expression/UserFunction.h"

namespace Lepton {
namespace {

using Op = Operation;

// The operator characters with their precedence (all left-associative) and
// operation numbers.
constexpr char kSignChars[] = "+-*/^@>";
// Indexed like kSignChars, as is kSignOperation, so the three lists must keep the same order. By
// these numbers 2^3>2 is 2^(3>2) = 2^9 = 512, since 5 binds tighter than 3, and -2^2 is -(2^2) =
// -4.
constexpr int32_t kSignPrecedence[] = {0, 0, 1, 1, 3, 3, 5};
constexpr OperationNumber kSignOperation[] = {Op::kAdd, Op::kSubtract, Op::kMultiply, Op::kDivide,
                                              Op::kPower, Op::kRoot, Op::kPriorPower};
// A leading minus binds tighter than + - * /, looser than ^ @ >.
constexpr int32_t kNegatePrecedence = 2;

const char* const kTooDeep = "Parse error: expression too deeply nested";

bool is_formula_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool is_formula_digit(char c) { return c >= '0' && c <= '9'; }
int sign_index(char c) {
    // strchr also finds the terminating zero of its string, so a zero character would give index
    // 7, past the end of the tables. The test on c makes it -1 instead.
    const char* at = c ? std::strchr(kSignChars, c) : nullptr;
    return at ? int(at - kSignChars) : -1;
}

locale_t formula_c_locale() {
    // Created on first use and kept for the life of the process. Plain strtod follows the process
    // locale: with a decimal comma it would read 2.5 as 2.
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return loc;
}

// digits [. digits] [(e|E) [+|-] digits], read from the token's start; 0 when
// the mantissa has no digit or an exponent letter has no digit after it.
double number_value(const std::string& text) {
    size_t i = 0;
    bool mantissaDigit = false;
    while (i < text.size() && is_formula_digit(text[i])) ++i, mantissaDigit = true;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && is_formula_digit(text[i])) ++i, mantissaDigit = true;
    }
    if (!mantissaDigit) return 0.0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        const size_t digits = j;
        while (j < text.size() && is_formula_digit(text[j])) ++j;
        // A bare exponent voids the whole number, not just the exponent: "2e" and "2e+" give 0,
        // while "2e+3" gives 2000.
        if (j == digits) return 0.0;
        i = j;
    }
    const std::string number = text.substr(0, i);
    return strtod_l(number.c_str(), nullptr, formula_c_locale());
}

// Returns a fresh operation owned by the caller. A name added to callNumbers also needs a case
// here, or makeCallOperation finds the name, gets null and throws.
std::unique_ptr<Operation> operation_of_number(OperationNumber number) {
    switch (number) {
    case Op::kAdd: return std::make_unique<Op::Add>();
    case Op::kSubtract: return std::make_unique<Op::Subtract>();
    case Op::kMultiply: return std::make_unique<Op::Multiply>();
    case Op::kDivide: return std::make_unique<Op::Divide>();
    case Op::kPower: return std::make_unique<Op::Power>();
    case Op::kPriorPower: return std::make_unique<Op::PriorPower>();
    case Op::kRoot: return std::make_unique<Op::Root>();
    case Op::kNegate: return std::make_unique<Op::Negate>();
    case Op::kSqrt: return std::make_unique<Op::Sqrt>();
    case Op::kExp: return std::make_unique<Op::Exp>();
    case Op::kLog: return std::make_unique<Op::Log>();
    case Op::kSin: return std::make_unique<Op::Sin>();
    case Op::kCos: return std::make_unique<Op::Cos>();
    case Op::kSec: return std::make_unique<Op::Sec>();
    case Op::kCsc: return std::make_unique<Op::Csc>();
    case Op::kTan: return std::make_unique<Op::Tan>();
    case Op::kCot: return std::make_unique<Op::Cot>();
    case Op::kAsin: return std::make_unique<Op::Asin>();
    case Op::kAcos: return std::make_unique<Op::Acos>();
    case Op::kAtan: return std::make_unique<Op::Atan>();
    case Op::kSinh: return std::make_unique<Op::Sinh>();
    case Op::kCosh: return std::make_unique<Op::Cosh>();
    case Op::kTanh: return std::make_unique<Op::Tanh>();
    case Op::kErf: return std::make_unique<Op::Erf>();
    case Op::kErfc: return std::make_unique<Op::Erfc>();
    case Op::kStep: return std::make_unique<Op::Step>();
    case Op::kDelta: return std::make_unique<Op::Delta>();
    case Op::kSquare: return std::make_unique<Op::Square>();
    case Op::kCube: return std::make_unique<Op::Cube>();
    case Op::kReciprocal: return std::make_unique<Op::Reciprocal>();
    case Op::kMin: return std::make_unique<Op::Min>();
    case Op::kMax: return std::make_unique<Op::Max>();
    case Op::kAbs: return std::make_unique<Op::Abs>();
    case Op::kSin_r: return std::make_unique<Op::Sin_r>();
    case Op::kCos_r: return std::make_unique<Op::Cos_r>();
    case Op::kTan_r: return std::make_unique<Op::Tan_r>();
    case Op::kCot_r: return std::make_unique<Op::Cot_r>();
    case Op::kASin_r: return std::make_unique<Op::ASin_r>();
    case Op::kACos_r: return std::make_unique<Op::ACos_r>();
    case Op::kATan_r: return std::make_unique<Op::ATan_r>();
    case Op::kACot_r: return std::make_unique<Op::ACot_r>();
    case Op::kSin_o: return std::make_unique<Op::Sin_o>();
    case Op::kCos_o: return std::make_unique<Op::Cos_o>();
    case Op::kTan_o: return std::make_unique<Op::Tan_o>();
    case Op::kCot_o: return std::make_unique<Op::Cot_o>();
    case Op::kASin_o: return std::make_unique<Op::ASin_o>();
    case Op::kACos_o: return std::make_unique<Op::ACos_o>();
    case Op::kATan_o: return std::make_unique<Op::ATan_o>();
    case Op::kACot_o: return std::make_unique<Op::ACot_o>();
    case Op::kSin_g: return std::make_unique<Op::Sin_g>();
    case Op::kCos_g: return std::make_unique<Op::Cos_g>();
    case Op::kTan_g: return std::make_unique<Op::Tan_g>();
    case Op::kCot_g: return std::make_unique<Op::Cot_g>();
    case Op::kASin_g: return std::make_unique<Op::ASin_g>();
    case Op::kACos_g: return std::make_unique<Op::ACos_g>();
    case Op::kATan_g: return std::make_unique<Op::ATan_g>();
    case Op::kACot_g: return std::make_unique<Op::ACot_g>();
    case Op::kLog10: return std::make_unique<Op::Log10>();
    case Op::kLn: return std::make_unique<Op::Ln>();
    case Op::kCbrt: return std::make_unique<Op::Cbrt>();
    default: return nullptr;
    }
}

} // namespace

// Depth and node count of a subtree being read.
struct FormulaReader::Shape {
    int depth = 0;
    int nodes = 0;
};

struct FormulaReader::ParseState {
    const std::vector<Lexeme>& tokens;
    const UserFunctionMap& functions;
    const Definitions& definitions;
};

namespace {

// Adds to depth and nodes instead of setting them, so the caller zeroes both and starts at level
// 1. With c = 1, b = c+c and a = b+b the trees measure 1, 3 and 7 nodes. A stored definition has
// already passed the depth check in readLevel, which bounds this recursion.
void measure_tree(const FormulaNode& node, int level, int& depth, int& nodes) {
    depth = std::max(depth, level);
    ++nodes;
    for (const FormulaNode& c : node.argumentsOf()) measure_tree(c, level + 1, depth, nodes);
}

} // namespace

// Names are stored without their bracket and matched with case: sin( is found, Sin( is not. The
// table holds numbers, not operations, because each call in a formula needs an object of its own.
FormulaReader::FormulaReader() {
    const std::pair<const char*, OperationNumber> table[] = {
        {"sqrt", Op::kSqrt}, {"exp", Op::kExp}, {"log", Op::kLog}, {"sin", Op::kSin}, {"cos", Op::kCos},
        {"sec", Op::kSec}, {"csc", Op::kCsc}, {"tan", Op::kTan}, {"cot", Op::kCot}, {"asin", Op::kAsin},
        {"acos", Op::kAcos}, {"atan", Op::kAtan}, {"sinh", Op::kSinh}, {"cosh", Op::kCosh}, {"tanh", Op::kTanh},
        {"erf", Op::kErf}, {"erfc", Op::kErfc}, {"step", Op::kStep}, {"delta", Op::kDelta},
        {"square", Op::kSquare}, {"cube", Op::kCube}, {"recip", Op::kReciprocal}, {"min", Op::kMin},
        {"max", Op::kMax}, {"abs", Op::kAbs}, {"sin_r", Op::kSin_r}, {"cos_r", Op::kCos_r},
        {"tan_r", Op::kTan_r}, {"cot_r", Op::kCot_r}, {"asin_r", Op::kASin_r}, {"acos_r", Op::kACos_r},
        {"atan_r", Op::kATan_r}, {"acot_r", Op::kACot_r}, {"sin_o", Op::kSin_o}, {"cos_o", Op::kCos_o},
        {"tan_o", Op::kTan_o}, {"cot_o", Op::kCot_o}, {"asin_o", Op::kASin_o}, {"acos_o", Op::kACos_o},
        {"atan_o", Op::kATan_o}, {"acot_o", Op::kACot_o}, {"sin_g", Op::kSin_g}, {"cos_g", Op::kCos_g},
        {"tan_g", Op::kTan_g}, {"cot_g", Op::kCot_g}, {"asin_g", Op::kASin_g}, {"acos_g", Op::kACos_g},
        {"atan_g", Op::kATan_g}, {"acot_g", Op::kACot_g}, {"log10", Op::kLog10}, {"ln", Op::kLn},
        {"cbrt", Op::kCbrt},
    };
    for (const auto& [name, number] : table) callNumbers.emplace(name, number);
}

// Reads one token at start, which must lie inside the text. The returned text is exactly the
// characters consumed and is not empty there, which splitLexemes relies on to move forward.
Lexeme FormulaReader::readLexeme(const std::string& expression, int32_t start) const {
    const size_t begin = size_t(start);
    const char c = expression[begin];
    if (c == '(') return {"(", Lexeme::OpenLexeme};
    if (c == ')') return {")", Lexeme::CloseLexeme};
    if (c == ',') return {",", Lexeme::CommaLexeme};
    if (sign_index(c) >= 0) return {std::string(1, c), Lexeme::SignLexeme};
    if (is_formula_blank(c)) {
        size_t end = begin + 1;
        while (end < expression.size() && is_formula_blank(expression[end])) ++end;
        return {expression.substr(begin, end - begin), Lexeme::BlankLexeme};
    }
    if (c == '.' || is_formula_digit(c)) {
        // The first character already counts as the one point allowed. A second point ends the
        // token, so 1.2.3 gives 1.2 and .3, and the parser later rejects .3 as unexpected text.
        bool point = c == '.';
        bool exponent = false;
        size_t end = begin + 1;
        while (end < expression.size()) {
            const char d = expression[end];
            if (is_formula_digit(d)) {
                ++end;
            } else if (d == '.' && !point) {
                point = true;
                ++end;
            } else if ((d == 'e' || d == 'E') && !exponent) {
                exponent = true;
                ++end;
                // A sign right behind the exponent letter belongs to the number; otherwise 2e-3
                // would split into 2e, minus and 3.
                if (end < expression.size() && (expression[end] == '-' || expression[end] == '+')) ++end;
            } else {
                break;
            }
        }
        return {expression.substr(begin, end - begin), Lexeme::NumberLexeme};
    }
    // Only the first character was tested for a digit, so x1 is one name and log10( one call. The
    // bracket must touch the name: "sin (2)" gives the name sin and a separate bracket, which
    // readFormula rejects.
    for (size_t end = begin; end < expression.size(); ++end) {
        const char d = expression[end];
        if (d == '(') return {expression.substr(begin, end + 1 - begin), Lexeme::CallLexeme};
        if (sign_index(d) >= 0 || d == ',' || d == ')' || is_formula_blank(d))
            return {expression.substr(begin, end - begin), Lexeme::NameLexeme};
    }
    return {expression.substr(begin), Lexeme::NameLexeme};
}

std::vector<Lexeme> FormulaReader::splitLexemes(const std::string& expression) const {
    std::vector<Lexeme> tokens;
    size_t position = 0;
    while (position < expression.size()) {
        Lexeme token = readLexeme(expression, int32_t(position));
        position += token.text.size();
        if (token.type != Lexeme::BlankLexeme) tokens.push_back(std::move(token));
    }
    return tokens;
}

ParsedExpression FormulaReader::readFormula(const std::string& expression) const {
    return readFormula(expression, UserFunctionMap());
}

ParsedExpression FormulaReader::readFormula(const std::string& expression, const UserFunctionMap& functions) const {
    std::string rest = expression;
    std::vector<std::string> subexpressions;
    // Cutting at the last semicolon each time gathers the pieces from right to left: for 'x^2; x =
    // y+1; y = 2' first y, then x, with x^2 left in rest. Blank pieces are skipped, so a trailing
    // semicolon is accepted.
    for (size_t at = rest.rfind(';'); at != std::string::npos; at = rest.rfind(';')) {
        std::string piece = stripBlanks(rest.substr(at + 1));
        if (!piece.empty()) subexpressions.push_back(std::move(piece));
        rest.resize(at);
    }
    Definitions definitions;
    // In this order y is known when x is read, and x becomes 2+1. A name whose definition stands
    // further left than its use is not known yet and stays a variable. If a name is defined twice,
    // the leftmost definition reaches the main formula.
    for (const std::string& sub : subexpressions) {
        const size_t equals = sub.find('=');
        const std::string name = equals == std::string::npos ? std::string() : stripBlanks(sub.substr(0, equals));
        if (name.empty()) throw Exception("Parse error: subexpression does not specify a name");
        const std::vector<Lexeme> tokens = splitLexemes(sub.substr(equals + 1));
        int32_t position = 0;
        FormulaNode tree = readAtLevel(tokens, position, functions, definitions, 0);
        definitions[name] = std::move(tree);
        if (size_t(position) < tokens.size())
            throw Exception("Parse error: unexpected text at end of subexpression: " + tokens[size_t(position)].text);
    }
    const std::vector<Lexeme> tokens = splitLexemes(rest);
    int32_t position = 0;
    FormulaNode tree = readAtLevel(tokens, position, functions, definitions, 0);
    // Parsing stops without complaint at the first token it cannot use, so leftovers such as the x
    // in 2x or the bracket in 2) show only through this test.
    if (size_t(position) < tokens.size())
        throw ExceptionCritical("Parse error: unexpected text at end of expression: " +
                                tokens[size_t(position)].text);
    return ParsedExpression(tree);
}

// position enters as the first token to read and leaves as the first one not consumed; the caller
// has to look at what remains.
FormulaNode FormulaReader::readAtLevel(const std::vector<Lexeme>& tokens, int32_t& position,
                                       const UserFunctionMap& functions, const Definitions& definitions,
                                       int32_t minPrecedence) const {
    ParseState state{tokens, functions, definitions};
    Shape shape;
    return readLevel(state, position, minPrecedence, shape, 0);
}

// Reads one operand, then absorbs operators while their precedence is at least minPrecedence.
// shape must come in as {0, 0} and leaves with the size of the returned tree. nesting counts the
// recursion itself, which brackets deepen without adding nodes.
FormulaNode FormulaReader::readLevel(ParseState& state, int32_t& position, int32_t minPrecedence, Shape& shape,
                                     int nesting) const {
    const std::vector<Lexeme>& tokens = state.tokens;
    auto check = [](const Shape& s, int level) {
        // The limits are inclusive. Each further term of a chain adds one level, so 1+1+... passes
        // with 200 terms, at depth 200, and is refused with 201.
        if (level > kMaxDepth || s.depth > kMaxDepth || s.nodes > kMaxNodes) throw ExceptionCritical(kTooDeep);
    };
    // Has to come before any recursion: a long run of brackets or minus signs is stopped on the
    // way down, while tree depth is known only on the way back.
    check(shape, nesting);
    if (size_t(position) >= tokens.size()) throw ExceptionUncomplete("Parse error: unexpected end of expression");
    const Lexeme& token = tokens[size_t(position)];
    FormulaNode result;
    switch (token.type) {
    case Lexeme::NumberLexeme:
        result = make_node<Op::Constant>(number_value(token.text));
        shape = {1, 1};
        ++position;
        break;
    case Lexeme::SignLexeme:
        if (token.text != "-") throw ExceptionCritical("Parse error: unexpected token: " + token.text);
        {
            ++position;
            Shape operand;
            // The operand takes in ^, @ and > but stops before * and /, so -2*3 is (-2)*3 and
            // 2^-3^2 is 2^(-(3^2)).
            FormulaNode child = readLevel(state, position, kNegatePrecedence, operand, nesting + 1);
            result = FormulaNode(std::make_unique<Op::Negate>(), child);
            shape = {operand.depth + 1, operand.nodes + 1};
        }
        break;
    case Lexeme::NameLexeme: {
        const auto it = state.definitions.find(token.text);
        if (it != state.definitions.end()) {
            // Measured before it is copied: names substituted into each other
            // grow a tree exponentially.
            shape = {};
            measure_tree(it->second, 1, shape.depth, shape.nodes);
            check(shape, nesting);
            result = it->second;
        } else {
            // A name without a definition is no error while parsing; evaluation fails later if the
            // variable has no value.
            result = make_node<Op::Variable>(token.text);
            shape = {1, 1};
        }
        ++position;
        break;
    }
    case Lexeme::CallLexeme: {
        ++position;
        std::vector<FormulaNode> arguments;
        Shape all;
        // At least one argument is needed: in f() the closing bracket arrives where an operand
        // must start and is refused. Each argument begins again at precedence 0, as a comma or
        // bracket bounds it.
        while (true) {
            Shape argument;
            arguments.push_back(readLevel(state, position, 0, argument, nesting + 1));
            all = {std::max(all.depth, argument.depth), all.nodes + argument.nodes};
            check({all.depth + 1, all.nodes + 1}, nesting);
            if (size_t(position) < tokens.size() && tokens[size_t(position)].type == Lexeme::CommaLexeme) {
                ++position;
                continue;
            }
            break;
        }
        if (size_t(position) >= tokens.size() || tokens[size_t(position)].type != Lexeme::CloseLexeme)
            throw ExceptionUncomplete("Parse error: unbalanced parentheses");
        ++position;
        // token still refers to the call itself, although position has moved past the arguments.
        // The name is looked up only now, so "foo(1" reports the missing bracket before the
        // unknown function.
        result = FormulaNode(makeCallOperation(token.text, state.functions), std::move(arguments));
        shape = {all.depth + 1, all.nodes + 1};
        break;
    }
    case Lexeme::OpenLexeme:
        ++position;
        result = readLevel(state, position, 0, shape, nesting + 1);
        if (size_t(position) >= tokens.size() || tokens[size_t(position)].type != Lexeme::CloseLexeme)
            throw ExceptionUncomplete("Parse error: unbalanced parentheses");
        ++position;
        break;
    default:
        throw ExceptionCritical("Parse error: unexpected token: " + token.text);
    }
    check(shape, nesting);

    while (size_t(position) < tokens.size() && tokens[size_t(position)].type == Lexeme::SignLexeme) {
        const int i = sign_index(tokens[size_t(position)].text[0]);
        if (i < 0) throw Exception("Parse error: unknown operator");
        const int32_t precedence = kSignPrecedence[i];
        if (precedence < minPrecedence) break;
        const std::string sign = tokens[size_t(position)].text;
        ++position;
        Shape right;
        // Asking for one more than the operator's own precedence groups equal operators to the
        // left: in 5-3-1 the right side stops at the second minus, giving (5-3)-1 = 1. With the
        // same precedence it would be 5-(3-1) = 3.
        FormulaNode operand = readLevel(state, position, precedence + 1, right, nesting + 1);
        result = FormulaNode(makeSignOperation(sign), result, operand);
        shape = {std::max(shape.depth, right.depth) + 1, shape.nodes + right.nodes + 1};
        check(shape, nesting);
    }
    return result;
}

std::unique_ptr<Operation> FormulaReader::makeCallOperation(const std::string& text,
                                                            const UserFunctionMap& functions) const {
    const std::string name = text.empty() ? std::string() : text.substr(0, text.size() - 1);
    // Supplied functions are searched first, so one named sin replaces the built-in. The operation
    // holds its own copy, and the object in the map stays with the caller.
    const auto custom = functions.find(name);
    if (custom != functions.end()) return std::make_unique<Op::Custom>(name, custom->second->copy());
    const auto it = callNumbers.find(name);
    if (it == callNumbers.end()) throw Exception("Parse error: unknown function: " + name);
    std::unique_ptr<Operation> op = operation_of_number(it->second);
    if (!op) throw Exception("Parse error: unknown function");
    return op;
}

std::unique_ptr<Operation> FormulaReader::makeSignOperation(const std::string& text) const {
    const int i = text.size() == 1 ? sign_index(text[0]) : -1;
    if (i < 0) throw Exception("Parse error: unknown operator");
    return operation_of_number(kSignOperation[i]);
}

std::string FormulaReader::stripBlanks(const std::string& text) {
    // Text of blanks alone ends with begin equal to end and gives an empty string, which
    // readFormula treats as a piece to skip or a missing name.
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && is_formula_blank(text[begin])) ++begin;
    while (end > begin && is_formula_blank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

void FormulaReader::closeBrackets(std::string& text) {
    // Counts opening minus closing brackets: sin(2*(3 has 2 left over and gains two. A count of
    // zero or below leaves the text unchanged.
    long open = 0;
    for (char c : text) open += c == '(' ? 1 : c == ')' ? -1 : 0;
    if (open > 0) text.append(size_t(open), ')');
}

// Accepts the characters that can start a number in readLexeme; exponent letters and signs are not
// among them.
bool FormulaReader::isNumeralChar(char c) { return c == '.' || is_formula_digit(c); }

std::string FormulaReader::joinLexemes(const std::vector<Lexeme>& tokens) {
    std::string text;
    for (const Lexeme& t : tokens) text += t.text;
    return text;
}

// no program calls this: the reader's implicit multiplication, which no formula entry asks for
void FormulaReader::insertTimesSigns(std::string& text) const {
    std::vector<Lexeme> tokens = splitLexemes(text);
    for (size_t i = tokens.size(); i-- > 1;)
        if (tokens[i].type == Lexeme::CallLexeme && tokens[i - 1].type == Lexeme::NumberLexeme)
            tokens.insert(tokens.begin() + long(i), Lexeme{"*", Lexeme::SignLexeme});
    text = joinLexemes(tokens);
}

} // namespace Lepton
