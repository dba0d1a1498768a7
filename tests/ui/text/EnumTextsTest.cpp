#include "ui/text/EnumTexts.h"

#include <gtest/gtest.h>

#include "core/texts/CommonSection.h"

namespace {

TEST(EnumTexts, YesNoOnOff) {
    const bool t = true, f = false;
    EXPECT_EQ(ui::YesNoToText(&t), "yes");
    EXPECT_EQ(ui::YesNoToText(&f), "no");
    EXPECT_EQ(ui::YesNoToText(nullptr), "???");
    EXPECT_EQ(ui::OnOffToText(&t), "on");
    EXPECT_EQ(ui::OnOffToText(&f), "off");
    // a loaded language shows at the next call
    using k2200::texts::Common;
    const std::string saved = Common.On;
    Common.On = "zap.";
    EXPECT_EQ(ui::OnOffToText(&t), "zap.");
    Common.On = saved;
}

TEST(EnumTexts, PresetNames) {
    ui::AnalyserPresetView own{true, "Pump \xC4\x8D. 3", 4};
    EXPECT_EQ(ui::PresetNameToText(&own), "Pump \xC4\x8D. 3");
    ui::AnalyserPresetView byType{false, "", 2};
    EXPECT_EQ(ui::PresetNameToText(&byType), "ISO RMS");
    byType.subtype = 15;
    EXPECT_EQ(ui::PresetNameToText(&byType), "OVERALL SPECTRUM");
    byType.subtype = 16;
    EXPECT_EQ(ui::PresetNameToText(&byType), "???");
    EXPECT_EQ(ui::PresetNameToText(nullptr), "???");
}

TEST(EnumTexts, Lists) {
    const std::vector<std::string> none, two{"a", "b"};
    EXPECT_EQ(ui::TextListToText(&none), "");
    EXPECT_EQ(ui::TextListToText(&two), "a\nb");
    EXPECT_EQ(ui::TextListToText(nullptr), "???");
    std::string out;
    ui::FormatTabbedTextList(out, &two);
    EXPECT_EQ(out, "\ta\n\tb\n");
    ui::FormatTabbedTextList(out, nullptr);
    EXPECT_EQ(out, "???");
    std::string text;
    ui::AppendBlankIfNotEmpty(text);
    EXPECT_EQ(text, "");
    text = "x";
    ui::AppendBlankIfNotEmpty(text);
    EXPECT_EQ(text, "x ");
}

} // namespace
