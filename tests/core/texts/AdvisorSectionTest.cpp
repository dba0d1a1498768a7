/*
 * Pins the whole content of the Advisor text section: its keys and their order, the English
 * defaults and the notes for translators. One loop walks the registered entries beside a fixed key
 * list and derives from each default text which note belongs to it. It reads the global section in
 * its default state, so a translation left behind by another test in the same process would make
 * it fail.
 */
#include "core/texts/AdvisorSection.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace k2200;

TEST(AdvisorSection, KeysInTableOrderWithEnglishDefaultsAndNotes) {
    // Keys are compared by position and exact spelling. An entry inserted in the middle shifts the
    // ones behind it, so this list has to change together with the section.
    const std::vector<std::string> keys{
        "MachineName",
        "MechanicalConditionOfMachine",
        "DetectedFaults",
        "ConditionsOfBearings",
        "machineMissingInfo",
        "machineInGoodCondition",
        "machineAproachingWarning",
        "machineSlightlyAboveWarning",
        "machineAboveWarning",
        "machineAproachingDanger",
        "machineSlightlyAboveDanger",
        "machineAboveDanger",
        "machineExtremeDanger",
        "allBearingsInGoodCondition",
        "bearingsMissingInfo",
        "bearingInGoodCondition",
        "bearingAproachingWarning",
        "bearingSlightlyAboveWarning",
        "bearingAboveWarning",
        "bearingAproachingDanger",
        "bearingSlightlyAboveDanger",
        "bearingAboveDanger",
        "bearingExtremeDanger",
        "severityAproachingWarning",
        "severitySlightlyAboveWarning",
        "severityAboveWarning",
        "severityAproachingDanger",
        "severitySlightlyAboveDanger",
        "severityAboveDanger",
        "severityExtremeDanger",
        "warningAdvice",
        "dangerAdvice",
        "speedNotDefined",
        "reasonMissingInfo",
        "Unbalance",
        "Looseness",
        "Misalignment",
        "OtherFault",
        "OtherFaultNotDescribed",
        "MisalignmentOrLooseness",
        "MisalignmentAndLooseness",
        "UnbalanceAndLooseness",
        "UnbalanceAndMisalignment",
        "UnbalanceAndMisalignmentOrLooseness",
        "UnbalanceMisalignmentAndLooseness",
        "DirectionNotDefined",
        "UnbalanceAdvice",
        "LoosenessAdvice",
        "MisalignmentAdvice",
        "OtherFaultAdvice",
        "MisalignmentAndLoosenessAdvice",
        "UnbalanceAndLoosenessAdvice",
        "UnbalanceAndMisalignmentAdvice",
        "UnbalanceMisalignmentAndLoosenessAdvice",
        "DirectionNotDefinedAdvice",
        "ManyBearings",
        "MachineConditionPercentChangeRef",
        "MachineConditionPercentChangeLast",
        "MachineConditionExtremeChangeRef",
        "MachineConditionExtremeChangeLast",
        "BearingConditionPercentChangeRef",
        "BearingConditionPercentChangeLast",
        "BearingConditionExtremeChangeRef",
        "BearingConditionExtremeChangeLast",
        "FaultSeverityPercentChangeRef",
        "FaultSeverityPercentChangeLast",
        "FaultSeverityExtremeChangeRef",
        "FaultSeverityExtremeChangeLast"};
    const auto& entries = texts::Advisor.Entries();
    // Stops the test on a different count, because the loop below indexes the entries by the size
    // of the key list.
    ASSERT_EQ(entries.size(), keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(keys[i]);
        EXPECT_EQ(entries[i].key, keys[i]);
        // The member is the string the program reads, the default is the registered text; both
        // must agree while no translation is loaded.
        EXPECT_EQ(*entries[i].member, entries[i].defaultText);
        const std::string text = entries[i].defaultText;
        // A missing note is a null pointer, which must not be passed to std::string, so it is
        // turned into an empty text first.
        const std::string note = entries[i].note ? entries[i].note : "";
        // Every text with a placeholder tells the translator so; no other has a note.
        if (text.find('{') == std::string::npos) {
            EXPECT_EQ(note, "");
        } else if (text.find("{days}") != std::string::npos) {
            // Looks for a part of the note, so these notes may say more. This branch comes before
            // the ones for names, which means a text holding {days} is checked for that sentence
            // alone.
            EXPECT_NE(note.find("{days} will be replaced by number of days"), std::string::npos);
        } else if (keys[i] == "UnbalanceAndLoosenessAdvice" || keys[i] == "UnbalanceMisalignmentAndLoosenessAdvice") {
            // The notes of these two keys have their own wording and are compared exactly.
            EXPECT_EQ(note, "{name} will be replace by point name");
        } else {
            // Reached by the remaining texts with a brace, so a new placeholder other than {days}
            // would fail here until it gets a branch of its own.
            EXPECT_EQ(note, "{name} will be replaced by point name");
        }
    }
    EXPECT_EQ(texts::Advisor.DirectionNotDefinedAdvice,
              "Missing direction definition(radial, axial)) on measurement points. We advise defining it.");
    EXPECT_EQ(texts::Advisor.OtherFault, "Other fault (e.g., gear teeth, cavitation, etc.)");
    EXPECT_STREQ(texts::Advisor.GetName(), "Advisor");
}

}  // namespace
