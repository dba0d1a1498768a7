/*
 * Checks the registered text sections as one system: which sections exist and in what order, which
 * keys, defaults and notes they hold, and who reads their members. A language is applied by
 * writing into the string an entry points to, so the tests do the same and then look at the texts
 * bound to it, such as those of the catalogue, the core texts and the unit tables. The sections
 * are global and shared by all tests here, which makes restoring the defaults part of every
 * translating test. Interface error codes are covered last, with their translated and their
 * English form.
 */
#include "core/params/catalogue/CatalogueTexts.h"
#include "core/texts/BumpTestDlgSection.h"
#include "core/texts/CommonSection.h"
#include "core/texts/CoreTexts.h"
#include "core/texts/ErrorSection.h"
#include "core/texts/GraphPropertiesDlgSection.h"
#include "core/texts/InterfaceErrorSection.h"
#include "core/texts/KorimDlgSection.h"
#include "core/texts/MCADlgSection.h"
#include "core/texts/MeasDlgSection.h"
#include "core/texts/LanguageFile.h"
#include "core/texts/MenuSensorsSection.h"
#include "core/texts/MessagesSection.h"
#include "core/texts/RecordDlgSection.h"
#include "core/texts/RunupGlobalsTimeUnitsSection.h"
#include "core/texts/SensorDlgSection.h"
#include "core/texts/TextsByKey.h"
#include "core/texts/TrigDlgSection.h"
#include "core/text/Format.h"
#include "core/units/UnitTable.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

