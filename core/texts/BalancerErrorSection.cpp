/*
 * Fills the section "BalancerError" with its English messages and creates the one global object
 * that holds them. The base class receives the section name first; the constructor body then ties
 * each string member to a key of the same spelling and to a text.
 */
#include "core/texts/BalancerErrorSection.h"

namespace k2200::texts {

BalancerErrorSection::BalancerErrorSection() : TextSection("BalancerError") {
    AddText(UnstableOrUndefPhase, "UnstableOrUndefPhase", "The phase is unstable or undefined.");
    AddText(NoMoreRuns, "NoMoreRuns", "Measurement required for next screen.");
    AddText(TrialLowEffect, "TrialLowEffect", "The effect of trial weight is low.");
    AddText(CannotContinue, "CannotContinue", "You cannot continue with such measurement values.");
    AddText(AmplChangeVector, "AmplChangeVector", "ampl vector change");
    // Speed reports an unacceptable change, while SpeedError below carries only the short text
    // "Speed error", so the two keys are not interchangeable.
    AddText(Speed, "Speed", "Unacceptable speed change");
    AddText(UndefVals, "UndefVals", "Undefined values");
    AddText(TrialNotDefined, "TrialNotDefined", "Trial weight is not defined");
    AddText(AmplitudeError, "AmplitudeError", "Amplitude error");
    AddText(DynamicFactorError, "DynamicFactorError", "Dynamic factor error");
    AddText(AmplUnitCouldNotBeChangedBecauseSpeed, "AmplUnitCouldNotBeChangedBecauseSpeed",
            "Amplitude unit could not be changed because speed is not defined.");
    AddText(SpeedError, "SpeedError", "Speed error");
}

BalancerErrorSection BalancerError;

} // namespace k2200::texts
