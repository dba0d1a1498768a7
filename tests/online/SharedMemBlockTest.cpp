/*
 * Tests the named shared-memory block both through SharedMemBlock and from outside it: ReadHeader
 * and WriteHeaderField map the same data object themselves to look at its header or to damage it.
 * That header is three little-endian 32-bit fields: valid at byte 0, capacity at 4, length at 8.
 * Where a second process matters, tests fork and pass the outcome back as an exit code, because a
 * gtest failure recorded in a child would not reach the parent. Names obtained through the
 * fixture's Name are unlinked after the test, under the prefix in force at that moment.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "online/SharedMemBlock.h"
#include "tests/online/SharedBlockFixture.h"
#include "tests/support/KillHarness.h"
#include "tests/support/SharedObjects.h"

namespace onlinetest {
namespace {

using k2200::SharedMemBlock;

// The header as the other process sees it, read from its own mapping.
struct Header {
    // All three stay at -1 when the object cannot be opened or mapped, so a missing block fails
    // the comparisons instead of passing as zeros.
    int32_t valid = -1, capacity = -1, length = -1;
};

Header ReadHeader(const std::string& name) {
    Header h;
    const int fd = ::shm_open(SharedMemBlock::DataObjectName(name).c_str(), O_RDONLY, 0);
    if (fd < 0) return h;
    // The 12 bytes are the three fields. The mapping outlives its descriptor, so the descriptor
    // can be closed at once.
    void* p = ::mmap(nullptr, 12, PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    if (p == MAP_FAILED) return h;
    const auto* b = static_cast<const unsigned char*>(p);
    // Put together byte by byte, so the result does not depend on the host's byte order: 08 00 00
    // 00 gives 8.
    auto le = [b](int at) {
        return static_cast<int32_t>(uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
                                    uint32_t(b[at + 3]) << 24);
    };
    // Copied out before the unmapping, after which p must not be read.
    h = {le(0), le(4), le(8)};
    ::munmap(p, 12);
    return h;
}

// Overwrites one field without taking the block's lock, as a misbehaving process could. The offset
// is 4 for the capacity or 8 for the length; beyond 8 the write would leave the 12 bytes.
void WriteHeaderField(const std::string& name, int offset, int32_t value) {
    const int fd = ::shm_open(SharedMemBlock::DataObjectName(name).c_str(), O_RDWR, 0);
    ASSERT_GE(fd, 0);
    void* p = ::mmap(nullptr, 12, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    ASSERT_NE(p, MAP_FAILED);
    auto* b = static_cast<unsigned char*>(p);
    // Lowest byte first, shifted as unsigned so that negative values work too: 1000 is stored as
    // E8 03 00 00, and -1 as four FF bytes.
    for (int i = 0; i < 4; ++i) b[offset + i] = static_cast<unsigned char>(static_cast<uint32_t>(value) >> (8 * i));
    ::munmap(p, 12);
}

// Runs fn in a forked child; its exit code is the result (0 on success).
template <typename Fn>
int InChild(Fn fn) {
    const pid_t pid = ::fork();
    // _exit skips static destructors and exit handlers, and the child never returns into gtest, so
    // it cannot run the fixture's TearDown and unlink objects the parent still uses.
    if (pid == 0) ::_exit(fn());
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal gives 100, which none of the functions passed in here return.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

TEST_F(SharedBlockTest, CreateWritesTheHeaderAndZeroedData) {
    const std::string name = Name("hb");
    SharedMemBlock block(name);
    // Constructing the block does not create its data object; Create does.
    EXPECT_FALSE(block.Exists());
    ASSERT_TRUE(block.Create(8));
    EXPECT_TRUE(block.Exists());
    EXPECT_EQ(block.GetMode(), SharedMemBlock::kModeReadWrite);
    const Header h = ReadHeader(name);
    EXPECT_EQ(h.valid, 1);
    EXPECT_EQ(h.capacity, 8);
    // The capacity is reserved but nothing is written yet, so the length starts at 0; the Write
    // below raises it to 8 and leaves the capacity alone.
    EXPECT_EQ(h.length, 0);
    ASSERT_NE(block.GetData(), nullptr);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(block.GetData()[i], 0);

    const uint8_t beat[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_TRUE(block.Write(beat, 8));
    EXPECT_EQ(ReadHeader(name).length, 8);
    EXPECT_EQ(block.GetDataLength(), 8);
    EXPECT_EQ(block.GetCapacity(), 8);
}

TEST_F(SharedBlockTest, ObjectsAreOwnerAndGroupOnly) {
    const std::string name = Name("perm");
    // With the mask cleared, the mode seen below is the one the block sets itself; a common mask
    // of 022 would take away the group's write bit. The mask belongs to the whole process, so it
    // is put back right after Create.
    const mode_t old = ::umask(0);
    SharedMemBlock block(name);
    ASSERT_TRUE(block.Create(4));
    ::umask(old);
    for (const std::string& object : {SharedMemBlock::DataObjectName(name), SharedMemBlock::MutexObjectName(name)}) {
        const int fd = ::shm_open(object.c_str(), O_RDONLY, 0);
        ASSERT_GE(fd, 0) << object;
        struct stat st {};
        ASSERT_EQ(::fstat(fd, &st), 0);
        ::close(fd);
        // The mask drops the file type bits and keeps the permissions.
        EXPECT_EQ(st.st_mode & 0777, 0660u) << object;
    }
}

TEST_F(SharedBlockTest, AGroupThatCannotBeSetLeavesNoObject) {
    const std::string name = Name("group");
    // In a child that is no superuser (root may hand objects to any group):
    // a group it is not in makes the object go rather than keep the
    // creator's group.
    const int result = InChild([&] {
        // The group has to change first: once the user id is no longer root, setgid would be
        // refused. Code 10 means the privileges could not be dropped, which also fails the test.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 10;
        gid_t foreign = 0;
        while (foreign == ::getegid()) ++foreign;
        // Changed in the child's memory only, so the parent's Create at the end still uses its own
        // group setting.
        plat::shared_memory_settings().group = foreign;
        SharedMemBlock block(name);
        if (block.Create(4)) return 1;
        if (block.Exists()) return 2;
        if (block.Lock()) return 3;
        return 0;
    });
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(plat::SharedObject::Exists(SharedMemBlock::DataObjectName(name)));
    EXPECT_FALSE(plat::SharedObject::Exists(SharedMemBlock::MutexObjectName(name)));
    // The same name works at once for the parent, so the failed attempt left nothing in the way.
    SharedMemBlock block(name);
    EXPECT_TRUE(block.Create(4));
}

TEST_F(SharedBlockTest, AnotherProcessJoinsKeepingDataOrRefusesAnotherCapacity) {
    const std::string name = Name("join");
    // The child is gone before the checks start; the object and its data stay, because shared
    // memory lives until it is unlinked.
    ASSERT_EQ(InChild([&] {
                  SharedMemBlock writer(name);
                  const char text[] = "abcd";
                  if (!writer.Create(8) || !writer.Write(text, 4)) return 1;
                  return writer.Release() ? 0 : 2;
              }),
              0);
    // Release clears only the valid flag; the data and its length are still there for the next
    // process to join.
    EXPECT_EQ(ReadHeader(name).valid, 0);

    SharedMemBlock other(name);
    // The existing block has capacity 8, so a request for 16 is refused, and the refusal must not
    // alter the header.
    EXPECT_FALSE(other.Create(16));
    EXPECT_EQ(other.GetMode(), SharedMemBlock::kModeClosed);
    EXPECT_EQ(ReadHeader(name).capacity, 8);

    SharedMemBlock joined(name);
    // An equal capacity joins: the flag goes back to 1 while the length of 4 and the text survive.
    ASSERT_TRUE(joined.Create(8));
    const Header h = ReadHeader(name);
    EXPECT_EQ(h.valid, 1);
    EXPECT_EQ(h.length, 4);
    char out[8] = {};
    // The length goes in as the room in the buffer and comes back as the number of bytes copied.
    int32_t length = 8;
    ASSERT_TRUE(joined.Read(out, length));
    EXPECT_EQ(length, 4);
    EXPECT_EQ(std::string(out, 4), "abcd");
}

TEST_F(SharedBlockTest, ReadAndWriteLimits) {
    const std::string name = Name("limits");
    SharedMemBlock block(name);
    ASSERT_TRUE(block.Create(6));
    const char six[] = "123456";
    EXPECT_TRUE(block.Write(six, 6));
    EXPECT_FALSE(block.Write("1234567", 7));
    EXPECT_FALSE(block.Write(six, -1));
    // Neither refused write, one byte too long or negative, touched the stored length.
    EXPECT_EQ(block.GetDataLength(), 6);

    struct Case { int32_t asked, expected; };
    // A read gives the smaller of what is asked and what is stored, and a negative request counts
    // as 0. Asking for too much or for nothing still succeeds.
    for (const Case c : {Case{10, 6}, Case{3, 3}, Case{0, 0}, Case{-5, 0}}) {
        char out[16] = {};
        int32_t length = c.asked;
        ASSERT_TRUE(block.Read(out, length));
        EXPECT_EQ(length, c.expected) << c.asked;
        EXPECT_EQ(std::string(out, static_cast<size_t>(length)), std::string(six, static_cast<size_t>(c.expected)));
    }
    // A length beyond the capacity written by someone else copies no more than the data.
    WriteHeaderField(name, 8, 1000);
    char out[16] = {};
    int32_t length = 16;
    ASSERT_TRUE(block.Read(out, length));
    EXPECT_EQ(length, 6);
    EXPECT_FALSE(block.Create(-1));
}

TEST_F(SharedBlockTest, ReleaseClosesReadersUntilTheWriterReturns) {
    const std::string name = Name("stop");
    // Two handles on one block, each with its own mode, play the two sides within a single
    // process.
    SharedMemBlock writer(name), reader(name);
    ASSERT_TRUE(writer.Create(4));
    const int32_t one = 1;
    ASSERT_TRUE(writer.Write(&one, 4));
    ASSERT_TRUE(reader.ReopenForRead());
    int32_t value = 0, length = 4;
    ASSERT_TRUE(reader.Read(&value, length));
    EXPECT_EQ(value, 1);

    ASSERT_TRUE(writer.Release());
    EXPECT_EQ(writer.GetMode(), SharedMemBlock::kModeClosed);
    EXPECT_TRUE(reader.Exists());
    length = 4;
    // The reader learns of the release only here: Read finds the flag cleared, sets the length to
    // 0 and closes the handle.
    EXPECT_FALSE(reader.Read(&value, length));
    EXPECT_EQ(length, 0);
    EXPECT_EQ(reader.GetMode(), SharedMemBlock::kModeClosed);
    // While the flag is 0 a plain reopen is refused, although the object still exists.
    EXPECT_FALSE(reader.ReopenForRead());
    EXPECT_EQ(reader.GetCapacity(), 0);
    // Releasing a released block has nothing to do.
    EXPECT_FALSE(writer.Release());

    // The second argument forces the opening of a released block and, in read-write mode, sets the
    // flag again, which lets readers back in.
    ASSERT_TRUE(writer.Open(SharedMemBlock::kModeReadWrite, true));
    EXPECT_EQ(writer.IsValid(), 1);
    ASSERT_TRUE(reader.ReopenForRead());
    length = 4;
    ASSERT_TRUE(reader.Read(&value, length));
    // The four bytes from before the release are still there; no new write was needed.
    EXPECT_EQ(length, 4);
}

TEST_F(SharedBlockTest, MissingBlockFailsQuietly) {
    const std::string name = Name("none");
    SharedMemBlock block(name);
    EXPECT_FALSE(block.ReopenForRead());
    EXPECT_FALSE(block.Open(SharedMemBlock::kModeRead, false));
    EXPECT_FALSE(block.Release());
    EXPECT_EQ(block.IsValid(), 0);
    // On a closed handle the getters answer 0 or null.
    EXPECT_EQ(block.GetCapacity(), 0);
    EXPECT_EQ(block.GetData(), nullptr);
    int32_t length = 4;
    char out[4];
    EXPECT_FALSE(block.Read(out, length));
    EXPECT_FALSE(block.Write(out, 4));
}

TEST_F(SharedBlockTest, ReadOnlyModeNeverWrites) {
    const std::string name = Name("ro");
    SharedMemBlock writer(name), reader(name);
    ASSERT_TRUE(writer.Create(4));
    ASSERT_TRUE(writer.Release());
    // Forcing in read mode cannot set the flag through a read-only view.
    ASSERT_TRUE(reader.Open(SharedMemBlock::kModeRead, true));
    EXPECT_EQ(ReadHeader(name).valid, 0);
    EXPECT_FALSE(reader.Write("abcd", 4));
    // Releasing means clearing the flag, which a read-only handle cannot do.
    EXPECT_FALSE(reader.Release());
    // Joining its own released block makes it valid again, so the reader can now open it without
    // force.
    ASSERT_TRUE(writer.Create(4));
    ASSERT_TRUE(reader.Open(SharedMemBlock::kModeRead, false));
    EXPECT_FALSE(reader.Write("abcd", 4));
    // The same handle moves from reading to writing, and only then is its Write accepted.
    ASSERT_TRUE(reader.ReopenForWrite());
    EXPECT_TRUE(reader.Write("abcd", 4));
}

TEST_F(SharedBlockTest, DamagedCapacityIsRefused) {
    const std::string name = Name("damaged");
    SharedMemBlock writer(name);
    ASSERT_TRUE(writer.Create(8));
    // The object was made for 8 bytes, so 9 is already one more than it holds.
    for (const int32_t capacity : {-1, 9, 0x7FFFFFF0}) {
        WriteHeaderField(name, 4, capacity);
        SharedMemBlock reader(name);
        EXPECT_FALSE(reader.Open(SharedMemBlock::kModeRead, false)) << capacity;
        // Create asks for exactly the capacity the header claims, so a mismatch between the two
        // cannot be the reason for the refusal.
        EXPECT_FALSE(reader.Create(capacity)) << capacity;
        EXPECT_EQ(reader.GetMode(), SharedMemBlock::kModeClosed);
    }
    WriteHeaderField(name, 4, 4);  // smaller than the object: maps only what it says
    SharedMemBlock reader(name);
    ASSERT_TRUE(reader.Open(SharedMemBlock::kModeReadWrite, false));
    // Five bytes would fit the object, but the header's capacity of 4 is the limit that counts.
    EXPECT_FALSE(reader.Write("12345", 5));
}

TEST_F(SharedBlockTest, BadNamesHaveNoBlockAndNoLock) {
    // A slash, one character over the limit and a control character are among the names refused.
    // Lock fails for them as well, so no mutex is made under such a name.
    for (const std::string& name : {std::string("a/b"), std::string(SharedMemBlock::kMaxNameLength + 1, 'x'),
                                    std::string("tab\there"), std::string()}) {
        SharedMemBlock block(name);
        EXPECT_FALSE(block.Create(4)) << name;
        EXPECT_FALSE(block.Lock());
        EXPECT_FALSE(block.Exists());
    }
    // The limit is inclusive: a name of exactly kMaxNameLength characters works.
    const std::string longestName(SharedMemBlock::kMaxNameLength, 'y');
    {
        SharedMemBlock longest(longestName);
        EXPECT_TRUE(longest.Create(4));
    }
    // This name did not go through Name, so TearDown does not know it and the test unlinks both
    // objects itself.
    plat::SharedObject::Unlink(SharedMemBlock::DataObjectName(longestName));
    plat::SharedObject::Unlink(SharedMemBlock::MutexObjectName(longestName));
}

// The clean-up of a stopped unit: every object of the prefix goes, a block's
// data and mutex, and a mutex whose block was never made (a reader that found
// none), whatever its name; the objects of another prefix stay.
TEST_F(SharedBlockTest, RemoveAllTakesEveryObjectOfThePrefixAndNoOther) {
    const std::string own = plat::shared_memory_settings().namePrefix;
    // It begins with the own prefix, so RemoveAll must tell the two apart by more than the start
    // of the name.
    const std::string other = own + "other-";
    // Cleans up even when an ASSERT leaves the test early; the fixture would not find objects
    // under this second prefix. Declared before the block, it is destroyed after it.
    struct Gone {
        std::string prefix;
        ~Gone() { testsupport::RemoveSharedObjectsUnder(prefix); }
    } gone{other};
    plat::shared_memory_settings().namePrefix = other;
    auto elsewhere = std::make_unique<SharedMemBlock>("K5800_CARD1");
    ASSERT_TRUE(elsewhere->Create(4));
    plat::shared_memory_settings().namePrefix = own;
    {
        SharedMemBlock made(Name("K5800_WATCHDOG"));
        ASSERT_TRUE(made.Create(4));
        const SharedMemBlock reader(Name("TS_CONFIRM"));
        // Asking whether the block exists is enough to leave a mutex object behind, with no data
        // object beside it.
        EXPECT_FALSE(reader.Exists());
    }
    // Two objects for each of the two made blocks plus the lone mutex make five. Three of them are
    // under the own prefix, and the search also finds the others because their prefix contains it.
    ASSERT_EQ(testsupport::SharedObjectsContaining(own).size(), 5u);
    EXPECT_EQ(SharedMemBlock::RemoveAll(), 3);
    EXPECT_EQ(testsupport::SharedObjectsContaining(own),
              (std::vector<std::string>{other + "SharedBroltData-K5800_CARD1", other + "SharedBroltMutex-K5800_CARD1"}));
    elsewhere.reset();
    plat::shared_memory_settings().namePrefix = other;
    EXPECT_EQ(SharedMemBlock::RemoveAll(), 2);
    // TearDown builds the names to unlink from the current prefix, so the fixture's own has to be
    // back by then.
    plat::shared_memory_settings().namePrefix = own;
}

TEST_F(SharedBlockTest, RacingCreatorsAllJoinOneBlock) {
    const std::string name = Name("race");
    constexpr int kChildren = 6;
    // The pipe is the starting gate: the children block on reading it until the parent closes the
    // write end. Each child closes its own copy first, or it would wait for itself forever.
    int pipeFd[2];
    ASSERT_EQ(::pipe(pipeFd), 0);
    std::vector<pid_t> pids;
    for (int i = 0; i < kChildren; ++i) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(pipeFd[1]);
            char go;
            // End of file, a return of 0, is the signal to go; no byte is ever sent, so any other
            // result is a failure.
            if (::read(pipeFd[0], &go, 1) != 0) ::_exit(3);  // released together when the pipe closes
            SharedMemBlock block(name);
            if (!block.Create(16)) ::_exit(1);
            // Which child writes last is open, so the parent checks the length of 4 and not the
            // value.
            const int32_t me = i;
            ::_exit(block.Write(&me, 4) ? 0 : 2);
        }
        pids.push_back(pid);
    }
    ::close(pipeFd[0]);
    ::close(pipeFd[1]);
    for (const pid_t pid : pids) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const Header h = ReadHeader(name);
    EXPECT_EQ(h.valid, 1);
    EXPECT_EQ(h.capacity, 16);
    EXPECT_EQ(h.length, 4);
}

TEST_F(SharedBlockTest, HolderKilledWhileLockedNeverStallsTheOtherSide) {
    const std::string name = Name("kill");
    SharedMemBlock reader(name);
    // Created before any writer starts, so the writers join this block and the reader holds it
    // throughout.
    ASSERT_TRUE(reader.Create(64));
    int takeOvers = 0;
    // The window covers a writer's start and a few locked writes on this
    // build (a sanitizer build starts much slower).
    const int maxDelayUs = testsupport::KillWindowUs(
        [&] {
            // A name of its own keeps the timing run away from the block under test.
            SharedMemBlock own(Name("killprobe"));
            own.Create(64);
            uint8_t bytes[64] = {};
            for (int i = 0; i < 3; ++i) {
                own.Lock();
                own.Write(bytes, 64);
                ::usleep(200);
                own.Unlock();
            }
        },
        3000);
    testsupport::KillRepeatedly(
        [&](int round) {
            // Kept across calls, so a process creates its block once and spends later calls only
            // on locking and writing, where a kill is meant to land.
            static SharedMemBlock* writer = nullptr;
            if (!writer) {
                static SharedMemBlock own(name);
                own.Create(64);
                writer = &own;
            }
            uint8_t bytes[64];
            // Only the low byte of the round is used as the fill value, so round 256 would write
            // zeros again.
            std::memset(bytes, round & 0xFF, sizeof bytes);
            writer->Lock();
            writer->Write(bytes, 64);
            ::usleep(200);  // most kills land while the lock is held
            writer->Unlock();
        },
        [&](int) {
            // An unbounded wait here would hang the test if the lock stayed owned.
            uint8_t out[64];
            int32_t length = 64;
            ASSERT_TRUE(reader.Read(out, length));
            // The length is 0 while no write has got through and 64 afterwards; anything else
            // would be a torn header.
            EXPECT_TRUE(length == 0 || length == 64) << length;
            takeOvers = reader.LockTakeOvers();
        },
        40, maxDelayUs);
    // At least one kill must have hit a writer holding the lock, or the rounds would have shown
    // nothing about taking it over.
    EXPECT_GT(takeOvers, 0);
}

} // namespace
} // namespace onlinetest
