#pragma once
// Section "MenuMeas": the measurement menu of the analyser, bump-test and
// recorder screens.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class MenuMeasSection : public TextSection {
public:
    MenuMeasSection();

    std::string NewAdvanced;
    std::string NewBasic;
    std::string Copy;
    std::string Edit;
    std::string Delete;
    std::string Info;
    std::string ExportToUff;
    std::string ExportToWav;
    std::string ExportToCsv;
    std::string ExportToCsvAll;
    std::string ExportToRecords;
    std::string ExportToQR7_DISC;
};

extern MenuMeasSection MenuMeas;

} // namespace k2200::texts
