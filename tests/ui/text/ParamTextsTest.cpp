/*
 * Checks the texts around parameters: label, value, lower and upper limit, and the message for a
 * broken rule, first for measurement cells and then for the recorder. A parameter is named by a
 * numeric id, and the type and settings of the cell decide how that id reads. Messages are put
 * together from the same labels and limits that the earlier tests pin, so a changed label or unit
 * shows up there too. Channel offset, precision and units are shared values that the fixture sets
 * before each test.
 */
#include "ui/text/ParamTexts.h"

#include <gtest/gtest.h>

#include "core/cells/DataCellTypeParam.h"
#include "core/params/ParamsConditions.h"
#include "core/recordings/RecordSettings.h"
#include "core/recordings/SignalSourceSettings.h"
#include "core/units/UnitTable.h"
#include "tests/ui/text/GlobalsScope.h"
#include "tests/ui/text/LanguageScope.h"
#include "ui/text/UnitTexts.h"

namespace {

using k2200::DataCellTypeParam;
using k2200::DataType;
using k2200::ParamIssue;

// gtest builds a new fixture for each test, so limits changed in conditions_ do not reach the next
// one. scope_ is declared first and is therefore destroyed last.
class ParamTexts : public ::testing::Test {
protected:
    // Some tests switch the units to RPM or CPM and do not switch them back, so each test has to
    // start by choosing hertz for both.
    void SetUp() override {
        g_.modulOffset = 0;
        g_.precisionParams = 3;
        ui::ChangeFrequencyAndSpeedUnits(k2200::kUnitHertz, k2200::kUnitHertz);
    }
    static DataCellTypeParam Cell(DataType type) {
        DataCellTypeParam c;
        c.SetType(type, 0, true);
        return c;
    }
    static std::string Label(uint32_t id, const DataCellTypeParam& c) { return ui::ParamLabelToText(id, c); }
    // other is the second parameter of a rule that compares two; it stays 0 for rules about one
    // parameter.
    static ParamIssue Issue(uint32_t kind, uint32_t id, uint32_t other = 0) { return ParamIssue{kind, id, other, {}}; }

