#pragma once
// Labels a time signal by rotation angle: every revolution between two marks
// (tacho pulses) gets a "0" at its first mark and angles at a round step in
// between, signed by the direction in which the record counts phase. Sample
// numbers map straight to pixels through the axis's base pixel map.
#include <cstdint>
#include <functional>
#include <vector>

#include "graphs/axes/AxeValuesCreator.h"

namespace k2200 {

struct IndexWindow;

class AxeValuesCreatorDegrees : public AxeValuesCreator {
public:
    // marks: non-zero at the samples where a revolution mark falls; window:
    // the shown and the allowed samples; phaseAgainstRotation: the direction
    // of the record shown. None of them is owned; all must outlive the creator.
    AxeValuesCreatorDegrees(const std::vector<uint8_t>* marks, const IndexWindow* window,
                            std::function<bool()> phaseAgainstRotation);

    // New data: the next build makes the labels anew.
    void Invalidate() { dirty_ = true; }

    // From sample backwards (the sample itself first) down to the window's
    // minimum, else forwards up to its maximum; the mark found replaces sample.
    bool FindMark(int& sample) const;
    // The first mark after sample up to the window's maximum.
    bool NextMark(int sample, int& next) const;

    std::vector<AxeLabel> CreateLabels(plat::Dc* dc, Axe& axe, double min, double max) override;
    // Sample number to the angle since the mark at or before it; DBL_MAX
    // without a mark on both sides.
    double ToDisplay(double sample) override;
    double FromDisplay(double value) override { return value; }

private:
    bool IsMark(int sample) const;
    void LabelRevolution(int from, int to, const Axe& axe);
    void Add(std::string text, int tick, bool major);

    const std::vector<uint8_t>* marks_;
    const IndexWindow* window_;
    std::function<bool()> phaseAgainstRotation_;
    std::vector<AxeLabel> labels_;
    plat::Dc* dc_ = nullptr;
    int wideWidth_ = 0;  // "8888"
    int smallWidth_ = 0; // "0 "
    int pixelStart_ = 0, pixelEnd_ = 0;
    int shownFirst_ = 0, shownLast_ = 0;
    bool dirty_ = true;
};

} // namespace k2200
