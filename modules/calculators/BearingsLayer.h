#pragma once
// The bearings calculator: from a shaft speed and a bearing (found by its
// designation in the bearing database or typed as geometry with the rotating
// race) the five fault frequencies BPFO, BPFI, BSF, twice BSF and FTF.
#include <array>

#include "core/records/BearingParams.h"
#include "modules/calculators/CalculatorLayer.h"

class BearingsLayer : public CalculatorLayer {
public:
    BearingsLayer();
    ~BearingsLayer() override;

    void Recompute();
    void OnGeometryEdited();
    // Opens the bearing search; true when a bearing was taken.
    bool OnFindBearing();
    void OnBearingChosen();
    void OnRaceChosen();

    k2200::BearingParams bearing;
    smart::Display title;
    smart::ValueEntry<double> speed;
    smart::Display speedLabel;
    smart::Display designationLabel;
    smart::CustomEntry designation;
    smart::Display raceLabel;
    smart::SelectEntry<unsigned char> race;
    smart::ValueEntry<int> balls;
    smart::Display ballsLabel;
    smart::ValueEntry<double> ballDiameter, pitchDiameter, contactAngle;
    smart::Display ballDiameterLabel, pitchDiameterLabel, contactAngleLabel;
    smart::ValueEntry<double> bpfo, bpfi, bsf, bsf2, ftf;
    std::array<smart::Display, 5> outputLabels;
    plat::Bitmap picture;
    PagePictureBox imageBox;

protected:
    void OnCreate() override;

private:
    FtionVoid<BearingsLayer> recomputeCommand_, geometryCommand_, bearingChosenCommand_, raceCommand_;
};
