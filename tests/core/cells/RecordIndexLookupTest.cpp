#include "core/cells/RecordIndex.h"

#include <gtest/gtest.h>

#include "core/sensors/Sensors.h"
#include "core/streams/StreamFile.h"
#include "tests/support/TempDir.h"

namespace {

using namespace k2200;

RecordIndexEntry entry_at(plat::FileTime t) {
    RecordIndexEntry e;
    e.header.timeStamp = t;
    return e;
}

// Entries at 10, 20, ... 10 n.
void fill(RecordIndex& index, int n) {
    for (int i = 1; i <= n; ++i) index.Append(entry_at(10 * i));
}

TEST(RecordIndexLookup, LocateAndNeighbours) {
    RecordIndex index;
    index.Locate(5);
    EXPECT_FALSE(index.IsExactMatch());
    EXPECT_EQ(index.IndexBeforeLocated(), -1);
    EXPECT_EQ(index.IndexAfterLocated(), 0);
    EXPECT_EQ(index.IndexAfter(5), -1);
    EXPECT_EQ(index.IndexBefore(5), -1);

    fill(index, 5);
    index.Locate(30);
    EXPECT_TRUE(index.IsExactMatch());
    EXPECT_EQ(index.MatchedIndex(), 2);
    index.Locate(35);
    EXPECT_FALSE(index.IsExactMatch());
    EXPECT_EQ(index.IndexBeforeLocated(), 2);
    EXPECT_EQ(index.IndexAfterLocated(), 3);

    struct Case {
        plat::FileTime t;
        int after, before;
    } cases[] = {{0, 0, -1}, {10, 1, -1}, {15, 1, 0}, {50, -1, 3}, {60, -1, 4}};
    for (const Case& c : cases) {
        EXPECT_EQ(index.IndexAfter(c.t), c.after) << c.t;
        EXPECT_EQ(index.IndexBefore(c.t), c.before) << c.t;
    }

    plat::FileTime first = 25, last = 25;
    index.GetTimeRange(first, last);
    EXPECT_EQ(first, 10);
    EXPECT_EQ(last, 50);
}

TEST(RecordIndexLookup, StepsAccelerateWhenHeld) {
    RecordIndex index;
    fill(index, 2000);
    plat::FileTime limit = INT64_MAX;
    index.StepForward(0, limit, 0);
    EXPECT_EQ(limit, 10);  // the first entry after 0
    limit = INT64_MAX;
    index.StepForward(10, limit, 150);  // 2000 / 50 = 40 is smaller
    EXPECT_EQ(limit, 10 * (2 + 150));
    limit = INT64_MAX;
    index.StepForward(10, limit, 199);  // 2000 entries' worth: the last
    EXPECT_EQ(limit, 20000);
    limit = INT64_MAX;
    index.StepForward(20000, limit, 1);  // nothing after the last
    EXPECT_EQ(limit, INT64_MAX);
    // An entry later than the limit leaves it.
    limit = 15;
    index.StepForward(10, limit, 3);
    EXPECT_EQ(limit, 15);

    limit = 0;
    index.StepBackward(20000, limit, 0);
    EXPECT_EQ(limit, 19990);
    limit = 0;
    index.StepBackward(20000, limit, 190);  // 2000 / 10 = 200
    EXPECT_EQ(limit, 19990 - 200 * 10);
    limit = 0;
    index.StepBackward(50, limit, 199);
    EXPECT_EQ(limit, 10);
    limit = 0;
    index.StepBackward(10, limit, 1);
    EXPECT_EQ(limit, 0);
}

TEST(RecordIndexLookup, SortAndMakeUnique) {
    RecordIndex index;
    for (plat::FileTime t : {30, 10, 20, 20, 20, 5}) index.Append(entry_at(t));
    index.Entries()[1].recordStart = 111;
    index.SortAndMakeUnique();
    std::vector<plat::FileTime> times;
    for (const RecordIndexEntry& e : index.Entries()) times.push_back(e.Time());
    EXPECT_EQ(times, (std::vector<plat::FileTime>{5, 10, 20, 21, 22, 30}));
    EXPECT_EQ(index.Entries()[1].recordStart, 111);

    RecordIndex crowded;
    for (plat::FileTime t : {7, 7, 7, 8}) crowded.Append(entry_at(t));
    crowded.SortAndMakeUnique();
    EXPECT_EQ(crowded.Entries()[3].Time(), 10);
}

TEST(RecordIndexLookup, ProgressOfNothing) {
    RecordIndex index;
    EXPECT_EQ(index.Progress(), 0u);
    index.Clear();
    EXPECT_EQ(index.Progress(), 0u);
}

TEST(RecordReader, LoadsWithinTheFileOnly) {
    testsupport::TempDir dir;
    const std::string path = dir.File("Data_00001.bin");
    testsupport::WriteFile(path, "0123456789abcdef");
    StreamFile file;
    ASSERT_TRUE(file.OpenRead(path));

    RecordReader reader;
    EXPECT_FALSE(reader.Load(nullptr, file));
    RecordIndexEntry e;
    e.dataPosition = 4;
    e.header.dataSize = 6;
    ASSERT_TRUE(reader.Load(&e, file));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(reader.Data()), reader.Length()), "456789");
    EXPECT_EQ(reader.Entry(), &e);
    e.header.dataSize = 2;
    ASSERT_TRUE(reader.Load(&e, file));
    EXPECT_EQ(reader.Capacity(), 6u);  // never shrinks
    EXPECT_EQ(reader.Length(), 2u);

    // A length past the end of the file, or a position past it.
    e.header.dataSize = 0xFFFFFFF0u;
    EXPECT_FALSE(reader.Load(&e, file));
    EXPECT_EQ(file.lastResult, RC_SIZE_MISMATCH);
    EXPECT_EQ(reader.Capacity(), 6u);
    e.header.dataSize = 13;
    EXPECT_FALSE(reader.Load(&e, file));
    e.dataPosition = 17;
    e.header.dataSize = 0;
    EXPECT_FALSE(reader.Load(&e, file));
    e.dataPosition = 16;
    EXPECT_TRUE(reader.Load(&e, file));
}

TEST(Sensors, GrowWithDefaults) {
    Sensors s;
    s.At(2).name = "third";
    EXPECT_EQ(s.sensors.size(), 3u);
    EXPECT_EQ(s.sensors[0], Sensor());
    s.ChannelAt(1).sensitivity = 2.0f;
    EXPECT_EQ(s.channels.size(), 2u);
    Sensors copy = s;
    EXPECT_EQ(copy, s);
    copy.At(0).name = "x";
    EXPECT_NE(copy, s);
}

} // namespace
