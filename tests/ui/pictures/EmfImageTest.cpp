#include "ui/pictures/EmfImage.h"

#include "tests/support/TempDir.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

using plat::RGB;

TEST(EmfImage, LoadsPlaysAndStaysEmptyOnBadFiles) {
    testsupport::TempDir dir;
    const std::string good = testsupport::TestDataPath("ui/pictures/left_half.emf");
    EmfImage image;
    ASSERT_TRUE(image.Load(good));
    plat::Bitmap target(40, 20);
    target.Fill(RGB(0, 0, 255));
    plat::Dc dc(target);
    EXPECT_TRUE(image.Play(dc, {0, 0, 40, 20}));
    EXPECT_EQ(target.GetPixel(5, 10), RGB(255, 0, 0));
    EXPECT_EQ(target.GetPixel(35, 10), RGB(0, 0, 255));

    testsupport::WriteFile(dir.File("bad.emf"), "not a metafile at all");
    EXPECT_FALSE(image.Load(dir.File("bad.emf")));
    EXPECT_TRUE(image.IsEmpty());
    EXPECT_FALSE(image.Play(dc, {0, 0, 40, 20}));
    EXPECT_FALSE(image.Load(dir.File("missing.emf")));
}

TEST(EmfImageList, OutOfRangeIndexPlaysTheFirstPicture) {
    testsupport::TempDir dir;
    const std::string good = testsupport::TestDataPath("ui/pictures/left_half.emf");
    EmfImageList list;
    plat::Bitmap target(40, 20);
    plat::Dc dc(target);
    EXPECT_FALSE(list.Play(dc, {0, 0, 40, 20}, 0)); // empty list: nothing
    EXPECT_FALSE(list.Add(dir.File("missing.emf")));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(list.Add(good));
    EXPECT_EQ(list.Count(), 3u);
    target.Fill(RGB(0, 0, 255));
    EXPECT_TRUE(list.Play(dc, {0, 0, 40, 20}, 7));
    EXPECT_EQ(target.GetPixel(5, 10), RGB(255, 0, 0));
    list.Clear();
    EXPECT_EQ(list.Count(), 0u);
}
