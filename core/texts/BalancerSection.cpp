/*
 * Supplies the English wording of the balancing screens and defines the global object Balancer
 * that holds it. The constructor hands its base the section name, then registers each member with
 * a key, a text and, where the wording needs care, a note. Several texts are short forms for
 * narrow places or contain a placeholder, and the notes state those limits.
 */
#include "core/texts/BalancerSection.h"

namespace k2200::texts {

// The base class and the string members are constructed before this body runs, so AddText is given
// strings that already exist. A new text needs a member in the header and a call here.
BalancerSection::BalancerSection() : TextSection("Balancer") {
    AddText(InitialRunx, "InitialRunx", "Initial Run");
    AddText(TrialRunx, "TrialRunx", "Trial Run");
    AddText(CorrectionRunx, "CorrectionRunx", "Correction Run");
    AddText(EnterValues, "EnterValues", "Enter values");
    AddText(EnterTrial, "EnterTrial", "Enter trial weight");
    AddText(CorrectionWeightx, "CorrectionWeightx", "Correction Weight");
    AddText(Result, "Result", "Mass and position of correction weight");
    AddText(WithTrial, "WithTrial", "Trial weight kept");
    AddText(WithoutTrial, "WithoutTrial", "Trial weight removed");
    AddText(Point, "Point", "Point");
    AddText(Plane, "Plane", "Plane");
    AddText(ResidualVibrations, "ResidualVibrations", "Residual vibrations");
    AddText(Ampl, "Ampl", "Amplitude");
    AddText(Phase, "Phase", "Phase");
    AddText(Speed, "Speed", "Speed");
    // DF, DFA and DFP are separate keys although they share a stem, because each short form can be
    // worded on its own. DFA and DFP may have at most 5 letters; the English texts use 3.
    AddText(DF, "DF", "DF", "Shortcut for Dynamic Factor");
    AddText(DFA, "DFA",
            "DFA",
            "Shortcut for Dynamic Factor Amplitude (as short as possible, max 5 letters)");
    AddText(DFP, "DFP",
            "DFP",
            "Shortcut for Dynamic Factor Phase (as short as possible, max 5 letters)");
    AddText(TrialWeight, "TrialWeight", "Trial Weight");
    // The placeholder must survive any rewording: for plane 1 the text becomes "Trial Weight in
    // Plane 1". TrialWeight above is the form without a number.
    AddText(TrialWeightInPlane, "TrialWeightInPlane",
            "Trial Weight in Plane %d",
            "%d will be replaced by the number of the plane");
    AddText(RecommendedTrial, "RecommendedTrial", "Recommended");
    AddText(TrialPosition, "TrialPosition", "Trial Weight Position");
    AddText(TrialComponent, "TrialComponent", "Trial Weight Component");
    AddText(Angle, "Angle", "Angle");
    AddText(SlidingBlock, "SlidingBlock", "Sliding Block");
    AddText(Component, "Component", "Component", "It was called blade in older versions");
    AddText(Arc, "Arc", "Arc");
    // Same English word as Arc, but a key of its own, so that the picture can carry a shorter form
    // where the full word is too long.
    AddText(ArcShortcut, "ArcShortcut",
            "Arc",
            "Shortcut in the picture. Should be as short as possible.");
    AddText(Effect, "Effect", "Effect");
    AddText(Unbalance, "Unbalance", "Unbalance");
    AddText(PermUnbalance, "PermUnbalance",
            "Perm. Unbalance",
            "Shotcut for Permissible Unbalance. Keep it short");
    AddText(InitUnbalance, "InitUnbalance",
            "Init. Unbalance",
            "Shotcut for Initial Unbalance. Keep it short");
    AddText(ResUnbalance, "ResUnbalance",
            "Res. Unbalance",
            "Shotcut for Residual Unbalance. Keep it short");
    AddText(InitQuality, "InitQuality", "Init. Quality", "Keep it short");
    AddText(ResQuality, "ResQuality", "Res. Quality", "Keep it short");
    // These two captions cover unbalance and quality together, so their wording should agree with
    // the separate short captions above.
    AddText(InitUnbalanceAndQuality, "InitUnbalanceAndQuality", "Init. Unbalance&Quality");
    AddText(ResUnbalanceAndQuality, "ResUnbalanceAndQuality", "Res. Unbalance&Quality");
    // The four questions that start here differ in what they ask to delete: existing values, next
    // runs, all runs, or the runs after the trial run. A reworded text has to keep its own scope.
    AddText(DeleteExistingValues, "DeleteExistingValues", "Delete existing values?");
    AddText(DeleteNext, "DeleteNext", "Delete next runs?");
    AddText(DeleteAll, "DeleteAll", "Delete all runs?");
    AddText(DeleteRunsAfterTrialRunQuestion, "DeleteRunsAfterTrialRunQuestion",
            "Delete runs after trial run?");
    AddText(SplitCorrectionWeight, "SplitCorrectionWeight", "Split correction weight");
    AddText(SetDefaultAngle, "SetDefaultAngle", "Set default angle");
    AddText(ChangeComponents, "ChangeComponents", "Change components");
    AddText(SetDefaultComponents, "SetDefaultComponents", "Set default components");
    AddText(EnterFirstAngle, "EnterFirstAngle", "Enter first angle");
    AddText(EnterSecondAngle, "EnterSecondAngle", "Enter second angle");
    AddText(EnterFirstComponent, "EnterFirstComponent", "Enter first component");
    AddText(EnterSecondComponent, "EnterSecondComponent", "Enter second component");
    AddText(Error, "Error", "Balancing Error");
    AddText(Warning, "Warning", "Balancing Warning");
    AddText(EnterSlidingBlocksAngles, "EnterSlidingBlocksAngles", "Enter sliding blocks angles");
    AddText(ChangeSomeSlidingBlocksPositions, "ChangeSomeSlidingBlocksPositions",
            "Change some sliding blocks postions");
}

// C++ does not fix the order in which globals of different source files are constructed, so the
// initializer of another global must not count on these texts being filled.
BalancerSection Balancer;

} // namespace k2200::texts
