/*
 * Checks that file times become folder names that sort by time, and that item ids become padded
 * file and folder names below a project folder. The path functions start from the project folder,
 * while the name functions put the same last component under a folder given directly.
 */
#include "core/records/ItemNaming.h"

#include <gtest/gtest.h>

#include "tests/support/FileTimes.h"

namespace {

using namespace k2200;

plat::FileTime at(int year, int month, int day, int h, int m, int s, int ms) {
    return testsupport::Stamp(year, month, day, h, m, s, ms);
}

TEST(ItemNaming, TimeNames) {
    EXPECT_EQ(time_name(at(2024, 3, 5, 6, 7, 8, 9)), "2024_03_05_06_07_08_009");
    EXPECT_EQ(time_name(at(1999, 12, 31, 23, 59, 59, 999)), "1999_12_31_23_59_59_999");
    // A time of -1 has no date to print and gives an empty name.
    EXPECT_EQ(time_name(-1), "");
}

TEST(ItemNaming, PathsOfIds) {
    const std::string P = "/data/analyser/Plant";
    const plat::FileTime t = at(2024, 3, 5, 6, 7, 8, 9);
    // Five digits are the minimum width, not a limit: 12 gives 00012 and 123456 is printed whole.
    // A minus sign takes one of the five places, so 0xFFFFFFFF, read as -1, gives -0001.
    struct Case {
        std::string path, expected;
    } cases[] = {
        {data_dir(P), P + "/data"},
        {data_file_path(P, 12), P + "/data/Data_00012.bin"},
        {data_file_path(P, 123456), P + "/data/Data_123456.bin"},
        {data_file_name("/x", 0), "/x/Data_00000.bin"},
        {records_dir(P), P + "/records"},
        {records_item_dir(P, 7), P + "/records/Records_00007"},
        {records_item_name("/x", 42), "/x/Records_00042"},
        {record_path(P, 7, t), P + "/records/Records_00007/2024_03_05_06_07_08_009"},
        {images_dir(P), P + "/images"},
        {images_item_dir(P, 3), P + "/images/Images_00003"},
        {image_path(P, 3, t), P + "/images/Images_00003/2024_03_05_06_07_08_009"},
        {notices_dir(P), P + "/notices"},
        {notices_file_path(P, 99), P + "/notices/Notices_00099.txt"},
        {notices_file_name("/x", 1), "/x/Notices_00001.txt"},
        {ref_dir(P), P + "/ref"},
        {ref_file_path(P, 5), P + "/ref/Ref_00005.bin"},
        {ref_file_name("/x", 5), "/x/Ref_00005.bin"},
        {borders_dir(P), P + "/borders"},
        // Ids print as signed decimals.
        {data_file_name("/x", 0xFFFFFFFFu), "/x/Data_-0001.bin"},
        // An empty project folder leaves the relative path.
        {data_file_path("", 1), "data/Data_00001.bin"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.path, c.expected);
    // The largest id that still prints as a positive number, with ten digits and no folder in
    // front.
    EXPECT_EQ(format_id_name(kRecordsItemFormat, 2147483647u), "Records_2147483647");
    EXPECT_EQ(join_id_name("/y", kRefFileFormat, 8), "/y/Ref_00008.bin");
}

} // namespace
