/*
 * Decodes pictures held in memory into Bitmap and writes Bitmaps out as PNG or BMP. load_image
 * reads the whole file and decode_image picks a decoder by the first bytes, not by the file name.
 * The decoders share one pattern: the size in the header is checked against the caps before the
 * pixel buffer is allocated, pixels are written row by row as 32-bit words with alpha on top, and
 * the result is moved into the output only at the end, so a failed call leaves the caller's Bitmap
 * alone. PNG and GIF read through a shared memory reader, while BMP is parsed here by hand.
 */
#include "platform/gui/Image.h"

#include "platform/ByteOrder.h"

#include <cairo.h>
#include <gif_lib.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace plat {

namespace {

// A size within the cap (see kMaxImagePixels); false for an empty picture too.
bool size_allowed(std::int64_t width, std::int64_t height)
{
    // The sides are tested before the product, so the multiplication only sees bounded, positive
    // numbers.
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}

// An empty file counts as read; decode_image then rejects it, since no signature matches.
bool read_all(const std::string& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Packs a pixel as alpha, red, green, blue from the top byte down: 255, 128, 0 gives 0xFFFF8000.
// Each value must lie in 0 to 255, or it would spill into its neighbour.
std::uint32_t opaque(int r, int g, int b)
{
    return 0xFF000000u | (static_cast<std::uint32_t>(r) << 16) | (static_cast<std::uint32_t>(g) << 8) |
           static_cast<std::uint32_t>(b);
}

// --- PNG through cairo's reader over memory ---
struct MemReader {
    // Borrowed, not owned: the string has to outlive the reader.
    const std::string* bytes;
    // Must not pass the size of the string; both read callbacks subtract it from that size without
    // a check.
    size_t pos = 0;
};

cairo_status_t png_read(void* closure, unsigned char* data, unsigned int length)
{
    auto* r = static_cast<MemReader*>(closure);
    // Delivers the whole request or fails, as cairo expects. Comparing with what remains avoids a
    // sum that could overflow.
    if (r->bytes->size() - r->pos < length)
        return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, r->bytes->data() + r->pos, length);
    r->pos += length;
    return CAIRO_STATUS_SUCCESS;
}

// The size from the header chunk, which must come first: signature (8 bytes),
// chunk length 13 and type "IHDR", then width and height, big-endian.
k2200::ResultCode check_png_size(const std::string& bytes)
{
    // 24 bytes reach just to the end of the height, which occupies bytes 20 to 23, so the reads
    // below stay within the data.
    if (bytes.size() < 24 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0)
        return k2200::RC_PARSE;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    // Assembles the number byte by byte, independent of the machine's byte order: 00 00 01 00
    // gives 256.
    auto be32 = [p](size_t at) {
        return (static_cast<std::uint32_t>(p[at]) << 24) | (static_cast<std::uint32_t>(p[at + 1]) << 16) |
               (static_cast<std::uint32_t>(p[at + 2]) << 8) | p[at + 3];
    };
    return size_allowed(be32(16), be32(20)) ? k2200::RC_OK : k2200::RC_SIZE_MISMATCH;
}

k2200::ResultCode decode_png(const std::string& bytes, Bitmap& out)
{
    // The size is checked first, because cairo allocates the full picture as soon as it decodes.
    if (const k2200::ResultCode rc = check_png_size(bytes); rc != k2200::RC_OK)
        return rc;
    MemReader reader{&bytes};
    cairo_surface_t* s = cairo_image_surface_create_from_png_stream(png_read, &reader);
    // Cairo reports failure through the status of the surface and not by a null pointer, and an
    // error surface is released like any other.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return k2200::RC_PARSE;
    }
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    Bitmap bmp(w, h);
    if (bmp.IsNull()) {
        cairo_surface_destroy(s);
        return k2200::RC_PARSE;
    }
    // Cairo hands back RGB24 for pictures without alpha: force those opaque.
    const bool hasAlpha = cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32;
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < h; ++y) {
        // Rows are found through the stride, which may be larger than the width times four.
        const auto* in = reinterpret_cast<const std::uint32_t*>(data + static_cast<size_t>(y) * stride);
        std::uint32_t* row = bmp.Row(y);
        for (int x = 0; x < w; ++x)
            row[x] = hasAlpha ? in[x] : (in[x] | 0xFF000000u);
    }
    // The pixels were written directly through Row, so this comes after the last write.
    bmp.MarkDirty();
    cairo_surface_destroy(s);
    out = std::move(bmp);
    return k2200::RC_OK;
}

