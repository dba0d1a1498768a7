#pragma once
// The gearbox calculator: for up to four stages, from the input speed and
// each stage's tooth counts, the gear mesh frequency and the output speed of
// each stage; a stage's output speed is the next stage's input. Entering one
// tooth count of a stage opens the editor of the other when it is missing.
#include <array>

#include "modules/calculators/CalculatorLayer.h"

class GearLayer : public CalculatorLayer {
public:
    static constexpr int kStages = 4;

    GearLayer();
    ~GearLayer() override;

    // Stage i from its input speed and tooth counts (a prompt opens the count's
    // editor once when it is missing or refused); any failure clears the
    // stage's outputs. Indices above 3 do nothing.
    void ComputeStage(int i, bool promptFirst, bool promptSecond);
    // Stage i, then every stage behind it without prompts.
    void ComputeFrom(int i, bool promptFirst, bool promptSecond);

    smart::Display title;
    smart::ValueEntry<double> inputSpeed;
    smart::Display inputSpeedLabel;
    std::array<smart::Display, 3> headers;
    std::array<smart::Display, kStages> stageLabels;
    std::array<smart::ValueEntry<int>, kStages> firstTeeth;
    std::array<smart::Display, kStages> slashes;
    std::array<smart::ValueEntry<int>, kStages> secondTeeth;
    std::array<smart::ValueEntry<double>, kStages> gearMesh;
    std::array<smart::ValueEntry<double>, kStages> outputSpeed;
    plat::Bitmap picture;
    PagePictureBox imageBox;
    // The exact output speed of each stage in the input speed's unit.
    std::array<double, kStages> stageOutput{};

protected:
    void OnCreate() override;

private:
    void OnInputSpeed() { ComputeFrom(0, false, false); }
    template <int Stage>
    void OnFirstTeeth() {
        ComputeFrom(Stage, false, true);
    }
    template <int Stage>
    void OnSecondTeeth() {
        ComputeFrom(Stage, true, false);
    }

    FtionVoid<GearLayer> inputSpeedCommand_;
    std::array<std::unique_ptr<Ftion>, kStages> firstCommands_, secondCommands_;
};
