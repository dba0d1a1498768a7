/*
 * Builds a formula key by key and computes it on request. Every key goes through AppendToken,
 * which tries the longer text on the parser before taking it over. The expression is kept in the
 * parser's syntax without angle suffixes; ToParserText adds those for parsing and ToDisplayText
 * makes the readable form. After Evaluate, the next token either starts afresh or continues from
 * the answer.
 */
#include "modules/calculators/ExpressionEvaluator.h"

#include <locale>
#include <sstream>

#include "core/text/StringUtils.h"
#include "core/texts/MessagesSection.h"
#include "modules/calculators/expression/FormulaReader.h"
#include "modules/calculators/expression/LeptonException.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kEuler = 2.718281828459045;

} // namespace

void ExpressionEvaluator::EnterDigit(int digit) {
    if (digit < 0 || digit > 9) return;
    AppendToken(std::string(1, char('0' + digit)), true, false);
}
void ExpressionEvaluator::EnterPoint() { AppendToken(".", true, false); }
void ExpressionEvaluator::EnterPlus() { AppendToken("+", false, false); }
void ExpressionEvaluator::EnterMinus() { AppendToken("-", false, false); }
// Gives the same character as EnterMinus but counts as the start of an operand: after a result it
// begins a new expression, where EnterMinus subtracts from the answer.
void ExpressionEvaluator::EnterSign() { AppendToken("-", true, false); }
void ExpressionEvaluator::EnterTimes() { AppendToken("*", false, false); }
void ExpressionEvaluator::EnterDivide() { AppendToken("/", false, false); }
void ExpressionEvaluator::EnterPower() { AppendToken("^", false, false); }
void ExpressionEvaluator::EnterRoot() { AppendToken("@", false, false); }
// Square, cube and reciprocal are suffixes with a fixed exponent. They do not start an operand, so
// they are ignored on an empty expression and apply to the answer after a result: 3 becomes 3>(2).
void ExpressionEvaluator::EnterSquare() { AppendToken(">(2)", false, false); }
void ExpressionEvaluator::EnterCube() { AppendToken(">(3)", false, false); }
void ExpressionEvaluator::EnterReciprocal() { AppendToken(">(-1)", false, false); }
void ExpressionEvaluator::EnterOpenParen() { AppendToken("(", true, true); }
void ExpressionEvaluator::EnterCloseParen() { AppendToken(")", true, false); }
void ExpressionEvaluator::EnterTenPower() { AppendToken("10^", true, true); }
void ExpressionEvaluator::EnterPi() { AppendToken("$PI", true, true); }
void ExpressionEvaluator::EnterEuler() { AppendToken("$EUL", true, true); }
void ExpressionEvaluator::EnterAnswer() { AppendToken("$ANS", true, true); }
void ExpressionEvaluator::MemoryRecall() {
    if (memorySet) AppendToken("$MEM", true, true);
}
void ExpressionEvaluator::EnterFunction(const std::string& name) { AppendToken(name + "(", true, true); }

void ExpressionEvaluator::EnterExponent() {
    // An exponent needs a mantissa. After a numeral the E simply continues it; elsewhere a 1 is
    // supplied, so (2) becomes (2)*1E.
    if (!expression.empty() && Lepton::FormulaReader::isNumeralChar(expression.back()))
        AppendToken("E", true, false);
    else
        AppendToken("1E", true, true);
}

void ExpressionEvaluator::AppendToken(const std::string& token, bool startsOperand, bool implicitMultiplication) {
    if (HasResult()) ContinueAfterResult(startsOperand);
    // An expression can open only with an operand or a minus, so a leading + or * is dropped.
    if (expression.empty() && !startsOperand && token != "-") return;
    const Lepton::FormulaReader reader;
    if (implicitMultiplication) {
        // Two operands side by side mean a product: 2 followed by $PI is stored as 2*$PI. After an
        // operator or an opening bracket no * is added.
        const auto tokens = reader.splitLexemes(expression);
        if (!tokens.empty()) {
            const auto last = tokens.back().type;
            if (last == Lepton::Lexeme::NumberLexeme || last == Lepton::Lexeme::NameLexeme ||
                last == Lepton::Lexeme::CloseLexeme)
                expression += "*";
        }
    }
    const std::string candidate = expression + token;
    try {
        // Only the exceptions matter here; the parsed formula is thrown away. A text such as 2+ is
        // incomplete but must be accepted, or no formula could be typed.
        reader.readFormula(ToParserText(candidate));
    } catch (const Lepton::ExceptionCritical&) {
        return;  // no token of this kind can stand there
    } catch (const Lepton::Exception&) {
        // unfinished, or an error that more keys may still mend
    }
    expression = candidate;
}

