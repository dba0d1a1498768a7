/*
 * Declares a public string for each balancing message and the global object through which other
 * code reads them, for example BalancerError.Speed.
 */
#pragma once
// Section "BalancerError": the error and warning messages of balancing.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class BalancerErrorSection : public TextSection {
public:
    BalancerErrorSection();

    std::string UnstableOrUndefPhase;
    std::string NoMoreRuns;
    std::string TrialLowEffect;
    std::string CannotContinue;
    std::string AmplChangeVector;
    std::string Speed;
    std::string UndefVals;
    std::string TrialNotDefined;
    std::string AmplitudeError;
    std::string DynamicFactorError;
    std::string AmplUnitCouldNotBeChangedBecauseSpeed;
    std::string SpeedError;
};

// The object is defined once in the .cpp file, so every includer shares the same strings.
extern BalancerErrorSection BalancerError;

} // namespace k2200::texts