// --- JPEG ---
struct JpegError {
    // Must stay the first member: jpeg_fail receives a pointer to it and casts that to the whole
    // struct.
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

// libjpeg requires that this handler does not return, so it jumps back into decode_jpeg.
void jpeg_fail(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

k2200::ResultCode decode_jpeg(const std::string& bytes, Bitmap& out)
{
    jpeg_decompress_struct info;
    JpegError err;
    // Fills in the default handlers, so the two replacements have to come after it.
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpeg_fail;
    // Silences warnings that libjpeg would otherwise print to stderr.
    err.mgr.output_message = [](j_common_ptr) {};
    // Everything that must be released after a jump lives outside the setjmp scope.
    std::vector<unsigned char> line;
    Bitmap bmp;
    // A failure in the libjpeg calls below arrives here with a nonzero value; the decoder is
    // released, and the vector and the Bitmap are freed by the normal return.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        return k2200::RC_PARSE;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // Has to stand between reading the header, which sets the default, and starting the decoder.
    // It yields three bytes per pixel, also for grey pictures, and the x * 3 indexing below
    // depends on that.
    info.out_color_space = JCS_RGB;
    // The header is known but nothing of picture size has been allocated yet.
    if (!size_allowed(info.image_width, info.image_height)) {
        jpeg_destroy_decompress(&info);
        return k2200::RC_SIZE_MISMATCH;
    }
    // The output sizes used below are valid only after this call.
    jpeg_start_decompress(&info);
    bmp = Bitmap(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
    line.resize(static_cast<size_t>(info.output_width) * info.output_components);
    while (info.output_scanline < info.output_height) {
        // Taken before the read, because jpeg_read_scanlines advances output_scanline; that
        // advance is also what ends the loop.
        const int y = static_cast<int>(info.output_scanline);
        unsigned char* rows[1] = {line.data()};
        jpeg_read_scanlines(&info, rows, 1);
        std::uint32_t* row = bmp.Row(y);
        for (unsigned x = 0; x < info.output_width; ++x)
            row[x] = opaque(line[x * 3], line[x * 3 + 1], line[x * 3 + 2]);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    bmp.MarkDirty();
    out = std::move(bmp);
    return k2200::RC_OK;
}

// --- GIF (first frame) ---
int gif_read(GifFileType* gif, GifByteType* buf, int len)
{
    auto* r = static_cast<MemReader*>(gif->UserData);
    // Unlike png_read, it hands over what is left and returns the count: with 10 bytes remaining,
    // a request for 256 gives 10, and giflib judges the short read. A negative length is treated
    // as zero.
    const size_t n = std::min(static_cast<size_t>(std::max(len, 0)), r->bytes->size() - r->pos);
    std::memcpy(buf, r->bytes->data() + r->pos, n);
    r->pos += n;
    return static_cast<int>(n);
}

// Reads the records up to the first frame: graphic control extensions give
// the transparent colour; an image descriptor starts the frame. False when the
// data ends or fails first.
bool gif_to_first_frame(GifFileType* gif, GraphicsControlBlock& gcb)
{
    for (;;) {
        GifRecordType type;
        if (DGifGetRecordType(gif, &type) != GIF_OK)
            return false;
        if (type == IMAGE_DESC_RECORD_TYPE)
            return DGifGetImageDesc(gif) == GIF_OK;
        // Anything else, such as the end record, means that no frame came.
        if (type != EXTENSION_RECORD_TYPE)
            return false;
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif, &code, &block) != GIF_OK)
            return false;
        // The first byte of a block is its length, and the data follows it; a graphic control
        // block needs four bytes.
        if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4)
            DGifExtensionToGCB(block[0], block + 1, &gcb);
        // The remaining sub-blocks have to be consumed even when they are of no interest, or the
        // next record type would be read from the middle of them. The block becomes null at the
        // terminator.
        while (block)
            if (DGifGetExtensionNext(gif, &block) != GIF_OK)
                return false;
    }
}

k2200::ResultCode decode_gif(const std::string& bytes, Bitmap& out)
{
    MemReader reader{&bytes};
    int error = 0;
    // Opening already reads the screen descriptor, so the screen size is available for the check
    // below.
    GifFileType* gif = DGifOpen(&reader, gif_read, &error);
    if (!gif)
        return k2200::RC_PARSE;
    // Closes the decoder on every return path from here on.
    struct Closer {
        GifFileType* g;
        ~Closer()
        {
            int e = 0;
            DGifCloseFile(g, &e);
        }
    } closer{gif};
    // The screen and the first frame are checked before either is allocated or
    // decoded; later frames are never read.
    if (!size_allowed(gif->SWidth, gif->SHeight))
        return k2200::RC_SIZE_MISMATCH;
    GraphicsControlBlock gcb{};
    // A zeroed block would make colour index 0 transparent in files that have no graphic control
    // extension.
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    if (!gif_to_first_frame(gif, gcb))
        return k2200::RC_PARSE;
    const GifImageDesc& d = gif->Image;
    if (!size_allowed(d.Width, d.Height))
        return k2200::RC_SIZE_MISMATCH;
    // The frame's own colour table takes precedence over the global one.
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    if (!map)
        return k2200::RC_PARSE;
    // The result has the size of the screen, and the frame may cover only part of it. Pixels that
    // the frame misses or marks transparent keep the fill.
    Bitmap bmp(gif->SWidth, gif->SHeight);
    bmp.Fill(RGB(0, 0, 0), 0);
    std::vector<GifPixelType> line(static_cast<size_t>(d.Width));
    // Decodes the next stored line and writes it to frame row y. The line is decoded even when it
    // falls outside the screen, because the compressed data can only be read in order. Returns
    // false only when decoding fails.
    auto read_row = [&](int y) {
        if (DGifGetLine(gif, line.data(), d.Width) != GIF_OK)
            return false;
        const int ty = d.Top + y;
        if (ty < 0 || ty >= bmp.Height())
            return true;
        std::uint32_t* row = bmp.Row(ty);
        for (int x = 0; x < d.Width; ++x) {
            const int tx = d.Left + x;
            if (tx < 0 || tx >= bmp.Width())
                continue;
            const int idx = line[static_cast<size_t>(x)];
            // An index beyond the colour table has no colour, so it is left like a transparent
            // one.
            if (idx == gcb.TransparentColor || idx >= map->ColorCount)
                continue;
            const GifColorType& c = map->Colors[idx];
            row[tx] = opaque(c.Red, c.Green, c.Blue);
        }
        return true;
    };
    if (d.Interlace) {
        // Rows come in four passes: every 8th from 0, every 8th from 4, every
        // 4th from 2, every 2nd from 1.
        constexpr int kStart[] = {0, 4, 2, 1};
        constexpr int kStep[] = {8, 8, 4, 2};
        // For a frame of 10 rows the stored order is 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
        for (int pass = 0; pass < 4; ++pass)
            for (int y = kStart[pass]; y < d.Height; y += kStep[pass])
                if (!read_row(y))
                    return k2200::RC_PARSE;
    } else {
        for (int y = 0; y < d.Height; ++y)
            if (!read_row(y))
                return k2200::RC_PARSE;
    }
    bmp.MarkDirty();
    out = std::move(bmp);
    return k2200::RC_OK;
}

} // namespace

