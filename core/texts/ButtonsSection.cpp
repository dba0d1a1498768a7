/*
 * Registers the captions of the soft buttons and defines the global object Buttons that screens
 * share. Each member is tied to a key of the same spelling and to a short English caption, with
 * notes where the wording is not self-evident. Since the captions are shared, a changed text shows
 * wherever that member is used.
 */
#include "core/texts/ButtonsSection.h"

namespace k2200::texts {

ButtonsSection::ButtonsSection() : TextSection("Buttons") {
    // The \n is part of the caption and splits it into lines; a reworded caption has to set its
    // own breaks.
    AddText(PageUp, "PageUp", "Page\nUp");
    AddText(PageDown, "PageDown", "Page\nDown");
    AddText(PreviousModes, "PreviousModes", "Previous\nModes");
    AddText(NextModes, "NextModes", "Next\nModes");
    AddText(MultiOn, "MultiOn", "Multi\non");
    AddText(MultiOff, "MultiOff", "Multi\noff");
    AddText(SortOn, "SortOn", "Sort\non");
    AddText(SortOff, "SortOff", "Sort\noff");
    AddText(Select, "Select", "Select");
    AddText(SelectAll, "SelectAll", "Select\nall");
    AddText(Deselect, "Deselect", "Deselect");
    AddText(DeselectAll, "DeselectAll", "Deselect\nall");
    // Key and caption may differ: Delete is shown as "Del" and BackSpace as "BackSp". Code refers
    // to the member, so the caption can be shortened freely.
    AddText(Delete, "Delete", "Del");
    AddText(DeleteAll, "DeleteAll", "Delete\nAll");
    AddText(BackSpace, "BackSpace", "BackSp");
    AddText(Start, "Start", "START");
    AddText(StartNext, "StartNext", "START\nNEXT");
    AddText(Stop, "Stop", "STOP");
    AddText(Ok, "Ok", "OK");
    AddText(Open, "Open", "Open");
    AddText(Save, "Save", "Save");
    AddText(Cancel, "Cancel", "Cancel");
    AddText(Back, "Back", "Back");
    AddText(Forward, "Forward", "Forward");
    AddText(Close, "Close", "Close");
    AddText(Skip, "Skip", "Skip");
    AddText(SkipAll, "SkipAll", "Skip All");
    AddText(Rewrite, "Rewrite", "Rewrite");
    AddText(Rename, "Rename", "Rename");
    AddText(Shift, "Shift", "Shift");
    AddText(MinMaxGraph, "MinMaxGraph", "Graph\nMax/Min");
    AddText(GraphProperties, "GraphProperties", "Graph\nProperties");
    AddText(ArrowSwitch, "ArrowSwitch", "Arrow\nMode");
    AddText(Tab, "Tab", "Tab");
    AddText(Content, "Content", "Content");
    AddText(Edit, "Edit", "Edit");
    AddText(EditTrial, "EditTrial", "Enter\nTrial Weight");
    AddText(EditSlidingBlocks, "EditSlidingBlocks", "Enter\nSliding Blocks Angles");
    // The short form after the break should match Balancer.DF, since both name the same factor.
    AddText(EnterDF, "EnterDF",
            "Enter\nDF",
            "DF is shortcut for Dynamic Factor (as short as possible, max 5 letters)");
    AddText(Trigger, "Trigger", "TRIGGER");
    AddText(Properties, "Properties", "Properties");
    // Three lines, the largest number used in this section; AlwaysRunMeas has as many.
    AddText(SaveSelectionAs, "SaveSelectionAs", "Save\nSelection\nAs");
    AddText(StandBy, "StandBy", "Stand\nby");
    AddText(StopMeas, "StopMeas", "Stop\nMeas");
    AddText(RunMeas, "RunMeas", "Run\nMeas");
    AddText(AlwaysRunMeas, "AlwaysRunMeas", "Always\nRun\nMeas");
    // AlwaysNo and AlwaysContinue are separate captions from No and Continue, so a dialog can
    // offer the lasting answer beside the single one.
    AddText(AlwaysNo, "AlwaysNo", "Always\nNo");
    AddText(AlwaysContinue, "AlwaysContinue", "Always\nContinue");
    AddText(Continue, "Continue", "Continue");
    AddText(Yes, "Yes", "Yes");
    AddText(No, "No", "No");
    AddText(ViewActual, "ViewActual", "View\nActual");
    AddText(ViewTrend, "ViewTrend", "View\nTrend");
    AddText(Find, "Find", "Find");
    AddText(NewTest, "NewTest", "New\nTest");
    // The note tells that this button switches off the instrument itself, in contrast to LogOff.
    AddText(PowerOff, "PowerOff", "Power\nOff", "Button to power off the instrument");
    AddText(LogOff, "LogOff", "Log\nOff");
    AddText(ExportLog, "ExportLog", "Export\nLog");
}

// Being a global, it is filled during static initialization; initializers of globals in other
// source files must not read it.
ButtonsSection Buttons;

} // namespace k2200::texts
