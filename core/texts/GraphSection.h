#pragma once
// Section "Graph": the graph window's key modes, soft buttons and the word
// "of" in counters.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class GraphSection : public TextSection {
public:
    GraphSection();

    std::string Zoom;
    std::string Record;
    std::string Control;
    std::string SpectralWindow;
    std::string Channel;
    std::string Select;
    std::string SelectChannel;
    std::string Position;
    std::string Trend;
    std::string ZoomX;
    std::string ZoomY;
    std::string ZoomZ;
    std::string MoveX;
    std::string MoveY;
    std::string MoveZ;
    std::string Shift1;
    std::string Length1;
    std::string Shift2;
    std::string Length2;
    std::string Shift12;
    std::string Length12;
    std::string Cursor;
    std::string DeltaX;
    std::string Length;
    std::string Of;
};

extern GraphSection Graph;

} // namespace k2200::texts
