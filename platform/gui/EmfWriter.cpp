/*
 * Builds the metafile as one byte string, appended strictly from front to back. Record sizes and
 * the total come before the pixels they cover, so the picture is encoded first and the lengths are
 * derived from it. The small helpers each append one little-endian field, which makes the order of
 * the calls the layout itself: a field added, dropped or moved shifts all that follow.
 */
#include "platform/gui/EmfWriter.h"

#include <cstdint>

#include "platform/ByteOrder.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Image.h"

namespace plat {

namespace {

constexpr std::uint32_t kEmrHeader = 1;
constexpr std::uint32_t kEmrEof = 14;
constexpr std::uint32_t kEmrStretchDiBits = 81;
constexpr std::uint32_t kSignature = 0x464D4520; // " EMF"
constexpr std::uint32_t kHeaderSize = 108;       // with both extensions
constexpr std::uint32_t kStretchFixedSize = 80;
constexpr std::uint32_t kEofSize = 20;
constexpr std::uint32_t kSrcCopy = 0x00CC0020;
constexpr std::uint32_t kBmpFileHeaderSize = 14;
// The reference device the header describes: a 1024 x 768 screen at 96 dpi.
constexpr std::int32_t kDeviceWidth = 1024, kDeviceHeight = 768;

void u16(std::string& out, std::uint16_t v) { plat::append_le<std::uint16_t>(out, v); }
void u32(std::string& out, std::uint32_t v) { plat::append_le<std::uint32_t>(out, v); }
void i32(std::string& out, std::int32_t v) { plat::append_le<std::int32_t>(out, v); }

// Device pixels at 96 dpi to hundredths of a millimetre.
std::int32_t to_hundredth_mm(std::int32_t px) { return static_cast<std::int32_t>((int64_t(px) * 2540 + 48) / 96); }

} // namespace

std::string encode_emf_bitmap(const Bitmap& image) {
    const std::int32_t w = image.Width(), h = image.Height();
    // Leaves before anything is encoded: the inclusive edges below would become -1 for a zero
    // size.
    if (w <= 0 || h <= 0) return std::string();
    // The DIB is the BMP file without its file header.
    const std::string dib = encode_bmp24(image).substr(kBmpFileHeaderSize);
    const std::uint32_t infoSize = 40;
    const std::uint32_t bitsSize = static_cast<std::uint32_t>(dib.size()) - infoSize;
    const std::uint32_t stretchSize = kStretchFixedSize + static_cast<std::uint32_t>(dib.size());
    // A 2 x 2 picture has 6-byte rows padded to 8, so 16 bytes of pixels: the DIB is 56, its
    // record 136 and the file 108 + 136 + 20 = 264.
    const std::uint32_t total = kHeaderSize + stretchSize + kEofSize;

    std::string out;
    out.reserve(total);
    // Header.
    u32(out, kEmrHeader);
    u32(out, kHeaderSize);
    i32(out, 0), i32(out, 0), i32(out, w - 1), i32(out, h - 1);                             // bounds
    // Inclusive like the bounds, but in hundredths of a millimetre: 96 pixels give 2540, written
    // as 2539.
    i32(out, 0), i32(out, 0), i32(out, to_hundredth_mm(w) - 1), i32(out, to_hundredth_mm(h) - 1); // frame
    u32(out, kSignature);
    u32(out, 0x10000);
    u32(out, total);
    // The header and the end record count too, so a further drawing record must raise both this
    // and the total.
    u32(out, 3); // records
    u16(out, 1); // handles: the metafile itself
    u16(out, 0);
    u32(out, 0), u32(out, 0), u32(out, 0); // description, palette
    i32(out, kDeviceWidth), i32(out, kDeviceHeight);
    // Whole millimetres drop the fraction (27093 becomes 270); the micrometre fields below keep it
    // as 270930.
    i32(out, to_hundredth_mm(kDeviceWidth) / 100), i32(out, to_hundredth_mm(kDeviceHeight) / 100);
    u32(out, 0), u32(out, 0), u32(out, 0); // pixel format, OpenGL
    i32(out, to_hundredth_mm(kDeviceWidth) * 10), i32(out, to_hundredth_mm(kDeviceHeight) * 10);
    // The picture.
    u32(out, kEmrStretchDiBits);
    u32(out, stretchSize);
    i32(out, 0), i32(out, 0), i32(out, w - 1), i32(out, h - 1); // bounds
    i32(out, 0), i32(out, 0);                                   // destination
    i32(out, 0), i32(out, 0), i32(out, w), i32(out, h);         // source
    u32(out, kStretchFixedSize), u32(out, infoSize);
    // Offsets count from the start of this record: info header at 80, pixels at 120. That holds
    // because the DIB follows the fixed fields directly.
    u32(out, kStretchFixedSize + infoSize), u32(out, bitsSize);
    u32(out, 0); // RGB colours
    u32(out, kSrcCopy);
    // The destination size stands apart from its origin, after the raster operation; being equal
    // to the source size, it means no scaling.
    i32(out, w), i32(out, h);
    out += dib;
    // End.
    u32(out, kEmrEof);
    u32(out, kEofSize);
    u32(out, 0);
    u32(out, 16);
    // The length is repeated as the very last field, so the end record can be found from the end
    // of the file.
    u32(out, kEofSize);
    return out;
}

} // namespace plat
