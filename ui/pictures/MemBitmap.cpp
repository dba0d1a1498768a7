/*
 * Keeps one bitmap behind a recursive mutex, so that several threads can load, draw and change it.
 * The methods here take the lock themselves, and callers need none for a single call. Create and
 * LoadBmp replace the bitmap and leave it null on failure, after which the drawing methods draw
 * nothing. File reading, decoding and writing happen outside the lock, which is held only to
 * exchange or encode the bitmap.
 */
#include "ui/pictures/MemBitmap.h"

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "platform/ByteOrder.h"
#include "platform/gui/Image.h"

namespace ui {
namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// Together these 54 bytes are the least a file must have before its header fields are read.
constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderSize = 40;
// A file larger than the biggest picture the decoders accept at 32 bits a
// pixel plus headers is refused before it is read.
constexpr std::uintmax_t kMaxBmpFileSize = static_cast<std::uintmax_t>(plat::kMaxImagePixels) * 4 + 65536;

// The header fields the picture's own refusals look at: "BM", a full
// information header, 24 bits a pixel, no compression and one plane.
bool header_accepted(const std::string& bytes) {
    // Must come before the reads below, the furthest of which ends at byte 34.
    if (bytes.size() < kFileHeaderSize + kInfoHeaderSize) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    // Offsets count from the start of the file: the information header begins at 14, so its plane
    // count, 12 bytes in, lies at 26, followed by the bits per pixel at 28 and the compression at
    // 30.
    return p[0] == 'B' && p[1] == 'M' && plat::load_le<std::uint32_t>(p + 14) >= kInfoHeaderSize &&
           plat::load_le<std::uint16_t>(p + 26) == 1 && plat::load_le<std::uint16_t>(p + 28) == 24 &&
           plat::load_le<std::uint32_t>(p + 30) == 0;
}

bool read_bmp_file(const std::string& path, std::string& bytes) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size < kFileHeaderSize + kInfoHeaderSize || size > kMaxBmpFileSize) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.resize(static_cast<size_t>(size));
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Cut to what was really read, in case the file shrank after its size was taken;
    // header_accepted then checks the length again.
    bytes.resize(static_cast<size_t>(in.gcount()));
    return true;
}

} // namespace

MemBitmap::~MemBitmap() { Release(); }

bool MemBitmap::Create(int width, int height) {
    Lock guard(lock_);
    // The old bitmap is dropped before the checks, so a refused size leaves the picture empty.
    bitmap_ = plat::Bitmap();
    // The sides are multiplied in 64 bits, so a large product cannot overflow and slip under the
    // pixel limit.
    if (width <= 0 || height <= 0 || width > plat::kMaxImageSide || height > plat::kMaxImageSide ||
        static_cast<std::int64_t>(width) * height > plat::kMaxImagePixels)
        return false;
    bitmap_ = plat::Bitmap(width, height);
    return !bitmap_.IsNull();
}

bool MemBitmap::LoadBmp(const std::string& path) {
    // Read and decoded before the lock is taken, so drawing threads wait only
    // for the exchange; a failure leaves the picture empty all the same.
    std::string bytes;
    plat::Bitmap decoded;
    // The order matters: the header is looked at only after a successful read, and the decoder
    // runs only on an accepted header.
    const bool ok = read_bmp_file(path, bytes) && header_accepted(bytes) &&
                    plat::decode_bmp(bytes, decoded) == k2200::RC_OK;
    Lock guard(lock_);
    bitmap_ = ok ? std::move(decoded) : plat::Bitmap();
    return ok;
}

