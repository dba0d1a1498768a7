#include "core/texts/AnalyzerExportSection.h"

namespace k2200::texts {

namespace {
// The translators' note of the messages that name a project.
constexpr const char* kProjectNote = "%s will be replaced with name of project";
} // namespace

AnalyzerExportSection::AnalyzerExportSection() : TextSection("AnalyzerExport") {
    AddText(CannotOpen, "CannotOpen", "Cannot open %s", kProjectNote);
    AddText(CannotExport, "CannotExport", "Cannot export %s", kProjectNote);
    AddText(ProjectIsStructured, "ProjectIsStructured", "Project is structured");
    AddText(CannotSave, "CannotSave", "Cannot save %s", kProjectNote);
}

AnalyzerExportSection AnalyzerExport;

} // namespace k2200::texts
