#pragma once
// Section "AnalyzerExport": the messages of copying and exporting analyser
// projects and measurement sets.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class AnalyzerExportSection : public TextSection {
public:
    AnalyzerExportSection();

    std::string CannotOpen;
    std::string CannotExport;
    std::string ProjectIsStructured;
    std::string CannotSave;
};

extern AnalyzerExportSection AnalyzerExport;

} // namespace k2200::texts
