/*
 * Checks the texts shown for balancing settings, runs, weights and errors, first in English and
 * then with a small language loaded. The converters are called with plain values and their results
 * compared with literal texts, mostly through tables. Plane and point indexes count from 0 but are
 * shown as "Plane 1" or "Point A". The language test translates just a few keys, so translated and
 * English pieces can meet in one text.
 */
#include "ui/text/BalancerTexts.h"

#include <gtest/gtest.h>

#include "ui/text/ChannelTexts.h"

#include "tests/ui/text/LanguageScope.h"

namespace {

// One value runs through four converters whose ranges differ: look and measuring mode know 0 and
// 1, rotation 0 to 2, and the rotor image 0 to 6. Rotor image texts repeat (0 and 2, 1 and 6, 4
// and 5), so a text cannot be turned back into its value.
TEST(BalancerTexts, Settings) {
    struct Case {
        int32_t value;
        const char* look;
        const char* rotation;
        const char* mode;
        const char* image;
    } cases[] = {
        {0, "right", "CW", "online meter", "intermediate rotor"},
        {1, "left", "CCW", "single", "overhung rotor"},
        {2, "???", "undef", "???", "intermediate rotor"},
        {3, "???", "???", "???", "2 outside rotors"},
        {4, "???", "???", "???", "undef"},
        {5, "???", "???", "???", "undef"},
        {6, "???", "???", "???", "overhung rotor"},
        {7, "???", "???", "???", "???"},
        {-1, "???", "???", "???", "???"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ui::BalLookToText(&c.value), c.look) << c.value;
        EXPECT_EQ(ui::BalRotationToText(&c.value), c.rotation) << c.value;
        EXPECT_EQ(ui::BalMeasModeToText(&c.value), c.mode) << c.value;
        EXPECT_EQ(ui::BalRotorImageToText(&c.value), c.image) << c.value;
    }
    EXPECT_EQ(ui::BalLookToText(nullptr), "???");
    EXPECT_EQ(ui::BalRotorImageToText(nullptr), "???");

    // The two converters differ at 0 alone within this range: with a plane it means "as plane 1",
    // without one "not used". From 3 on the number itself is shown.
    const char* components[] = {"as plane 1", "not used", "not used", "3", "4"};
    const char* noPlane[] = {"not used", "not used", "not used", "3", "4"};
    for (uint8_t v = 0; v < 5; ++v) {
        EXPECT_EQ(ui::BalComponentsToText(&v), components[v]) << int(v);
        EXPECT_EQ(ui::BalComponentsNoPlaneToText(&v), noPlane[v]) << int(v);
    }
    const uint8_t top = 255;
    EXPECT_EQ(ui::BalComponentsToText(&top), "255");
    EXPECT_EQ(ui::BalComponentsToText(nullptr), "???");
    EXPECT_EQ(ui::BalComponentsNoPlaneToText(nullptr), "???");
    EXPECT_EQ(ui::PlaneCountToText(1), "1");
    EXPECT_EQ(ui::PlaneCountToText(2), "2");
    EXPECT_EQ(ui::PlaneCountToText(0), "???");
    EXPECT_EQ(ui::PlaneCountToText(3), "???");
}

TEST(BalancerTexts, RunsAndWeights) {
    // Run 0 is the initial run, runs 1 to trials are trial runs, and later ones are corrections
    // numbered run - trials: run 5 with 3 trials is Correction Run 2. A trial run carries its
    // number when there is more than one trial. With no trials, run 1 is already a correction.
    struct Case {
        uint32_t run, trials;
        const char* name;
    } cases[] = {
        {0, 1, "Initial Run"},      {1, 1, "Trial Run"},         {2, 1, "Correction Run 1"},
        {0, 3, "Initial Run"},      {2, 3, "Trial Run 2"},       {3, 3, "Trial Run 3"},
        {5, 3, "Correction Run 2"}, {1, 0, "Correction Run 1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ui::BalRunNameToText(c.run, c.trials), c.name) << c.run << "/" << c.trials;
        std::string out;
        ui::FormatBalRunName(out, c.run, c.trials);
        EXPECT_EQ(out, c.name);
    }
    EXPECT_EQ(ui::CorrectionWeightNameToText(1, 2), "???");
    EXPECT_EQ(ui::CorrectionWeightNameToText(2, 2), "Correction Weight 1");
    EXPECT_EQ(ui::CorrectionWeightNameToText(5, 2), "Correction Weight 4");
    EXPECT_EQ(ui::PointLetterToText(0), "A");
    // Index 25 is the last letter; there is no "AA" after "Z".
    EXPECT_EQ(ui::PointLetterToText(25), "Z");
    EXPECT_EQ(ui::PointLetterToText(26), "???");
    EXPECT_EQ(ui::PointLetterToText(-1), "???");
}

// The three forms of the rotation mark: report text, screen angle unit and
// bare component suffix must agree on which flag means "against".
TEST(BalancerTexts, AngleAndComponentSuffixes) {
    // The screen angle is the degree sign followed by the component mark, while the report spells
    // the mark with plain letters.
    struct Case {
        bool against;
        const char* report;
        const char* angle;
        const char* component;
    } cases[] = {
        {true, "\u00b0ar", "\u00b0\u1D2C\u1D3F", "\u1D2C\u1D3F"},
        {false, "\u00b0wr", "\u00b0\u1D42\u1D3F", "\u1D42\u1D3F"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ui::AngleSuffixToText(c.against), c.report) << c.against;
        EXPECT_EQ(ui::DegreeRotationMarkToText(c.against), c.angle) << c.against;
        EXPECT_EQ(ui::RotationMarkToText(c.against), c.component) << c.against;
    }
}

TEST(BalancerTexts, Errors) {
    // The flag decides whether the place is put in front; when it is false, the index has no
    // effect on the text.
    EXPECT_EQ(ui::PlaneErrorToText("bad", false, 1), "bad");
    EXPECT_EQ(ui::PlaneErrorToText("bad", true, 1), "Plane 2: bad");
    EXPECT_EQ(ui::PointErrorToText("bad", true, 2), "Point C: bad");
    EXPECT_EQ(ui::PointErrorToText("bad", false, 2), "bad");
    EXPECT_EQ(ui::TrialLowEffectText(true, 0), "Plane 1: The effect of trial weight is low.");
    EXPECT_EQ(ui::TrialNotDefinedText(false, 0), "Trial weight is not defined");
    EXPECT_EQ(ui::AmplitudeErrorText(true, 0), "Point A: Amplitude error");
    EXPECT_EQ(ui::DynamicFactorErrorText(true, 1), "Point B: Dynamic factor error");
    EXPECT_EQ(ui::SpeedChangeErrorText(false, 0), "Unacceptable speed change");
    EXPECT_EQ(ui::SpeedErrorText(false, 0), "Speed error");
    EXPECT_EQ(ui::UndefValuesText(true, 3), "Point D: Undefined values");
    EXPECT_EQ(ui::UnstablePhaseText(false, 0), "The phase is unstable or undefined.");

    EXPECT_TRUE(ui::BalancerErrorsToList(0).empty());
    // 0x9 sets bits 0 and 3, and both texts come back in one list.
    EXPECT_EQ(ui::BalancerErrorsToList(0x9), (std::vector<std::string>{"Undefined values",
                                                                       "The effect of trial weight is low."}));
    // The texts follow a fixed order, not that of the bits: bit 4 alone is "Speed error", yet it
    // stands between the two texts that bits 0 and 3 give. The 32 set bits yield nine entries, so
    // many bits have no text of their own.
    EXPECT_EQ(ui::BalancerErrorsToList(0xFFFFFFFFu),
              (std::vector<std::string>{"Undefined values", "Unacceptable speed change", "Speed error",
                                        "Trial weight is not defined", "Dynamic factor error",
                                        "The phase is unstable or undefined.", "Amplitude error",
                                        "The effect of trial weight is low.", "Unknown Error"}));
    EXPECT_EQ(ui::BalancerErrorsToList(0x100), std::vector<std::string>{});  // no text for bit 8
}

TEST(BalancerTexts, ALoadedLanguage) {
    uitest::LanguageScope language(
        "[Balancer]\nTrialRunx=Zku\u0161ebn\u00ed b\u011bh\nPlane=Rovina\nPoint=Bod\n"
        "[BalancerError]\nSpeedError=Chyba ot\u00e1\u010dek\n"
        "[BalancerBasicDlg]\nComponentsNone=nepou\u017eito\n");
    // The loaded text holds just the words; the run number is appended by the code.
    EXPECT_EQ(ui::BalRunNameToText(2, 3), "Zku\u0161ebn\u00ed b\u011bh 2");
    EXPECT_EQ(ui::SpeedErrorText(true, 0), "Bod A: Chyba ot\u00e1\u010dek");
    // The prefix is translated but the message has no key in this language, so it falls back to
    // English.
    EXPECT_EQ(ui::TrialLowEffectText(true, 1), "Rovina 2: The effect of trial weight is low.");
    const uint8_t one = 1;
    EXPECT_EQ(ui::BalComponentsNoPlaneToText(&one), "nepou\u017eito");
    EXPECT_EQ(ui::BalancerErrorsToList(0x10), std::vector<std::string>{"Chyba ot\u00e1\u010dek"});
}

} // namespace
