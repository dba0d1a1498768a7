/*
 * Registers the analyser menu's commands, the short level names and the word for a locked project,
 * with notes where the English text alone would not guide a translator.
 */
#include "core/texts/MenuAnalyzerSection.h"

namespace k2200::texts {

MenuAnalyzerSection::MenuAnalyzerSection() : TextSection("MenuAnalyzer") {
    AddText(NewSet, "NewSet", "New Set");
    // The captions grow with the level: Set, L1/Set, L2/L1/Set. L1 and L2 return as the shortcuts
    // below, so they should be translated alike.
    AddText(NewLevel1, "NewLevel1", "New L1/Set");
    AddText(NewLevel2, "NewLevel2", "New L2/L1/Set");
    AddText(SetShortcut, "SetShortcut", "S", "shortcut for Set (as short as possible)");
    AddText(Level1Shortcut, "Level1Shortcut", "L1", "shortcut for L1 (as short as possible)");
    AddText(Level2Shortcut, "Level2Shortcut", "L2", "shortcut for L2 (as short as possible)");
    AddText(ClearChecks, "ClearChecks", "Clear Checks");
    AddText(SaveData, "SaveData", "Save Data");
    AddText(ExportToAnalyzer, "ExportToAnalyzer", "Export to analyzer");
    AddText(ExportToRunup, "ExportToRunup", "Export to runup");
    AddText(ExportToOnline, "ExportToOnline", "Export to online");
    // Speed and linear speed each have an enter and a cancel text, so all four can be worded
    // freely.
    AddText(EnterSpeed, "EnterSpeed", "Enter speed");
    AddText(EnterLinearSpeed, "EnterLinearSpeed", "Enter linear speed");
    AddText(CancelSpeed, "CancelSpeed", "Cancel speed");
    AddText(CancelLinearSpeed, "CancelLinearSpeed", "Cancel linear speed");
    AddText(Lock, "Lock", "Lock");
    AddText(Unlock, "Unlock", "Unlock");
    AddText(locked, "locked", "locked", "Note in a project list");
}

MenuAnalyzerSection MenuAnalyzer;

} // namespace k2200::texts
