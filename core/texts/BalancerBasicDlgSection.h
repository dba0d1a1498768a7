#pragma once
// Section "BalancerBasicDlg": the balancer's basic settings and the texts the
// balancing screens show from them.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class BalancerBasicDlgSection : public TextSection {
public:
    BalancerBasicDlgSection();

    std::string Planes;
    std::string Points;
    std::string Image;
    std::string ImageUndef;
    std::string ImageOverhungRotor;
    std::string ImageIntermediateRotor;
    std::string ImageOutsideRotors;
    std::string Look;
    std::string LookRight;
    std::string LookLeft;
    std::string Rotation;
    std::string Rot;
    std::string RotationCW;
    std::string RotationCCW;
    std::string RotationUndef;
    std::string RemoveTrial;
    std::string RemoveTrialYes;
    std::string RemoveTrialNo;
    std::string KeepTrialQuestion;
    std::string KeepTrialQuestion2;
    std::string RemoveTrialInfo1;
    std::string KeepTrialInfo1;
    std::string RemoveTrialInfo2;
    std::string KeepTrialInfo2;
    std::string Components;
    std::string ComponentsAsPlane1;
    std::string ComponentsNone;
    std::string ComponentsEnterNumber;
    std::string PointChannel;
    std::string PointAChannel;
    std::string PointBChannel;
    std::string Measmode;
    std::string MeasmodeSingle;
    std::string MeasmodeOnlineMeter;
    std::string CorrectionWeights;
    std::string add;
    std::string remove;
    std::string slidingBlocks;
    std::string SlidingBlocksNumber;
};

extern BalancerBasicDlgSection BalancerBasicDlg;

} // namespace k2200::texts
