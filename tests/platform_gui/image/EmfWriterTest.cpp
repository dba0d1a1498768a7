#include "platform/gui/EmfWriter.h"

#include "platform/ByteOrder.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Dc.h"
#include "platform/gui/Metafile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

using namespace plat;

namespace {

std::uint32_t at32(const std::string& s, size_t offset) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[offset + i]);
    return v;
}

// Four quadrants of their own colour, so that a flip or a shift shows.
Bitmap quadrants(int w, int h) {
    Bitmap b(w, h);
    b.Fill(RGB(255, 0, 0));
    Dc dc(b);
    dc.FillRect(Rect{w / 2, 0, w, h / 2}, RGB(0, 255, 0));
    dc.FillRect(Rect{0, h / 2, w / 2, h}, RGB(0, 0, 255));
    dc.FillRect(Rect{w / 2, h / 2, w, h}, RGB(255, 255, 0));
    return b;
}

TEST(EmfWriter, RecordsAndSizes) {
    const std::string emf = encode_emf_bitmap(quadrants(10, 6));
    ASSERT_EQ(check_metafile_records(emf), k2200::RC_OK);
    const size_t stride = 32; // 10 pixels of 3 bytes, padded to 4
    const size_t stretch = 80 + 40 + stride * 6;
    ASSERT_EQ(emf.size(), 108 + stretch + 20);
    struct Field {
        size_t offset;
        std::uint32_t value;
        const char* what;
    } fields[] = {
        {0, 1, "header type"},        {4, 108, "header size"},
        {16, 9, "bounds right"},      {20, 5, "bounds bottom"},
        {32, 264, "frame right"}, {36, 158, "frame bottom"},
        {40, 0x464D4520, "signature"}, {48, static_cast<std::uint32_t>(emf.size()), "total bytes"},
        {52, 3, "records"},
        {108, 81, "stretch type"},    {112, static_cast<std::uint32_t>(stretch), "stretch size"},
        {108 + 40, 10, "source width"}, {108 + 44, 6, "source height"},
        {108 + 48, 80, "info offset"}, {108 + 52, 40, "info size"},
        {108 + 56, 120, "bits offset"}, {108 + 60, static_cast<std::uint32_t>(stride * 6), "bits size"},
        {108 + 68, 0x00CC0020, "raster operation"},
        {108 + 72, 10, "destination width"}, {108 + 76, 6, "destination height"},
        {108 + 80, 40, "info header size"}, {108 + 84, 10, "DIB width"}, {108 + 88, 6, "DIB height"},
        {108 + stretch, 14, "end type"}, {108 + stretch + 4, 20, "end size"},
    };
    for (const Field& f : fields) EXPECT_EQ(at32(emf, f.offset), f.value) << f.what;
    // Bottom-up rows: the first pixel of the bits is the bottom-left (blue),
    // stored blue, green, red.
    const size_t bits = 108 + 120;
    EXPECT_EQ(static_cast<unsigned char>(emf[bits]), 255);
    EXPECT_EQ(static_cast<unsigned char>(emf[bits + 2]), 0);
}

TEST(EmfWriter, EmptyPictureGivesNothing) { EXPECT_TRUE(encode_emf_bitmap(Bitmap()).empty()); }

// An independent reader plays the picture back: each quadrant lands where it
// was, also stretched to twice the size.
TEST(EmfWriter, PlaysBackThroughTheMetafileReader) {
    const std::string emf = encode_emf_bitmap(quadrants(40, 20));
    Metafile m;
    ASSERT_EQ(m.LoadBytes(emf), k2200::RC_OK);
    // The reader takes the size from the inclusive bounds.
    EXPECT_NEAR(m.Width(), 40, 1);
    EXPECT_NEAR(m.Height(), 20, 1);
    Bitmap out(80, 40);
    out.Fill(RGB(255, 255, 255));
    Dc dc(out);
    ASSERT_TRUE(m.Play(dc, Rect{0, 0, 80, 40}));
    struct Probe {
        int x, y;
        Color c;
    } probes[] = {{10, 10, RGB(255, 0, 0)}, {70, 10, RGB(0, 255, 0)}, {10, 30, RGB(0, 0, 255)},
                  {70, 30, RGB(255, 255, 0)}};
    for (const Probe& p : probes) EXPECT_EQ(out.GetPixel(p.x, p.y), p.c) << p.x << "," << p.y;
}

} // namespace
