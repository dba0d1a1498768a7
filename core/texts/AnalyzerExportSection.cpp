#include "core/texts/AnalyzerExportSection.h"

namespace k2200::texts {

AnalyzerExportSection::AnalyzerExportSection() : TextSection("AnalyzerExport") {
    AddText(CannotOpen, "CannotOpen", "Cannot open %s", "%s will be replaced with name of project");
    AddText(CannotExport, "CannotExport",
            "Cannot export %s",
            "%s will be replaced with name of project");
    AddText(ProjectIsStructured, "ProjectIsStructured", "Project is structured");
    AddText(CannotSave, "CannotSave", "Cannot save %s", "%s will be replaced with name of project");
}

AnalyzerExportSection AnalyzerExport;

} // namespace k2200::texts
