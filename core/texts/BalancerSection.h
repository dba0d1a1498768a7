/*
 * Declares the strings of the balancing screens as public members of one class and the global
 * Balancer through which they are read. The members start empty and get their English texts in the
 * constructor.
 */
#pragma once
// Section "Balancer": the balancing screens: runs, trial and correction
// weights, results, dynamic factors, sliding blocks, unbalance and balance
// quality, and its messages.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class BalancerSection : public TextSection {
public:
    BalancerSection();

    std::string InitialRunx;
    std::string TrialRunx;
    std::string CorrectionRunx;
    std::string EnterValues;
    std::string EnterTrial;
    std::string CorrectionWeightx;
    std::string Result;
    std::string WithTrial;
    std::string WithoutTrial;
    std::string Point;
    std::string Plane;
    std::string ResidualVibrations;
    std::string Ampl;
    std::string Phase;
    std::string Speed;
    // DF, DFA and DFP hold short forms, not full words; the latter two are limited to 5 letters.
    std::string DF;
    std::string DFA;
    std::string DFP;
    std::string TrialWeight;
    // A template with %d for the plane number; format it before display.
    std::string TrialWeightInPlane;
    std::string RecommendedTrial;
    std::string TrialPosition;
    std::string TrialComponent;
    std::string Angle;
    std::string SlidingBlock;
    std::string Component;
    std::string Arc;
    // The form of Arc for the picture, kept as short as possible.
    std::string ArcShortcut;
    std::string Effect;
    std::string Unbalance;
    // From here to ResQuality the strings are abbreviated captions that must stay short.
    std::string PermUnbalance;
    std::string InitUnbalance;
    std::string ResUnbalance;
    std::string InitQuality;
    std::string ResQuality;
    std::string InitUnbalanceAndQuality;
    std::string ResUnbalanceAndQuality;
    std::string DeleteExistingValues;
    std::string DeleteNext;
    std::string DeleteAll;
    std::string DeleteRunsAfterTrialRunQuestion;
    std::string SplitCorrectionWeight;
    std::string SetDefaultAngle;
    std::string ChangeComponents;
    std::string SetDefaultComponents;
    std::string EnterFirstAngle;
    std::string EnterSecondAngle;
    std::string EnterFirstComponent;
    std::string EnterSecondComponent;
    // Error and Warning are only the general captions; the detailed messages are in the section
    // BalancerError.
    std::string Error;
    std::string Warning;
    std::string EnterSlidingBlocksAngles;
    std::string ChangeSomeSlidingBlocksPositions;
};

extern BalancerSection Balancer;

} // namespace k2200::texts