// Reads the headers, checks every range against the length of the data, and only then touches
// palette and pixels; the loops at the end rely on those checks and test no bounds themselves.
k2200::ResultCode decode_bmp(const std::string& bytes, Bitmap& out)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    // 14 bytes of file header plus 12 for the smallest info header; this also covers the reads of
    // the 12-byte form below.
    if (n < 14 + 12 || p[0] != 'B' || p[1] != 'M')
        return k2200::RC_PARSE;
    const std::uint32_t dataOffset = load_le<std::uint32_t>(p + 10);
    const std::uint32_t infoSize = load_le<std::uint32_t>(p + 14);
    if (infoSize < 12 || infoSize > n - 14)
        return k2200::RC_SIZE_MISMATCH;
    // 64 bits wide, so that negating the most negative 32-bit height does not overflow.
    std::int64_t width, height;
    int bpp;
    std::uint32_t compression = 0, paletteCount = 0;
    size_t paletteEntry = 4;
    // The 12-byte header has 16-bit sizes, no compression field and palette entries of three
    // bytes; the longer ones use four.
    if (infoSize == 12) {
        width = load_le<std::uint16_t>(p + 18);
        height = load_le<std::uint16_t>(p + 20);
        bpp = load_le<std::uint16_t>(p + 24);
        paletteEntry = 3;
    } else {
        if (infoSize < 40)
            return k2200::RC_SIZE_MISMATCH;
        width = load_le<std::int32_t>(p + 18);
        height = load_le<std::int32_t>(p + 22);
        bpp = load_le<std::uint16_t>(p + 28);
        compression = load_le<std::uint32_t>(p + 30);
        paletteCount = load_le<std::uint32_t>(p + 46);
    }
    // A negative height means that rows are stored from the top down.
    const bool topDown = height < 0;
    if (topDown)
        height = -height;
    if (!size_allowed(width, height))
        return k2200::RC_SIZE_MISMATCH;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return k2200::RC_PARSE;
    // Only uncompressed rows, and bit fields that are the standard layouts.
    std::uint32_t masks[3] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu};
    size_t masksSize = 0;
    if (compression == 3 && (bpp == 16 || bpp == 32)) {
        // With a 40-byte header the masks follow it and push the palette start back by 12 bytes. A
        // longer header contains them at the same offset, 54, so nothing is added.
        if (infoSize == 40)
            masksSize = 12;
        if (14 + 40 + 12 > n)
            return k2200::RC_SIZE_MISMATCH;
        for (int i = 0; i < 3; ++i)
            masks[i] = load_le<std::uint32_t>(p + 14 + 40 + 4 * i);
    } else if (compression != 0) {
        return k2200::RC_CANNOT_CONVERT;
    } else if (bpp == 16) {
        // Uncompressed 16-bit pixels carry five bits per channel, with the top bit unused.
        masks[0] = 0x7C00;
        masks[1] = 0x03E0;
        masks[2] = 0x001F;
    }
    if (bpp <= 8) {
        const std::uint32_t maxColours = 1u << bpp;
        // A count of zero stands for the full table, for example 256 entries at 8 bits.
        if (paletteCount == 0)
            paletteCount = maxColours;
        if (paletteCount > maxColours)
            return k2200::RC_SIZE_MISMATCH;
    } else {
        paletteCount = 0;
    }
    // Computed in 64 bits so that sizes from the file cannot wrap. A 40-byte header with 256
    // entries gives a start of 54 and an end of 54 + 1024 = 1078.
    const std::uint64_t paletteStart = 14 + static_cast<std::uint64_t>(infoSize) + masksSize;
    const std::uint64_t paletteEnd = paletteStart + static_cast<std::uint64_t>(paletteCount) * paletteEntry;
    if (paletteEnd > n || dataOffset < paletteStart || dataOffset > n)
        return k2200::RC_SIZE_MISMATCH;
    // Rows are padded to a multiple of four bytes: 5 pixels at 24 bits are 120 bits, (120 + 31) /
    // 32 is 4, and the row takes 16 bytes.
    const std::uint64_t stride = ((static_cast<std::uint64_t>(width) * bpp + 31) / 32) * 4;
    // The offset is already known not to exceed n, so the subtraction cannot wrap.
    if (stride * static_cast<std::uint64_t>(height) > n - dataOffset)
        return k2200::RC_SIZE_MISMATCH;

    std::vector<std::uint32_t> palette(paletteCount);
    for (std::uint32_t i = 0; i < paletteCount; ++i) {
        const unsigned char* e = p + paletteStart + i * paletteEntry;
        // Entries are stored as blue, green, red.
        palette[i] = opaque(e[2], e[1], e[0]);
    }
    // Extracts one channel and scales it to 0 to 255: with a five-bit mask, 31 gives 255 and 16
    // gives 4080 / 31 = 131. An empty mask returns early, since its shift would be 32 and
    // undefined.
    auto channel = [](std::uint32_t v, std::uint32_t mask) -> int {
        if (mask == 0)
            return 0;
        const int shift = std::countr_zero(mask);
        const std::uint32_t max = mask >> shift;
        return static_cast<int>(((v & mask) >> shift) * 255 / max);
    };
    Bitmap bmp(static_cast<int>(width), static_cast<int>(height));
    for (std::int64_t y = 0; y < height; ++y) {
        const unsigned char* src = p + dataOffset + stride * static_cast<std::uint64_t>(y);
        // The usual order is bottom up, so in a picture of height 3 the first stored row lands in
        // row 2.
        std::uint32_t* row = bmp.Row(static_cast<int>(topDown ? y : height - 1 - y));
        for (std::int64_t x = 0; x < width; ++x) {
            std::uint32_t px = 0xFF000000u;
            switch (bpp) {
            case 1:
            case 4:
            case 8: {
                const std::uint64_t bit = static_cast<std::uint64_t>(x) * bpp;
                const unsigned byte = src[bit / 8];
                // The leftmost pixel sits in the highest bits. At 4 bits, x = 3 starts at bit 12:
                // byte 1, shift 8 - 4 - 4 = 0, the low half.
                const unsigned idx = (byte >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
                // A short palette may not cover every index; the rest become opaque black.
                px = idx < paletteCount ? palette[idx] : 0xFF000000u;
                break;
            }
            case 16: {
                const std::uint32_t v = load_le<std::uint16_t>(src + x * 2);
                px = opaque(channel(v, masks[0]), channel(v, masks[1]), channel(v, masks[2]));
                break;
            }
            case 24:
                px = opaque(src[x * 3 + 2], src[x * 3 + 1], src[x * 3]);
                break;
            case 32: {
                const std::uint32_t v = load_le<std::uint32_t>(src + x * 4);
                // Bits outside the three masks are ignored, so a stored alpha has no effect and
                // the pixel is opaque.
                px = opaque(channel(v, masks[0]), channel(v, masks[1]), channel(v, masks[2]));
                break;
            }
            }
            row[x] = px;
        }
    }
    bmp.MarkDirty();
    out = std::move(bmp);
    return k2200::RC_OK;
}

