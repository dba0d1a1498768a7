// The engine refuses a measurement whose data type the instrument cannot
// measure: DC values need DC inputs and a speed needs a tacho input, both of
// which come with the boards. Without a board the DC and speed cells are
// refused as unknown data types, with the reason in the log; on one board
// they pass that check.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/buffers/CellWrapper.h"
#include "core/buffers/DataBuffer.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/records/ProjectItem.h"
#include "core/texts/MessagesSection.h"
#include "engine/meas/HwModulAdapter.h"
#include "engine/meas/MeasEngine.h"
#include "settings/instrument/Instrument.h"
#include "tests/support/AppLogCapture.h"

namespace allowedtypestest {
namespace {

using k2200::DataType;

// AddMeas of a new measurement of that type on an instrument of `boards`
// boards; its error code and whether the engine took it.
struct Added {
    bool taken = false;
    int32_t code = -1;
    std::vector<std::string> errors;
};

Added AddNew(DataType type, uint32_t boards) {
    ::Instrument instrument;
    if (boards > 0) instrument.InitCnt(boards, boards);
    k2200::k2200_item item;
    k2200::make_default_measurement_item(item);
    item.id = 1;
    item.Cell().typeParam.ChangeType(type, instrument.CreateParamsConditions(false), true);
    const k2200::DataCellTypeParam& cell = item.Cell().typeParam;
    auto buffer = k2200::create_buffer_by_type(int32_t(cell.type), int32_t(cell.sourcetype), &cell);
    Added out;
    if (!buffer) {
        ADD_FAILURE() << "no buffer for type " << int(type);
        return out;
    }
    buffer->SetItem(item);
    SignalAnalysis::InstrumentEngineView view(instrument);
    SignalAnalysis::MeasEngine engine(view);
    std::vector<std::string> warnings;
    EXPECT_TRUE(engine.Init(out.errors, "allowed", nullptr));
    out.taken = engine.AddMeas(buffer.get(), {buffer.get()}, out.code, out.errors, warnings);
    engine.Close();
    return out;
}

TEST(AllowedTypes, TypesWithoutTheirInputsAreRefused) {
    const std::string unknown = k2200::texts::Messages.UnknownDataType;
    for (const DataType type : {DataType::Dc, DataType::Speed}) {
        SCOPED_TRACE("type " + std::to_string(int(type)));
        testsupport::AppLogCapture log;
        const Added none = AddNew(type, 0);
        EXPECT_FALSE(none.taken);
        EXPECT_EQ(none.code, SignalAnalysis::BUFFER_ERROR_UNKNOWN_DATA_TYPE);
        ASSERT_FALSE(none.errors.empty());
        EXPECT_EQ(none.errors.back(), unknown);
        EXPECT_TRUE(log.Contains("not measured (BUFFER_ERROR_UNKNOWN_DATA_TYPE): " + unknown));

        const Added one = AddNew(type, 1);
        EXPECT_NE(one.code, SignalAnalysis::BUFFER_ERROR_UNKNOWN_DATA_TYPE);
    }
}

} // namespace
} // namespace allowedtypestest
