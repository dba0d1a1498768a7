/*
 * Tests a measurement cell's record through the parameters built over it: a test sets up the
 * instrument conditions, builds a cell and its list, sets a value through one parameter and then
 * reads the record itself. The parameters write into the cell or recorder settings they were built
 * from, so a change to one field can be seen to move, cut or repair its neighbours. Conditions are
 * shared by the lists of a test and are normally changed before the list that should reflect them
 * is built. A second fixture does the same for the recorder's settings without a cell around them,
 * and the last tests look at the units, limits and names that the conditions supply.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/exceptions/Text.h"
#include "core/params/catalogue/ParamDstChannels.h"
#include "core/params/catalogue/ParamDstCounts.h"
#include "core/params/catalogue/ParamDstFrequencies.h"
#include "core/params/catalogue/ParamDstReals.h"
#include "core/params/catalogue/ParamDstSwitches.h"
#include "core/recordings/RecordParamsConditions.h"
#include "tests/core/cells/CellParamListSupport.h"

namespace k2200 {
namespace {

// The first parameter of class P in a list.
template <class P>
std::shared_ptr<P> find(const ParamList& list, size_t skip = 0) {
    for (const ParamPtr& p : list)
        if (auto typed = std::dynamic_pointer_cast<P>(p)) {
            // Only matches of the class count towards skip, so 0 gives the first match and 1 the
            // second. The cast shares ownership, so the result outlives the list it was found in.
            if (skip == 0) return typed;
            --skip;
        }
    // No match gives null. Callers mostly dereference the result at once, so a row that vanishes
    // from a list shows up as a crash and not as a failed expectation.
    return nullptr;
}

// The choices as the parameter itself formats them, in the order it offers them.
std::vector<std::string> texts_of(const Param& p) {
    std::vector<std::string> out;
    for (const auto& choice : p.GetChoices()) out.push_back(p.FormatVariable(*choice));
    return out;
}

// Compares the whole displayed text, so "V" is not found by way of "mV".
bool offers(const Param& p, const std::string& text) {
    const std::vector<std::string> texts = texts_of(p);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// GoogleTest builds a new fixture for each test, so changes to the conditions do not leak into the
// next one. The reference is bound to the object that instrument.conditions points to; instrument
// has to stay declared first, as members are initialised in that order.
struct CellParamOps : ::testing::Test {
    celltest::ListConditions instrument;
    ParamsConditions& conditions = *instrument.conditions;

    // The analyser's data types.
    CellParamOps() { conditions.typeChoice = 4; }

    // The parameters edit the cell passed in, so it must live at least as long as anything taken
    // from the list is used.
    ParamList ListOf(DataCellTypeParam& cell) { return cell.BuildParamList(instrument.conditions); }
};

// ---- type change and repair through the list ----

TEST_F(CellParamOps, TypeChangeThroughTheDataTypeParameter) {
    DataCellTypeParam probe = celltest::cell_of_type(1);
    const auto offered = find<ParamDstDataType>(ListOf(probe))->GetChoices();
    // Without this the loop below would pass on an empty or nearly empty set of choices without
    // testing anything.
    ASSERT_GT(offered.size(), 10u);
    for (const auto& choice : offered) {
        const DataType next = *variable_value<DataType>(*choice);
        SCOPED_TRACE(int(next));
        // A new cell for each choice makes every change start from type 2 and not from what the
        // previous choice left behind.
        DataCellTypeParam cell = celltest::cell_of_type(2);
        const ParamList list = ListOf(cell);
        auto typeParam = find<ParamDstDataType>(list);
        int told = 0;
        typeParam->AddListener([&](const DataType&, const DataType&) { ++told; });
        typeParam->Set(*choice);
        EXPECT_EQ(cell.type, next);
        // Compares which alternative the variant holds, not its values. The effective type is used
        // because a cell such as MinMax or Density holds the member of its source type.
        EXPECT_EQ(cell.params.index(), default_member(cell.GetEffectiveType()).index());
        // The change was made by the validator: the parameter told no one.
        EXPECT_EQ(told, 0);
        std::vector<std::string> errors;
        // The list is built again because the earlier one was made for the member the cell had
        // before the change.
        EXPECT_TRUE(check_params(ListOf(cell), &errors));
        for (const std::string& e : errors) ADD_FAILURE() << e;
    }
}

TEST_F(CellParamOps, ChangeTypeRepairsTheNewListAndAnswersFalse) {
    // Two AC inputs: a spectrum's default channel 0 stays, a second channel
    // beyond the inputs is repaired.
    conditions.acInputs.resize(2);
    DataCellTypeParam cell = celltest::cell_of_type(1);
    // The false does not mean that the change was refused: the type is Orbit afterwards. The last
    // argument selects what is changed, true for the cell's type and false for its source type, as
    // the density case below shows.
    EXPECT_FALSE(cell.ChangeType(DataType::Orbit, instrument.conditions, true));
    EXPECT_EQ(cell.type, DataType::Orbit);
    // Two inputs leave the indices 0 and 1, so the repaired second channel has to be 1 to differ
    // from channel 0.
    EXPECT_EQ(cell.Member<OrbitParams>()->channel2, 1);

    // A min/max cell over an overall value, which min/max does not take: the
    // repair of the new list moves the source to a spectrum, and the rows of
    // the overall value that the list held must not write into the spectrum.
    DataCellTypeParam minMax = celltest::cell_of_type(1);
    minMax.ChangeType(DataType::MinMax, instrument.conditions, true);
    EXPECT_EQ(minMax.type, DataType::MinMax);
    EXPECT_EQ(minMax.sourcetype, DataType::Spec);
    ASSERT_NE(minMax.Member<SpecParams>(), nullptr);
    // A freshly constructed SpecParams is the yardstick: a late write from a row of the old list
    // would make the unit or the lines differ from it.
    EXPECT_EQ(minMax.Member<SpecParams>()->unit, SpecParams().unit);
    EXPECT_EQ(minMax.Member<SpecParams>()->lines, SpecParams().lines);
    EXPECT_TRUE(minMax.CheckParams(instrument.conditions, nullptr));

    // The source type of a density cell.
    DataCellTypeParam density = celltest::cell_of_type(34, 1);
    EXPECT_FALSE(density.ChangeType(DataType::Speed, instrument.conditions, false));
    EXPECT_EQ(density.type, DataType::Density);
    EXPECT_EQ(density.sourcetype, DataType::Speed);
    EXPECT_NE(density.Member<SpeedParams>(), nullptr);
}

TEST_F(CellParamOps, ManualEntryRepairsTheRecordAfterTheChange) {
    DataCellTypeParam dc = celltest::cell_of_type(15);
    dc.subtype = QR7_Subtype::ManualEntry;
    // The bad channel is planted while the cell is on manual entry, so it is the switch to
    // Measured that has to find and repair it.
    dc.Member<DcParams>()->channel = 200;  // beyond the DC inputs
    const ParamList list = ListOf(dc);
    ASSERT_EQ(list.size(), 3u);
    // No repair is called for here; setting the parameter alone must leave a valid record.
    find<ParamDstManualEntry>(list)->SetValue(QR7_Subtype::Measured);
    EXPECT_EQ(dc.subtype, QR7_Subtype::Measured);
    EXPECT_EQ(dc.Member<DcParams>()->channel, 0);

    // The same repair called directly. FixParams answers true although it had to alter the channel
    // from 99 to 0.
    DataCellTypeParam direct = celltest::cell_of_type(15);
    direct.Member<DcParams>()->channel = 99;
    EXPECT_TRUE(direct.FixParams(instrument.conditions));
    EXPECT_EQ(direct.Member<DcParams>()->channel, 0);
}

TEST_F(CellParamOps, TheTypeHookNeedsNoOtherRowOfItsList) {
    // A dialog may keep the data-type parameter alone: the hook holds the
    // record and the conditions, nothing of the list it came with.
    DataCellTypeParam cell = celltest::cell_of_type(1);
    // The list is a temporary that is gone at the end of this statement, leaving the one parameter
    // held by typeParam. A hook that pointed to another row would now dangle.
    std::shared_ptr<ParamDstDataType> typeParam = find<ParamDstDataType>(ListOf(cell));
    typeParam->SetValue(DataType::Spec);
    EXPECT_EQ(cell.type, DataType::Spec);
    EXPECT_NE(cell.Member<SpecParams>(), nullptr);
}

TEST_F(CellParamOps, CheckParamsLeavesTheRecordUnchanged) {
    // With free entry off, a value of fmax has to be one of the listed ones, which is what makes
    // 1500 invalid.
    conditions.lowpassFreeEntry = false;
    DataCellTypeParam cell = celltest::cell_with<WidebandParams>(1, [](WidebandParams& m) {
        m.fmax = 1500.0f;        // not listed
        m.avgnum = 10000000;     // too many
    });
    // The copy is the reference for the comparisons below, which must hold after each form of the
    // check.
    const DataCellTypeParam before = cell;
    std::vector<std::string> errors;
    EXPECT_FALSE(cell.CheckParams(instrument.conditions, &errors));
    // Both faults are reported, so the check goes on after the first one, and the messages keep
    // this order. The bound on the averages is exclusive: 10000000 itself is already too many.
    EXPECT_EQ(errors, (std::vector<std::string>{"Band fmax [Hz]: invalid value",
                                                "Avg: must be less than 10000000"}));
    EXPECT_TRUE(cell.IsEqual(before));
    EXPECT_EQ(std::get<WidebandParams>(cell.params).fmax, 1500.0f);
    // A null error list is allowed and gives the same answer; the messages are simply not
    // collected.
    EXPECT_FALSE(cell.CheckParams(instrument.conditions, nullptr));
    EXPECT_FALSE(cell.CheckParamsInPlace(instrument.conditions, nullptr));
    EXPECT_TRUE(cell.IsEqual(before));

    DataCellTypeParam valid = celltest::cell_of_type(4);
    // Empties the messages of the invalid cell, so that the last expectation speaks of the valid
    // one alone.
    errors.clear();
    EXPECT_TRUE(valid.CheckParams(instrument.conditions, &errors));
    EXPECT_TRUE(errors.empty());
}

// ---- the rules through the parameters of real lists ----

TEST_F(CellParamOps, SamplingFrequencyAndFmax) {
    DataCellTypeParam cell = celltest::cell_of_type(2);  // a time signal: Fs chosen freely
    const ParamList list = ListOf(cell);
    auto fs = find<ParamDstFs>(list);
    auto fmax = find<ParamDstLowpass>(list);
    // Refers into the cell's variant and so shows each write at once. It stays valid because
    // nothing here changes the cell's type, which would replace the member.
    const TimeParams& m = *cell.Member<TimeParams>();
    fmax->SetValue(1600.0f);
    // The values used here keep Fs at 2.56 times fmax. 1600 Hz would need 4096, so choosing 2048
    // cuts fmax to 2048 / 2.56 = 800.
    fs->SetValue(2048.0f);
    EXPECT_EQ(m.fs, 2048.0f);
    EXPECT_EQ(m.fmax, 800.0f);
    // 3200 * 2.56 = 8192 is more than the chosen 2048, so the free choice is dropped and Fs goes
    // back to 0, where it is derived from fmax.
    fmax->SetValue(3200.0f);  // needs 8192
    EXPECT_EQ(m.fs, 0.0f);
    fmax->SetValue(0.0f);  // keeps what 3200 needed
    EXPECT_EQ(m.fs, 8192.0f);

    // An overall value derives its Fs from fmax only.
    DataCellTypeParam overall = celltest::cell_of_type(1);
    const ParamList overallList = ListOf(overall);
    EXPECT_THROW(find<ParamDstFs>(overallList)->SetValue(8192.0f), Exceptions::InvalidValue);
}

TEST_F(CellParamOps, LowpassAndHighpassGuardEachOther) {
    DataCellTypeParam cell = celltest::cell_of_type(1);
    const ParamList list = ListOf(cell);
    auto highpass = find<ParamDstHighpass>(list);
    auto lowpass = find<ParamDstLowpass>(list);
    // The limit is strict: a highpass equal to the lowpass is refused as well.
    EXPECT_THROW(highpass->SetValue(1000.0f), Exceptions::MustBeLess);  // fmax is 1000
    EXPECT_THROW(lowpass->SetValue(10.0f), Exceptions::MustBeGreater);
    // An fmax of 0 is exempt from the comparison with the highpass. It also takes away the upper
    // limit, so the 1000 that was refused above is accepted next; the order of these steps
    // matters.
    EXPECT_NO_THROW(lowpass->SetValue(0.0f));
    EXPECT_NO_THROW(highpass->SetValue(1000.0f));
}

TEST_F(CellParamOps, ChannelsOfAPairMoveAndSwap) {
    DataCellTypeParam cell = celltest::cell_of_type(3);
    const ParamList list = ListOf(cell);
    auto first = find<ParamDstChannel>(list);
    const OrbitParams& m = *cell.Member<OrbitParams>();
    // A pair stays on one board. Channel 5 lies on the board with indices 4 to 7, so the second
    // channel is brought along to 4.
    first->SetValue(5);  // to the second board of four
    EXPECT_EQ(m.channel, 5);
    EXPECT_EQ(m.channel2, 4);
    // Index 4 is taken by the second channel, which gets the first one's old 5 in exchange, so the
    // two never coincide.
    first->SetValue(4);  // swaps
    EXPECT_EQ(m.channel, 4);
    EXPECT_EQ(m.channel2, 5);
    EXPECT_NO_THROW(first->CheckCurrent());
}

TEST_F(CellParamOps, OrdersStayAQuarterOfTheLines) {
    DataCellTypeParam cell = celltest::cell_of_type(29);
    const ParamList list = ListOf(cell);
    auto orders = find<ParamDstNumOrders>(list);
    auto lines = find<ParamDstLinesOrdSpec>(list);
    const OrderSpectrumParams& m = *cell.Member<OrderSpectrumParams>();
    // Whichever of the two is set wins and the other follows: 200 orders raise the lines to 4 *
    // 200 = 800, then 400 lines cut the orders to 400 / 4 = 100.
    orders->SetValue(200.0f);
    EXPECT_EQ(m.lines, 800);
    lines->SetValue(400);
    EXPECT_EQ(m.maxorder, 100.0f);
    // Lines per order of the record: 400 / 100 -> 4 revolutions.
    EXPECT_EQ(orders->GetNote(), "t = 4 revs");
}

TEST_F(CellParamOps, TriggerControlResetsTheSamples) {
    DataCellTypeParam cell = celltest::cell_of_type(1);
    const ParamList list = ListOf(cell);
    auto trigger = find<ParamDstTrigControl>(list);
    auto samples = find<ParamDstNumSamples>(list);
    const WidebandParams& m = *cell.Member<WidebandParams>();
    trigger->SetValue(true);
    // The same field counts triggers when the control is on and samples when it is off, so a count
    // from one mode would make no sense in the other. Each switch therefore writes a new value: 4
    // triggers or 4096 samples.
    EXPECT_EQ(m.samples, 4);
    // The samples parameter was fetched before the switch, so its caption and hint are worked out
    // from the record when asked for.
    EXPECT_EQ(samples->GetCaption(), "Number of Triggers");
    EXPECT_EQ(samples->GetHint(), "T");
    trigger->SetValue(false);
    EXPECT_EQ(m.samples, 4096);

    // Without the long lists the trigger control is not offered.
    conditions.typeChoice = 0;
    const ParamList shortList = ListOf(cell);
    // The row is still in the short list, but it refuses the value true.
    EXPECT_THROW(find<ParamDstTrigControl>(shortList)->SetValue(true), Exceptions::InvalidValue);
}

TEST_F(CellParamOps, ResolutionFollowsTheOrder) {
    DataCellTypeParam cell = celltest::cell_of_type(10);
    const ParamList list = ListOf(cell);
    auto order = find<ParamDstOrder>(list);
    const ApsParams& m = *cell.Member<ApsParams>();
    order->SetValue(0.3f);
    // Both steps keep order times resolution at 6: 0.3 * 20 and 1.5 * 4.
    EXPECT_EQ(m.resolution, 20u);
    order->SetValue(1.5f);
    EXPECT_EQ(m.resolution, 4u);
    EXPECT_EQ(find<ParamDstResolutionAps>(list)->GetValueText(), "speed / 4");
}

TEST_F(CellParamOps, RecordLengthCutToTheFreeSpace) {
    SignalSourceSettings seen;
    int calls = 0;
    // Stands in for the instrument's space query and keeps the last source settings it was given,
    // so the test can tell which state the length parameter passed on.
    conditions.recordLengthCheck = [&](const SignalSourceSettings& source, const RecordSettings&) {
        seen = source;
        ++calls;
        // The second value is a duration in ticks of 10000000 a second: 3 * 60 seconds, or 3
        // minutes. The first is in bytes; its odd 5 bytes disappear in the 1800 MB of the note.
        return RecordSpace{int64_t(600000000) * 3 + 5, int64_t(3) * 60 * 10000000};
    };
    DataCellTypeParam cell = celltest::cell_of_type(25);
    cell.Member<RecordParams>()->source.fs = 32768;
    const ParamList list = ListOf(cell);
    cell.Member<RecordParams>()->source.fs = 65536;  // after the list was built
    auto length = find<ParamDstRecordLength>(list);
    // 2 minutes fit into the 3 available, so nothing is cut or reported.
    EXPECT_NO_THROW(length->SetValue(2.0f));
    // Caught by hand because the message is checked too. The exception is a notice and not a
    // refusal: the shortened length of 3 minutes is already in the record when it arrives.
    try {
        length->SetValue(10.0f);
        FAIL() << "the length must be cut";
    } catch (const Exceptions::Text& e) {
        EXPECT_EQ(e.GetText(), "Required length shortened!");
    }
    EXPECT_EQ(cell.Member<RecordParams>()->recording.length, 3.0f);
    // The space was asked for the settings as they were when the list was built.
    EXPECT_EQ(seen.fs, 32768);
    EXPECT_GT(calls, 0);
    EXPECT_EQ(length->GetNote(), "Available space: 1800 MB / 00:3:0");
}

// ---- the recorder's list ----

struct RecorderList : ::testing::Test {
    SignalSourceSettings source;
    RecordSettings recording;
    RecordParamsConditions c;
    const std::string hz = "Hz";

    RecorderList() {
        // Keeps the address of hz and not a copy, which is why the text is a member of the fixture
        // and not a local of the constructor.
        c.frequencyUnit = UnitScaling{1.0f, 0, &hz, 0};
        c.lastGroup = 3;
        for (int i = 0; i < 16; ++i) {
            Sensor sensor;
            // One input with a different unit lets a test see which input a caption was taken
            // from.
            sensor.unit = i == 11 ? kMmPerS : kG;
            c.acInputs.emplace_back("AC" + std::to_string(i + 1), sensor);
        }
    }
    std::vector<std::string> Captions() {
        std::vector<std::string> out;
        // The list is built anew on every call, so it follows the current source and conditions.
        // Hidden rows are included, as visibility is not asked.
        for (const ParamPtr& p : recording.BuildParamList(source, c)) out.push_back(p->GetCaption());
        return out;
    }
};

TEST_F(RecorderList, RowsOfAGroup) {
    source.group = 2;
    // Group 2 is shown as C and its inputs are numbered across all groups: 2 * 4 + 1 = 9 up to 12.
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Sampling Freq [Hz]", "Group", "AC C9", "AC C10", "AC C11",
                                                    "AC C12", "DC C9", "DC C10", "DC C11", "DC C12", "Speed C",
                                                    "Length", "Start of Rec", "Pretrig [minutes]"}));
    // Each input row edits its own flag.
    const ParamList list = recording.BuildParamList(source, c);
    // Row 5 is "AC C12", the fourth AC input of the group, so it belongs to flag 3. The flags
    // count within the group and not across the instrument.
    list[5]->Set(VariableTemplate<bool>(true));
    EXPECT_TRUE(source.acEnabled[3]);
    list[10]->Set(VariableTemplate<bool>(true));
    EXPECT_TRUE(source.tachoEnabled);
}

TEST_F(RecorderList, OneInputOfAKindIsNotNumbered) {
    c.acPerGroup = 1;
    c.dcPerGroup = 0;
    c.tachoPerGroup = 2;  // one tacho row at most
    c.lastGroup = 0;      // the group is not shown
    // A single AC input drops both number and group letter, and no DC inputs means no DC rows. The
    // two tachos still give one row, but it carries a number. "Group" appears because hidden rows
    // are listed too.
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Sampling Freq [Hz]", "Group", "AC", "Speed1", "Length",
                                                    "Start of Rec", "Pretrig [minutes]"}));
}

TEST_F(RecorderList, TriggerRowsOnlyForTheAmplitudeStart) {
    for (QR7_RecorderTrigger start : {QR7_RecorderTrigger::Freerun, QR7_RecorderTrigger::External}) {
        recording.triggerMode = start;
        const ParamList list = recording.BuildParamList(source, c);
        ASSERT_EQ(list.size(), 14u);
        EXPECT_EQ(list.back()->GetCaption(), "Pretrig [minutes]");
        // The pretrigger row is in the list for either start and is merely hidden for Freerun, so
        // the row count stays the same.
        EXPECT_EQ(list.back()->IsVisible(), start != QR7_RecorderTrigger::Freerun);
    }
    recording.triggerMode = QR7_RecorderTrigger::Amplitude;
    source.group = 2;
    // Channels count within the group: 2 * 4 + 3 = 11, the index that the fixture gave mm/s. The
    // parameter shows the same channel as "C4", group letter and position from 1.
    recording.triggerChannel = 3;  // input 11: the one in mm/s
    const ParamList list = recording.BuildParamList(source, c);
    // The amplitude start puts two rows, channel and level, between the start and the pretrigger.
    ASSERT_EQ(list.size(), 16u);
    EXPECT_EQ(list[12]->GetCaption(), "Start of Rec");
    EXPECT_EQ(list[13]->GetCaption(), "Ampl Trig Channel");
    EXPECT_EQ(list[13]->GetValueText(), "C4");
    EXPECT_EQ(list[14]->GetCaption(), "Ampl Trig Level [mm/s]");
    EXPECT_EQ(list[15]->GetCaption(), "Pretrig [minutes]");
    EXPECT_TRUE(list[15]->IsVisible());
    // The trigger channel stays within the group's inputs.
    EXPECT_THROW(list[13]->Set(VariableTemplate<uint8_t>(4)), Exceptions::MustBeLessOrEq);

    // A trigger input beyond the inputs has no unit, also for a group whose
    // number times four passes 32 bits.
    source.group = 0x40000000;
    // 0x40000000 * 4 is 4294967296, which becomes 0 in 32 bits. The lookup would then land on the
    // first input and show its unit in the caption, so the product has to be formed in a wider
    // type.
    recording.triggerChannel = 0;
    EXPECT_EQ(recording.BuildParamList(source, c)[14]->GetCaption(), "Ampl Trig Level []");
}

TEST_F(RecorderList, PretriggerFollowsTheStartParameterAlone) {
    // The pretrigger keeps the start parameter it follows: dropping the rest
    // of the list changes nothing.
    std::shared_ptr<Param> pretrigger;
    std::shared_ptr<Param> start;
    {
        const ParamList list = recording.BuildParamList(source, c);
        pretrigger = list.back();
        // The start is next to last only while no amplitude trigger rows stand between it and the
        // pretrigger.
        start = list[list.size() - 2];
    }
    EXPECT_FALSE(pretrigger->IsVisible());
    // The list is gone by now. Both parameters still work on the fixture's recording, and the
    // pretrigger sees the new start without being rebuilt.
    start->Set(VariableTemplate<QR7_RecorderTrigger>(QR7_RecorderTrigger::External));
    EXPECT_TRUE(pretrigger->IsVisible());
    EXPECT_EQ(recording.triggerMode, QR7_RecorderTrigger::External);
}

TEST_F(RecorderList, WithoutASpaceFunctionTheLengthIsNotCut) {
    const ParamList list = recording.BuildParamList(source, c);
    auto length = find<ParamDstRecordLength>(list);
    // The fixture sets no recordLengthCheck. Without it there is no limit to cut to and no space
    // to put into the note.
    EXPECT_NO_THROW(length->SetValue(100000.0f));
    EXPECT_EQ(length->GetNote(), "");
}

TEST_F(RecorderList, AllChannelsOff) {
    source.acEnabled = {false, false, false, false};
    std::vector<std::string> errors;
    // The last argument decides whether a recording without channels is an error; the same
    // settings pass below with false.
    EXPECT_FALSE(DataCellTypeParam::CheckRecorderParams(source, recording, c, &errors, true));
    EXPECT_EQ(errors, (std::vector<std::string>{"All Channels Off"}));
    EXPECT_TRUE(DataCellTypeParam::CheckRecorderParams(source, recording, c, nullptr, false));

    // The copy form checks the member as it is and changes nothing.
    RecordParams member;
    member.recording.pretrigger = 11.0f;
    errors.clear();
    EXPECT_FALSE(DataCellTypeParam::CheckRecorderParams(member, c, &errors, true));
    EXPECT_EQ(errors.size(), 1u);
    // A repair would have changed the 11; it must be only reported.
    EXPECT_EQ(member.recording.pretrigger, 11.0f);
}

TEST_F(CellParamOps, RecorderConditionsOfTheInstrument) {
    conditions.groupCount = 3;
    RecordParamsConditions r = DataCellTypeParam::MakeRecorderConditions(conditions);
    // The number of the last group is one less than the count.
    EXPECT_EQ(r.lastGroup, 2u);
    EXPECT_EQ(r.acInputs.size(), 8u);
    // Stops the test before the next line would dereference a null pointer.
    ASSERT_NE(r.frequencyUnit.unitText, nullptr);
    EXPECT_EQ(*r.frequencyUnit.unitText, "Hz");
    conditions.groupCount = 0;
    // No groups must give 0 as well: subtracting 1 from an unsigned 0 would wrap to a huge group
    // number.
    EXPECT_EQ(DataCellTypeParam::MakeRecorderConditions(conditions).lastGroup, 0u);
}

// ---- what the conditions hand to the parameters ----

TEST_F(CellParamOps, EachUnitKindOffersItsDefaultAndItsInputs) {
    Unit field;
    // One kind of unit parameter: the text of its default, texts it must offer and texts it must
    // not.
    struct Case {
        const char* name;
        UnitConditions unit;
        std::string defaultText;
        std::vector<std::string> offered;
        std::vector<std::string> notOffered;
    };
    // The inputs are changed before the table below is filled, because its rows ask the conditions
    // for their units at that moment.
    conditions.dcInputs[0].unit = kMV;
    Sensor pressure;
    pressure.unit = kPa;
    conditions.acInputs[6] = InputDescription("mic", pressure);
    UnitConditions dc;
    dc.kind = 2;
    // The conditions hold pointers to the inputs' units, so the input lists must not be resized
    // while a case is in use.
    dc.inputUnits = {&conditions.dcInputs[0].unit};
    dc.withTrigger = false;
    dc.defaultUnit = kMV;
    UnitConditions speed;
    speed.kind = 3;
    speed.withTrigger = false;
    speed.defaultUnit = conditions.speedUnitRecord;
    UnitConditions manual;
    manual.kind = 0;
    manual.withTrigger = false;
    // The first two rows differ only in the trigger flag: with it the default is mm/s, without it
    // the default is g and mm/s is not offered at all.
    const Case cases[] = {
        {"vibration", conditions.GetUnitConditions(0, true, false), "mm/s", {"g", "mm/s", "µm", "mV"}, {}},
        {"vibration without trigger", conditions.GetUnitConditions(0, false, false), "g", {"g", "mV"}, {"mm/s"}},
        {"pair", conditions.GetPairUnitConditions(0, 1, true, false), "µm", {"g", "µm"}, {}},
        {"dc", dc, "mV", {"mV", "V", "mA"}, {}},
        {"speed", speed, "Hz", {"RPM", "Hz"}, {"mV"}},
        {"sound", conditions.GetSoundUnitConditions(6), "Pa", {"Pa"}, {"mV"}},
        {"envelope", conditions.GetEnvelopeUnitConditions(0), "g", {"g", "m/s²", "mV", "V"}, {}},
        {"manual", manual, "RPM", {"RPM", "g", "mm/s", "°C"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParamDstUnit p(&field, make_unit_spec(c.unit));
        EXPECT_EQ(p.GetDefault().ToText(), c.defaultText);
        EXPECT_TRUE(offers(p, c.defaultText));
        for (const std::string& text : c.offered) EXPECT_TRUE(offers(p, text)) << text;
        for (const std::string& text : c.notOffered) EXPECT_FALSE(offers(p, text)) << text;
        // Whatever unit the sensor of an input has must be selectable too, beyond the fixed texts
        // of the table.
        for (const Unit* input : c.unit.inputUnits) EXPECT_TRUE(offers(p, input->ToText()));
    }
}

TEST_F(CellParamOps, UnitConditionsFollowTheUnitSystemAndTheSensors) {
    // Unit system 1 turns the defaults of mm/s for a single input and µm for a pair into kIps and
    // kMil.
    conditions.unitSystem = 1;
    EXPECT_EQ(conditions.GetUnitConditions(0, true, false).defaultUnit, kIps);
    EXPECT_EQ(conditions.GetPairUnitConditions(0, 1, true, false).defaultUnit, kMil);
    EXPECT_TRUE(conditions.GetUnitConditions(0, false, false).defaultUnit.IsNone());
    // An input beyond the list gives no unit.
    EXPECT_TRUE(conditions.GetUnitConditions(200, true, false).inputUnits.empty());

    // A sensor whose unit its source fixes cannot be shown as raw volts.
    Sensor fixed;
    fixed.sourceType = Sensor::kSourceDevice;
    conditions.acInputs[0] = InputDescription("device", fixed);
    const UnitConditions uc = conditions.GetUnitConditions(0, true, false);
    EXPECT_FALSE(uc.ownSensors);
    Unit field;
    ParamDstUnit p(&field, make_unit_spec(uc));
    EXPECT_FALSE(offers(p, "mV"));
    // Compares addresses: the entry is the unit inside the conditions, not a copy of it.
    EXPECT_EQ(uc.inputUnits.front(), &conditions.acInputs[0].unit);
    EXPECT_EQ(conditions.acInputs[0].unit, fixed.GetUnit());
}

TEST_F(CellParamOps, OrderFmaxConditions) {
    DataCellTypeParam spectrum = celltest::cell_of_type(29);
    EXPECT_EQ(conditions.GetLowpassOrdSpecConditions(spectrum).listKey, 2);
    DataCellTypeParam orders = celltest::cell_of_type(9);
    EXPECT_EQ(conditions.GetLowpassOrdSpecConditions(orders).listKey, 1);
    conditions.typeChoice = 0;
    DataCellTypeParam pair = celltest::cell_of_type(24);  // two AC inputs
    EXPECT_EQ(conditions.GetLowpassOrdSpecConditions(pair).listKey, 0);
    // Put back before the list is built, as the list depends on it.
    conditions.typeChoice = 4;

    // 16 revolutions (400 lines, 25 orders) at 65536 Hz in 4194304 samples.
    const ParamList list = spectrum.BuildParamList(instrument.conditions);
    auto fmax = find<ParamDstLowpassOrdSpec>(list);
    // 16 revolutions * 65536 / 4194304 samples is 0.25 revolutions a second, or 15 RPM.
    EXPECT_EQ(fmax->GetNote(), "low speed = 15 RPM");
    // A board that delivers less lowers the rate: 8192 Hz.
    conditions.boardFs = {8192, 65536};
    // The lower of the two board rates counts: 16 * 8192 / 4194304 = 0.03125 revolutions a second.
    // The conditions are asked again because the rate has changed since the list was built.
    EXPECT_NEAR(conditions.GetLowpassOrdSpecConditions(spectrum).lowSpeed(), 16.0 * 8192 / 4194304, 1e-12);
    conditions.orderDivisor = 0;  // no division by zero
    EXPECT_GT(conditions.GetLowpassOrdSpecConditions(spectrum).lowSpeed(), 0.0);
}

TEST_F(CellParamOps, UsedChannelNames) {
    DataCellTypeParam orbit = celltest::cell_with<OrbitParams>(3, [](OrbitParams& m) {
        m.channel = 2;
        m.channel2 = 5;
    });
    // Records count channels from 0 and names count from 1, so 2 and 5 become AC3 and AC6.
    EXPECT_EQ(orbit.GetUsedChannelNames(conditions), (std::vector<std::string>{"AC3", "AC6"}));
    DataCellTypeParam dc = celltest::cell_with<DcParams>(15, [](DcParams& m) { m.channel = 1; });
    EXPECT_EQ(dc.GetUsedChannelNames(conditions), (std::vector<std::string>{"DC2"}));
    DataCellTypeParam speed = celltest::cell_with<SpeedParams>(6, [](SpeedParams& m) { m.channel = 1; });
    EXPECT_EQ(speed.GetUsedChannelNames(conditions), (std::vector<std::string>{"Tacho2"}));
    DataCellTypeParam beyond = celltest::cell_with<WidebandParams>(1, [](WidebandParams& m) { m.channel = 40; });
    // A channel beyond the inputs adds no name, not even an empty one.
    EXPECT_TRUE(beyond.GetUsedChannelNames(conditions).empty());
}

TEST_F(CellParamOps, ShortNamesOfADescribedCell) {
    DataCellTypeParam cell = celltest::cell_of_type(1);
    std::vector<std::string> hints;
    for (const ParamPtr& p : ListOf(cell))
        if (!p->GetHint().empty()) hints.push_back(p->GetHint());
    // Rows without a hint are left out, so this fixes both the short names and the order of the
    // rows that have one.
    EXPECT_EQ(hints, (std::vector<std::string>{"type", "ch", "eu", "detect", "Bmin", "Bmax", "FS", "NS"}));
}

} // namespace
} // namespace k2200
