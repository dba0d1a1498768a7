#pragma once
// Section "SignalSource": the words in the names of the board, live and
// wireless sources.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class SignalSourceSection : public TextSection {
public:
    SignalSourceSection();

    std::string Board;
    std::string Live;
    std::string Wireless;
};

extern SignalSourceSection SignalSource;

} // namespace k2200::texts
