/*
 * Checks the memory and file kinds of queue packet through their common base pointer, so both must
 * keep the same contract for Open, Write, Read, SetSize and Discard. A test usually makes a named
 * packet, opens it with a capacity, writes byte strings and compares what Read returns with what
 * Size reports. File packets are checked from outside as well, by their bytes on disk and by the
 * log lines they leave. Failures are provoked with real files: a missing folder, a file removed
 * behind the packet's back, a size limit.
 */
#include "online/queue/OnlineQueuePacket.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "tests/support/AllocationCounter.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempDir.h"

namespace onlinetest {
namespace {

namespace fs = std::filesystem;
using k2200::OnlineQueuePacket;
using k2200::OnlineQueuePacketFile;
using k2200::OnlineQueuePacketMem;

std::vector<uint8_t> Bytes(size_t count, uint8_t fill) { return std::vector<uint8_t>(count, fill); }

// GoogleTest builds a new fixture for each test, so every test starts with its own log capture and
// its own folder, and the default file name can be reused between tests.
class OnlineQueuePacketTest : public ::testing::Test {
protected:
    void SetUp() override { k2200::app_log().SetThreshold(1); }

    // The packet comes back named but not opened, which lets a test set a size on it and read a
    // file it never wrote. The name argument counts only for file packets.
    std::unique_ptr<OnlineQueuePacket> Make(bool memory, const std::string& name = "file.packet.0") {
        std::unique_ptr<OnlineQueuePacket> packet;
        if (memory)
            packet = std::make_unique<OnlineQueuePacketMem>();
        else
            packet = std::make_unique<OnlineQueuePacketFile>();
        packet->SetName(memory ? "mem.packet.0" : dir_.File(name));
        return packet;
    }

    testsupport::AppLogCapture log_;
    testsupport::TempDir dir_;
};

// Capacity 100 with 60 bytes stored: the memory packet never reaches its
// capacity, the file packet takes strings while below it.
TEST_F(OnlineQueuePacketTest, FullAtTheCapacityByKind) {
    // Here written is what the second Write returns and size is the total held afterwards, on top
    // of the 60 bytes already stored.
    struct Case {
        bool memory;
        size_t length;
        int32_t written;
        uint32_t size;
    };
    // For memory, 60 + 40 would reach 100 and is refused with 0, while 60 + 39 = 99 fits. A file
    // packet looks only at the 60 bytes it holds, which is below 100, so it takes even 50 whole
    // and ends at 110.
    const Case cases[] = {
        {true, 40, 0, 60}, {true, 39, 39, 99}, {false, 40, 40, 100}, {false, 50, 50, 110},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.memory ? "memory " : "file ") << c.length);
        auto packet = Make(c.memory);
        ASSERT_TRUE(packet->Open(100));
        ASSERT_EQ(packet->Write(Bytes(60, 1)), 60);
        EXPECT_EQ(packet->Write(Bytes(c.length, 2)), c.written);
        EXPECT_EQ(packet->Size(), c.size);
        std::vector<uint8_t> out;
        ASSERT_TRUE(packet->Read(out));
        EXPECT_EQ(out.size(), c.size);
        if (!c.memory) {
            // Once at or above its capacity the next string is refused and the file closed.
            EXPECT_EQ(packet->Write(Bytes(1, 3)), 0);
            // The refused byte must not reach the disk either: the file still has 100 or 110
            // bytes.
            EXPECT_EQ(fs::file_size(packet->Name()), c.size);
        }
        // Both file cases use the same default name, so this one's file is removed before the next
        // case opens its own.
        packet->Discard();
    }
}

