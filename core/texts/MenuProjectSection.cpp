/*
 * Registers the project menu's captions, together with the question that goes with one of its
 * commands.
 */
#include "core/texts/MenuProjectSection.h"

namespace k2200::texts {

MenuProjectSection::MenuProjectSection() : TextSection("MenuProject") {
    AddText(New, "New", "New");
    AddText(NewBumpTest, "NewBumpTest", "New Bump Test");
    AddText(Copy, "Copy", "Copy");
    AddText(Export, "Export", "Export");
    AddText(ExportData, "ExportData", "Export Data");
    AddText(ExportProject, "ExportProject", "Export Project");
    AddText(Rename, "Rename", "Rename");
    AddText(Delete, "Delete", "Delete");
    AddText(ClearData, "ClearData", "Clear Data");
    AddText(ClearLastData, "ClearLastData", "Clear Last Data");
    // The question repeats the words of the command above it, so the two should be translated
    // together for the user to recognise the command being confirmed.
    AddText(ClearLastDataQuestion, "ClearLastDataQuestion", "Clear Last Data?");
    AddText(Notices, "Notices", "Notices");
    AddText(ProjectList, "ProjectList", "Project List");
    AddText(SortAlphabetically, "SortAlphabetically", "Sort Alphabetically");
}

MenuProjectSection MenuProject;

} // namespace k2200::texts