void ExpressionEvaluator::ContinueAfterResult(bool startsOperand) {
    // An operator continues from the answer as formatted text, thus with ten significant digits;
    // $ANS in a formula uses the full stored value.
    expression = startsOperand ? std::string() : FormatValue(answer);
    resultText.clear();
}

void ExpressionEvaluator::Evaluate() {
    if (expression.empty()) return;
    // Open brackets are closed in the stored expression itself, so the display shows what was
    // computed: 2*(3+4 becomes 2*(3+4) and gives 14.
    Lepton::FormulaReader::closeBrackets(expression);
    // The map takes the answer before this evaluation, so $ANS means the previous result.
    const Lepton::VariableMap variables = {{"$PI", kPi}, {"$EUL", kEuler}, {"$ANS", answer}, {"$MEM", memory}};
    try {
        const Lepton::FormulaReader reader;
        const double value = reader.readFormula(ToParserText(expression)).compute(variables);
        // Reached only when parsing and computing succeed; after an error the earlier answer is
        // kept.
        answer = value;
        resultText = FormatValue(value);
    } catch (const Lepton::Exception&) {
        resultText = k2200::texts::Messages.Error;
    }
}

void ExpressionEvaluator::Clear() {
    expression.clear();
    resultText.clear();
}

void ExpressionEvaluator::Backspace() {
    if (HasResult()) return;
    std::vector<Lepton::Lexeme> tokens = Lepton::FormulaReader().splitLexemes(expression);
    if (tokens.empty()) {
        expression.clear();
        return;
    }
    // A number loses one character, 12 becoming 1, while other tokens, and numbers of one
    // character, go as a whole.
    if (tokens.back().type == Lepton::Lexeme::NumberLexeme && tokens.back().text.size() > 1)
        tokens.back().text.pop_back();
    else
        tokens.pop_back();
    expression = Lepton::FormulaReader::joinLexemes(tokens);
}

void ExpressionEvaluator::MemoryStore() {
    if (!HasResult()) return;
    memory = answer;
    memorySet = true;
}

// The flag is separate from the value, so a stored 0 still counts as set and can be recalled.
void ExpressionEvaluator::MemoryClear() {
    memorySet = false;
    memory = 0.0;
}

void ExpressionEvaluator::CycleAngleMode() { angleMode = angleMode == 0 ? 1 : angleMode == 1 ? 2 : 0; }

std::string ExpressionEvaluator::GetAngleModeText() const {
    switch (angleMode) {
    case 0: return "DEG";
    case 1: return "RAD";
    case 2: return "GRAD";
    default: return std::string();
    }
}

std::string ExpressionEvaluator::GetExpressionLine() const {
    return HasResult() ? ToDisplayText(expression) + "=" : std::string();
}

std::string ExpressionEvaluator::GetMainLine() const {
    return HasResult() ? resultText : ToDisplayText(expression);
}

std::string ExpressionEvaluator::GetMemoryLine() const {
    return memorySet ? "M = " + FormatValue(memory) : std::string();
}

std::string ExpressionEvaluator::ToParserText(const std::string& formula) const {
    // Suffixes are added at parse time only, so switching the angle mode before Evaluate affects
    // the whole formula. In degrees sin(30) is parsed as sin_o(30).
    const char* suffix = angleMode == 1 ? "_r" : angleMode == 2 ? "_g" : "_o";
    std::string text = formula;
    for (const char* name : {"sin", "cos", "tan", "cot"}) k2200::replace_all(text, name, std::string(name) + suffix);
    return text;
}

std::string ExpressionEvaluator::ToDisplayText(const std::string& formula) {
    static const std::pair<const char*, const char*> kDisplay[] = {
        {"$EUL", "e"},
        {"$PI", "\u03C0"},
        {"$ANS", "ANS"},
        {"$MEM", "M"},
        {"sqrt", "\u221A"},
        {"cbrt", "\u00B3\u221A"},
        {"@", "\u02E3\u221A"},
        {">(-1)", "\u207B\u00B9"},
        {">(2)", "\u00B2"},
        {">(3)", "\u00B3"},
        {"asin", "sin\u207B\u00B9"},
        {"acos", "cos\u207B\u00B9"},
        {"atan", "tan\u207B\u00B9"},
        {"acot", "cot\u207B\u00B9"},
        {"log10", "log"},
    };
    std::string text = formula;
    // Pairs are applied in turn to the whole text, so a new pair must not match what an earlier
    // one produced. For example, 2*$PI>(2) shows as 2*π².
    for (const auto& [from, to] : kDisplay) k2200::replace_all(text, from, to);
    return text;
}

std::string ExpressionEvaluator::FormatValue(double value) {
    std::ostringstream out;
    // The classic locale guarantees a decimal point and no digit grouping, which matters because
    // this text can return to the expression through ContinueAfterResult.
    out.imbue(std::locale::classic());
    out.precision(10);
    out << value;
    return out.str();
}
