// The calculator's keys, one byte per key: whatever the user presses, the
// evaluator never throws, and its formula always reads without a token that
// stands where none of its kind can.
#include "fuzz/FuzzSupport.h"
#include "modules/calculators/ExpressionEvaluator.h"
#include "modules/calculators/expression/FormulaReader.h"
#include "modules/calculators/expression/LeptonException.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 2048) return 0;
    static const char* const kFunctions[] = {"sin", "cos", "tan", "cot", "asin", "acos", "atan",
                                             "acot", "sqrt", "cbrt", "exp", "ln", "log10"};
    ExpressionEvaluator e;
    for (size_t i = 0; i < size; ++i) {
        const uint8_t key = data[i] % 48;
        if (key < 10) {
            e.EnterDigit(key);
            continue;
        }
        switch (key) {
        case 10: e.EnterPoint(); break;
        case 11: e.EnterPlus(); break;
        case 12: e.EnterMinus(); break;
        case 13: e.EnterSign(); break;
        case 14: e.EnterTimes(); break;
        case 15: e.EnterDivide(); break;
        case 16: e.EnterPower(); break;
        case 17: e.EnterRoot(); break;
        case 18: e.EnterSquare(); break;
        case 19: e.EnterCube(); break;
        case 20: e.EnterReciprocal(); break;
        case 21: e.EnterOpenParen(); break;
        case 22: e.EnterCloseParen(); break;
        case 23: e.EnterTenPower(); break;
        case 24: e.EnterPi(); break;
        case 25: e.EnterEuler(); break;
        case 26: e.EnterAnswer(); break;
        case 27: e.MemoryRecall(); break;
        case 28: e.EnterExponent(); break;
        case 29: e.Evaluate(); break;
        case 30: e.Clear(); break;
        case 31: e.Backspace(); break;
        case 32: e.MemoryStore(); break;
        case 33: e.MemoryClear(); break;
        case 34: e.CycleAngleMode(); break;
        default: e.EnterFunction(kFunctions[key - 35]); break;
        }
        (void)e.GetExpressionLine();
        (void)e.GetMainLine();
        (void)e.GetMemoryLine();
        if (e.expression.empty()) continue;
        try {
            Lepton::FormulaReader().readFormula(e.ToParserText(e.expression));
        } catch (const Lepton::ExceptionCritical&) {
            // Evaluation may close brackets and so show what is wrong; keying
            // alone never leaves a misplaced token.
            if (!e.HasResult()) fuzz::fail("the keyed formula holds a misplaced token");
        } catch (const Lepton::Exception&) {
        }
    }
    return 0;
}
