#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/params/catalogue/ParamDstDataType.h"

namespace k2200 {
namespace {

std::vector<std::string> texts_of(const Param& p) {
    std::vector<std::string> out;
    for (const auto& choice : p.GetChoices()) out.push_back(p.FormatVariable(*choice));
    return out;
}

struct SelectorCase {
    int32_t mode;
    const char* caption;
    const char* defaultText;
    size_t offered;
    std::vector<std::string> firstChoices;
};

TEST(DataTypeParamTest, SelectorsGiveCaptionDefaultAndChoices) {
    const SelectorCase cases[] = {
        {0, "Type", "overall", 20, {"korim", "overall", "spectrum"}},
        {1, "Type", "overall", 31, {"korim", "overall", "spectrum"}},
        {2, "Type", "overall", 29, {"korim", "overall", "spectrum"}},
        {3, "Type", "octave spectrum", 3, {"octave spectrum", "sound level", "equivalent sound level"}},
        {4, "Type", "overall", 30, {"korim", "overall", "spectrum"}},
        {5, "Subtype", "overall", 6, {"overall", "g-demod overall", "vfd bearing", "speed", "dc", "Smax"}},
        {6, "Subtype", "spectrum", 5, {"spectrum", "g-demod spectrum", "TOLM g-demod spectrum", "orders"}},
    };
    for (const SelectorCase& c : cases) {
        SCOPED_TRACE(c.mode);
        DataType type = DataType::Undef;
        ParamDstDataType p(&type, {c.mode, "", 0});
        p.SetDefault();
        EXPECT_EQ(p.GetCaption(), c.caption);
        EXPECT_EQ(p.GetHint(), "type");  // the same short name for the type and the subtype
        EXPECT_EQ(p.GetKey(), c.caption);
        EXPECT_EQ(p.GetValueText(), c.defaultText);
        const std::vector<std::string> choices = texts_of(p);
        EXPECT_EQ(choices.size(), c.offered);
        EXPECT_EQ(std::vector<std::string>(choices.begin(), choices.begin() + c.firstChoices.size()), c.firstChoices);
    }
}

TEST(DataTypeParamTest, AcceptedButNotOffered) {
    DataType type = DataType::VexelPoint;
    ParamDstDataType p(&type, {2, "note", 0});
    EXPECT_NO_THROW(p.CheckCurrent());
    EXPECT_EQ(p.GetNote(), "note");
    // The current type shows as the last choice.
    EXPECT_EQ(texts_of(p).back(), "Vexel point");
    EXPECT_EQ(texts_of(p).size(), 30u);
    EXPECT_THROW(p.SetValue(DataType::IrTemperature), Exceptions::InvalidValue);

    type = DataType::Mcsa;
    ParamDstDataType all(&type, {7, "", 0});
    EXPECT_NO_THROW(all.CheckCurrent());
    // Selector 7 has no default; unknown selectors have no tables at all.
    EXPECT_THROW(all.SetDefault(), Exceptions::UnknownConstrain);
    ParamDstDataType unknown(&type, {8, "", 0});
    EXPECT_THROW(unknown.CheckCurrent(), Exceptions::UnknownConstrain);
    EXPECT_THROW(unknown.GetChoices(), Exceptions::UnknownConstrain);
}

TEST(DataTypeParamTest, TextTablesAndValidator) {
    ASSERT_EQ(data_type_long_texts().size(), 57u);
    ASSERT_EQ(data_type_short_texts().size(), 57u);
    DataType type = DataType::Wideband;
    ParamDstDataType shortText(&type, {1, "", 1});
    EXPECT_EQ(shortText.GetValueText(), "");
    EXPECT_EQ(shortText.FormatValue(DataType::DemodWideband), "g-demod ");
    EXPECT_EQ(shortText.FormatValue(static_cast<DataType>(40)), "undef");
    EXPECT_EQ(shortText.FormatValue(static_cast<DataType>(57)), "undef");
    EXPECT_EQ(shortText.FormatValue(static_cast<DataType>(-1)), "undef");

    int calls = 0;
    ParamDstDataType validated(&type, {1, "", 0}, [&](const DataType&, const DataType&) {
        ++calls;
        return false;  // the validator stores the type itself
    });
    validated.SetText("frf");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(type, DataType::Wideband);
    EXPECT_EQ(validated.FormatValue(DataType::OrderAnalyzer), "order analyzer");
}

} // namespace
} // namespace k2200
