/*
 * Declares the shared button captions as public strings and the global Buttons that gives access
 * to them. The strings may contain line breaks, so code that measures or draws a caption has to
 * allow for more than one line.
 */
#pragma once
// Section "Buttons": the captions of the soft buttons that all screens,
// dialogs and message boxes share.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

// A new caption needs a member here and a matching AddText call in the constructor; without the
// call the member stays an empty string.
class ButtonsSection : public TextSection {
public:
    ButtonsSection();

    std::string PageUp;
    std::string PageDown;
    std::string PreviousModes;
    std::string NextModes;
    std::string MultiOn;
    std::string MultiOff;
    std::string SortOn;
    std::string SortOff;
    std::string Select;
    std::string SelectAll;
    std::string Deselect;
    std::string DeselectAll;
    // Holds the short caption "Del", while DeleteAll is written out.
    std::string Delete;
    std::string DeleteAll;
    std::string BackSpace;
    std::string Start;
    std::string StartNext;
    std::string Stop;
    std::string Ok;
    std::string Open;
    std::string Save;
    std::string Cancel;
    std::string Back;
    std::string Forward;
    std::string Close;
    std::string Skip;
    std::string SkipAll;
    std::string Rewrite;
    std::string Rename;
    std::string Shift;
    std::string MinMaxGraph;
    std::string GraphProperties;
    std::string ArrowSwitch;
    std::string Tab;
    std::string Content;
    std::string Edit;
    std::string EditTrial;
    std::string EditSlidingBlocks;
    // Contains the short form of the dynamic factor, limited to 5 letters.
    std::string EnterDF;
    std::string Trigger;
    std::string Properties;
    std::string SaveSelectionAs;
    std::string StandBy;
    std::string StopMeas;
    std::string RunMeas;
    std::string AlwaysRunMeas;
    std::string AlwaysNo;
    std::string AlwaysContinue;
    std::string Continue;
    std::string Yes;
    std::string No;
    std::string ViewActual;
    std::string ViewTrend;
    std::string Find;
    // Same words as BumpTest.NewTest, but broken into two lines for a button.
    std::string NewTest;
    std::string PowerOff;
    std::string LogOff;
    std::string ExportLog;
};

extern ButtonsSection Buttons;

} // namespace k2200::texts
