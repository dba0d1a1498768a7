/*
 * Checks the texts for units and for measurement status flags. Units are tried in short, long,
 * descriptive and reference form, with null, empty and out-of-range input. A status word holds
 * many flags but yields one text, so its tests pin which flag wins and how channel numbers are
 * attached. The same flags then go through MeasStatusSummary to show where both agree and where
 * their ranking differs. Two tests change shared name or text tables and put the old words back at
 * their end.
 */
#include "ui/text/StatusTexts.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/records/MeasHeader.h"
#include "core/texts/ErrorSection.h"
#include "core/texts/GraphPropertiesDlgSection.h"
#include "core/units/DbReference.h"
#include "core/units/Unit.h"
#include "core/units/UnitTable.h"
#include "engine/status/EngineTexts.h"
#include "system/utils/MeasStatusSummary.h"
#include "ui/text/NumberFormat.h"

namespace status_texts_test {

using k2200::Unit;
using namespace k2200;

Unit user_unit(const char* text) {
    Unit u(kUnitUser, kNoPrefix);
    u.SetUser(text);
    return u;
}

// A user text that begins with a digit gets a leading space, which keeps "1/min" apart from a
// number written before it. An empty user text reads like no unit.
TEST(StatusTexts, UnitShortTexts) {
    const Unit digit = user_unit("1/min");
    const Unit empty = user_unit("");
    struct Case {
        const Unit* unit;
        const char* text;
    } cases[] = {
        {nullptr, "???"}, {&kNoUnit, "-"}, {&empty, "-"}, {&digit, " 1/min"},
        {&kMmPerS, "mm/s"}, {&kHz, "Hz"}, {&kUm, "\u00B5m"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ui::UnitToText(c.unit), c.text);
        std::string out = "old";
        ui::FormatUnit(out, c.unit);
        EXPECT_EQ(out, c.text);
        // the engine's unit text is the same converter
        if (c.unit) {
            // This form takes a reference, so the null row cannot be tried on it.
            EXPECT_EQ(engine_texts::FormatUnit(*c.unit), c.text);
        }
    }
    // On a graph kNoUnit means the unit of the measurement, so it gets a phrase in place of "-".
    EXPECT_EQ(ui::GraphUnitToText(&kNoUnit), texts::GraphPropertiesDlg.sameAsMeas);
    EXPECT_EQ(ui::GraphUnitToText(&kNoUnit), "same as meas");
    EXPECT_EQ(ui::GraphUnitToText(&kMmPerS), "mm/s");
    EXPECT_EQ(ui::GraphUnitToText(nullptr), "???");
}

TEST(StatusTexts, UnitLongNames) {
    const Unit badPrefix(kUnitMeter, 13);
    const Unit beyond(200, kNoPrefix);
    const Unit user = user_unit("bar-x");
    struct Case {
        const Unit* unit;
        const char* longName;
        const char* description;
    } cases[] = {
        {nullptr, "???", "???"},
        {&kNoUnit, "", " [-]"},
        {&kMmPerS, "milimeters per second", "milimeters per second [mm/s]"},
        {&kHz, "Hertz", "Hertz [Hz]"},
        {&kG, "g", "g"},
        {&user, "bar-x", "bar-x"},
        {&badPrefix, "???meter", "???meter [?m]"},
        {&beyond, "???", "??? [-]"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ui::UnitLongNameToText(c.unit), c.longName);
        EXPECT_EQ(ui::UnitDescriptionToText(c.unit), c.description);
    }
}

TEST(StatusTexts, LongNamesFollowTheLanguage) {
    // These are references into the shared name tables, so the assignments below change the names
    // for the whole program until they are restored. A failed EXPECT does not leave the test, so
    // the restoring lines are still reached.
    std::string& meter = unit_names()[kUnitMeter];
    std::string& mili = prefix_names()[5];
    const std::string savedMeter = meter, savedMili = mili;
    meter = "Meter^2^3";
    mili = "Milli";
    const Unit mm(kUnitMeter, 5);
    EXPECT_EQ(ui::UnitLongNameToText(&mm), "MilliMeter\u00B2\u00B3");
    EXPECT_EQ(ui::UnitLongNameToText(&kMeter), "Meter\u00B2\u00B3");
    meter = savedMeter;
    mili = savedMili;
}

TEST(StatusTexts, UnitIdNamesAndReferences) {
    const uint32_t hertz = kUnitHertz, accel = kUnitMeterPerSecond2, beyond = 118;
    EXPECT_EQ(ui::UnitIdNameToText(&hertz), "Hz");
    EXPECT_EQ(ui::UnitIdNameToText(&accel), "m/s\u00B2");
    EXPECT_EQ(ui::UnitIdNameToText(&beyond), "");
    EXPECT_EQ(ui::UnitIdNameToText(nullptr), "???");

    EXPECT_EQ(ui::UnitWithReferenceToText(nullptr), "");
    // The expected number is built from the reference itself with 3 digits, trimmed and without a
    // plus sign, so the check does not depend on the reference value.
    EXPECT_EQ(ui::UnitWithReferenceToText(&kMmPerS),
              "mm/s / " + ui::NumberToText(db_reference(kMmPerS), 3, true, true, true, false));
    EXPECT_EQ(ui::UnitWithReferenceToText(&kHz), "Hz / 1");
}

// Status texts, first rule wins.
TEST(StatusTexts, StatusFlagPriority) {
    // The list turns a flag's position into a channel: position 2 in four holds channel 5, which
    // is shown counting from one as 6. A flag whose position is past the end of the list adds no
    // number.
    const std::vector<uint8_t> two = {0, 1};
    const std::vector<uint8_t> four = {0, 1, 5, 7};
    const std::vector<uint8_t> none;
    struct Case {
        uint32_t flags;
        const std::vector<uint8_t>* channels;
        const char* text;
    } cases[] = {
        {0, &two, ""},
        {MS_STREAM_ERROR | MS_END_OF_RECORD, &none, "Stream error"},
        {MS_NOT_AVAILABLE | MS_END_OF_RECORD | MS_ICP_CH1, &two, "Not available"},
        {MS_END_OF_RECORD | MS_ICP_CH1, &two, "End of Record"},
        {0x5, &two, "ICP error 1"}, // ICP of channel 0 before its overload
        {MS_ICP_CH1 | MS_ICP_CH2, &two, "ICP error 1, 2"},
        {MS_ICP_CH2 | MS_ICP_CH3 | MS_ICP_CH4, &four, "ICP error 2, 6, 8"},
        {MS_ICP_CH4, &two, "ICP error"},  // channel 3 has no list position
        {MS_ICP_CH1, &none, "ICP error"},
        {MS_OVERLOAD_CH2 | MS_OVERLOAD_CH4 | MS_HIGH_SPEED, &four, "overload 2, 8"},
        {MS_HIGH_SPEED | MS_LOW_SPEED, &none, "High speed"},
        {MS_LOW_SPEED | MS_LINE_FREQ_ERROR, &none, "Low speed"},
        {MS_LINE_FREQ_ERROR | MS_UNSTABLE_LINE_FREQ, &none, "Line frequency error"},
        {MS_UNSTABLE_LINE_FREQ | MS_UNSTABLE_AMPLITUDE, &none, "Unstable line frequency"},
        {MS_UNSTABLE_AMPLITUDE | MS_UNSTABLE_PHASE, &none, "Unstable amplitude"},
        {MS_UNSTABLE_PHASE | MS_UNSTABLE_SPEED, &none, "Unstable phase"},
        {MS_UNSTABLE_SPEED | MS_MACHINE_NOT_RUNNING, &none, "Unstable speed"},
        {MS_MACHINE_NOT_RUNNING | MS_CONDITION_NOT_MET, &none, "Machine not running"},
        {MS_CONDITION_NOT_MET | MS_SPEED_CONDITION_NOT_MET, &none, "Condition not met"},
        {MS_SPEED_CONDITION_NOT_MET | MS_NO_TRIGGER, &none, "Speed condition not met"},
        {MS_NO_TRIGGER | MS_CONTROL_CELL_ERROR, &none, "No trigger"},
        {MS_CONTROL_CELL_ERROR, &none, "Control cell error"},
        {MS_RESERVED_CONDITION, &none, "???"},
        {0x40, &none, "???"},
        {0x80000000u, &none, "???"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui::StatusFlagsToText(int32_t(c.flags), *c.channels), c.text) << std::hex << c.flags;
    // Without a channel list the error is still named, but no numbers follow.
    EXPECT_EQ(ui::StatusFlagsToText(int32_t(MS_ICP_CH1 | MS_ICP_CH2)), "ICP error");
}

TEST(StatusTexts, StatusTextsFollowTheLanguage) {
    // The text table is shared with the other tests, so the English word is kept here and written
    // back at the end.
    const std::string saved = texts::Error.Icp;
    texts::Error.Icp = "Erreur ICP";
    const uint8_t channels[] = {2};
    EXPECT_EQ(ui::StatusFlagsToText(int32_t(MS_ICP_CH1), channels), "Erreur ICP 3");
    texts::Error.Icp = saved;
}

// The balancer's status summary and the status converter name the same
// conditions alike. They differ only where each ranks conditions its own way:
// the summary has no text for "not available" or the run conditions, and
// ranks low speed before high speed and the line-frequency error last.
TEST(StatusTexts, AgreesWithTheStatusSummary) {
    const uint32_t bits[] = {MS_STREAM_ERROR,      MS_END_OF_RECORD,      MS_ICP_CH1,
                             MS_OVERLOAD_CH1,      MS_LOW_SPEED,          MS_HIGH_SPEED,
                             MS_UNSTABLE_LINE_FREQ, MS_UNSTABLE_AMPLITUDE, MS_UNSTABLE_PHASE,
                             MS_UNSTABLE_SPEED,    MS_LINE_FREQ_ERROR};
    const uint32_t ranked = MS_LOW_SPEED | MS_HIGH_SPEED | MS_UNSTABLE_LINE_FREQ | MS_UNSTABLE_AMPLITUDE |
                            MS_UNSTABLE_PHASE | MS_UNSTABLE_SPEED | MS_LINE_FREQ_ERROR;
    const uint8_t channel0[] = {0};
    int compared = 0;
    // Runs through all 2047 non-empty combinations of the 11 flags; bit b of combo selects
    // bits[b].
    for (uint32_t combo = 1; combo < (1u << std::size(bits)); ++combo) {
        uint32_t flags = 0;
        for (size_t b = 0; b < std::size(bits); ++b)
            if (combo & (1u << b)) flags |= bits[b];
        // x & (x - 1) clears the lowest set bit, so a result other than zero means two or more
        // ranked flags. Such a set is skipped only when none of the four earlier flags decides the
        // text first. That leaves out 120 combinations and compares 1927.
        const uint32_t rankedSet = flags & ranked;
        const bool earlierRule = flags & (MS_STREAM_ERROR | MS_END_OF_RECORD | MS_ICP_CH1 | MS_OVERLOAD_CH1);
        // two of the separately ranked conditions alone: each keeps its own order
        if (!earlierRule && (rankedSet & (rankedSet - 1))) continue;
        // The summary collects what is added to it, so each combination needs a new one.
        utils::MeasStatusSummary summary;
        summary.Add(flags, 0);
        EXPECT_EQ(ui::StatusFlagsToText(int32_t(flags), channel0), summary.GetText()) << std::hex << flags;
        ++compared;
    }
    EXPECT_GT(compared, 1000);
    // channels of several records, as the summary collects them
    utils::MeasStatusSummary summary;
    summary.Add(MS_ICP_CH1, 0);
    summary.Add(MS_ICP_CH2, 3);
    // Position 0 stands for channel 0 and position 1 for channel 3, which the converter shows as 1
    // and 4.
    const uint8_t channels[] = {0, 3};
    EXPECT_EQ(ui::StatusFlagsToText(int32_t(summary.status), channels), summary.GetText());

    // where the two rank differently
    const struct {
        uint32_t flags;
        const char* converter;
        const char* summary;
    } differences[] = {
        {MS_LOW_SPEED | MS_HIGH_SPEED, "High speed", "Low speed"},
        {MS_LINE_FREQ_ERROR | MS_UNSTABLE_SPEED, "Line frequency error", "Unstable speed"},
        {MS_NOT_AVAILABLE | MS_ICP_CH1, "Not available", "ICP error 1"},
        {MS_MACHINE_NOT_RUNNING, "Machine not running", ""},
        {MS_NO_TRIGGER, "No trigger", ""},
    };
    for (const auto& d : differences) {
        utils::MeasStatusSummary s;
        s.Add(d.flags, 0);
        EXPECT_EQ(ui::StatusFlagsToText(int32_t(d.flags), channel0), d.converter);
        EXPECT_EQ(s.GetText(), d.summary);
    }
}

} // namespace status_texts_test