namespace {

using namespace k2200;

// Tests that translate global texts put every default back afterwards.
class CoreSections : public ::testing::Test {
protected:
    // Runs after a failed assertion too, so one broken test does not pass its translations on. A
    // test that writes into a section not listed here has to reset it itself, as the catalogue
    // test does, or the section has to be added.
    void TearDown() override {
        texts::Messages.ResetToDefaults();
        texts::Error.ResetToDefaults();
        texts::InterfaceError.ResetToDefaults();
        texts::SensorDlg.ResetToDefaults();
        texts::Common.ResetToDefaults();
    }
};

TEST_F(CoreSections, RegisteredInOrderWithCaptionKeys) {
    LanguageFile registry;
    registry.RegisterSections();
    std::vector<std::string> names;
    for (auto* s : registry.Sections()) names.push_back(s->GetName());
    // The indices below go up to 76, so a shorter list must end the test here.
    ASSERT_EQ(names.size(), 77u);
    EXPECT_EQ(names[0], "Localization");
    EXPECT_EQ(names[3], "Common");
    EXPECT_EQ(names[23], "Messages");
    EXPECT_EQ(names[55], "BufferError");
    EXPECT_EQ(names[75], "Advisor");
    EXPECT_EQ(names[76], "WavAnimation");
    // The table holds addresses of section members, not copies, and two different keys may lead to
    // the same member.
    EXPECT_EQ(Ex::TextsByKey.at("invalid_value"), &texts::Messages.InvalidValue);
    EXPECT_EQ(Ex::TextsByKey.at("null_value"), &texts::Messages.InvalidValue);

    // Registering again changes nothing.
    registry.RegisterSections();
    // Calling it twice on one registry must not double the 77 sections.
    EXPECT_EQ(registry.GetRegisteredCount(), 77u);
}

TEST_F(CoreSections, EveryMemberRegisteredOnceWithItsDefault) {
    struct Expect {
        const TextSection* section;
        // Number of entries the section must have. Adding or removing a text means changing it
        // here as well.
        size_t count;
    } sections[] = {{&texts::Messages, 195}, {&texts::MeasDlg, 149}, {&texts::SensorDlg, 21},
                    {&texts::Error, 31}, {&texts::KorimDlg, 8}, {&texts::MCADlg, 9}, {&texts::InterfaceError, 34},
                    {&texts::MenuSensors, 9}, {&texts::RunupGlobalsTimeUnits, 4}, {&texts::TrigDlg, 28},
                    {&texts::GraphPropertiesDlg, 102}, {&texts::RecordDlg, 15}, {&texts::BumpTestDlg, 4}, {&texts::Common, 181}};
    for (const auto& s : sections) {
        SCOPED_TRACE(s.section->GetName());
        EXPECT_EQ(s.section->Entries().size(), s.count);
        // Strings, not pointers, so that two equal keys at different addresses are found as
        // duplicates.
        std::set<std::string> keys;
        std::set<const std::string*> members;
        for (const auto& e : s.section->Entries()) {
            EXPECT_TRUE(keys.insert(e.key).second) << e.key;
            // Two entries with one member would let the later translation overwrite the earlier
            // one.
            EXPECT_TRUE(members.insert(e.member).second) << e.key;
            // Holds only while the section is untranslated, and so relies on the resets of the
            // other tests.
            EXPECT_EQ(*e.member, e.defaultText) << e.key;
        }
    }
}

// The catalogue's captions follow a translation of the section that owns them.
TEST_F(CoreSections, CatalogueTextsBoundToTheirSections) {
    const struct {
        TextSection& section;
        // Key in the section, which can differ from the name on the reading side: "Ac" belongs to
        // InputAc, and "minuteShortcut" to MinuteShortcut.
        const char* key;
        const TrText& text;
        const char* english;
    } cases[] = {
        {texts::GraphPropertiesDlg, "AxisLogaritmic", catalogue_texts().AxisLogaritmic, "log"},
        {texts::GraphPropertiesDlg, "GraphLines", catalogue_texts().GraphLines, "Graph Lines"},
        {texts::RecordDlg, "RecTriggerAmplitude", catalogue_texts().RecTriggerAmplitude, "amplitude"},
        {texts::RecordDlg, "Pretrig", catalogue_texts().Pretrig, "Pretrig[minutes]"},
        {texts::TrigDlg, "NegativeAveraging", catalogue_texts().NegativeAveraging, "Negative Averaging"},
        {texts::BumpTestDlg, "Hits", catalogue_texts().Hits, "Hits"},
        {texts::MenuSensors, "Ac", catalogue_texts().InputAc, "AC"},
        {texts::RunupGlobalsTimeUnits, "seconds", core_texts().Seconds, "seconds"},
        {texts::Common, "Speed", catalogue_texts().Speed, "Speed"},
        {texts::Common, "yes", core_texts().Yes, "yes"},
        {texts::Common, "off", core_texts().Off, "off"},
        {texts::Common, "minuteShortcut", catalogue_texts().MinuteShortcut, "m"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // The reader keeps an English default of its own, which has to equal the one the section
        // restores below.
        EXPECT_EQ(c.text.GetDefault(), c.english);
        TextEntry* entry = c.section.FindEntry(c.key);
        ASSERT_NE(entry, nullptr);
        *entry->member = "xx";  // as the language loader does
        // The new text is seen without any call to refresh it, because the reader looks at the
        // member of the section.
        EXPECT_EQ(c.text.Get(), "xx");
        // Several rows share a section, so it is put back before the next row starts.
        c.section.ResetToDefaults();
        EXPECT_EQ(c.text.Get(), c.english);
    }
    EXPECT_EQ(texts::GraphPropertiesDlg.StatisticsTable, "Statistics Table");
    EXPECT_EQ(texts::GraphPropertiesDlg.Default, "default");
    EXPECT_EQ(texts::TrigDlg.RunupSpeed, "Speed Change[%s]");
}

// The unit and prefix names are entries of the unit library's tables; a
// translation through the section reaches everyone who reads those tables.
TEST_F(CoreSections, CommonRegistersUnitAndPrefixNames) {
    const auto& entries = texts::Common.Entries();
    // 55 words, 114 units (the 116 numbers from 2 to 117 less two) and 12 prefixes make 181. The
    // units therefore take the entries 55 to 168 and the prefixes 169 to 180.
    ASSERT_EQ(entries.size(), 181u);
    // 55 words, then the units 2-117 without 16 and 17, then 12 prefixes.
    EXPECT_STREQ(entries[54].key, "VolumetricFlow");
    EXPECT_STREQ(entries[55].key, "meter");
    // The entry points into the table of the unit library itself, so there is no second copy to
    // keep in step.
    EXPECT_EQ(entries[55].member, &unit_names()[kUnitMeter]);
    EXPECT_STREQ(entries[168].key, "tesla");
    EXPECT_EQ(entries[168].member, &unit_names()[kUnitTesla]);
    EXPECT_STREQ(entries[169].key, "tera");
    EXPECT_EQ(entries[169].member, &prefix_names()[0]);
    EXPECT_STREQ(entries[180].key, "hecto");
    // Twelve entries reach from slot 0 to slot 12, which is thirteen slots: the one for no prefix
    // is left out and stays empty.
    EXPECT_EQ(entries[180].member, &prefix_names()[12]);
    // Unit numbers without an entry keep an empty name in the table.
    for (uint32_t id : {0u, 1u, 16u, 17u}) EXPECT_TRUE(unit_names()[id].empty()) << id;
    EXPECT_TRUE(prefix_names()[kNoPrefix].empty());
    EXPECT_EQ(texts::Common.FindEntry("ot/s"), nullptr);
    // The percentage quantity is a member that no language can set.
    EXPECT_TRUE(texts::Common.Percentage.empty());
    EXPECT_EQ(texts::Common.FindEntry("Percentage"), nullptr);

    // Both entries are looked up before anything is changed, and a null result ends the test
    // before it is dereferenced.
    TextEntry* hertz = texts::Common.FindEntry("Hertz");
    TextEntry* kilo = texts::Common.FindEntry("kilo");
    ASSERT_NE(hertz, nullptr);
    ASSERT_NE(kilo, nullptr);
    *hertz->member = "Herc";  // as the language loader does
    *kilo->member = "kilo-cz";
    EXPECT_EQ(unit_names()[kUnitHertz], "Herc");
    EXPECT_EQ(prefix_names()[3], "kilo-cz");
    // The reset reaches the tables too, since the members it restores are their elements.
    texts::Common.ResetToDefaults();
    EXPECT_EQ(unit_names()[kUnitHertz], "Hertz");
    EXPECT_EQ(prefix_names()[3], "kilo");
}

TEST_F(CoreSections, CommonDefaultsAndNotes) {
    const struct {
        const char* key;
        const char* text;
        // Null means that the entry must have no note at all; an empty note would fail.
        const char* note;
    } cases[] = {
        {"Amplitude", "Amplitude", nullptr},
        {"ManualEntry", "Manual Entry", nullptr},
        {"Invalid", "INVALID", nullptr},
        {"DeleteQuestion", "Delete %s?", "%s will be replaced with name of item which should be deleted"},
        {"hourShortcut", "h", "shortcut for hour (one letter)"},
        {"secondShortcut", "s", "shortcut for second(one letter)"},
        {"revs", "revs", "shortcut for revolutions"},
        {"or", "or", nullptr},
        {"DisplacementLength", "Displacement / Length", nullptr},
        {"meters per second squared", "meters per second squared", nullptr},
        {"carat (metric)", "carat (metric)", nullptr},
        {"mili", "mili", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const TextEntry* e = texts::Common.FindEntry(c.key);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(*e->member, c.text);
        if (c.note) {
            // Compares the characters; comparing the two pointers would say nothing about the
            // text.
            EXPECT_STREQ(e->note, c.note);
        } else {
            EXPECT_EQ(e->note, nullptr);
        }
    }
    // Renders the default with a value, so its placeholder is checked along with the wording.
    EXPECT_EQ(k2200::format(texts::Common.Exists.c_str(), "Project1"), "Project1 exists");
}

TEST_F(CoreSections, SampleDefaults) {
    const struct {
        const TextSection& section;
        const char* key;
        const char* text;
    } cases[] = {
        {texts::Messages, "BatteryLow", "Battery Low"},
        {texts::Messages, "WrongLevel", "Wrong Level"},
        {texts::Messages, "Error", "Error"},
        {texts::Messages, "Warning", "Warning"},
        {texts::Messages, "EnterNewName", "Enter the name."},
        {texts::Messages, "ErrCreatDir", "Error while creating directory"},
        {texts::Messages, "QR7DiscNotFound", "QR7_DISC not found"},
        {texts::Messages, "RecordAllChannelsOff", "All Channels Off"},
        {texts::Messages, "MustBeNotEq", "must not be equal to"},
        {texts::Messages, "SensorPositionsError",
         "Positions of sensors A = %d° and B = %d° do not enable orbit graph."},
        {texts::Messages, "DeleteBasicMeasurementQuestion",
         "Do you really want to delete \"%s\" from the basic measurement list?"},
        {texts::Error, "InputBufFull", "Input Buffer Full"},
        {texts::Error, "MaxMeas", "Too many runup measurements (%d)."},
        {texts::Error, "ControllCellError", "Control cell error"},
        {texts::Error, "Unknown", "Unknown Error"},
        {texts::SensorDlg, "Position", "Position [°]"},
        {texts::SensorDlg, "SensorAlreadyDefined", "Sensor \"%s\" has been already defined."},
        {texts::SensorDlg, "ErrReadingSensorsList", "Error while reading sensors list."},
        {texts::SensorDlg, "ErrWritingSensorsList", "Error while writing sensors list."},
        {texts::MCADlg, "_3Phases", "3 Phases"},
        {texts::MCADlg, "RotorBars", "Rotor Bars"},
        {texts::MCADlg, "SpeedFreq", "Speed Frequency"},
    };
    // Looks the texts up by key, so the order of the rows is free. The first and last entry of
    // three sections are checked separately below.
    for (const auto& c : cases) {
        const TextEntry* entry = c.section.FindEntry(c.key);
        ASSERT_NE(entry, nullptr) << c.key;
        EXPECT_EQ(*entry->member, c.text) << c.key;
    }
    // The key is a C string; the std::string on the other side makes this a comparison of content.
    EXPECT_EQ(texts::Messages.Entries().front().key, std::string("MemNotAvail"));
    EXPECT_EQ(texts::Messages.Entries().back().key, std::string("InstrumentHwRequiresLaterVersion"));
    EXPECT_EQ(texts::SensorDlg.Entries().front().key, std::string("Type"));
    EXPECT_EQ(texts::SensorDlg.Entries().back().key, std::string("ErrWritingSensorsList"));
    EXPECT_EQ(texts::MCADlg.Entries().front().key, std::string("_3Phases"));
    EXPECT_EQ(texts::MCADlg.Entries().back().key, std::string("from"));
    EXPECT_STREQ(texts::MCADlg.FindEntry("from")->note, "meaning: detect from AC1");
    EXPECT_STREQ(texts::Messages.FindEntry("OverwriteQuestion")->note,
                 "%s will be replaced with name of item");
    // The number and the percent sign behind it both have to come out of the rendered text.
    EXPECT_EQ(k2200::format(texts::Messages.FullDisk.c_str(), 93),
              "93% of disc is full.\nLonger measurements not available.");
}

TEST_F(CoreSections, CoreTextsFollowTheMessagesSection) {
    CoreTexts& core = core_texts();
    EXPECT_TRUE(core.InvalidText.IsBound());
    // Compares addresses: Get gives a reference to the member of the section, so later changes to
    // it are seen.
    EXPECT_EQ(&core.InvalidText.Get(), &texts::Messages.InvalidText);
    texts::Messages.InvalidText = "ungültiger Text";
    EXPECT_EQ(core.InvalidText.Get(), "ungültiger Text");
    // The English default is still recognised while a translation is active, so a text written in
    // English matches under another language.
    EXPECT_TRUE(core.InvalidText.Matches("invalid text"));
    texts::Messages.ResetToDefaults();
    EXPECT_EQ(core.InvalidText.Get(), "invalid text");

    // Every core text is bound to the member of its own key.
    const struct {
        // The text under test, held by reference so that its binding is checked in place.
        TrText& record;
        const char* key;
    } bound[] = {
        {core.UnknownConstrain, "UnknownConstrain"},
        {core.IncompatibleValue, "IncompatibleValue"},
        {core.InvalidValue, "InvalidValue"},
        {core.InvalidText, "InvalidText"},
        {core.MustBeGreater, "MustBeGreater"},
        {core.MustBeLess, "MustBeLess"},
        {core.MustBeGreaterOrEq, "MustBeGreaterOrEq"},
        {core.MustBeLessOrEq, "MustBeLessOrEq"},
        {core.MustBeNotEq, "MustBeNotEq"},
        {core.ChannelsMustBeDifferent, "ChannelsMustBeDifferent"},
        {core.ChannelsMustBeOnSameBoard, "ChannelsMustBeOnSameBoard"},
        {core.RecordAllChannelsOff, "RecordAllChannelsOff"},
    };
    for (const auto& b : bound) {
        // The address decides, because equal words would not prove that the right member is bound.
        EXPECT_EQ(&b.record.Get(), texts::Messages.FindEntry(b.key)->member) << b.key;
        // The default is kept on both sides, in the section and in the core text, and the two must
        // not drift apart.
        EXPECT_STREQ(texts::Messages.FindEntry(b.key)->defaultText, b.record.GetDefault().c_str());
    }
}

TEST_F(CoreSections, WiredFollowsTheSensorSection) {
    TrText& wired = core_texts().Wired;
    // This core text is owned by the sensor section, not by Messages, so a reset of Messages would
    // not restore it.
    EXPECT_EQ(&wired.Get(), &texts::SensorDlg.wired);
    EXPECT_STREQ(texts::SensorDlg.FindEntry("wired")->defaultText, "wired");
    // Assigns to the member directly, which has the same effect as writing through its entry.
    texts::SensorDlg.wired = "kabelgebunden";
    EXPECT_EQ(wired.Get(), "kabelgebunden");
    texts::SensorDlg.ResetToDefaults();
    EXPECT_EQ(wired.Get(), "wired");
}

TEST_F(CoreSections, InterfaceErrorTexts) {
    // The position in this array is the error code: 0 is "No Error", 24 is "Writing error".
    const char* expected[] = {
        "No Error", "System Error", "End of File", "Bad Version", "Old Version", "Bad Argument",
        "Unknown Level", "Unknown Meas", "Unknown Spectrum Window", "Item exists", "Invalid Item",
        "Invalid Path", "Invalid Name", "Unknown Error", "Directory not created",
        "Directory not deleted", "Parrent not found", "Parrent has bad level",
        "File not specified", "Validity error", "Damaged file (struct size error)",
        "Empty project", "Cannot convert", "Not enough space", "Writing error", "Reading error",
        "File could not be opened", "Compatibility Error", "Invalid Argument", "No Data",
        "Corrupted Data", "Item not found", "Item has bad level", "The project is locked",
    };
    // Ties the array to the loop below, which would otherwise read past its end after a text is
    // removed.
    static_assert(std::size(expected) == 34);
    for (int32_t code = 0; code < 34; ++code) {
        // With no translation loaded the user's text and the log text are the same for the valid
        // codes.
        EXPECT_EQ(InterfaceErrorToText(code), expected[code]) << code;
        EXPECT_EQ(InterfaceErrorDefaultText(code), expected[code]) << code;
        // Each code reads its own member, in registration order.
        EXPECT_EQ(&texts::InterfaceError.ByCode(code),
                  texts::InterfaceError.Entries()[code].member);
    }
    // Covers both edges of the valid range 0 to 33, a code far above it and the smallest 32-bit
    // number. None of them may be used as an index.
    for (int32_t code : {-1, 34, 1000, INT32_MIN}) {
        EXPECT_EQ(InterfaceErrorToText(code), "Unknown Error") << code;
        // The fallback of the log text is a string of its own, with a small e, and differs from
        // the fallback shown to the user.
        EXPECT_EQ(InterfaceErrorDefaultText(code), "Unknown error") << code;
    }
    std::string text = "old";
    // Replaces the old content of the string, it does not append.
    FormatInterfaceError(24, text);
    EXPECT_EQ(text, "Writing error");

    // The user's text follows the language; the log text stays English.
    texts::InterfaceError.Write = "Schreibfehler";
    // This member also serves the codes outside the range, which is why -1 gives the translated
    // text below.
    texts::InterfaceError.Unknown = "Unbekannter Fehler";
    EXPECT_EQ(InterfaceErrorToText(24), "Schreibfehler");
    EXPECT_EQ(InterfaceErrorDefaultText(24), "Writing error");
    EXPECT_EQ(InterfaceErrorToText(-1), "Unbekannter Fehler");
}

} // namespace