k2200::ResultCode decode_image(const std::string& bytes, Bitmap& out)
{
    // The length is compared first, so short data does not lead to a read past its end.
    auto starts = [&](const char* magic, size_t len) { return bytes.size() >= len && std::memcmp(bytes.data(), magic, len) == 0; };
    if (starts("BM", 2))
        return decode_bmp(bytes, out);
    if (starts("\x89PNG", 4))
        return decode_png(bytes, out);
    if (starts("\xFF\xD8", 2))
        return decode_jpeg(bytes, out);
    if (starts("GIF8", 4))
        return decode_gif(bytes, out);
    return k2200::RC_CANNOT_CONVERT;
}

// RC_OPEN means that the file could not be read; other failures come from the decoders.
k2200::ResultCode load_image(const std::string& path, Bitmap& out)
{
    std::string bytes;
    if (!read_all(path, bytes))
        return k2200::RC_OPEN;
    return decode_image(bytes, out);
}

k2200::ResultCode save_png(const Bitmap& image, const std::string& path)
{
    if (image.IsNull())
        return k2200::RC_BAD_ARGUMENT;
    // Completes pending drawing, so the file holds the current pixels.
    cairo_surface_flush(image.Surface());
    return cairo_surface_write_to_png(image.Surface(), path.c_str()) == CAIRO_STATUS_SUCCESS ? k2200::RC_OK
                                                                                             : k2200::RC_WRITE;
}

