#include "core/texts/BalancerBasicDlgSection.h"

namespace k2200::texts {

namespace {
// The translators' note of the texts that take a plane number.
constexpr const char* kPlaneNote = "%d will be replaced by the number of plane";
} // namespace

BalancerBasicDlgSection::BalancerBasicDlgSection() : TextSection("BalancerBasicDlg") {
    AddText(Planes, "Planes", "Planes", "Number of planes for balancing task");
    AddText(Points, "Points", "Points");
    AddText(Image, "Image", "Image");
    AddText(ImageUndef, "ImageUndef", "undef");
    AddText(ImageOverhungRotor, "ImageOverhungRotor", "overhung rotor");
    AddText(ImageIntermediateRotor, "ImageIntermediateRotor", "intermediate rotor");
    AddText(ImageOutsideRotors, "ImageOutsideRotors", "2 outside rotors");
    AddText(Look, "Look", "Look");
    AddText(LookRight, "LookRight", "right");
    AddText(LookLeft, "LookLeft", "left");
    AddText(Rotation, "Rotation", "Rotation", "direction of rotation");
    AddText(Rot, "Rot", "Rot.", "shortcut Rotation (used in picture");
    AddText(RotationCW, "RotationCW", "CW");
    AddText(RotationCCW, "RotationCCW", "CCW");
    AddText(RotationUndef, "RotationUndef", "undef");
    AddText(RemoveTrial, "RemoveTrial", "Remove Trial Weight");
    AddText(RemoveTrialYes, "RemoveTrialYes", "yes");
    AddText(RemoveTrialNo, "RemoveTrialNo", "no");
    AddText(KeepTrialQuestion, "KeepTrialQuestion",
            "Temporarily keep trial weight in plane %d also during measurement with trial weight in plane %d?",
            kPlaneNote);
    AddText(KeepTrialQuestion2, "KeepTrialQuestion2",
            "Temporarily keep trial weight in plane %d also during measurements with trial weight in next planes?",
            kPlaneNote);
    AddText(RemoveTrialInfo1, "RemoveTrialInfo1", "Remove trial weight!");
    AddText(KeepTrialInfo1, "KeepTrialInfo1", "Keep trial weight!");
    AddText(RemoveTrialInfo2, "RemoveTrialInfo2", "Remove trial weight from plane %d!", kPlaneNote);
    AddText(KeepTrialInfo2, "KeepTrialInfo2", "Keep trial weight in plane %d!", kPlaneNote);
    AddText(Components, "Components", "Components", "It was called blades in older versions");
    AddText(ComponentsAsPlane1, "ComponentsAsPlane1", "as plane 1");
    AddText(ComponentsNone, "ComponentsNone", "not used");
    AddText(ComponentsEnterNumber, "ComponentsEnterNumber", "enter number");
    AddText(PointChannel, "PointChannel", "Point Channel");
    AddText(PointAChannel, "PointAChannel", "Point A Channel");
    AddText(PointBChannel, "PointBChannel", "Point B Channel");
    AddText(Measmode, "Measmode", "Meas Mode");
    AddText(MeasmodeSingle, "MeasmodeSingle", "single");
    AddText(MeasmodeOnlineMeter, "MeasmodeOnlineMeter", "online meter");
    AddText(CorrectionWeights, "CorrectionWeights", "Correction Weights");
    AddText(add, "add", "add (mount)");
    AddText(remove, "remove", "remove (drill)");
    AddText(slidingBlocks, "slidingBlocks", "sliding blocks");
    AddText(SlidingBlocksNumber, "SlidingBlocksNumber", "Sliding Blocks Number");
}

BalancerBasicDlgSection BalancerBasicDlg;

} // namespace k2200::texts
