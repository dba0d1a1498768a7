#pragma once
// A short recording written through the recorder with the tests' own frame
// writer: AC channels 0 and 1 (sensor 0 at 100 mV/(m/s2)), two groups (16
// samples) a block, channel 1 the negative of channel 0, a tacho pulse at the
// first sample.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/recordings/ProjectRecorder.h"
#include "tests/engine/sources/FrameWriter.h"

namespace enginetest {

inline constexpr int kExportGroups = 2; // 16 samples a block

// Channels 0 and 1; sample i of block b: channel 0 code c0(b, i), channel 1
// -c0; a tacho pulse at sample 0 of block 0.
inline int32_t c0(int b, int i) { return (b * 16 + i) * 1000; }

inline void make_recording(const std::string& dir, const std::string& name, int blocks, bool zeros = false,
                               int32_t tachoDelay = 0) {
    ASSERT_EQ(k2200::ProjectRecorder::CreateRecording(dir, name), 0);
    k2200::ProjectRecorder rec;
    ASSERT_EQ(rec.Open(dir, name), 0);
    k2200::SignalSourceSetup s;
    s.settings.fs = 8192;
    s.settings.acEnabled = {true, true, false, false};
    s.settings.tachoEnabled = true;
    s.blockLength = kExportGroups;
    s.tachoDelay = tachoDelay;
    s.sensors[0].sensitivity = 100.0f;
    s.sensors[0].unit = k2200::kMPerS2;
    ASSERT_EQ(rec.BeginRecording(s, 130000000000000000, 0), 0);
    for (int b = 0; b < blocks; ++b) {
        std::array<std::vector<int32_t>, 4> codes;
        for (int i = 0; i < kExportGroups * 8; ++i) {
            codes[0].push_back(zeros ? 0 : c0(b, i));
            codes[1].push_back(zeros ? 0 : -c0(b, i));
        }
        const auto frame = make_frame(kExportGroups, {0, 1, 2, 3}, {true, true, false, false}, codes,
                                      {uint8_t(b == 0 ? 1 : 0)}, make_head(uint8_t(b), 0, {0, 0, 0, 0}));
        ASSERT_TRUE(rec.WriteData(frame.data(), uint32_t(frame.size())));
    }
    rec.WriteTail(k2200::RecordingTail());
}

} // namespace enginetest