    uitest::GlobalsScope scope_;
    InstrumentGlobals& g_ = InstrumentGlobals::Global();
    k2200::ParamsConditions conditions_;
};

// Ids 7, 8 and 9 name channels, and the words depend on the type. For a spectrum id 7 is "Channel"
// until two-channel mode is on, then "Channel A".
TEST_F(ParamTexts, LabelsByTypeAndSettings) {
    DataCellTypeParam spec = Cell(DataType::Spec);
    EXPECT_EQ(Label(7, spec), "Channel");
    EXPECT_EQ(Label(8, spec), "Channel B");
    const bool on = true;
    spec.SetTwoChannel(&on);
    EXPECT_EQ(Label(7, spec), "Channel A");
    EXPECT_EQ(Label(7, Cell(DataType::Orbit)), "Channel A");
    EXPECT_EQ(Label(7, Cell(DataType::Fresp)), "Input");
    EXPECT_EQ(Label(8, Cell(DataType::Fresp)), "Output");
    EXPECT_EQ(Label(7, Cell(DataType::Mcsa)), "Phase 1");
    EXPECT_EQ(Label(9, Cell(DataType::Mcsa)), "Phase 3");
    EXPECT_EQ(Label(9, spec), "");
    EXPECT_EQ(Label(49, spec), "");

    DataCellTypeParam time = Cell(DataType::Time);
    EXPECT_EQ(Label(21, time), "Samples");
    time.SetTrigControl(&on);
    EXPECT_EQ(Label(21, time), "Number of Triggers");

    const DataCellTypeParam wide = Cell(DataType::Wideband);
    EXPECT_EQ(Label(11, wide), "Band fmin [Hz]");
    EXPECT_EQ(Label(15, wide), "Band fmax [Hz]");
    EXPECT_EQ(Label(15, spec), "Range [Hz]");
    EXPECT_EQ(Label(13, Cell(DataType::DemodWideband)), "DEMOD fmin [Hz]");
    EXPECT_EQ(Label(46, wide), "Time [seconds]");
    EXPECT_EQ(Label(35, wide), "Shift [ms]");
    EXPECT_EQ(Label(1, wide), "Type");
    for (uint32_t unknownId : {0u, 4u, 10u, 24u, 50u, 63u, 200u}) EXPECT_EQ(Label(unknownId, wide), "???") << unknownId;

    DataCellTypeParam aps = Cell(DataType::Aps);
    EXPECT_EQ(Label(47, aps), "Frequency");
    aps.Member<k2200::ApsParams>()->frequency = 25;
    EXPECT_EQ(Label(47, aps), "Frequency [Hz]");

    // The first unit goes to frequencies such as the band limits, the second to the speed
    // frequency.
    ui::ChangeFrequencyAndSpeedUnits(k2200::kUnitRpm, k2200::kUnitCpm);
    EXPECT_EQ(Label(11, wide), "Band fmin [RPM]");
    EXPECT_EQ(Label(54, Cell(DataType::Mcsa)), "Speed Frequency [CPM]");
}

TEST_F(ParamTexts, DurationLabel) {
    DataCellTypeParam d = Cell(DataType::Density);
    // 90 s is not a whole number of minutes and needs the seconds; 120 s does not. 3600001 s is
    // one second over 1000 hours and reads hh:mm although it is no whole minute. Zero keeps the
    // seconds.
    struct Case {
        uint32_t seconds;
        const char* label;
    } cases[] = {{90, "Duration [hh:mm:ss]"}, {0, "Duration [hh:mm:ss]"}, {120, "Duration [hh:mm]"},
                 {3600, "Duration [hh:mm]"},  {3600001, "Duration [hh:mm]"}, {3600005, "Duration [hh:mm]"}};
    for (const Case& c : cases) {
        d.duration = c.seconds;
        EXPECT_EQ(Label(3, d), c.label) << c.seconds;
    }
    d.interval = k2200::DensityInterval::Decade;
    EXPECT_EQ(Label(61, d), "Bands per Decade");
    d.interval = k2200::DensityInterval::Octave;
    EXPECT_EQ(Label(61, d), "Bands per Octave");
    d.interval = k2200::DensityInterval(3);
    EXPECT_EQ(Label(61, d), "Bands per Interval");
}

TEST_F(ParamTexts, Values) {
    DataCellTypeParam wide = Cell(DataType::Wideband);
    auto value = [&](uint32_t id, const DataCellTypeParam& c, bool force = false) {
        return ui::ParamValueToText(id, c, force);
    };
    EXPECT_EQ(value(1, wide), "overall");
    EXPECT_EQ(value(5, wide), "RMS");
    EXPECT_EQ(value(7, wide), "1");
    EXPECT_EQ(value(8, wide), "???");
    EXPECT_EQ(value(11, wide), "10");
    // A band start of 0 reads "none" unless the last argument forces the number.
    wide.Member<k2200::WidebandParams>()->fmin = 0;
    EXPECT_EQ(value(11, wide), "none");
    EXPECT_EQ(value(11, wide, true), "0");
    EXPECT_EQ(value(3, wide), "???");
    // A count of 1 averages nothing, so it reads "off" just like 0.
    const uint32_t none = 0, one = 1, eight = 8;
    wide.SetAvgNum(&none);
    EXPECT_EQ(value(26, wide), "off");
    wide.SetAvgNum(&one);
    EXPECT_EQ(value(26, wide), "off");
    wide.SetAvgNum(&eight);
    EXPECT_EQ(value(26, wide), "8");
    EXPECT_EQ(value(28, wide), "mm/s");

    // The step per module depends on the type: the wideband channel moves from 1 to 5, while a
    // binary input now reads 9 and a speed channel 2.
    g_.modulOffset = 1;
    EXPECT_EQ(value(7, wide), "5");
    EXPECT_EQ(value(7, Cell(DataType::BinaryInput)), "9");
    EXPECT_EQ(value(7, Cell(DataType::Speed)), "2");

    const DataCellTypeParam spec = Cell(DataType::Spec);
    EXPECT_EQ(value(22, spec), "1600");
    EXPECT_EQ(value(34, spec), "hanning");
    EXPECT_EQ(value(18, spec), "no");
    EXPECT_EQ(value(27, spec), "0%");
    EXPECT_EQ(value(33, Cell(DataType::Fresp)), "H1");

    DataCellTypeParam mcsa = Cell(DataType::Mcsa);
    // m refers to the data inside the cell, so these writes reach the texts below. poles holds
    // half the number shown: 2 reads "4". Zero rotor bars read "undef".
    auto& m = *mcsa.Member<k2200::McsaParams>();
    m.rotorBars = 0;
    m.poles = 2;
    EXPECT_EQ(value(52, mcsa), "undef");
    EXPECT_EQ(value(51, mcsa), "4");
    EXPECT_EQ(value(53, mcsa), "detect");
    EXPECT_EQ(value(54, mcsa), "tacho");
    EXPECT_EQ(value(55, mcsa), "yes");
}

TEST_F(ParamTexts, Limits) {
    const DataCellTypeParam wide = Cell(DataType::Wideband);
    auto min = [&](uint32_t id, const DataCellTypeParam& c) { return ui::ParamMinLimitToText(id, c, &conditions_); };
    auto max = [&](uint32_t id, const DataCellTypeParam& c) { return ui::ParamMaxLimitToText(id, c, &conditions_); };
    EXPECT_EQ(ui::ParamMinLimitToText(11, wide, nullptr), "???");
    EXPECT_EQ(min(11, wide), "1");
    EXPECT_EQ(max(11, wide), "12800");
    EXPECT_EQ(min(7, wide), "???");
    EXPECT_EQ(max(7, wide), "4");
    // With a maximum of 0 channels the upper limit still reads 1.
    conditions_.maxAcChannels = 0;
    EXPECT_EQ(max(7, wide), "1");
    const DataCellTypeParam density = Cell(DataType::Density);
    // The format follows the value, as in the duration label: one second needs the seconds, 1000
    // hours do not.
    EXPECT_EQ(min(3, density), "00:00:01");
    EXPECT_EQ(max(3, density), "1000:00");
    DataCellTypeParam mcsa = Cell(DataType::Mcsa);
    conditions_.rotorBarsMin = 0;
    conditions_.rotorBarsMax = 0;
    EXPECT_EQ(min(52, mcsa), "undef");
    EXPECT_EQ(max(52, mcsa), "undef");
    EXPECT_EQ(min(51, mcsa), "2");
    EXPECT_EQ(max(51, mcsa), "200");
    EXPECT_EQ(max(27, Cell(DataType::Spec)), "100%");
    EXPECT_EQ(min(4, wide), "???");
    // Limits are converted to the chosen unit: 1 Hz reads 60 in RPM.
    ui::ChangeFrequencyAndSpeedUnits(k2200::kUnitRpm, k2200::kUnitHertz);
    EXPECT_EQ(min(11, wide), "60");
}

TEST_F(ParamTexts, IssueMessages) {
    const DataCellTypeParam wide = Cell(DataType::Wideband);
    // Kinds 2 to 5 compare with the parameter's limits, 8 and 9 with zero, and 6, 11 and 12 with a
    // second parameter. Kind 12 turns the order round: Issue(12, 11, 15) names parameter 15 first
    // and compares it with 4 times parameter 11. Kinds 7, 10 and 13 give no text. Kind 6 is
    // written even when both labels are empty, which leaves just the words between them.
    struct Case {
        ParamIssue issue;
        const char* text;
    } cases[] = {
        {Issue(1, 11), "Band fmin [Hz]: invalid value"},
        {Issue(2, 11), "Band fmin [Hz]: must be greater than 1"},
        {Issue(3, 11), "Band fmin [Hz]: must be less than 12800"},
        {Issue(4, 15), "Band fmax [Hz]: must be less or equal to 90000"},
        {Issue(5, 15), "Band fmax [Hz]: must be greater or equal to 25"},
        {Issue(6, 11, 15), "Band fmin [Hz] must be less than Band fmax [Hz]"},
        {Issue(7, 11), ""},
        {Issue(8, 11), "Band fmin [Hz]: must be greater than 0"},
        {Issue(9, 11), "Band fmin [Hz]: must be greater or equal to 0"},
        {Issue(10, 11), ""},
        {Issue(11, 15, 11), "Band fmax [Hz]: must be greater or equal to Band fmin [Hz]"},
        {Issue(12, 11, 15), "Band fmax [Hz] must be greater or equal to 4 * Band fmin [Hz]"},
        {Issue(13, 11), ""},
        {Issue(1, 9), ""},           // no label: no message
        {Issue(2, 9), ""},
        {Issue(11, 15, 49), ""},     // no second label
        {Issue(6, 9, 49), " must be less than "},  // always written
    };
    std::vector<ParamIssue> all;
    for (const Case& c : cases) {
        EXPECT_EQ(ui::ParamIssueToText(c.issue, wide, &conditions_), c.text) << c.issue.kind << " " << c.issue.paramId;
        all.push_back(c.issue);
    }
    // The list keeps one entry per issue, so positions match the input: index 6 is the kind 7
    // issue and stays as an empty string instead of being dropped.
    const std::vector<std::string> texts = ui::ParamIssuesToTexts(all, wide, &conditions_);
    ASSERT_EQ(texts.size(), all.size());
    EXPECT_EQ(texts[6], "");
    EXPECT_EQ(texts[11], cases[11].text);

    // The label and the rule words come from the language file, while the unit and the limit are
    // added to them. A \x escape takes in all hex digits that follow, so the next character must
    // not be 0-9 or a-f.
    uitest::LanguageScope lang("[Messages]\r\nMustBeGreater=mus\xC3\xAD b\xC3\xBDt v\xC4\x9Bt\xC5\xA1\xC3\xAD ne\xC5\xBE\r\n"
                               "\r\n[MeasDlg]\r\nFmin=P\xC3\xA1smo fmin\r\n");
    EXPECT_EQ(ui::ParamIssueToText(Issue(2, 11), wide, &conditions_),
              "P\xC3\xA1smo fmin [Hz]: mus\xC3\xAD b\xC3\xBDt v\xC4\x9Bt\xC5\xA1\xC3\xAD ne\xC5\xBE 1");
}

TEST_F(ParamTexts, RecorderParameters) {
    k2200::RecordSettings r;
    EXPECT_EQ(ui::RecParamLabelToText(106), "Sampling Freq [Hz]");
    EXPECT_EQ(ui::RecParamLabelToText(112), "Time [minutes]");
    EXPECT_EQ(ui::RecParamLabelToText(111), "???");
    EXPECT_EQ(ui::RecParamValueToText(r, 112), "manually stopped");
    r.length = 90;
    EXPECT_EQ(ui::RecParamValueToText(r, 112), "90");
    r.triggerMode = k2200::QR7_RecorderTrigger::Amplitude;
    EXPECT_EQ(ui::RecParamValueToText(r, 113), "amplitude");
    r.triggerChannel = 2;
    g_.modulOffset = 1;
    // The stored channel counts from zero: 2 + 1, plus 4 for one module, gives 7.
    EXPECT_EQ(ui::RecParamValueToText(r, 115), "7");
    // The sampling frequency gets no text from RecordSettings; RecSamplingParamValueText takes it
    // from the signal source below.
    EXPECT_EQ(ui::RecParamValueToText(r, 106), "???");
    EXPECT_EQ(ui::RecParamMinLimitToText(112), "manually stopped");
    EXPECT_EQ(ui::RecParamMinLimitToText(116), "0");
    // The upper limit of parameter 116 is the number passed in, and 0 reads as a manual stop.
    EXPECT_EQ(ui::RecParamMaxLimitToText(116, 10), "10");
    EXPECT_EQ(ui::RecParamMaxLimitToText(116, 0), "manually stopped");
    EXPECT_EQ(ui::RecParamMaxLimitToText(112, 10), "???");

    // The recorder words some kinds differently from the cells: kind 6 has a colon after the
    // label, kind 10 reports an invalid value and kind 12 is empty.
    EXPECT_EQ(ui::RecParamIssueToText(Issue(6, 116, 112), 10), "Pretrig[minutes]: must be less than Time [minutes]");
    EXPECT_EQ(ui::RecParamIssueToText(Issue(10, 114), 10), "Ampl Trig Level: invalid value");
    EXPECT_EQ(ui::RecParamIssueToText(Issue(12, 116, 112), 10), "");
    EXPECT_EQ(ui::RecParamIssueToText(Issue(4, 116), 10), "Pretrig[minutes]: must be less or equal to 10");
    EXPECT_EQ(ui::RecParamInvalidValueText(1, 112), "Time [minutes]: invalid value");
    EXPECT_EQ(ui::RecParamInvalidValueText(2, 112), "");

    k2200::SignalSourceSettings source;
    source.fs = 65536;
    EXPECT_EQ(ui::RecSamplingParamValueText(source, 106), "65536");
    ui::ChangeFrequencyAndSpeedUnits(k2200::kUnitRpm, k2200::kUnitHertz);
    // 65536 Hz times 60 gives 3932160 RPM.
    EXPECT_EQ(ui::RecSamplingParamValueText(source, 106), "3932160");
    EXPECT_EQ(ui::RecSamplingParamValueText(source, 112), "???");
}

} // namespace
