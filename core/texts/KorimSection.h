/*
 * Declares a text section whose constructor registers its strings, and the one global object that
 * holds them and that LanguageFile puts in its list.
 */
#pragma once
// Section "Korim": the fault-source screen and graph.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class KorimSection : public TextSection {
public:
    KorimSection();

    std::string Settings;
    std::string PercentDistribution;
    std::string ConditionOk;
    std::string ConditionWarning;
    std::string ConditionDanger;
    std::string Unbalance;
    std::string Misalignment;
    std::string Looseness;
    std::string Other;
    std::string BearingFailure;
};

extern KorimSection Korim;

} // namespace k2200::texts
