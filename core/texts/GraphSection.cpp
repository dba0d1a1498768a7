#include "core/texts/GraphSection.h"

namespace k2200::texts {

GraphSection::GraphSection() : TextSection("Graph") {
    AddText(Zoom, "Zoom", "Zoom");
    AddText(Record, "Record", "Record");
    AddText(Control, "Control", "Control");
    AddText(SpectralWindow, "SpectralWindow", "Spectral\nWindow");
    AddText(Channel, "Channel", "Channel");
    AddText(Select, "Select", "Select");
    AddText(SelectChannel, "SelectChannel", "Select Ch.", "Ch. must be shortcut");
    AddText(Position, "Position", "Position");
    AddText(Trend, "Trend", "Trend");
    AddText(ZoomX, "ZoomX", "Zoom X");
    AddText(ZoomY, "ZoomY", "Zoom Y");
    AddText(ZoomZ, "ZoomZ", "Zoom Z");
    AddText(MoveX, "MoveX", "Move X");
    AddText(MoveY, "MoveY", "Move Y");
    AddText(MoveZ, "MoveZ", "Move Z");
    AddText(Shift1, "Shift1", "Shift1");
    AddText(Length1, "Length1", "Length1");
    AddText(Shift2, "Shift2", "Shift2");
    AddText(Length2, "Length2", "Length2");
    AddText(Shift12, "Shift12", "Shift12");
    AddText(Length12, "Length12", "Length12");
    AddText(Cursor, "Cursor", "Cursor");
    AddText(DeltaX, "DeltaX", "Delta X");
    AddText(Length, "Length", "Length");
    AddText(Of, "Of", "of");
}

GraphSection Graph;

} // namespace k2200::texts
