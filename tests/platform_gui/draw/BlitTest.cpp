/*
 * Checks the image copying calls of a Dc by reading single pixels back. A test fills a small
 * source Bitmap, binds a Dc to a second one, copies between them and probes the edges of the area,
 * so an offset of one pixel shows. Expected colours are exact except where a constant alpha
 * rounds.
 */
#include "platform/gui/Dc.h"

#include <gtest/gtest.h>

using namespace plat;

TEST(DcBlit, CopyAndStretch)
{
    Bitmap src(4, 4);
    src.Fill(RGB(0, 0, 255));
    src.SetPixel(0, 0, RGB(255, 0, 0));
    Bitmap dst(20, 20);
    dst.Fill(RGB(255, 255, 255));
    Dc dc(dst);
    // The copy covers columns 2 to 5 and rows 3 to 6, so (5, 6) is its last pixel and (6, 6) the
    // first one beyond.
    dc.BitBlt(2, 3, 4, 4, src, 0, 0);
    EXPECT_EQ(dc.GetPixel(2, 3), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(5, 6), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(6, 6), RGB(255, 255, 255));
    // Twice the size: the red source pixel grows to columns and rows 10 to 11, and 18 is already
    // outside.
    dc.StretchBlt(10, 10, 8, 8, src, 0, 0, 4, 4);
    EXPECT_EQ(dc.GetPixel(11, 11), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(12, 12), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(17, 17), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(18, 18), RGB(255, 255, 255));
    // Overlapping copy inside one image.
    dc.BitBlt(3, 3, 4, 4, dst, 2, 3);
    // The red pixel at (2, 3) moves one column to the right, onto one that was blue.
    EXPECT_EQ(dc.GetPixel(3, 3), RGB(255, 0, 0));
}

TEST(DcBlit, ColourKeyLeavesKeyPixelsOut)
{
    Bitmap src(3, 1);
    src.SetPixel(0, 0, RGB(255, 0, 255));
    src.SetPixel(1, 0, RGB(1, 2, 3));
    src.SetPixel(2, 0, RGB(255, 0, 255));
    Bitmap dst(10, 10);
    dst.Fill(RGB(0, 200, 0));
    Dc dc(dst);
    // Each source pixel becomes two columns wide, so the key leaves columns 0-1 and 4-5 green and
    // only 2-3 are painted.
    dc.TransparentBlt(0, 0, 6, 2, src, 0, 0, 3, 1, RGB(255, 0, 255));
    EXPECT_EQ(dc.GetPixel(0, 0), RGB(0, 200, 0));
    EXPECT_EQ(dc.GetPixel(1, 1), RGB(0, 200, 0));
    EXPECT_EQ(dc.GetPixel(2, 0), RGB(1, 2, 3));
    EXPECT_EQ(dc.GetPixel(3, 1), RGB(1, 2, 3));
    EXPECT_EQ(dc.GetPixel(4, 0), RGB(0, 200, 0));
}

TEST(DcBlit, AlphaBlendsPerPixelAndConstant)
{
    Bitmap src(2, 1);
    src.Row(0)[0] = to_pixel(RGB(255, 0, 0), 255);
    src.Row(0)[1] = to_pixel(RGB(255, 0, 0), 0);
    src.MarkDirty();
    Bitmap dst(4, 1);
    dst.Fill(RGB(0, 0, 255));
    Dc dc(dst);
    dc.AlphaBlend(0, 0, 2, 1, src, 0, 0, 2, 1);
    EXPECT_EQ(dc.GetPixel(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(1, 0), RGB(0, 0, 255));
    // The opaque red pixel at 128 of 255 gives red near 128 and leaves blue near 127.
    dc.AlphaBlend(2, 0, 1, 1, src, 0, 0, 1, 1, 128);
    const Color mixed = dc.GetPixel(2, 0);
    EXPECT_NEAR(GetRValue(mixed), 128, 2);
    EXPECT_NEAR(GetBValue(mixed), 127, 2);
}

TEST(DcBlit, MirrorFlipsLeftToRight)
{
    // An arrow-like row: red at the left end, blue at the right, a key pixel between.
    Bitmap src(4, 2);
    src.Fill(RGB(0, 255, 0));
    src.SetPixel(0, 0, RGB(255, 0, 0));
    src.SetPixel(3, 0, RGB(0, 0, 255));
    src.SetPixel(1, 1, RGB(255, 0, 255));
    Bitmap dst(12, 6);
    dst.Fill(RGB(255, 255, 255));
    Dc dc(dst);
    // Source column x lands in column 1 + 3 - x: red goes from 0 to 4, blue from 3 to 1. No key is
    // passed, so the magenta pixel is copied like the others.
    dc.MirrorBlt(1, 1, 4, 2, src, 0, 0, 4, 2);
    EXPECT_EQ(dc.GetPixel(1, 1), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(4, 1), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(3, 2), RGB(255, 0, 255));
    EXPECT_EQ(dc.GetPixel(5, 1), RGB(255, 255, 255));

    // With a key colour its pixels stay out, mirrored position included.
    dst.Fill(RGB(255, 255, 255));
    // Mirrored and doubled, the key pixel (1, 1) falls on columns 4-5 and rows 2-3, which stay
    // white.
    dc.MirrorBlt(0, 0, 8, 4, src, 0, 0, 4, 2, RGB(255, 0, 255));
    EXPECT_EQ(dc.GetPixel(0, 0), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(7, 1), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(4, 2), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetPixel(5, 3), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetPixel(3, 3), RGB(0, 255, 0));

    // A part of the source: columns 1-2 swap places.
    dst.Fill(RGB(255, 255, 255));
    dc.MirrorBlt(0, 0, 2, 1, src, 2, 0, 2, 1);
    EXPECT_EQ(dc.GetPixel(0, 0), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(1, 0), RGB(0, 255, 0));
}