// Writes a 54-byte header, 14 for the file and 40 for the info part, followed by rows of blue,
// green, red. Alpha is not stored. A 5 by 2 picture has a stride of 16, 32 bytes of pixels and a
// total of 86.
std::string encode_bmp24(const Bitmap& image)
{
    const std::uint32_t w = static_cast<std::uint32_t>(image.Width()), h = static_cast<std::uint32_t>(image.Height());
    // Rounds the row up to a multiple of four: for a width of 5, 18 with its two low bits cleared
    // is 16.
    const std::uint32_t stride = (w * 3 + 3) & ~3u;
    const std::uint32_t dataSize = stride * h;
    std::string out;
    out.reserve(54 + dataSize);
    out += "BM";
    append_le<std::uint32_t>(out, 54 + dataSize);
    append_le<std::uint32_t>(out, 0);
    append_le<std::uint32_t>(out, 54);
    append_le<std::uint32_t>(out, 40);
    append_le<std::int32_t>(out, static_cast<std::int32_t>(w));
    // Positive, which declares the rows bottom up; the loop below has to run from the last row to
    // match.
    append_le<std::int32_t>(out, static_cast<std::int32_t>(h));
    append_le<std::uint16_t>(out, 1);
    append_le<std::uint16_t>(out, 24);
    append_le<std::uint32_t>(out, 0);
    append_le<std::uint32_t>(out, dataSize);
    append_le<std::int32_t>(out, 3780); // 96 dpi in pixels per metre
    append_le<std::int32_t>(out, 3780);
    append_le<std::uint32_t>(out, 0);
    append_le<std::uint32_t>(out, 0);
    // The test comes before the decrement takes effect in the body, so the unsigned counter covers
    // h - 1 down to 0 and stops.
    for (std::uint32_t y = h; y-- > 0;) {
        const size_t rowStart = out.size();
        for (std::uint32_t x = 0; x < w; ++x) {
            const Color c = image.GetPixel(static_cast<int>(x), static_cast<int>(y));
            out += static_cast<char>(GetBValue(c));
            out += static_cast<char>(GetGValue(c));
            out += static_cast<char>(GetRValue(c));
        }
        // Pads with what the row lacks: 16 - 15 = 1 byte for a width of 5, and nothing when the
        // row already fits.
        out.append(stride - (out.size() - rowStart), '\0');
    }
    return out;
}

k2200::ResultCode save_bmp(const Bitmap& image, const std::string& path)
{
    if (image.IsNull())
        return k2200::RC_BAD_ARGUMENT;
    const std::string bytes = encode_bmp24(image);
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f)
        return k2200::RC_OPEN;
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closed before the state is tested, because buffered bytes may only reach the disk here and a
    // full disk would show up no earlier.
    f.close();
    return f ? k2200::RC_OK : k2200::RC_WRITE;
}

} // namespace plat
