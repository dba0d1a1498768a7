#pragma once
// The belt frequency calculator for a two-sheave drive: from the diameters
// and one sheave speed the other speed; from the diameters and the belt
// length or the distance of the sheave centres the other of the two; and
// from these the belt frequency. Of each pair the value entered last is the
// given one, the other is the output.
#include <array>

#include "modules/calculators/CalculatorLayer.h"

class BeltLayer : public CalculatorLayer {
public:
    BeltLayer();
    ~BeltLayer() override;

    void Recalculate();

    smart::Display title;
    smart::ValueEntry<double> drivingSpeed;
    smart::Display drivingSpeedLabel, speedOr;
    smart::ValueEntry<double> drivenSpeed;
    smart::Display drivenSpeedLabel;
    smart::ValueEntry<double> drivingDiameter;
    smart::Display drivingDiameterLabel;
    smart::ValueEntry<double> drivenDiameter;
    smart::Display drivenDiameterLabel;
    smart::ValueEntry<double> beltLength;
    smart::Display beltLengthLabel, lengthOr;
    smart::ValueEntry<double> centresDistance;
    smart::Display centresDistanceLabel;
    smart::ValueEntry<double> beltFrequency;
    smart::Display beltFrequencyLabel;
    int speedSelector = 0;  // 1: the driven speed is the given one
    int lengthSelector = 0; // 1: the centres distance is the given one
    plat::Bitmap picture;
    PagePictureBox imageBox;
    std::array<smart::ValueEntry<double>*, 2> speedGroup;
    std::array<smart::ValueEntry<double>*, 4> lengthGroup;

protected:
    void OnCreate() override;

private:
    void OnDrivingSpeedEdited();
    void OnDrivenSpeedEdited();
    void OnBeltLengthEdited();
    void OnCentresDistanceEdited();
    void OnDrivingSpeedUnit();
    void OnDrivenSpeedUnit();
    void OnDrivingDiameterUnit();
    void OnDrivenDiameterUnit();
    void OnBeltLengthUnit();
    void OnCentresDistanceUnit();
    void PropagateSpeedUnit(smart::ValueEntry<double>& from);
    void PropagateLengthUnit(smart::ValueEntry<double>& from);

    FtionVoid<BeltLayer> drivingSpeedCommand_, drivenSpeedCommand_, recalculateCommand_, beltLengthCommand_,
        centresDistanceCommand_, drivingSpeedUnitCommand_, drivenSpeedUnitCommand_, drivingDiameterUnitCommand_,
        drivenDiameterUnitCommand_, beltLengthUnitCommand_, centresDistanceUnitCommand_;
};
