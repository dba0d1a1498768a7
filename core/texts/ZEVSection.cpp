#include "core/texts/ZEVSection.h"

namespace k2200::texts {

ZEVSection::ZEVSection() : TextSection("ZEV") {
    AddText(ButtonView, "ButtonView", "View");
    AddText(ButtonFit, "ButtonFit", "Fit");
    AddText(ButtonSave, "ButtonSave", "Save");
    AddText(ButtonSave180, "ButtonSave180",
            "Save\n180°",
            "180° means phase shift 180° before save");
    AddText(Button180On, "Button180On", "180°\nOn", "Button turns ON the functionality 180°");
    AddText(Button180Off, "Button180Off", "180°\nOff", "Button turns OFF the functionality 180°");
    AddText(ButtonStartAnimation, "ButtonStartAnimation", "Start\nAnimation");
    AddText(ButtonStopAnimation, "ButtonStopAnimation", "Stop\nAnimation");
    AddText(ButtonEnterDirection, "ButtonEnterDirection", "Enter\nDirection");
    AddText(ButtonBlinkOn, "ButtonBlinkOn", "Blink\nOn", "Button turns ON the functionality Blink");
    AddText(ButtonBlinkOff, "ButtonBlinkOff",
            "Blink\nOff",
            "Button turns OFF the functionality Blink");
    AddText(ButtonHideOn, "ButtonHideOn", "Hide\nOn", "Button turns ON the functionality Hide");
    AddText(ButtonHideOff, "ButtonHideOff", "Hide\nOff", "Button turns OFF the functionality Hide");
    AddText(DirectionNumber, "DirectionNumber", "Direction number");
    AddText(Direction, "Direction", "Direction");
    AddText(Point, "Point", "Point");
    AddText(Zoom, "Zoom", "Zoom");
    AddText(Move, "Move", "Move");
    AddText(Rotate, "Rotate", "Rotate");
    AddText(ZEVSettings, "ZEVSettings", "ZEV\nSettings");
    AddText(Reference, "Reference", "Reference Direction");
    AddText(Freq, "Freq", "Frequency for Animation");
    AddText(VibrationScale, "VibrationScale", "Vibration Scale");
    AddText(PlaybackSpeed, "PlaybackSpeed", "Playback Speed");
    AddText(Scale, "Scale", "Scale");
    AddText(Speed, "Speed", "Speed");
    AddText(ParamChanged, "ParamChanged",
            "Parameters was changed. All measurements will be deleted.");
    AddText(RefDirNtf, "RefDirNtf", "Reference direction selected.\nMeasurement is not possible.");
    AddText(DirsHidden, "DirsHidden", "Measured directions are hidden.");
    AddText(DirsBlinking, "DirsBlinking", "Unmeasured directions are blinking.");
    AddText(PhaseShift180, "PhaseShift180", "Phase shift 180°");
    AddText(ProjectExists, "ProjectExists",
            "Project %s exists.",
            "%s will be replaced with name of project");
    AddText(RewriteGeometryQuestion, "RewriteGeometryQuestion", "Rewrite the geometry?");
}

ZEVSection ZEV;

} // namespace k2200::texts
