/*
 * Checks in two stages that a measurement cell ends up with the right processor. The first tests
 * stay with the lookup: a cell built from a type, and sometimes a flag, goes to find_processor_row
 * and the class name in the row is compared. The later ones wrap the same kind of cell in a
 * buffer, hand it to a ProcessorFactory and test the made object with dynamic_cast. The last test
 * counts the calls of an overridden Create to see that inner processors come through the same
 * factory object.
 */
#include "engine/meas/ProcessorFactory.h"

#include <gtest/gtest.h>

#include <string>

#include "core/buffers/CellWrapper.h"
#include "core/buffers/DataBuffer.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/records/ProjectItem.h"
#include "processing/processors/DataProcessor.h"
#include "processing/processors/DataProcessorAps.h"
#include "processing/processors/DataProcessorCeps.h"
#include "processing/processors/DataProcessorDensity.h"
#include "processing/processors/DataProcessorFOrbit.h"
#include "processing/processors/DataProcessorFresp.h"
#include "processing/processors/DataProcessorFullLines.h"
#include "processing/processors/DataProcessorGaps.h"
#include "processing/processors/DataProcessorKorim.h"
#include "processing/processors/DataProcessorMca.h"
#include "processing/processors/DataProcessorOctave.h"
#include "processing/processors/DataProcessorOrbitSpeedControled.h"
#include "processing/processors/DataProcessorOrdAnalyzer.h"
#include "processing/processors/DataProcessorOrders.h"
#include "processing/processors/DataProcessorRecord.h"
#include "processing/processors/DataProcessorSmax.h"
#include "processing/processors/DataProcessorFft.h"
#include "processing/processors/DataProcessorFftZoom.h"
#include "processing/processors/DataProcessorTime.h"
#include "processing/processors/DataProcessorTimeSpeedControled.h"
#include "processing/processors/DataProcessorUltrasound.h"
#include "processing/processors/DataProcessorVexel.h"
#include "processing/processors/DataProcessorVfdBearing.h"
#include "processing/processors/DataProcessorWideband.h"
#include "processing/processors/ModuleInterfaces.h"

