// Summaries of static measurements through their data buffers.
#include "core/projects/StaticValueCache.h"

#include <gtest/gtest.h>

#include "core/buffers/DataBuffer.h"
#include "core/records/MeasHeader.h"
#include "core/records/Reference.h"
#include "core/streams/StreamFile.h"
#include "tests/core/projects/ProjectFixtures.h"

using namespace k2200;
using namespace projecttest;

namespace {

// The tree is indexed by position, so tree[3] is measurement 4 and tree[4] is measurement 5. The
// values have to be set before the script bytes are made, because the project is loaded from
// those.
TEST(StaticValueCache, SummariesOfAPlace) {
    testsupport::TempDir tmp;
    auto tree = SampleTree();
    tree[3].Cell().reading.status = 3;
    tree[3].Cell().reading.valueB = 4.5;
    tree[3].Cell().SetLastReading(tree[3].Cell().reading);
    tree[3].codePage = 1252;
    const std::string folder = MakeProjectFolder(tmp, ScriptBytes(tree));
    // Measurement 5 gets a reference value.
    make_dirs(ref_dir(folder));
    {
        // The inner block closes the reference file before the project and the cache read it.
        StreamFile ref;
        ASSERT_TRUE(ref.Create(ref_file_path(folder, 5)));
        ASSERT_TRUE(WriteReferenceValue(ref, 7.25, 0, 0.0, &tree[4].Cell().typeParam));
    }
    ProjectAnalyser project;
    ASSERT_EQ(project.Load(tmp.Path().string(), "P", false), RC_OK);
    ASSERT_TRUE(tree[3].Cell().typeParam.IsStaticType());
    // The new item gets id 11, the next after the highest in the tree. It has no stored data and
    // still appears in GetAll.
    project.AddNew(nullptr, 3, 0xFFFFFFFF, "third", 0, true);

    StaticValueCache cache(project);
    const StaticValueSummary a = cache.Get(4);
    EXPECT_EQ(a.valid, 1u);
    EXPECT_EQ(a.id, 4u);
    EXPECT_EQ(a.name, "a");
    EXPECT_EQ(a.itemWord, 1252u);
    EXPECT_EQ(a.effectiveBlock.valueB, 4.5);
    EXPECT_TRUE(a.cellBlock == tree[3].Cell().reading);
    // Item 4 has no reference file, so its value has to be recognisable as not valid.
    EXPECT_TRUE(is_invalid_value(a.referenceValue) || !is_valid_value(a.referenceValue));
    EXPECT_EQ(a.unit, *tree[3].Cell().typeParam.GetUnit());
    EXPECT_EQ(cache.Get(5).referenceValue, 7.25);

    const auto all = cache.GetAll(3);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].id, 4u);
    EXPECT_EQ(all[1].id, 5u);
    EXPECT_EQ(all[2].id, 11u);
    // GetAll goes through all levels: machine 2 yields 4, 5 and 11 from place 3, and 7 from place
    // 6.
    EXPECT_EQ(cache.GetAll(2).size(), 4u);

    const StaticValueSummary unknown = cache.Get(99);
    // An unknown id or an item that is no measurement gives a summary with valid at 0, not an
    // error.
    EXPECT_EQ(unknown.valid, 0u);
    EXPECT_EQ(cache.Get(3).valid, 0u);  // not a measurement
}

// The factory passed in returns no buffer. The empty result has to be cached like a good one, so
// the second Get makes no further call.
TEST(StaticValueCache, OtherBuffersGiveNoSummary) {
    ProjectAnalyser project;
    project.New();
    for (const auto& item : SampleTree()) project.Append(std::make_unique<k2200_item>(item));
    int calls = 0;
    StaticValueCache cache(project, [&](const k2200_item*, ProjectAnalyserView*) {
        ++calls;
        return std::unique_ptr<DataBuffer>();
    });
    EXPECT_EQ(cache.Get(4).valid, 0u);
    EXPECT_EQ(cache.Get(4).valid, 0u);
    EXPECT_EQ(calls, 1);  // computed once
}

} // namespace
