/*
 * Checks how channel, input and sensor names are built from an index plus the current instrument
 * set-up. The fixture's Set writes the module offset, the source and board counts and the
 * multiplexer flag into globals, and the converters read them when called, so it must run before
 * the checks that depend on them. Indexes start at 0; the offset shifts the shown number by a step
 * that depends on the kind of channel, and the counts decide whether a board letter is added.
 * Other tests cover sensitivity and position texts, cell labels and loaded languages.
 */
#include "ui/text/ChannelTexts.h"

#include <gtest/gtest.h>

#include <cfloat>

#include "core/cells/DataCellTypeParam.h"
#include "core/texts/GlobalDlgSection.h"
#include "core/units/Unit.h"
#include "settings/instrument/Instrument.h"
#include "settings/store/ModuleSettings.h"
#include "tests/ui/text/GlobalsScope.h"
#include "tests/ui/text/LanguageScope.h"

namespace {

// The counts and the flag are copied before a test changes them and written back in the
// destructor. The destructor also runs when a test stops at a failed ASSERT, so changed counts do
// not leak into the next test.
class ChannelTexts : public ::testing::Test {
protected:
    ChannelTexts()
        : sources_(Instrument::Global().sourceCount), boards_(Instrument::Global().boardCount),
          multiplexed_(ModuleSettings::Global().multiplexer.dcAndTachoMultiplexed) {}
    ~ChannelTexts() override {
        Instrument::Global().sourceCount = sources_;
        Instrument::Global().boardCount = boards_;
        ModuleSettings::Global().multiplexer.dcAndTachoMultiplexed = multiplexed_;
    }
    // Writes the four settings together, so a block does not inherit leftovers from the one
    // before; leaving out the last argument turns multiplexing on.
    void Set(int offset, uint32_t sources, uint32_t boards, bool multiplexed = true) {
        InstrumentGlobals::Global().modulOffset = uint8_t(offset);
        Instrument::Global().sourceCount = sources;
        Instrument::Global().boardCount = boards;
        ModuleSettings::Global().multiplexer.dcAndTachoMultiplexed = multiplexed;
    }
    uitest::GlobalsScope scope_;
    uint32_t sources_, boards_;
    bool multiplexed_;
};

TEST_F(ChannelTexts, NumbersWithTheOffset) {
    Set(2, 1, 1);
    const uint8_t zero = 0, two = 2, gap = 255;
    // The shown number is index + offset * 4 + 1, here 0 + 8 + 1 = 9. The second argument is the
    // least width, filled with zeros: "09" for 2 and "011" for DC index 2 at width 3.
    EXPECT_EQ(ui::ChannelNumberToText(&zero, 1), "9");
    EXPECT_EQ(ui::ChannelNumberToText(&zero, 2), "09");
    EXPECT_EQ(ui::DcChannelNumberToText(&two, 3), "011");
    EXPECT_EQ(ui::ChannelNumberToText(nullptr, 1), "???");
    // Binary inputs come eight to an offset step: 0 + 2 * 8 + 1 = 17.
    EXPECT_EQ(ui::BinaryInputNumberToText(&zero, 1), "17");
    Set(1, 1, 1);
    // The type number selects the step. With offset 1 and index 0, type 18 counts by eight (9),
    // type 6 by one (2) and type 1 by four (5); type 26 has no channel number.
    EXPECT_EQ(ui::ChannelNumberByTypeToText(&zero, 18, 1), "9");
    EXPECT_EQ(ui::ChannelNumberByTypeToText(&zero, 6, 1), "2");
    EXPECT_EQ(ui::ChannelNumberByTypeToText(&zero, 1, 1), "5");
    EXPECT_EQ(ui::ChannelNumberByTypeToText(&zero, 26, 1), "???");
    EXPECT_EQ(ui::ChannelNumberByTypeToText(nullptr, 1, 1), "???");
    // 255 marks a gap channel that is not set and is not counted as an index.
    EXPECT_EQ(ui::DcGapChannelToText(&gap), "undef");
    EXPECT_EQ(ui::DcGapChannelToText(&zero), "5");
    EXPECT_EQ(ui::DcGapChannelLabelToText(), "DC gap channel");
    // -1 means off. Otherwise just the low byte is the index: 0x102 gives 2 + 4 + 1 = 7.
    const int32_t off = -1, low = 0x102;
    EXPECT_EQ(ui::ChannelOrOffToText(&off), "off");
    EXPECT_EQ(ui::ChannelOrOffToText(&low), "7");
}

TEST_F(ChannelTexts, NamesBySourceAndBoardCounts) {
    Set(2, 1, 1);
    // With a single source and board the board argument plays no part: board 3 neither adds a
    // letter nor shifts the number, which is 0 + 8 + 1.
    EXPECT_EQ(ui::AcBoardChannelNameToText(0, 3), "AC9");
    EXPECT_EQ(ui::ChannelNameToText(0), "AC 9");
    Set(0, 2, 2);
    // Index 2 on board 1 gives 2 + 1 * 4 + 1 = 7, and board 1 gives the letter B. The next call
    // reaches the same name from the running index 6, since 6 / 4 = 1.
    EXPECT_EQ(ui::AcBoardChannelNameToText(2, 1), "AC B7");
    EXPECT_EQ(ui::ChannelNameToText(6), "AC B7");
    std::string out;
    ui::FormatAcBoardChannelCode(out, 2, 1);
    EXPECT_EQ(out, "B7");
    // DC and tacho not multiplexed: one board gives no letter.
    Set(0, 2, 1, false);
    EXPECT_EQ(ui::DcBoardChannelNameToText(0, 0), "DC1");
    EXPECT_EQ(ui::DcChannelNameToText(0), "DC 1");
    // The AC name keeps its letter with the same settings: two sources are enough for it, whatever
    // the multiplexer flag does to DC.
    EXPECT_EQ(ui::AcBoardChannelNameToText(0, 0), "AC A1");
    Set(0, 2, 1, true);
    // With multiplexing on, the DC name gets its letter back: 0 + 1 * 4 + 1 = 5 on board B.
    EXPECT_EQ(ui::DcBoardChannelNameToText(0, 1), "DC B5");
    ui::FormatDcBoardChannelCode(out, 0, 1);
    EXPECT_EQ(out, "B5");
}

TEST_F(ChannelTexts, SensitivityAndPosition) {
    const std::string g = "g";
    // A missing unit is shown as "-", so the brackets and the slash stay in place.
    EXPECT_EQ(ui::SensitivityLabelToText(&g, nullptr), "Sensitivity [g / -]");
    EXPECT_EQ(ui::UnitSensitivityLabelToText(&k2200::kMV, &k2200::kG), "Sensitivity [mV / g]");
    EXPECT_EQ(ui::MvSensitivityLabelToText(nullptr), "Sensitivity [mV / -]");
    EXPECT_EQ(ui::MvUnitSensitivityLabelToText(&k2200::kMmPerS), "Sensitivity [mV / mm/s]");
    // Three significant digits: -12.345 becomes "-12.3", while 45 gets no trailing zeros.
    InstrumentGlobals::Global().precisionParams = 3;
    EXPECT_EQ(ui::PositionToText(45), "45");
    EXPECT_EQ(ui::PositionToText(-12.345f), "-12.3");
    EXPECT_EQ(ui::PositionToText(400), "undef");
    EXPECT_EQ(ui::PositionToText(FLT_MAX), "undef");
    std::string out;
    ui::FormatPosition(out, nullptr);
    EXPECT_EQ(out, "???");
    // The angles are cut to whole degrees, not rounded: 45.9 shows as 45.
    EXPECT_EQ(ui::SensorPositionsErrorToText(45.9f, -90.2f),
              "Positions of sensors A = 45\u00b0 and B = -90\u00b0 do not enable orbit graph.");
}

TEST_F(ChannelTexts, RotationAndSignalProperties) {
    EXPECT_EQ(ui::RotationMarkToText(true), "\u1D2C\u1D3F");
    EXPECT_EQ(ui::DegreeRotationMarkToText(false), "\u00b0\u1D42\u1D3F");
    EXPECT_EQ(ui::DegreeRotationAsciiToText(true), "\u00b0" "ar");
    const bool yes = true, no = false;
    EXPECT_EQ(ui::AnglesCountingToText(&yes), "against rotation (\u00b0\u1D2C\u1D3F)");
    EXPECT_EQ(ui::AnglesCountingToText(&no), "with rotation (\u00b0\u1D42\u1D3F)");
    EXPECT_EQ(ui::AnglesCountingToText(nullptr), "???");
    // The axes count backwards, 0 for Z and 2 for X.
    EXPECT_EQ(ui::AxisToText(0), "Z");
    EXPECT_EQ(ui::AxisToText(2), "X");
    EXPECT_EQ(ui::AxisToText(3), "???");
    const char* detect[] = {"RMS", "True 0-P", "True P-P", "Crest", "Kurtosis", "AVG", "Scaled 0-P", "Scaled P-P"};
    for (int32_t t = 0; t < 8; ++t) EXPECT_EQ(ui::DetectTypeToText(&t), detect[t]);
    const int32_t eight = 8, one = 1;
    EXPECT_EQ(ui::DetectTypeToText(&eight), "???");
    EXPECT_EQ(ui::DetectTypeToText(nullptr), "???");
    EXPECT_EQ(ui::RmsPeakToText(&one), "PEAK");
    EXPECT_EQ(ui::RmsPeakToText(&eight), "???");
    EXPECT_EQ(ui::NormSymbolToText(1), "L\u221e");
    EXPECT_EQ(ui::NormNameToText(1), "Linf");
    EXPECT_EQ(ui::NormNameToText(2), "L?");
}

// A cell of the type with its channels; a density or min/max type collects
// an orbit.
k2200::DataCellTypeParam Cell(k2200::DataType type, uint8_t first, uint8_t second) {
    k2200::DataCellTypeParam cell;
    cell.SetType(type, 0, true);
    // These two types are set in two steps: the type itself first, then Orbit as the type it
    // collects. EffectiveDataType later reports Orbit for such a cell.
    if (type == k2200::DataType::Density || type == k2200::DataType::MinMax)
        cell.SetType(k2200::DataType::Orbit, 0, false);
    cell.SetChannel1(&first);
    cell.SetChannel2(&second);
    return cell;
}

TEST_F(ChannelTexts, ChannelsOfACell) {
    using k2200::DataType;
    struct Case {
        DataType type;
        bool dual;
        const char* pair;
        const char* first;
        const char* second;
        const char* third;  // what the third label leaves in "keep"
    } cases[] = {
        {DataType::Orbit, false, "5-6", "Channel A", "Channel B", "keep"},
        {DataType::Spec, false, "5", "Channel", "Channel B", "keep"},
        {DataType::Spec, true, "5-6", "Channel A", "Channel B", "keep"},
        {DataType::Fresp, false, "5-6", "Input", "Output", "keep"},
        {DataType::Mcsa, false, "5-6", "Phase 1", "Phase 2", "Phase 3"},
        {DataType::Wideband, false, "5", "Channel", "Channel B", "keep"},
        {DataType::Density, false, "5-6", "Channel A", "Channel B", "keep"},
        {DataType::MinMax, false, "5-6", "Channel A", "Channel B", "keep"},
        {DataType::Speed, false, "2", "Channel", "Channel B", "keep"},
        {DataType::BinaryInput, false, "9", "Channel", "Channel B", "keep"},
        {DataType::Image, false, "", "Channel", "Channel B", "keep"},
    };
    // With offset 1, indexes 0 and 1 become 5 and 6 in the table. Speed counts one to an offset
    // step and gives 2, binary inputs eight and give 9.
    Set(1, 1, 1);
    for (const Case& c : cases) {
        k2200::DataCellTypeParam cell = Cell(c.type, 0, 1);
        // A Spec cell uses one channel by default. Once switched to two it shows the pair "5-6",
        // and its first label changes from "Channel" to "Channel A".
        if (c.dual) {
            const bool full = true;
            ASSERT_TRUE(cell.SetTwoChannel(&full));
            const uint8_t second = 1;
            ASSERT_TRUE(cell.SetChannel2(&second));
        }
        const int32_t type = int32_t(c.type);
        EXPECT_EQ(ui::ChannelPairToText(cell, 1, "-"), c.pair) << type;
        std::string out = "keep";
        ui::FormatFirstChannelLabel(out, cell);
        EXPECT_EQ(out, c.first) << type;
        // The second label is "Channel B" even for cells with one channel, so it does not tell
        // whether a second channel is in use; the pair text does.
        ui::FormatSecondChannelLabel(out, cell);
        EXPECT_EQ(out, c.second) << type;
        // Reset because the two calls above overwrote it. The third label is written for Mcsa
        // alone, and for the other types the caller's string must survive.
        out = "keep";
        ui::FormatThirdChannelLabel(out, cell);
        EXPECT_EQ(out, c.third) << type;
    }
    // the collected type decides
    EXPECT_EQ(ui::EffectiveDataType(Cell(DataType::Density, 0, 1)), DataType::Orbit);
    EXPECT_EQ(ui::EffectiveDataType(Cell(DataType::Fresp, 0, 1)), DataType::Fresp);
    // the offset and the width apply to both numbers
    Set(0, 1, 1);
    EXPECT_EQ(ui::ChannelPairToText(Cell(DataType::Orbit, 2, 3), 2, " / "), "03 / 04");

    uitest::LanguageScope language("[MeasDlg]\nChannelA=Kan\u00e1l A\nFrespInput=Vstup\n[MCADlg]\nPhase=F\u00e1ze");
    std::string out;
    ui::FormatFirstChannelLabel(out, Cell(DataType::Orbit, 0, 1));
    EXPECT_EQ(out, "Kan\u00e1l A");
    ui::FormatFirstChannelLabel(out, Cell(DataType::Fresp, 0, 1));
    EXPECT_EQ(out, "Vstup");
    // The loaded word is shared by the phases, and the code appends the number 3.
    ui::FormatThirdChannelLabel(out, Cell(DataType::Mcsa, 0, 1));
    EXPECT_EQ(out, "F\u00e1ze 3");
}

TEST_F(ChannelTexts, SensorChannelsAndInputs) {
    struct Case {
        const char* name;
        int32_t direction;
        const char* expected;
    } cases[] = {
        {"Pump", 0, "Pump"},
        {"Pump", 1, "Pump A"},
        {"Pump", 2, "Pump B"},
        {"Pump", 3, "Pump triax X"},
        {"Pump", 5, "Pump triax Z"},
        {"TRIAX 1", 4, "TRIAX 1 Y"},
        {"Pump", 6, "Pump"},
        {"", 1, ""},
        {"\u010cerpadlo", 1, "\u010cerpadlo A"},
    };
    // Direction 0 adds nothing, 1 and 2 add A and B, and 3 to 5 add X, Y and Z after the word
    // "triax". That word is left out when the name already has it, in capitals too, so "TRIAX 1"
    // becomes "TRIAX 1 Y". Direction 6 is out of range and leaves the name as it is.
    for (const Case& c : cases) EXPECT_EQ(ui::ChannelDirectionName(c.name, c.direction), c.expected) << c.name;
    EXPECT_EQ(ui::ChannelDirectionNameOrUndef("", 3), "undef");
    EXPECT_EQ(ui::ChannelDirectionNameOrUndef("Fan", 3), "Fan triax X");
    EXPECT_EQ(ui::TriaxPrefix("my Triax"), "");
    EXPECT_EQ(ui::TriaxPrefix("axis"), "triax ");

    const uint16_t two = 2;
    const uint8_t zero = 0;
    Set(0, 1, 1);
    EXPECT_EQ(ui::ChannelLetterToText(&two), "C");
    EXPECT_EQ(ui::ChannelLetterToText(nullptr), "???");
    EXPECT_EQ(ui::TachoChannelNumberToText(&zero, 2), "01");
    EXPECT_EQ(ui::InputNameText(0), "Tacho / External 1");
    // the offset counts once for tachos and letters, and boards switch to letters
    Set(2, 1, 2);
    // Index 2 plus offset 2 is 4, the letter E. Tachos count one to an offset step: 0 + 2 + 1 = 3.
    EXPECT_EQ(ui::ChannelLetterToText(&two), "E");
    EXPECT_EQ(ui::TachoChannelNumberToText(&zero, 1), "3");
    EXPECT_EQ(ui::TachoChannelNumberToText(nullptr, 1), "???");
    // With two boards, input 1 + 2 = 3 becomes the letter D; with one board, below, the same input
    // is the number 1 + 2 + 1 = 4.
    EXPECT_EQ(ui::InputNameText(1), "Tacho / External D");
    Set(2, 1, 1);
    std::string out;
    ui::FormatInputName(out, 1);
    EXPECT_EQ(out, "Tacho / External 4");

    uitest::LanguageScope language("[MenuSensors]\nTachoExternal=Tacho / Extern\n[MeasDlg]\nundef=nedef");
    EXPECT_EQ(ui::InputNameText(0), "Tacho / Extern 3");
    EXPECT_EQ(ui::ChannelDirectionNameOrUndef("", 1), "nedef");
}

TEST_F(ChannelTexts, ALoadedLanguageAndSourcesBetweenCalls) {
    uitest::LanguageScope language("[MenuSensors]\nAc=ST\u0158\nDc=SS");
    Set(2, 1, 1);
    EXPECT_EQ(ui::AcBoardChannelNameToText(0, 3), "ST\u01589");
    EXPECT_EQ(ui::ChannelNameToText(1), "ST\u0158 10");
    Set(2, 3, 3);
    // The offset moves the letter as well: board 1 plus offset 2 is D, and the number is 0 + 4 + 8
    // + 1 = 13. Only the settings changed since the calls above, so names must be built anew from
    // the globals.
    EXPECT_EQ(ui::AcBoardChannelNameToText(0, 1), "ST\u0158 D13");
    EXPECT_EQ(ui::DcChannelNameToText(4), "SS D13");
    Set(0, 3, 1, false);
    // One board without multiplexing drops the letter for DC even with three sources: 4 + 1 = 5.
    EXPECT_EQ(ui::DcChannelNameToText(4), "SS 5");
}

} // namespace
