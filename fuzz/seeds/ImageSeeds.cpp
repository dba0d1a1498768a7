// Seeds of the picture decoders: BMP and PNG from our own writers, GIF and
// JPEG from the format libraries' encoders (we write neither), a metafile
// written record by record.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>

#include "fuzz/FuzzSupport.h"
#include "fuzz/seeds/Seeds.h"
#include "platform/ByteOrder.h"
#include "platform/gui/Image.h"

namespace {

// Makes small pictures in five formats and hands their encoded bytes to the seeds. BMP is encoded
// straight to memory, and JPEG goes to a buffer that the library allocates. PNG and GIF pass
// through a file in the work directory that is read back whole. The metafile is put together word
// by word, with its header built last because it states the total size.
plat::Bitmap pattern(int w, int h) {
    plat::Bitmap b(w, h);
    // The factors keep each colour within a byte for the sizes used here: row 6 gives 240. An
    // eighth column or row would give 280.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.SetPixel(x, y, plat::RGB(x * 40, y * 40, (x + y) * 20));
    return b;
}

std::vector<uint8_t> file_bytes(const std::string& path) {
    // Binary mode keeps line-end bytes unchanged. A file that cannot be opened yields an empty
    // vector.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<uint8_t> jpeg(int w, int h, bool progressive) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    // Must be set before the compressor is created, since creation can already report errors. The
    // standard handler ends the process on a fatal error, so the calls below return no status to
    // check.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    // A null pointer and a zero size make the library allocate the buffer and enlarge it as
    // needed; freeing it is left to this function.
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&c, &out, &outSize);
    c.image_width = static_cast<JDIMENSION>(w);
    c.image_height = static_cast<JDIMENSION>(h);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 50, TRUE);
    // Has to come after the defaults, which would reset the scan script, and before compression
    // starts.
    if (progressive) jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(w) * 3);
    // jpeg_write_scanlines advances next_scanline, which ends the loop and also supplies the row
    // number for the green value.
    while (c.next_scanline < c.image_height) {
        for (int x = 0; x < w; ++x) {
            row[x * 3] = static_cast<unsigned char>(x * 30);
            row[x * 3 + 1] = static_cast<unsigned char>(c.next_scanline * 30);
            row[x * 3 + 2] = 128;
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&c, rows, 1);
    }
    // Writes out what is still buffered and sets the final pointer and size, so the copy below
    // must come after it.
    jpeg_finish_compress(&c);
    std::vector<uint8_t> bytes(out, out + outSize);
    jpeg_destroy_compress(&c);
    free(out);
    return bytes;
}

std::vector<uint8_t> gif(int w, int h, int frames) {
    const std::string path = fuzz::work_dir() + "/seed.gif";
    int error = 0;
    GifFileType* g = EGifOpenFileName(path.c_str(), false, &error);
    // GifMakeMapObject takes only a power of two as the colour count.
    GifColorType colours[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    ColorMapObject* map = GifMakeMapObject(4, colours);
    EGifPutScreenDesc(g, w, h, 2, 0, map);
    for (int f = 0; f < frames; ++f) {
        // No local colour map, so the frames use the screen's map.
        EGifPutImageDesc(g, 0, 0, w, h, false, nullptr);
        std::vector<GifPixelType> line(static_cast<size_t>(w));
        for (int y = 0; y < h; ++y) {
            // The remainder keeps the index inside the four-colour map. The frame number shifts
            // the pattern: pixel (2,1) is 3 in frame 0 and 0 in frame 1.
            for (int x = 0; x < w; ++x) line[x] = static_cast<GifPixelType>((x + y + f) % 4);
            EGifPutLine(g, line.data(), w);
        }
    }
    // Closing writes the trailer, so the file is complete only after this. The library holds its
    // own copy of the map, which is why this one is freed separately.
    EGifCloseFile(g, &error);
    GifFreeMapObject(map);
    return file_bytes(path);
}

void u32(std::string& s, uint32_t v) { plat::append_le<uint32_t>(s, v); }
void i32(std::string& s, int32_t v) { plat::append_le<int32_t>(s, v); }
void u16(std::string& s, uint16_t v) { plat::append_le<uint16_t>(s, v); }

// Header, a brush, a rectangle and the end record.
std::string metafile() {
    std::string body;
    // Each record starts with its type and its size in bytes, both words included: six words here,
    // hence 24.
    u32(body, 39); u32(body, 24); u32(body, 1); u32(body, 0); u32(body, 0x000000FF); u32(body, 0);
    u32(body, 37); u32(body, 12); u32(body, 1);
    u32(body, 43); u32(body, 24); i32(body, 0); i32(body, 0); i32(body, 50); i32(body, 100);
    std::string eof;
    // The end record repeats its size, 20, in its last word.
    u32(eof, 14); u32(eof, 20); u32(eof, 0); u32(eof, 16); u32(eof, 20);
    // Must match the number of bytes appended to h below.
    const uint32_t headerSize = 108;
    std::string h;
    u32(h, 1); u32(h, headerSize);
    i32(h, 0); i32(h, 0); i32(h, 99); i32(h, 99);
    i32(h, 0); i32(h, 0); i32(h, 2645); i32(h, 2645);
    u32(h, 0x464D4520); u32(h, 0x10000);
    // 108 for the header, 60 for the three body records and 20 for the end record: 188 bytes.
    u32(h, static_cast<uint32_t>(headerSize + body.size() + eof.size()));
    u32(h, 5); u16(h, 1); u16(h, 0);
    u32(h, 0); u32(h, 0); u32(h, 0);
    i32(h, 1024); i32(h, 768); i32(h, 271); i32(h, 203);
    u32(h, 0); u32(h, 0); u32(h, 0);
    i32(h, 271000); i32(h, 203000);
    return h + body + eof;
}

} // namespace

K2200_SEEDS(image_bmp) {
    // BMP rows are padded to four bytes: five pixels take 15 bytes plus one of padding, and the
    // single pixel of the next seed takes three plus one.
    const std::string small = plat::encode_bmp24(pattern(5, 3));
    seeds.Add("rgb_5x3", small);
    const std::string odd = plat::encode_bmp24(pattern(1, 7));
    seeds.Add("rgb_1x7", odd);
}

K2200_SEEDS(image_png) {
    const std::string path = fuzz::work_dir() + "/seed.png";
    plat::save_png(pattern(6, 4), path);
    seeds.Add("rgb_6x4", file_bytes(path));
    // Reuses the path, so the first picture has to be read before this call.
    plat::save_png(pattern(1, 1), path);
    seeds.Add("rgb_1x1", file_bytes(path));
}

K2200_SEEDS(image_jpeg) {
    seeds.Add("baseline_8x8", jpeg(8, 8, false));
    // Nine by five pixels do not fill whole 8x8 blocks, unlike the seed above.
    seeds.Add("progressive_9x5", jpeg(9, 5, true));
}

K2200_SEEDS(image_gif) {
    seeds.Add("one_frame_4x3", gif(4, 3, 1));
    seeds.Add("two_frames_3x3", gif(3, 3, 2));
}

K2200_SEEDS(image_emf) {
    seeds.Add("rectangle", metafile());
}
