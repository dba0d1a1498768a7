#pragma once
// What the export job tests share: a buffer of a type and unit made by the
// buffer factory, a time stamp from its fields, and a job run to its end.
#include <chrono>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "core/buffers/CellWrapper.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/records/ProjectItem.h"
#include "core/units/Unit.h"
#include "platform/Time.h"
#include "tests/support/FileTimes.h"

namespace exporttest {

inline std::unique_ptr<k2200::DataBuffer> Buffer(k2200::DataType type, const k2200::Unit& unit) {
    k2200::k2200_item item;
    k2200::make_default_measurement_item(item);
    k2200::DataCellTypeParam& cell = item.Cell().typeParam;
    cell.SetType(type, 0, true);
    cell.SetUnit(&unit);
    auto buffer = k2200::create_buffer_by_type(int32_t(cell.type), int32_t(cell.sourcetype), &cell);
    if (buffer) buffer->SetItem(item);
    return buffer;
}

using testsupport::Stamp;

// Starts the job with no end pause and waits up to 5 s for its end.
template <class Job>
void RunJob(Job& job) {
    job.endPauseMs = 0;
    ASSERT_TRUE(job.Start());
    for (int i = 0; i < 1000 && job.IsRunning(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(job.IsRunning());
}

} // namespace exporttest
