// A write that fails in the middle of a record, on a real file: a child
// process appends under a file-size limit and reports what StoreRecord said;
// the file must then hold whole records only.
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/buffers/ContSavingLimits.h"
#include "core/buffers/SignalBuffers.h"
#include "core/records/ItemNaming.h"
#include "tests/core/buffers/BufferTestSupport.h"
#include "tests/support/Eventually.h"
#include "tests/support/TempDir.h"

namespace {

using namespace k2200;
using namespace buffertest;

constexpr uint32_t kValues = 16;  // 128 data bytes per record
constexpr int kRecords = 6;

// Exit status of the child: the number of records stored, bit 6 when a
// StoreRecord failed, bit 7 when the write-error flag is set.
[[noreturn]] void AppendUnderLimit(const std::string& folder, rlim_t limit) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit rl{limit, limit};
    if (setrlimit(RLIMIT_FSIZE, &rl) != 0) _exit(0x3F);
    ContSavingLimits limits;
    DataBuffer::SetSavingLimits(&limits);
    int status = 0;
    {
        auto b = MakeBuffer<DataBufferCeps>(DataType::Cepstrum);
        if (!b->OpenForAppend(folder)) _exit(0x3E);
        for (int r = 0; r < kRecords; ++r) {
            b->Allocate(kValues);
            for (uint32_t i = 0; i < kValues; ++i) b->GetData()[i] = r * 100.0 + i;
            if (!b->StoreRecord(Header(133'000'000'000'000'000 + r, kValues), true, false)) {
                status |= 0x40;
                break;
            }
            ++status;
        }
    }
    if (limits.HasWriteError()) status |= 0x80;
    _exit(status);
}

TEST(DataBufferWriteFail, FileHoldsOnlyWholeRecords) {
    // The sizes of the first record (with its blocks) and of later ones.
    testsupport::TempDir probe;
    uint64_t first = 0;
    {
        auto b = MakeBuffer<DataBufferCeps>(DataType::Cepstrum);
        ASSERT_TRUE(b->OpenForAppend(probe.Path().string()));
        b->Allocate(kValues);
        ASSERT_TRUE(b->StoreRecord(Header(1, kValues), true, false));
        b->Close();
        first = std::filesystem::file_size(data_file_name(probe.Path().string(), 7));
    }
    const uint64_t later = 131 + 8 * kValues;
    const struct {
        const char* where;
        rlim_t limit;
        int stored;
    } cases[] = {
        {"inside the first record's blocks", 150, 0},
        {"inside a later header", first + later + 60, 2},
        {"inside a later record's data", first + 2 * later + 131 + 20, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        testsupport::TempDir dir;
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) AppendUnderLimit(dir.Path().string(), c.limit);
        // The child's end, up to the suite's bound.
        int wstatus = 0;
        if (!testsupport::Eventually([&] { return waitpid(pid, &wstatus, WNOHANG) == pid; })) {
            kill(pid, SIGKILL);
            waitpid(pid, &wstatus, 0);
            FAIL() << "the writing child did not end";
        }
        ASSERT_TRUE(WIFEXITED(wstatus));
        const int status = WEXITSTATUS(wstatus);
        EXPECT_EQ(status & 0x3F, c.stored);
        EXPECT_TRUE(status & 0x40) << "StoreRecord reported the failure";
        EXPECT_TRUE(status & 0x80) << "the write-error flag is set";

        bool whole = false;
        const std::string bytes = testsupport::ReadFile(data_file_name(dir.Path().string(), 7));
        const auto recs = ParseFile(bytes, &whole);
        EXPECT_TRUE(whole);
        ASSERT_EQ(recs.size(), size_t(c.stored));
        const uint64_t expected = c.stored == 0 ? 0 : first + (c.stored - 1) * later;
        EXPECT_EQ(bytes.size(), expected);
        for (int r = 0; r < c.stored; ++r) EXPECT_EQ(F64(recs[size_t(r)].data, 8), r * 100.0 + 1);
    }
}

} // namespace
