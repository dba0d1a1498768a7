/*
 * Declares the section object that owns the project menu's captions and is shared through one
 * global.
 */
#pragma once
// Section "MenuProject": the project menu.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class MenuProjectSection : public TextSection {
public:
    MenuProjectSection();

    // The capital letter matters: new and delete are C++ keywords, so New here and Delete below
    // could not be written in lower case.
    std::string New;
    std::string NewBumpTest;
    std::string Copy;
    std::string Export;
    std::string ExportData;
    std::string ExportProject;
    std::string Rename;
    std::string Delete;
    std::string ClearData;
    std::string ClearLastData;
    std::string ClearLastDataQuestion;
    std::string Notices;
    std::string ProjectList;
    std::string SortAlphabetically;
};

extern MenuProjectSection MenuProject;

} // namespace k2200::texts
