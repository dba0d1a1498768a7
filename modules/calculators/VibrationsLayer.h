#pragma once
// The vibration units converter: an amplitude typed in any of fourteen fixed
// units of acceleration, velocity or displacement (metric and imperial) is
// shown in all the others, converting between the quantities as a sine at
// the frequency of the speed rows. A new speed re-converts from the row
// edited last.
#include <array>
#include <memory>

#include "modules/calculators/CalculatorLayer.h"

class VibrationsLayer : public CalculatorLayer {
public:
    static constexpr int kAmplitudeRows = 14;

    VibrationsLayer();
    ~VibrationsLayer() override;

    // 0: the RPM row into the Hz row, 1: the other way; others nothing.
    void RefreshSpeedFrom(int speedIndex);
    // Every other amplitude row from row index, which becomes the active one.
    void RefreshFrom(int index);

    smart::Display title, speedLabel, orText;
    std::array<smart::Display, 5> headers; // acceleration, velocity, displacement, metric, imperial
    smart::ValueEntry<double> rpmRow, hzRow;
    std::array<smart::ValueEntry<double>, kAmplitudeRows> amplitudes;
    int active = -1;

protected:
    void OnCreate() override;

private:
    void OnRpmEdited();
    void OnHzEdited();
    template <int Index>
    void OnAmplitudeEdited() {
        RefreshFrom(Index);
    }

    FtionVoid<VibrationsLayer> rpmCommand_, hzCommand_;
    std::array<std::unique_ptr<Ftion>, kAmplitudeRows> amplitudeCommands_;
};
