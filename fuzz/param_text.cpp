// The parameter text parsers: the stored text of a settings file and the typed
// text of the dialogs, for representative parameters of each kind (integers,
// reals, the three enumeration forms, frequencies in a display unit, both
// switch forms, groups as letters, durations). A refused text raises the
// parameter's own error; a stored text that was taken must store the same
// text again when read into a fresh parameter. The stored text of a real
// number is its display text (a few significant digits): a value that rounds
// to one the parameter refuses, or beyond the range of its type, is lost on
// reading, so for reals only a text that reads back must store unchanged.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/exceptions/Exception.h"
#include "core/params/catalogue/ParamDstCounts.h"
#include "core/params/catalogue/ParamDstEnums.h"
#include "core/params/catalogue/ParamDstFrequencies.h"
#include "core/params/catalogue/ParamDstReals.h"
#include "core/params/catalogue/ParamDstSwitches.h"
#include "fuzz/FuzzSupport.h"

using namespace k2200;

namespace {

// The fields of a settings record that the parameters are bound to.
struct Fields {
    int32_t i = 7;
    uint32_t u = 7;
    float f = 7.0f;
    double d = 7.0;
    bool b = false;
    DetectTypes detect = DetectTypes::Rms;
    OctRanges range = OctRanges::F16To16000;
    DensityInterval density = DensityInterval::Octave;
};

const std::string kRpm = "rpm";
const UnitScaling kPerMinute{60.0f, 0, &kRpm, 0};
const std::string kHz = "Hz";
const UnitScaling kHertz{1.0f, 0, &kHz, 0};
const NumberFormat kFormat{};
const NumberFormat kEngineering{5, true, true, true};

struct Kind {
    std::function<std::unique_ptr<Param>(Fields&)> make;
    bool real;  // stored as display text
};

const Kind kKinds[] = {
    {[](Fields& f) { return std::make_unique<ParamDstTime>(&f.i); }, false},
    {[](Fields& f) { return std::make_unique<ParamDstHits>(&f.u); }, false},
    {[](Fields& f) { return std::make_unique<ParamDstMultiplier>(&f.f, kFormat); }, true},
    {[](Fields& f) { return std::make_unique<ParamDstMultiplier64>(&f.d, kEngineering); }, true},
    {[](Fields& f) { return std::make_unique<ParamDstDetectType>(&f.detect); }, false},
    {[](Fields& f) { return std::make_unique<ParamDstOctRange>(&f.range, kPerMinute); }, false},
    {[](Fields& f) { return std::make_unique<ParamDstDensityInterval>(&f.density); }, false},
    {[](Fields& f) { return std::make_unique<ParamDstFrequency>(&f.d, kFormat, kPerMinute); }, true},
    {[](Fields& f) {
         return std::make_unique<ParamDstLowpass>(&f.f, kFormat, kHertz, uint8_t(0), FloatParamPtr{}, 1);
     },
     true},
    {[](Fields& f) { return std::make_unique<ParamDstFullSpectrum>(&f.b, uint8_t(1)); }, false},
    {[](Fields& f) { return std::make_unique<ParamDstTrigControl>(&f.b, uint8_t(1)); }, false},
    {[](Fields& f) { return std::make_unique<ParamDstGroup>(&f.u, 30u); }, false},
    {[](Fields& f) { return std::make_unique<ParamDstDurationSeconds>(&f.u); }, false},
};

// Runs a change that the parameter may refuse with its own error.
template <typename Change>
bool taken(Change change) {
    try {
        change();
        return true;
    } catch (const Exceptions::Exception&) {
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    const std::string text(fuzz::as_text(data, size));
    for (const Kind& kind : kKinds) {
        Fields typed;
        std::unique_ptr<Param> dialog = kind.make(typed);
        if (taken([&] { dialog->SetText(text); })) dialog->GetValueText();

        Fields fields;
        std::unique_ptr<Param> param = kind.make(fields);
        if (!taken([&] { param->SetStoredText(text); })) continue;
        const std::string stored = param->GetStoredText();
        Fields freshFields;
        std::unique_ptr<Param> fresh = kind.make(freshFields);
        if (!taken([&] { fresh->SetStoredText(stored); })) {
            if (kind.real) continue;
            fuzz::fail("a stored parameter text is refused on reading");
        }
        if (fresh->GetStoredText() != stored) fuzz::fail("a stored parameter text reads back different");
    }
    return 0;
}
