// Old single-file recordings converted into recording directories in a
// temporary folder: the result's files and names, foreign versions with their
// work directories, a damaged first block, and cancelling.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/files/LongProcessListener.h"
#include "core/recordings/ProjectRecorder.h"
#include "engine/recordings/RecConverter.h"
#include "platform/ByteOrder.h"
#include "tests/engine/sources/FrameWriter.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
// The 16 head bytes and 1024 tacho bytes make 1040, the unit of the size checks below.
constexpr size_t kOldBlock = 1024 + 16;  // no AC channel: tacho bytes only

class CountingListener : public k2200::ILongProcessListener {
public:
    void OnProgress() override {
        // A cancelAt of 0 switches cancelling off. Otherwise the first progress call that finds
        // doneBytes at or past the mark sets the flag.
        if (cancelAt && doneBytes >= cancelAt) cancel = true;
    }
    uint64_t cancelAt = 0;
};

// A version-3 file: the settings record (zeros but the version) and blocks
// with their heads first.
std::string old_file(uint32_t version, int blocks, bool breakFirst = false) {
    // The 1024 zero bytes stand for the settings record; the version goes into its first four
    // bytes, little-endian.
    std::string bytes(1024, '\0');
    plat::store_le(bytes.data(), version);
    for (int b = 0; b < blocks; ++b) {
        const auto head = enginetest::make_head(uint8_t(b), 0, {0, 0, 0, 0});
        std::string block(kOldBlock, '\0');
        std::copy(head.begin(), head.end(), block.begin());
        // Byte 15 is the last of the head, so one flipped bit there damages the head and leaves
        // the other bytes and the block size as they were.
        if (b == 0 && breakFirst) block[15] ^= 1;
        bytes += block;
    }
    return bytes;
}

TEST(RecConverter, VersionThreeBecomesARecordingDirectory) {
    testsupport::TempDir dir;
    testsupport::WriteFile(dir.File("rec"), old_file(3, 10));
    CountingListener listener;
    RecConverter job(dir.Path().string(), "rec", &listener);
    ASSERT_EQ(job.Run(), 0);
    EXPECT_TRUE(fs::is_directory(dir.Path() / "rec"));
    // Old file and new directory want the same name, so the converted file has to move aside to
    // rec_back01.
    EXPECT_TRUE(fs::is_regular_file(dir.Path() / "rec_back01"));
    EXPECT_FALSE(fs::exists(dir.Path() / "rec_tmp01"));
    EXPECT_FALSE(fs::exists(dir.Path() / "rec" / RecConverter::kMarker));
    // The settings record doesn't go into the data file: 10 x 1040 = 10400 bytes.
    EXPECT_EQ(fs::file_size(dir.Path() / "rec" / "data"), 10 * kOldBlock);
    // Progress does count the settings record: 1024 + 10400 = 11424 bytes.
    EXPECT_EQ(listener.totalBytes.load(), 1024 + 10 * kOldBlock);
    EXPECT_EQ(listener.doneBytes.load(), 1024 + 10 * kOldBlock);
    k2200::ProjectRecorder rec;
    ASSERT_EQ(rec.Open(dir.Path().string(), "rec"), 0);
    EXPECT_EQ(rec.GetBlockCount(), 10);
    // The preview file must hold whole entries, with nothing before or after them.
    EXPECT_EQ(rec.GetPreviewEntryCount() * rec.GetPreviewEntrySize(), uint64_t(fs::file_size(dir.Path() / "rec" / "preview")));
    ASSERT_EQ(rec.OpenDataFile(), 0);
    EXPECT_TRUE(rec.IsHeadAtStart()) << "blocks are copied unchanged";
}

TEST(RecConverter, ForeignVersionsKeepTheirWorkDirectory) {
    testsupport::TempDir dir;
    for (uint32_t version : {5u, 1u}) {
        testsupport::WriteFile(dir.File("rec"), old_file(version, 2));
        // The first pass leaves rec_tmp01 behind, so the second has to take the next free number.
        // A null listener is accepted.
        RecConverter job(dir.Path().string(), "rec", nullptr);
        EXPECT_EQ(job.Run(), 22) << version;
        EXPECT_TRUE(fs::is_regular_file(dir.Path() / "rec")) << "the old file stays";
    }
    EXPECT_TRUE(fs::exists(dir.Path() / "rec_tmp01" / RecConverter::kMarker));
    EXPECT_TRUE(fs::exists(dir.Path() / "rec_tmp02" / RecConverter::kMarker));
    // A name with "_tmp" starts its work name before it.
    testsupport::WriteFile(dir.File("rec_tmp01x"), old_file(1, 1));
    RecConverter again(dir.Path().string(), "rec_tmp01x", nullptr);
    EXPECT_EQ(again.Run(), 22);
    // The work name is built on "rec", and 01 and 02 are taken by the loop above, hence 03.
    EXPECT_EQ(fs::path(again.WorkDirectory()).filename(), "rec_tmp03");
}

TEST(RecConverter, ADamagedFirstBlockIsSkipped) {
    testsupport::TempDir dir;
    testsupport::WriteFile(dir.File("rec"), old_file(3, 4, true));
    RecConverter job(dir.Path().string(), "rec", nullptr);
    ASSERT_EQ(job.Run(), 0);
    // Only the block with the bad head is lost: 3 of 4 remain, 3120 bytes.
    EXPECT_EQ(fs::file_size(dir.Path() / "rec" / "data"), 3 * kOldBlock);
}

TEST(RecConverter, CancellingLeavesNothingBehind) {
    testsupport::TempDir dir;
    testsupport::WriteFile(dir.File("rec"), old_file(3, 10));
    CountingListener listener;
    // The flag is set from byte 4144 of 11424 on, in the middle of the blocks.
    listener.cancelAt = 1024 + 3 * kOldBlock;
    RecConverter job(dir.Path().string(), "rec", &listener);
    // A cancelled run returns 0 like a finished one, so only the files tell them apart.
    EXPECT_EQ(job.Run(), 0);
    EXPECT_FALSE(fs::exists(dir.Path() / "rec_tmp01"));
    EXPECT_TRUE(fs::is_regular_file(dir.Path() / "rec"));
    EXPECT_EQ(fs::file_size(dir.Path() / "rec"), 1024 + 10 * kOldBlock);
}

} // namespace
