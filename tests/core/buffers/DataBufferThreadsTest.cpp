// One thread stores readings under the buffer's lock while another selects
// stored records under it, as the processing and the graph threads do. Runs in
// the ThreadSanitizer list of scripts/sanitize.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/buffers/ContSavingLimits.h"
#include "core/buffers/SignalBuffers.h"
#include "core/records/ItemNaming.h"
#include "tests/core/buffers/BufferTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

using namespace k2200;
using namespace buffertest;

TEST(DataBufferThreads, StoreAndSelectUnderTheLock) {
    testsupport::TempDir dir;
    ContSavingLimits limits;
    DataBuffer::SetSavingLimits(&limits);
    auto b = MakeBuffer<DataBufferCeps>(DataType::Cepstrum);
    ASSERT_TRUE(b->OpenForAppend(dir.Path().string()));
    constexpr int kRecords = 400;
    constexpr uint32_t kValues = 32;
    std::atomic<int> stored{0};
    std::atomic<int> listened{0};
    b->AddListener([&](const DataBuffer*) { ++listened; });

    // Ended also by a failed store, so that the reader below stops with it.
    std::atomic<bool> writerEnded{false};
    std::thread writer([&] {
        [&] {
            for (int r = 0; r < kRecords; ++r) {
                std::lock_guard<std::recursive_mutex> guard(b->Mutex());
                b->Allocate(kValues);
                for (uint32_t i = 0; i < kValues; ++i) b->GetData()[i] = r;
                ASSERT_TRUE(b->StoreRecord(Header(1000 + r, kValues), true, false));
                ++stored;
            }
        }();
        writerEnded = true;
    });
    int selections = 0;
    while (!writerEnded.load()) {
        b->Lock();
        const size_t n = b->Index().Count();
        if (n > 0) {
            const unsigned pick = unsigned(selections % n);
            EXPECT_TRUE(b->SelectRecord(pick));
            // A selected record is whole: every value of record r is r.
            const double first = b->GetData()[0];
            for (uint32_t i = 1; i < kValues; ++i) ASSERT_EQ(b->GetData()[i], first);
            ++selections;
        }
        plat::FileTime t = 0;
        b->GetNewRecordTime(t);
        b->Unlock();
    }
    writer.join();
    DataBuffer::SetSavingLimits(nullptr);
    EXPECT_EQ(listened.load(), kRecords);
    b->Close();
    bool whole = false;
    const auto recs = ParseFile(testsupport::ReadFile(data_file_name(dir.Path().string(), 7)), &whole);
    EXPECT_TRUE(whole);
    ASSERT_EQ(recs.size(), size_t(kRecords));
    for (int r = 0; r < kRecords; ++r) EXPECT_EQ(F64(recs[size_t(r)].data, 0), double(r));
}

} // namespace