namespace SignalAnalysis {
namespace {

using k2200::DataType;

// Starts from Default() so that the cells of one test differ only by type; flags are switched on
// afterwards, on the cell that comes back.
k2200::DataCellTypeParam CellOf(DataType type) {
    k2200::DataCellTypeParam cell = k2200::DataCellTypeParam::Default();
    cell.SetType(type, 0, true);
    return cell;
}

// A cell without a row gives an empty string, so a missing row fails as a plain text comparison
// and is not dereferenced.
std::string ClassOf(const k2200::DataCellTypeParam& cell, bool useSourceType = false) {
    const ProcessorRow* row = find_processor_row(cell, useSourceType);
    return row ? row->className : "";
}

TEST(ProcessorFactory, ClassByTypeAndFlag) {
    struct Case {
        DataType type;
        const char* expected;
    };
    // The row follows the type, not the spelling of its name: the four Time variants share
    // DataProcessorTime, while Smax gives DataProcessorRealSmax, Mcsa gives DataProcessorMca and
    // CenterLine gives DataProcessorGaps. A type that gets a class of its own needs its line here
    // changed too.
    const Case cases[] = {
        {DataType::Wideband, "DataProcessorWideband"},
        {DataType::Time, "DataProcessorTime"},
        {DataType::Orbit, "DataProcessorOrbit"},
        {DataType::Spec, "DataProcessorSpec"},
        {DataType::Speed, "DataProcessorSpeed"},
        {DataType::TolmTime, "DataProcessorTime"},
        {DataType::DemodTime, "DataProcessorTime"},
        {DataType::TolmDemodTime, "DataProcessorTime"},
        {DataType::Orders, "DataProcessorOrdaNew"},
        {DataType::Aps, "DataProcessorApsNew"},
        {DataType::Fresp, "DataProcessorFresp"},
        {DataType::DemodWideband, "DataProcessorWideband"},
        {DataType::TolmOverall, "DataProcessorWideband"},
        {DataType::TolmDemodOverall, "DataProcessorWideband"},
        {DataType::DemodSpec, "DataProcessorSpec"},
        {DataType::TolmSpec, "DataProcessorSpec"},
        {DataType::TolmDemodSpec, "DataProcessorSpec"},
        {DataType::Dc, "DataProcessorDc"},
        {DataType::CenterLine, "DataProcessorGaps"},
        {DataType::Smax, "DataProcessorRealSmax"},
        {DataType::OctaveSpectrum, "DataProcessorOctave"},
        {DataType::SoundLevel, "DataProcessorLevel"},
        {DataType::EqSoundLevel, "DataProcessorEqLevel"},
        {DataType::Cepstrum, "DataProcessorCeps"},
        {DataType::Korim, "DataProcessorKorim"},
        {DataType::PhaseShift, "DataProcessorPhaseShift"},
        {DataType::FilteredOrbit, "DataProcessorFOrbit"},
        {DataType::OrderSpectrum, "DataProcessorOrdSpecNew"},
        {DataType::ComplexSmax, "DataProcessorComplexSmax"},
        {DataType::Density, "DataProcessorDensity"},
        {DataType::VexelPoint, "DataProcessorVexel"},
        {DataType::Record, "DataProcessorRecord"},
        {DataType::Ultrasound, "DataProcessorUltrasound"},
        {DataType::Mcsa, "DataProcessorMca"},
        {DataType::VfdBearing, "DataProcessorVfdBearing"},
        {DataType::VfdBearingSpec, "DataProcessorVfdBearingSpec"},
        {DataType::OrderTime, "DataProcessorOrdTime"},
        {DataType::OrderAnalyzer, "DataProcessorOrdAnalyzer"},
    };
    // The number of the type goes into the message because several lines expect the same class, so
    // the expected name alone would not tell which one failed.
    for (const Case& c : cases) EXPECT_EQ(ClassOf(CellOf(c.type)), c.expected) << int(c.type);

    const bool on = true;
    struct Flagged {
        DataType type;
        bool (k2200::DataCellTypeParam::*set)(const bool*);
        const char* expected;
    };
    // One type can lead to several classes: Spec alone gives DataProcessorSpec in the table above,
    // with SetTrueZoom DataProcessorSpecZoom and with SetTwoChannel DataProcessorFullSpec.
    const Flagged flagged[] = {
        {DataType::Wideband, &k2200::DataCellTypeParam::SetTrigControl, "DataProcessorWidebandSpeedControled"},
        {DataType::Time, &k2200::DataCellTypeParam::SetTrigControl, "DataProcessorTimeSpeedControled"},
        {DataType::Orbit, &k2200::DataCellTypeParam::SetTrigControl, "DataProcessorOrbitSpeedControled"},
        {DataType::Spec, &k2200::DataCellTypeParam::SetTrueZoom, "DataProcessorSpecZoom"},
        {DataType::Spec, &k2200::DataCellTypeParam::SetTwoChannel, "DataProcessorFullSpec"},
        {DataType::OrderSpectrum, &k2200::DataCellTypeParam::SetTwoChannel, "DataProcessorOrdFullSpecNew"},
    };
    for (const Flagged& f : flagged) {
        // A new cell each time keeps flags from piling up; otherwise the second Spec line would
        // carry both true zoom and two channels.
        k2200::DataCellTypeParam cell = CellOf(f.type);
        ASSERT_TRUE((cell.*f.set)(&on)) << f.expected;
        EXPECT_EQ(ClassOf(cell), f.expected);
    }
}

TEST(ProcessorFactory, TypesWithoutClassGetNone) {
    for (int t : {0, 5, 8, 18, 26, 30, 31, 36, 40, 46}) {
        k2200::DataCellTypeParam cell = k2200::DataCellTypeParam::Default();
        // The number is written straight into the field, past SetType, so the lookup sees exactly
        // this value, whether or not the enum has a name for it. For these numbers the answer must
        // be a null row, which callers such as ClassOf test for.
        cell.type = static_cast<DataType>(t);
        EXPECT_EQ(find_processor_row(cell, false), nullptr) << t;
    }
}

TEST(ProcessorFactory, MinMaxMeasuresLikeItsSource) {
    k2200::DataCellTypeParam cell = CellOf(DataType::Spec);
    // The second SetType moves the old type into sourcetype: Spec then MinMax leaves type MinMax
    // over sourcetype Spec. The order of the two calls is what makes the source.
    cell.SetType(DataType::MinMax, 0, true);
    ASSERT_EQ(cell.type, DataType::MinMax);
    ASSERT_EQ(cell.sourcetype, DataType::Spec);
    // No source type is asked for here, yet the lookup uses Spec: MinMax goes to its source
    // unasked, unlike the density cell below.
    EXPECT_EQ(ClassOf(cell), "DataProcessorSpec");
    const bool on = true;
    ASSERT_TRUE(cell.SetTwoChannel(&on));
    EXPECT_EQ(ClassOf(cell), "DataProcessorFullSpec");
    // A density cell measures through its source only when asked so.
    k2200::DataCellTypeParam density = CellOf(DataType::Wideband);
    density.SetType(DataType::Density, 0, true);
    ASSERT_EQ(density.sourcetype, DataType::Wideband);
    EXPECT_EQ(ClassOf(density), "DataProcessorDensity");
    EXPECT_EQ(ClassOf(density, true), "DataProcessorWideband");
}

// A buffer of the cell's own buffer class holding the cell.
std::unique_ptr<k2200::DataBuffer> BufferOf(const k2200::DataCellTypeParam& cell) {
    k2200::k2200_item item;
    k2200::make_default_measurement_item(item);
    item.Cell().typeParam = cell;
    // Both types are passed because a derived cell, such as MinMax over Spec, is described by the
    // pair. A null result is handed on to the caller, which has to test it before use.
    auto buffer = k2200::create_buffer_by_type(int32_t(cell.type), int32_t(cell.sourcetype), &cell);
    if (buffer) buffer->SetItem(item);
    return buffer;
}

// True only if the factory made a T or a class derived from T. False covers three cases: no buffer
// for the cell, no processor from the factory (dynamic_cast of a null pointer gives null) and a
// processor of another class.
template <typename T>
bool MadeAs(const k2200::DataCellTypeParam& cell, bool useSourceType = false) {
    auto buffer = BufferOf(cell);
    if (!buffer) return false;
    ProcessorFactory factory;
    // The processor is a temporary that dies at the end of this statement, before the buffer it
    // was made for, so only the outcome of the cast may leave the function.
    return dynamic_cast<T*>(factory.Create(buffer.get(), useSourceType).get()) != nullptr;
}

k2200::DataCellTypeParam Flagged(DataType type, bool (k2200::DataCellTypeParam::*set)(const bool*)) {
    k2200::DataCellTypeParam cell = CellOf(type);
    const bool on = true;
    (cell.*set)(&on);
    return cell;
}

// Copies the source before changing its type, so the source's flags stay and its old type becomes
// sourcetype. Over(MinMax, Flagged(Spec, SetTrueZoom)) is a MinMax cell over Spec with true zoom
// still on, and so makes DataProcessorSpecZoom.
k2200::DataCellTypeParam Over(DataType type, const k2200::DataCellTypeParam& source) {
    k2200::DataCellTypeParam cell = source;
    cell.SetType(type, 0, true);
    return cell;
}

// Every row with a class makes exactly that class (a derived class would pass
// a base's check, so the single-value speed-controlled overall value, derived
// from the plain one, is told apart by its own type).
TEST(ProcessorFactory, MakesTheClassOfItsRow) {
    using P = k2200::DataCellTypeParam;
    EXPECT_TRUE(MadeAs<DataProcessorTime>(CellOf(DataType::DemodTime)));
    EXPECT_TRUE(MadeAs<DataProcessorSpec>(CellOf(DataType::TolmSpec)));
    EXPECT_TRUE(MadeAs<DataProcessorWideband>(CellOf(DataType::TolmDemodOverall)));
    EXPECT_FALSE(MadeAs<DataProcessorWidebandSpeedControled>(CellOf(DataType::Wideband)));
    EXPECT_TRUE(MadeAs<DataProcessorWidebandSpeedControled>(Flagged(DataType::Wideband, &P::SetTrigControl)));
    EXPECT_TRUE(MadeAs<DataProcessorTimeSpeedControled>(Flagged(DataType::Time, &P::SetTrigControl)));
    EXPECT_TRUE(MadeAs<DataProcessorOrbitSpeedControled>(Flagged(DataType::Orbit, &P::SetTrigControl)));
    EXPECT_TRUE(MadeAs<DataProcessorSpecZoom>(Flagged(DataType::Spec, &P::SetTrueZoom)));
    EXPECT_TRUE(MadeAs<DataProcessorFullSpec>(Flagged(DataType::Spec, &P::SetTwoChannel)));
    EXPECT_TRUE(MadeAs<DataProcessorFresp>(CellOf(DataType::Fresp)));
    EXPECT_TRUE(MadeAs<DataProcessorOctave>(CellOf(DataType::OctaveSpectrum)));
    EXPECT_FALSE(MadeAs<DataProcessorLevel>(CellOf(DataType::OctaveSpectrum)));
    EXPECT_TRUE(MadeAs<DataProcessorLevel>(CellOf(DataType::SoundLevel)));
    // The two level types must stay apart: SoundLevel makes DataProcessorLevel and not
    // DataProcessorEqLevel, which is left to EqSoundLevel.
    EXPECT_FALSE(MadeAs<DataProcessorEqLevel>(CellOf(DataType::SoundLevel)));
    EXPECT_TRUE(MadeAs<DataProcessorEqLevel>(CellOf(DataType::EqSoundLevel)));
    EXPECT_TRUE(MadeAs<DataProcessorGaps>(CellOf(DataType::CenterLine)));
    EXPECT_TRUE(MadeAs<DataProcessorFOrbit>(CellOf(DataType::FilteredOrbit)));
    EXPECT_TRUE(MadeAs<DataProcessorOrdAnalyzer>(CellOf(DataType::OrderAnalyzer)));
    EXPECT_TRUE(MadeAs<DataProcessorOrdaNew>(CellOf(DataType::Orders)));
    EXPECT_TRUE(MadeAs<DataProcessorOrdSpecNew>(CellOf(DataType::OrderSpectrum)));
    EXPECT_FALSE(MadeAs<DataProcessorOrdFullSpecNew>(CellOf(DataType::OrderSpectrum)));
    EXPECT_TRUE(MadeAs<DataProcessorOrdFullSpecNew>(Flagged(DataType::OrderSpectrum, &P::SetTwoChannel)));
    EXPECT_TRUE(MadeAs<DataProcessorOrdTime>(CellOf(DataType::OrderTime)));
    EXPECT_TRUE(MadeAs<DataProcessorApsNew>(CellOf(DataType::Aps)));
    EXPECT_TRUE(MadeAs<DataProcessorPhaseShift>(CellOf(DataType::PhaseShift)));
    EXPECT_TRUE(MadeAs<DataProcessorCeps>(CellOf(DataType::Cepstrum)));
    EXPECT_TRUE(MadeAs<DataProcessorRealSmax>(CellOf(DataType::Smax)));
    EXPECT_TRUE(MadeAs<DataProcessorComplexSmax>(CellOf(DataType::ComplexSmax)));
    EXPECT_TRUE(MadeAs<DataProcessorKorim>(CellOf(DataType::Korim)));
    EXPECT_TRUE(MadeAs<DataProcessorRecord>(CellOf(DataType::Record)));
    EXPECT_TRUE(MadeAs<DataProcessorUltrasound>(CellOf(DataType::Ultrasound)));
    EXPECT_TRUE(MadeAs<DataProcessorMca>(CellOf(DataType::Mcsa)));
    EXPECT_TRUE(MadeAs<DataProcessorVexel>(CellOf(DataType::VexelPoint)));
    EXPECT_TRUE(MadeAs<DataProcessorVfdBearing>(CellOf(DataType::VfdBearing)));
    EXPECT_TRUE(MadeAs<DataProcessorVfdBearingSpec>(CellOf(DataType::VfdBearingSpec)));
    // Density is built over a Wideband source, and that one cell gives two answers:
    // DataProcessorDensity by default and DataProcessorWideband when useSourceType is true.
    EXPECT_TRUE(MadeAs<DataProcessorDensity>(Over(DataType::Density, CellOf(DataType::Wideband))));
    // Density and min/max measure through their source's class when asked so.
    EXPECT_TRUE(MadeAs<DataProcessorWideband>(Over(DataType::Density, CellOf(DataType::Wideband)), true));
    EXPECT_TRUE(MadeAs<DataProcessorSpecZoom>(Over(DataType::MinMax, Flagged(DataType::Spec, &P::SetTrueZoom))));
    // No buffer means no processor: the free function answers null instead of reading a cell from
    // it.
    EXPECT_EQ(CreateDataProcessorByType(nullptr, false), nullptr);
}

// The density's inner processor comes from the factory that made the
// density, so a replaced factory decides it too.
TEST(ProcessorFactory, InnerProcessorsComeFromTheSameFactory) {
    // Counts and then leaves the work to the base class, so the processor is the usual one and
    // only the route to it is observed.
    struct Counting : ProcessorFactory {
        int created = 0;
        std::unique_ptr<DataProcessor> Create(const k2200::DataBuffer* buffer, bool useSourceType) override {
            ++created;
            return ProcessorFactory::Create(buffer, useSourceType);
        }
    } factory;
    auto source = BufferOf(CellOf(DataType::Wideband));
    ASSERT_TRUE(source);
    std::vector<std::string> errors;
    auto inner = factory.Inner().Create(source.get(), errors, nullptr);
    // Exactly one call through the override: an inner factory that built its processor by itself
    // or through a separate ProcessorFactory would leave the count at 0.
    EXPECT_EQ(factory.created, 1);
    // Without a naming context the processor finds no slot: Init fails and
    // the inner factory gives nothing, with the reason.
    EXPECT_EQ(inner, nullptr);
    EXPECT_FALSE(errors.empty());
}

} // namespace
} // namespace SignalAnalysis
