/*
 * Checks the Limits and IsoSettingsDlg sections, and the caption table that reads from them,
 * against keys and English texts written out here. The first test walks the entries of both
 * sections; the second compares the addresses held in Ex::TextsByKey with the section members, two
 * of them in MeasDlg and Messages. Both use the program-wide section objects, so the fixture
 * registers the sections first and resets Limits and IsoSettingsDlg afterwards.
 */
#include "core/texts/IsoSettingsDlgSection.h"
#include "core/texts/LanguageFile.h"
#include "core/texts/LimitsSection.h"
#include "core/texts/MeasDlgSection.h"
#include "core/texts/MessagesSection.h"
#include "core/texts/TextsByKey.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

namespace {

using namespace k2200;

class LimitsSections : public ::testing::Test {
protected:
    void SetUp() override { language_file().RegisterSections(); }
    void TearDown() override {
        // The caption test overwrites TypeBrolt, and the section object outlives the test; without
        // the reset later tests would see the changed text.
        texts::Limits.ResetToDefaults();
        texts::IsoSettingsDlg.ResetToDefaults();
    }
};

TEST_F(LimitsSections, MembersInTableOrder) {
    const struct {
        // A reference, so the test looks at the live section and its own members instead of a
        // copy.
        const TextSection& section;
        std::vector<std::string> keys;
    } sections[] = {
        {texts::Limits,
         {"Limits", "LimitValue", "Type", "TypeBrolt", "TypeIso20816", "TypeUser", "TypeNone",
          "LimitsMultiplier", "Alarm", "Ok", "Warning", "Alert", "Danger", "AddLimitValue", "edit", "delete",
          "MsgNotSortLimits", "MsgIsoSelGrpWrn"}},
        {texts::IsoSettingsDlg,
         {"IsoMachineGroup", "IsoMachineFoundation", "Group", "GroupUndef", "NotUsed", "Foundation",
          "FoundationRigid", "FoundationFlexible", "Group1", "Group2", "Group3", "Group4"}},
    };
    for (const auto& s : sections) {
        SCOPED_TRACE(s.section.GetName());
        std::vector<std::string> keys;
        std::set<const std::string*> members;
        for (const auto& e : s.section.Entries()) {
            keys.push_back(e.key);
            // insert reports false when the address is already in the set, which would mean that
            // two keys write to the same member.
            EXPECT_TRUE(members.insert(e.member).second) << e.key;
            EXPECT_EQ(*e.member, e.defaultText) << e.key;
        }
        // Comparing whole vectors checks names, order and count at once, so an added or moved key
        // fails here.
        EXPECT_EQ(keys, s.keys);
    }
    EXPECT_EQ(texts::Limits.MsgNotSortLimits,
              "Limit value must be greater than previous and lower than following value.");
    EXPECT_EQ(texts::Limits.TypeIso20816, "ISO 20816");
    EXPECT_EQ(texts::IsoSettingsDlg.Group2,
              "Medium-sized machines (rated power from 15 kW to 300 kW) and electrical machines with a shaft "
              "height between 160 and 315 mm.");
}

TEST_F(LimitsSections, CaptionTableOfTheLimitsSetup) {
    const struct {
        const char* key;
        // The address is kept as well as the text, because different members can hold equal words.
        const std::string* member;
        const char* text;
    } captions[] = {
        {"limits", &texts::Limits.Limits, "Limits"},
        {"type", &texts::Limits.Type, "Type"},
        {"brolt", &texts::Limits.TypeBrolt, "Brolt"},
        {"iso10816", &texts::Limits.TypeIso20816, "ISO 20816"},
        {"user", &texts::Limits.TypeUser, "user"},
        {"none", &texts::Limits.TypeNone, "none"},
        {"coef", &texts::Limits.LimitsMultiplier, "Limits Multiplier"},
        {"alarm_ids", &texts::Limits.Alarm, "Alarm"},
        {"lim_vals", &texts::Limits.LimitValue, "Limit Value"},
        {"lim_unit", &texts::MeasDlg.Unit, "Unit"},
        {"mach_grp", &texts::IsoSettingsDlg.Group, "Group"},
        {"mach_fnd", &texts::IsoSettingsDlg.Foundation, "Foundation"},
        {"rigid", &texts::IsoSettingsDlg.FoundationRigid, "rigid"},
        {"flexible", &texts::IsoSettingsDlg.FoundationFlexible, "flexible"},
        {"add_limit", &texts::Limits.AddLimitValue, "Add Limit Value"},
        {"delete_limit", &texts::Limits.Delete, "delete"},
        {"edit_limit", &texts::Limits.Edit, "edit"},
        {"Ok", &texts::Limits.Ok, "Ok"},
        {"Warning", &texts::Limits.Warning, "Warning"},
        {"Alert", &texts::Limits.Alert, "Alert"},
        {"Danger", &texts::Limits.Danger, "Danger"},
        {"MsgNotSortLimits", &texts::Limits.MsgNotSortLimits,
         "Limit value must be greater than previous and lower than following value."},
        {"MsgIsoSelGrpWrn", &texts::Limits.MsgIsoSelGrpWrn, "The Machine Group is not defined"},
        {"invalid_value", &texts::Messages.InvalidValue, "invalid value"},
        {"null_value", &texts::Messages.InvalidValue, "invalid value"},
    };
    // The keys listed above are all different, so equal sizes together with the lookups below
    // prove that the table has no further key.
    EXPECT_EQ(Ex::TextsByKey.size(), std::size(captions));
    for (const auto& c : captions) {
        // at() throws on an absent key, so the test stops here with the key's name instead.
        ASSERT_TRUE(Ex::TextsByKey.count(c.key)) << c.key;
        // Several keys may share a member: invalid_value and null_value both point at
        // Messages.InvalidValue.
        EXPECT_EQ(Ex::TextsByKey.at(c.key), c.member) << c.key;
        EXPECT_EQ(*Ex::TextsByKey.at(c.key), c.text) << c.key;
    }
    // The table points at the members, so it shows a loaded language.
    texts::Limits.TypeBrolt = "Brolt-Verfahren";
    EXPECT_EQ(*Ex::TextsByKey.at("brolt"), "Brolt-Verfahren");
}

} // namespace
