#pragma once
// Helpers of the balancing job, window and picture tests: a job opened on a
// new project file, the engine's readings into a measurement buffer, weight
// pictures of one colour.
#include <cstdint>
#include <string>
#include <vector>

#include "core/balancer/ProjectBalancer.h"
#include "core/buffers/DataBuffer.h"
#include "core/buffers/TrendBuffers.h"
#include "core/cells/TrendHistory.h"
#include "core/records/MeasHeader.h"
#include "modules/balancing/BalancerJob.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/EmfWriter.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace balancer_test {

// One reading of the engine as a processor stores it: amplitude (RMS) and
// phase, the header's speed in Hz, its status and averaging count.
inline void StoreApsReading(k2200::DataBuffer* b, double amplitude, double phase, double hz, uint32_t status = 0,
                            uint32_t averages = 4) {
    auto* aps = dynamic_cast<k2200::DataBufferAps*>(b);
    ASSERT_NE(aps, nullptr);
    aps->amplitude = amplitude;
    aps->phase = phase;
    k2200::MeasHeader h;
    h.timeStamp = 130000000000000000 + static_cast<int64_t>(aps->LiveTrend() ? aps->LiveTrend()->Count() : 0);
    h.valueCount = 1;
    h.speed = hz;
    h.status = status;
    h.avgCount = averages;
    ASSERT_TRUE(aps->StoreRecord(h, true, false));
}

// "mass.emf" and "mass-t.emf" in the folder: a solid square each.
inline void WriteSquareWeights(const std::string& folder, plat::Color colour) {
    plat::Bitmap square(8, 8);
    square.Fill(colour);
    testsupport::WriteFile(folder + "/mass.emf", plat::encode_emf_bitmap(square));
    testsupport::WriteFile(folder + "/mass-t.emf", plat::encode_emf_bitmap(square));
}

// The job on a new project file of these settings, on run 0.
inline void OpenNewJob(k2200::BalancerJob& job, const std::string& folder, const std::string& name,
                       const k2200::BalancerSettings& settings) {
    ASSERT_EQ(k2200::ProjectBalancer::CreateFile(folder, name, settings), k2200::RC_OK);
    bool oldFormat = true;
    std::vector<std::string> errors;
    ASSERT_TRUE(job.Open(folder, name, oldFormat, errors));
    EXPECT_FALSE(oldFormat);
    job.Reset();
}

} // namespace balancer_test
