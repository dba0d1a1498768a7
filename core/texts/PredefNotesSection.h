#pragma once
// Section "PredefNotes": the factory notes that the notes dialog offers.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class PredefNotesSection : public TextSection {
public:
    PredefNotesSection();

    std::string N0;
    std::string N1;
    std::string N2;
    std::string N3;
    std::string N4;
    std::string N5;
    std::string N6;
    std::string N7;
    std::string N8;
    std::string N9;
    std::string N10;
    std::string N11;
    std::string N12;
    std::string N13;
    std::string N14;
    std::string N15;
    std::string N16;
    std::string N17;
    std::string N18;
    std::string N19;
    std::string N20;
    std::string N21;
    std::string N22;
    std::string N23;
    std::string N24;
    std::string N25;
};

extern PredefNotesSection PredefNotes;

} // namespace k2200::texts