// no program calls this: the pictures are saved through SaveImage
bool MemBitmap::SaveBmp(const std::string& path) const {
    std::string bytes;
    {
        // Only the encoding needs the lock; the slow write below works on its own bytes.
        Lock guard(lock_);
        if (bitmap_.IsNull()) return false;
        bytes = plat::encode_bmp24(bitmap_);
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closed before the state is tested, so that an error while flushing the last bytes also gives
    // false.
    out.close();
    return static_cast<bool>(out);
}

void MemBitmap::Release() {
    Lock guard(lock_);
    bitmap_ = plat::Bitmap();
}

bool MemBitmap::IsEmpty() const {
    Lock guard(lock_);
    return bitmap_.IsNull();
}

void MemBitmap::DrawAt(plat::Dc& dc, int x, int y) const {
    Lock guard(lock_);
    if (!bitmap_.IsNull()) dc.BitBlt(x, y, bitmap_.Width(), bitmap_.Height(), bitmap_, 0, 0);
}

void MemBitmap::DrawStretched(plat::Dc& dc, const plat::Rect& r) const {
    Lock guard(lock_);
    if (!bitmap_.IsNull())
        dc.StretchBlt(r.left, r.top, r.Width(), r.Height(), bitmap_, 0, 0, bitmap_.Width(), bitmap_.Height());
}

void MemBitmap::DrawTransparent(plat::Dc& dc, int x, int y, plat::Color transparent) const {
    Lock guard(lock_);
    if (!bitmap_.IsNull())
        dc.TransparentBlt(x, y, bitmap_.Width(), bitmap_.Height(), bitmap_, 0, 0, bitmap_.Width(), bitmap_.Height(),
                          transparent);
}

void MemBitmap::DrawTransparentStretched(plat::Dc& dc, const plat::Rect& r, plat::Color transparent) const {
    Lock guard(lock_);
    if (!bitmap_.IsNull())
        dc.TransparentBlt(r.left, r.top, r.Width(), r.Height(), bitmap_, 0, 0, bitmap_.Width(), bitmap_.Height(),
                          transparent);
}

void MemBitmap::DrawPart(plat::Dc& dc, const plat::Rect& r) const {
    Lock guard(lock_);
    // The rectangle is in picture coordinates and its corner lands at 0, 0 of the target: from
    // (10, 20) to (50, 60), 40 × 40 pixels are copied.
    if (!bitmap_.IsNull()) dc.BitBlt(0, 0, r.Width(), r.Height(), bitmap_, r.left, r.top);
}

plat::Color MemBitmap::GetPixel(int x, int y) const {
    Lock guard(lock_);
    // An empty picture or a position outside it gives 0, which a caller cannot tell from a pixel
    // of that value.
    if (bitmap_.IsNull() || x < 0 || y < 0 || x >= bitmap_.Width() || y >= bitmap_.Height()) return 0;
    return bitmap_.GetPixel(x, y);
}

// Locks for each pixel; Paint holds the lock once for a longer drawing.
void MemBitmap::SetPixel(int x, int y, plat::Color c) {
    Lock guard(lock_);
    if (!bitmap_.IsNull()) bitmap_.SetPixel(x, y, c);
}

plat::Size MemBitmap::GetSize() const {
    Lock guard(lock_);
    return bitmap_.GetSize();
}

// Reduces the picture to two colours: with red kept and white as replacement, red pixels stay and
// all others turn white.
void MemBitmap::ReplaceOtherColours(plat::Color kept, plat::Color replacement) {
    Lock guard(lock_);
    if (bitmap_.IsNull()) return;
    // Converted once to the stored pixel form, so the loop can compare whole 32-bit values in the
    // rows.
    const std::uint32_t keptPixel = plat::to_pixel(kept);
    const std::uint32_t newPixel = plat::to_pixel(replacement);
    for (int y = 0; y < bitmap_.Height(); ++y) {
        std::uint32_t* row = bitmap_.Row(y);
        for (int x = 0; x < bitmap_.Width(); ++x)
            if (row[x] != keptPixel && row[x] != newPixel) row[x] = newPixel;
    }
    // The rows were written directly, so the bitmap has to be told that its pixels changed.
    bitmap_.MarkDirty();
}

// The callback runs with the lock held, so other threads wait until it returns; being recursive,
// the mutex lets it call this picture's own methods. It is not called for an empty picture, and
// must not keep the Dc, which ends with this method.
void MemBitmap::Paint(const std::function<void(plat::Dc&)>& draw) {
    Lock guard(lock_);
    if (bitmap_.IsNull()) return;
    plat::Dc dc(bitmap_);
    draw(dc);
}

// Returned by value, so a caller such as MakeBlurred can read many pixels without locking for
// each.
plat::Bitmap MemBitmap::Snapshot() const {
    Lock guard(lock_);
    return bitmap_;
}

} // namespace ui
