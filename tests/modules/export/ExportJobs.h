#pragma once
// What the export job tests share: a buffer of a type and unit made by the
// buffer factory, a frequency-response record, a time stamp from its fields,
// and a job run to its end.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "core/buffers/CellWrapper.h"
#include "core/buffers/FrespBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/records/MeasHeader.h"
#include "core/records/ProjectItem.h"
#include "core/sensors/Sensor.h"
#include "core/units/Unit.h"
#include "platform/Time.h"
#include "tests/support/Eventually.h"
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

// A frequency-response buffer whose input sensor measures N and output g.
inline std::unique_ptr<k2200::DataBuffer> FrespBuffer() {
    auto b = Buffer(k2200::DataType::Fresp, k2200::kG);
    if (!b) return b;
    b->SetSensor(0, k2200::Sensor(false, 1.0f, k2200::kNewton));
    b->SetSensor(1, k2200::Sensor(false, 1.0f, k2200::kG));
    return b;
}

// n lines of a frequency response as its current record: real part
// scale (i + 1), imaginary part -scale (i + 0.5), coherence i / 4; the views
// set up for the record.
inline void FillFresp(k2200::DataBuffer& b, size_t n, double scale, k2200::FileTime t) {
    auto* f = dynamic_cast<k2200::DataBufferFresp*>(&b);
    ASSERT_NE(f, nullptr);
    double* re = f->ResizeData(60, n);
    double* im = f->ResizeData(61, n);
    double* coh = f->ResizeData(62, n);
    ASSERT_TRUE(re && im && coh);
    for (size_t i = 0; i < n; ++i) {
        re[i] = scale * (double(i) + 1);
        im[i] = -scale * (double(i) + 0.5);
        coh[i] = 0.25 * double(i);
    }
    auto& h = const_cast<k2200::MeasHeader&>(b.CurrentHeader());
    h.valueCount = uint32_t(n);
    h.timeStamp = t;
    b.SetupViews(false);
    f->ResetSignalViews();
    b.hasData = true;
}

// Starts the job with no end pause and waits for its end.
template <class Job>
void RunJob(Job& job) {
    job.endPauseMs = 0;
    ASSERT_TRUE(job.Start());
    EXPECT_TRUE(testsupport::Eventually([&] { return !job.IsRunning(); }));
}

// A second thread that stores reading k = 2, 3, ... one after another, as the
// measuring thread does, until it goes.
class ReadingWriter {
public:
    explicit ReadingWriter(std::function<void(uint32_t)> store)
        : thread_([this, store = std::move(store)] {
              for (uint32_t k = 2; !stop_; ++k) {
                  store(k);
                  std::this_thread::yield();
              }
          }) {}
    ~ReadingWriter() {
        stop_ = true;
        thread_.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace exporttest