TEST_F(OnlineQueuePacketTest, FileHoldsExactlyTheStringsAndReadsThemWhileFilling) {
    auto packet = Make(false);
    ASSERT_TRUE(packet->Open(1000));
    EXPECT_TRUE(log_.Contains("OnlineQueue: " + packet->Name() + " opened"));
    ASSERT_EQ(packet->Write({1, 2, 3}), 3);
    std::vector<uint8_t> out;
    ASSERT_TRUE(packet->Read(out));
    EXPECT_EQ(out, (std::vector<uint8_t>{1, 2, 3}));
    // A read leaves the writing at the end, and reads again from the start.
    ASSERT_EQ(packet->Write({4, 5}), 2);
    ASSERT_TRUE(packet->Read(out));
    EXPECT_EQ(out, (std::vector<uint8_t>{1, 2, 3, 4, 5}));
    ASSERT_TRUE(packet->Read(out));
    EXPECT_EQ(out, (std::vector<uint8_t>{1, 2, 3, 4, 5}));
    // Five bytes on disk for five written: the packet adds no header or count of its own.
    EXPECT_EQ(testsupport::ReadFile(packet->Name()), std::string("\x01\x02\x03\x04\x05", 5));
    EXPECT_TRUE(log_.Contains("OnlineQueue: " + packet->Name() + " 5 bytes was read"));
}

TEST_F(OnlineQueuePacketTest, EmptyFileReadOpensNothing) {
    auto packet = Make(false, "never.0");
    // The stale 9 proves that Read clears the caller's vector even when there is nothing to read.
    std::vector<uint8_t> out{9};
    EXPECT_TRUE(packet->Read(out));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(fs::exists(packet->Name()));
}

TEST_F(OnlineQueuePacketTest, AdoptedFileIsReadUnderItsName) {
    auto packet = Make(false, "file.packet.7");
    testsupport::WriteFile(packet->Name(), "abcdef");
    // SetSize takes the place of Open here. The size, not the file's length, bounds the read: 4 of
    // the 6 bytes come back.
    packet->SetSize(4);
    std::vector<uint8_t> out;
    ASSERT_TRUE(packet->Read(out));
    EXPECT_EQ(std::string(out.begin(), out.end()), "abcd");
    EXPECT_TRUE(log_.Contains("OnlineQueue: " + packet->Name() + " opened for reading"));
    // A size larger than the file is a short read: logged, nothing returned.
    packet->SetSize(10);
    EXPECT_FALSE(packet->Read(out));
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(log_.Contains("OnlineQueue: " + packet->Name() + " error - could not read 10 bytes"));
    // Even with a size of zero, Discard still deletes the file under the packet's name.
    packet->SetSize(0);
    packet->Discard();
    EXPECT_FALSE(fs::exists(packet->Name()));
}

TEST_F(OnlineQueuePacketTest, MissingFileForReadingIsLogged) {
    auto packet = Make(false, "file.packet.3");
    // A size above zero is what makes Read go to the file; at zero it succeeds without opening
    // one.
    packet->SetSize(8);
    std::vector<uint8_t> out{1};
    EXPECT_FALSE(packet->Read(out));
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(log_.Contains("OnlineQueue: " + packet->Name() + " error - could not open for reading (2 "));
}

TEST_F(OnlineQueuePacketTest, DiscardOfADeletedFileIsLoggedAndThePacketStaysUsable) {
    auto packet = Make(false);
    ASSERT_TRUE(packet->Open(100));
    ASSERT_EQ(packet->Write(Bytes(10, 1)), 10);
    // The name disappears while the packet is still open, so Discard has nothing left to delete.
    fs::remove(packet->Name());
    packet->Discard();
    EXPECT_TRUE(log_.Contains("OnlineQueue: " + packet->Name() + " error - could not delete file (2 "));
    EXPECT_EQ(packet->Size(), 10u);  // left as it was: the next Open resets it
    ASSERT_TRUE(packet->Open(100));
    EXPECT_EQ(packet->Size(), 0u);
    ASSERT_EQ(packet->Write(Bytes(5, 2)), 5);
    packet->Discard();
    EXPECT_TRUE(log_.Contains("OnlineQueue: " + packet->Name() + " deleted"));
    EXPECT_FALSE(fs::exists(packet->Name()));
}

