// Text records imported from the fixture files of tests/data/buffers/import.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "core/buffers/SignalBuffers.h"
#include "core/records/ItemNaming.h"
#include "tests/core/buffers/BufferTestSupport.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestData.h"

namespace {

using namespace k2200;
using namespace buffertest;
namespace fs = std::filesystem;

fs::path data_root() {
    const fs::path folder = testsupport::TestDataPath("buffers");
    return fs::exists(folder / "import") ? folder : fs::path();
}

// The record times that make_reference.py computed for the fixtures.
std::map<std::string, int64_t> reference_times() {
    std::map<std::string, int64_t> times;
    std::ifstream in(data_root() / "reference.txt");
    std::string kind, name;
    int64_t ticks;
    for (std::string line; std::getline(in, line);) {
        std::istringstream row(line);
        if (row >> kind >> name >> ticks && kind == "import") times[name] = ticks;
    }
    return times;
}

// An orbit cell of four samples: two value and two second arrays.
std::unique_ptr<FinalBuffer<DataBufferOrbit>> OrbitOfFour() {
    k2200_item item = MakeItem(DataType::Orbit, 9);
    *item.Cell().typeParam.GetNumSamples() = 4;
    auto b = std::make_unique<FinalBuffer<DataBufferOrbit>>();
    b->SetItem(item);
    return b;
}

TEST(TextImport, FixtureFilesBecomeRecordsInNameOrder) {
    const fs::path root = data_root();
    ASSERT_FALSE(root.empty()) << "cannot find " << testsupport::TestDataPath("buffers/import");
    const auto times = reference_times();
    ASSERT_EQ(times.size(), 4u);

    testsupport::TempDir source, dest;
    for (const auto& e : fs::directory_iterator(root / "import")) fs::copy_file(e.path(), source.Path() / e.path().filename());
    // Entries that are not regular files are no records.
    fs::create_directory(source.Path() / "c_folder.txt");
    fs::create_symlink(source.Path() / "B.txt", source.Path() / "d_link.txt");

    auto b = OrbitOfFour();
    ASSERT_EQ(b->ValueCount(), 4u);
    b->ImportTextFiles(dest.Path().string(), source.Path().string());

    bool whole = false;
    const auto recs =
        ParseFile(testsupport::ReadFile(data_file_name((dest.Path() / "data").string(), 9)), &whole);
    ASSERT_TRUE(whole);
    // Byte order: B before a; the three files with impossible dates skipped.
    const std::vector<std::string> order = {"B.txt", "a.txt", "b.txt", "nodate.txt"};
    ASSERT_EQ(recs.size(), order.size());
    const std::vector<std::vector<double>> x = {{1, 2, 3, 4}, {5, 7, 8, 0}, {1.25, 0, 0, 0}, {9, 0, 0, 0}};
    const std::vector<std::vector<double>> y = {{10, 20, 30, 40}, {6, 0, 9, 25}, {-1, 0, 0, 0}, {9, 0, 0, 0}};
    const uint32_t avg = b->CellParams().GetAvgNum() ? *b->CellParams().GetAvgNum() : 0;
    for (size_t r = 0; r < recs.size(); ++r) {
        SCOPED_TRACE(order[r]);
        EXPECT_EQ(recs[r].time, times.at(order[r]));
        EXPECT_EQ(recs[r].startTime, times.at(order[r]));
        EXPECT_EQ(recs[r].itemId, 9u);
        EXPECT_EQ(recs[r].count, 4u);
        EXPECT_EQ(recs[r].word127, 1u);
        EXPECT_EQ(recs[r].avgCount, avg == 0 ? 1u : avg);
        EXPECT_EQ(recs[r].flags[0], 1);  // each saved record carries its blocks
        ASSERT_EQ(recs[r].dataSize, 17u * 4);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(F64(recs[r].data, 8 * i), x[r][i]) << i;
            EXPECT_EQ(F64(recs[r].data, 32 + 8 * i), y[r][i]) << i;
        }
    }
    // The third and fourth fields of a row go to the second arrays; a fifth
    // is ignored. The last file imported is the one shown.
    EXPECT_EQ(b->OrbitX()[0], 0.0);
}

TEST(TextImport, ThirdAndFourthFieldsFillTheSecondArrays) {
    testsupport::TempDir source, dest;
    testsupport::WriteFile((source.Path() / "one.txt").string(),
                           "date:2024-03-05 14:07:09.250\nx\n0;1;2;3;4;5\n1;6;7;8;9\n");
    auto b = OrbitOfFour();
    EXPECT_TRUE(b->ImportTextFile(dest.Path().string(), source.Path().string(), "one.txt"));
    EXPECT_EQ(b->OrbitX()[0], 3.0);
    EXPECT_EQ(b->OrbitY()[0], 4.0);
    EXPECT_EQ(b->OrbitY()[1], 9.0);
    EXPECT_EQ(b->OrbitX()[2], 0.0);
}

TEST(TextImport, RefusedNamesAndDestinationsImportNothing) {
    testsupport::TempDir source, dest, other;
    testsupport::WriteFile((source.Path() / "ok.txt").string(), "date:2024-03-05 14:07:09.250\nx\n0;1\n");
    auto b = OrbitOfFour();
    EXPECT_FALSE(b->ImportTextFile(other.Path().string(), source.Path().string(), "../ok.txt"));
    EXPECT_FALSE(b->ImportTextFile(other.Path().string(), source.Path().string(), "missing.txt"));
    // A destination whose "data" cannot be made (a file is in the way).
    testsupport::WriteFile((dest.Path() / "data").string(), "");
    EXPECT_FALSE(b->ImportTextFile(dest.Path().string(), source.Path().string(), "ok.txt"));
    EXPECT_NO_THROW(b->ImportTextFiles(dest.Path().string(), source.Path().string()));
    EXPECT_NO_THROW(b->ImportTextFiles(dest.Path().string(), (source.Path() / "none").string()));
    EXPECT_FALSE(b->hasData);
}

} // namespace
