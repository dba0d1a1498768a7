#pragma once
// Section "SignalSource": choosing the signal source and the words in the
// names of the board, live and wireless sources.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class SignalSourceSection : public TextSection {
public:
    SignalSourceSection();

    std::string SignalSource;
    std::string SelectSignalSource;
    std::string Live;
    std::string Demo;
    std::string Record;
    std::string Board;
    std::string Wireless;
};

extern SignalSourceSection SignalSource;

} // namespace k2200::texts
