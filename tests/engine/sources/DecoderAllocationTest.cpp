// Decoding a frame must not allocate: the global allocation functions of this
// test program count the allocations of the calling thread.
#include <gtest/gtest.h>

#include "engine/sources/BoardDataDecoder.h"
#include "tests/engine/sources/DecoderFixture.h"
#include "tests/engine/sources/FrameWriter.h"

namespace {
thread_local size_t allocations = 0;
} // namespace

namespace counted_allocation {
void count(size_t) { ++allocations; }
} // namespace counted_allocation

#include "tests/support/ReplacedAllocation.h"

using namespace enginetest;

namespace {

class NullAc : public SignalAnalysis::AcSignalListener {
public:
    using AcSignalListener::AcSignalListener;
    void Init(const SignalAnalysis::SourceSettingsView&) override {}
    void Reset() override {}
    void OnSignal(const double*, unsigned) override {}
};

class NullTacho : public SignalAnalysis::TachoSignalListener {
public:
    void Reset() override {}
    void OnSpeeds(const double*, const uint8_t*, unsigned) override {}
};

} // namespace

TEST_F(DecoderTest, DecodeFrameAllocatesNothing) {
    decoder.AddAcListener(std::make_shared<NullAc>(0));
    decoder.AddTachoListener(std::make_shared<NullTacho>());
    k2200::SignalSourceSetup s = make_setup(196608, 64, {true, true, true, true}, {2, 0, 1, 3});
    s.tachoDelay = 5;
    s.sensors[0].icp = true;
    ASSERT_TRUE(decoder.Init(s, false, true, true));
    decoder.SetHolds(2);
    std::array<std::vector<int32_t>, 4> codes;
    for (auto& c : codes) c.assign(512, 0x7E0000);
    std::vector<uint8_t> tacho(64, 0x11);
    const auto frame = make_frame(64, {2, 0, 1, 3}, {true, true, true, true}, codes, tacho, make_head(0, 0xF0, {1, 2, 3, 0x7FFF}));
    ASSERT_EQ(frame.size(), decoder.GetFrameSize());
    const size_t before = allocations;
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(decoder.DecodeFrame(frame.data(), frame.size()));
    EXPECT_EQ(allocations, before);
    EXPECT_TRUE(decoder.IsHeldIcpFault(0));
    // The counter does count: a vector allocates.
    std::vector<int> probe(3);
    EXPECT_GT(allocations, before);
}

// For the other allocation checks of this program (AllocationProbe.h).
namespace enginetest {
size_t thread_allocations() { return allocations; }
} // namespace enginetest