TEST_F(OnlineQueuePacketTest, OpenFailureLeavesThePacketClosed) {
    auto packet = Make(false, "missing/file.packet.0");
    EXPECT_FALSE(packet->Open(100));
    EXPECT_TRUE(log_.Contains("OnlineQueue: " + packet->Name() + " error - could not open (2 "));
    // A packet that is not open answers -1, distinct from the 0 of a full one.
    EXPECT_EQ(packet->Write(Bytes(5, 1)), -1);
    EXPECT_EQ(packet->Size(), 0u);
}

TEST_F(OnlineQueuePacketTest, MemoryPacketKeepsItsStorageAcrossDiscard) {
    auto packet = Make(true);
    ASSERT_TRUE(packet->Open(1000));
    ASSERT_EQ(packet->Write(Bytes(10, 1)), 10);
    packet->Discard();
    EXPECT_EQ(packet->Size(), 0u);
    ASSERT_TRUE(packet->Open(1000));
    ASSERT_EQ(packet->Write(Bytes(20, 2)), 20);
    // Growing the size past the 20 bytes written exposes storage that reads as zero: byte 19 is
    // the last one written, bytes 20 to 24 are padding.
    packet->SetSize(25);
    std::vector<uint8_t> out;
    ASSERT_TRUE(packet->Read(out));
    ASSERT_EQ(out.size(), 25u);
    EXPECT_EQ(out[19], 2);
    EXPECT_EQ(out[24], 0);
    packet->SetSize(5);
    EXPECT_EQ(packet->Size(), 5u);
}

// The whole capacity is reserved at Open and kept over Discard: filling an
// open memory packet, also a reused one, allocates nothing.
TEST_F(OnlineQueuePacketTest, PushIntoAnOpenMemoryPacketAllocatesNothing) {
    auto packet = Make(true);
    ASSERT_TRUE(packet->Open(4096));
    // Built before counting starts, so its own allocation is not charged to the writes. Forty
    // records make 4000 bytes, below the 4096 capacity, so none is refused.
    const std::vector<uint8_t> record = Bytes(100, 7);
    {
        testsupport::AllocationCounter counter;
        for (int i = 0; i < 40; ++i) ASSERT_EQ(packet->Write(record), 100);
        EXPECT_EQ(counter.Count(), 0u);
    }
    packet->Discard();
    ASSERT_TRUE(packet->Open(4096));
    // Counting starts again only after the reopening, so this covers the writes alone.
    testsupport::AllocationCounter counter;
    for (int i = 0; i < 40; ++i) ASSERT_EQ(packet->Write(record), 100);
    EXPECT_EQ(counter.Count(), 0u);
}

// A write that stops part way (the file size limit) leaves the file at the
// last whole string, so the next string follows it directly.
TEST_F(OnlineQueuePacketTest, ShortWriteIsCutBackToTheLastWholeString) {
    auto packet = Make(false);
    ASSERT_TRUE(packet->Open(10000));
    ASSERT_EQ(packet->Write(Bytes(100, 1)), 100);
    // With 100 bytes in the file, only 30 of the next 50 fit under the limit of 130. Those 30 must
    // be cut off again.
    testsupport::FileSizeLimit limit(130);
    ASSERT_TRUE(limit.Ok());
    const int32_t written = packet->Write(Bytes(50, 2));
    limit.Lift();
    EXPECT_EQ(written, -1);
    EXPECT_EQ(packet->Size(), 100u);
    EXPECT_TRUE(log_.Contains("OnlineQueue: " + packet->Name() + " error - could not write 50 bytes (27 "));
    EXPECT_EQ(fs::file_size(packet->Name()), 100u);
    // These bytes must land at offset 100, giving 120 in all with no trace of the value 2.
    ASSERT_EQ(packet->Write(Bytes(20, 3)), 20);
    std::vector<uint8_t> out;
    ASSERT_TRUE(packet->Read(out));
    std::vector<uint8_t> expected = Bytes(100, 1);
    expected.insert(expected.end(), 20, 3);
    EXPECT_EQ(out, expected);
}

} // namespace
} // namespace onlinetest
