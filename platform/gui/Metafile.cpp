#include "platform/gui/Metafile.h"

#include "platform/ByteOrder.h"
#include "platform/gui/Image.h"

#include <cairo.h>
#include <emf2svg.h>
#include <librsvg/rsvg.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace plat {

namespace {

constexpr std::uint32_t kRecordHeader = 1;
constexpr std::uint32_t kRecordEof = 14;
constexpr std::uint32_t kSignature = 0x464D4520; // " EMF"
constexpr size_t kHeaderMinSize = 88;
constexpr size_t kSignatureOffset = 40;
constexpr size_t kTotalBytesOffset = 48;
// The header's description (UTF-16 unit count, offset) and, in headers of at
// least 100 bytes, its pixel-format descriptor (byte count, offset); both
// offsets count from the header's start and point into its variable part.
constexpr size_t kDescriptionCountOffset = 60;
constexpr size_t kDescriptionOffsetOffset = 64;
constexpr size_t kPixelFormatSizeOffset = 88;
constexpr size_t kPixelFormatOffsetOffset = 92;
constexpr size_t kHeaderExtensionSize = 100;
// More than the fixed part of any record.
constexpr size_t kConverterSlack = 1024;

std::uint32_t u32_at(const std::string& b, size_t at) { return load_le<std::uint32_t>(b.data() + at); }

struct FreeDeleter {
    void operator()(char* p) const { std::free(p); }
};

// A part of the header given by its offset and byte count: absent (both 0) or
// wholly inside the header record, after its fixed fields.
bool header_part_fits(std::uint64_t offset, std::uint64_t size, std::uint32_t headerSize)
{
    if (offset == 0 && size == 0)
        return true;
    return offset >= kHeaderMinSize && size > 0 && offset + size <= headerSize;
}

// The header's description and pixel format lie inside the header record. The
// converter reads the description from these fields without checking them.
bool header_parts_fit(const std::string& bytes)
{
    const std::uint32_t headerSize = u32_at(bytes, 4);
    const std::uint64_t descriptionUnits = u32_at(bytes, kDescriptionCountOffset);
    if (!header_part_fits(u32_at(bytes, kDescriptionOffsetOffset), 2 * descriptionUnits, headerSize))
        return false;
    if (headerSize < kHeaderExtensionSize)
        return true;
    return header_part_fits(u32_at(bytes, kPixelFormatOffsetOffset), u32_at(bytes, kPixelFormatSizeOffset),
                            headerSize);
}

// Records that carry device-independent bitmaps, with the offsets of their
// (offBmi, cbBmi, offBits, cbBits) groups; masked and parallelogram blits carry
// a mask bitmap as well. The converter copies bitmap bits by the sizes in the
// bitmap header without checking them against the record.
struct BitmapRecord {
    std::uint32_t type;
    std::uint32_t groups[2];
};
constexpr BitmapRecord kBitmapRecords[] = {
    {76, {84, 0}},  {77, {84, 0}},  {78, {84, 112}}, {79, {96, 124}}, {80, {48, 0}},
    {81, {48, 0}},  {93, {16, 0}},  {94, {16, 0}},   {114, {84, 0}},  {116, {84, 0}},
};
constexpr std::uint32_t kBitmapHeaderSize = 40;

std::int32_t i32_at(const std::string& b, size_t at) { return load_le<std::int32_t>(b.data() + at); }

// One bitmap of a record at `at` of `size` bytes: absent (no header, no bits),
// or a header and bits inside the record, an uncompressed bitmap of a sane
// size whose rows and colour table fit the bytes given for them.
bool bitmap_fits(const std::string& bytes, size_t at, std::uint32_t size, std::uint32_t group)
{
    if (size < group + 16)
        return false;
    const std::uint64_t offBmi = u32_at(bytes, at + group), cbBmi = u32_at(bytes, at + group + 4);
    const std::uint64_t offBits = u32_at(bytes, at + group + 8), cbBits = u32_at(bytes, at + group + 12);
    if (cbBmi == 0 && cbBits == 0)
        return true;
    if (cbBmi < kBitmapHeaderSize || offBmi < group + 16 || offBmi + cbBmi > size || offBits + cbBits > size)
        return false;
    const size_t h = at + offBmi;
    const std::uint32_t headerSize = u32_at(bytes, h);
    const std::int64_t width = i32_at(bytes, h + 4);
    std::int64_t height = i32_at(bytes, h + 8);
    const std::uint32_t bitCount = load_le<std::uint16_t>(bytes.data() + h + 14);
    const std::uint32_t compression = u32_at(bytes, h + 16);
    const std::uint64_t coloursUsed = u32_at(bytes, h + 32);
    if (height < 0)
        height = -height;
    if (headerSize < kBitmapHeaderSize || headerSize > cbBmi || width <= 0 || height <= 0 ||
        width > kMaxImageSide || height > kMaxImageSide || width * height > kMaxImagePixels)
        return false;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return false;
    // Compressed bitmaps (run lengths, JPEG, PNG) are decoded without bounds
    // by the converter: refused.
    if (compression != 0 && compression != 3)
        return false;
    std::uint64_t table = bitCount <= 8 ? (coloursUsed ? coloursUsed : (1u << bitCount)) * 4 : 0;
    if (compression == 3)
        table += 12;
    if (headerSize + table > cbBmi)
        return false;
    const std::uint64_t stride = ((static_cast<std::uint64_t>(width) * bitCount + 31) / 32) * 4;
    return stride * static_cast<std::uint64_t>(height) <= cbBits;
}

bool bitmaps_fit(const std::string& bytes, size_t at, std::uint32_t type, std::uint32_t size)
{
    for (const BitmapRecord& r : kBitmapRecords) {
        if (r.type != type)
            continue;
        for (const std::uint32_t group : r.groups)
            if (group != 0 && !bitmap_fits(bytes, at, size, group))
                return false;
    }
    return true;
}

} // namespace

k2200::ResultCode check_metafile_records(const std::string& bytes)
{
    if (bytes.size() < kHeaderMinSize)
        return bytes.size() >= 8 && u32_at(bytes, 0) == kRecordHeader ? k2200::RC_SIZE_MISMATCH : k2200::RC_PARSE;
    if (u32_at(bytes, 0) != kRecordHeader || u32_at(bytes, kSignatureOffset) != kSignature)
        return k2200::RC_PARSE;
    const std::uint32_t total = u32_at(bytes, kTotalBytesOffset);
    if (total > bytes.size() || total < kHeaderMinSize)
        return k2200::RC_SIZE_MISMATCH;
    size_t at = 0;
    while (at + 8 <= total) {
        const std::uint32_t type = u32_at(bytes, at);
        const std::uint32_t size = u32_at(bytes, at + 4);
        if (size < 8 || size % 4 != 0 || size > total - at || (at == 0 && size < kHeaderMinSize))
            return k2200::RC_SIZE_MISMATCH;
        if (at == 0 && !header_parts_fit(bytes))
            return k2200::RC_SIZE_MISMATCH;
        if (!bitmaps_fit(bytes, at, type, size))
            return k2200::RC_SIZE_MISMATCH;
        if (type == kRecordEof)
            return k2200::RC_OK;
        at += size;
    }
    // The chain ran out of bytes before its end record.
    return k2200::RC_SIZE_MISMATCH;
}

void Metafile::HandleUnref::operator()(RsvgHandle* h) const { g_object_unref(h); }

Metafile::Metafile() = default;
Metafile::~Metafile() = default;
Metafile::Metafile(Metafile&&) noexcept = default;
Metafile& Metafile::operator=(Metafile&&) noexcept = default;

void Metafile::Clear()
{
    picture_.reset();
    width_ = height_ = 0;
}

k2200::ResultCode Metafile::Load(const std::string& path)
{
    Clear();
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return k2200::RC_OPEN;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return k2200::RC_OPEN;
    return LoadBytes(bytes);
}

k2200::ResultCode Metafile::LoadBytes(const std::string& bytes)
{
    Clear();
    // The converter trusts the record sizes it reads, so it only sees a checked chain.
    if (const k2200::ResultCode rc = check_metafile_records(bytes); rc != k2200::RC_OK)
        return rc;
    // Zeros after the end record: the converter reads a record's fixed fields
    // without comparing them with the record's size, and the last records
    // would take them from past the buffer.
    std::vector<char> contents(bytes.begin(), bytes.end());
    contents.resize(bytes.size() + kConverterSlack, 0);
    // The converter decodes the description only to discard it, and reads a
    // second string of the full count after the first terminator, past the
    // description's end: it gets a header without one.
    store_le<std::uint32_t>(contents.data() + kDescriptionCountOffset, 0);
    store_le<std::uint32_t>(contents.data() + kDescriptionOffsetOffset, 0);
    char nameSpace[] = "svg";
    generatorOptions options{};
    options.nameSpace = nameSpace;
    options.svgDelimiter = true;
    options.emfplus = true;
    char* out = nullptr;
    size_t outLength = 0;
    const int ok = emf2svg(contents.data(), bytes.size(), &out, &outLength, &options);
    std::unique_ptr<char, FreeDeleter> svg(out);
    if (!ok || !svg || outLength == 0)
        return k2200::RC_PARSE;

    GError* error = nullptr;
    RsvgHandle* handle =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.get()), outLength, &error);
    if (error)
        g_error_free(error);
    if (!handle)
        return k2200::RC_PARSE;
    std::unique_ptr<RsvgHandle, HandleUnref> owned(handle);
    double w = 0, h = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h) || !(w > 0) || !(h > 0))
        return k2200::RC_PARSE;
    picture_ = std::move(owned);
    width_ = w;
    height_ = h;
    return k2200::RC_OK;
}

bool Metafile::Play(Dc& dc, const Rect& r, bool mirrored) const
{
    if (!picture_)
        return false;
    if (r.IsEmpty())
        return true;
    cairo_t* cr = dc.Cairo();
    cairo_save(cr);
    if (mirrored) {
        cairo_translate(cr, r.right, r.top);
        cairo_scale(cr, -r.Width() / width_, r.Height() / height_);
    } else {
        cairo_translate(cr, r.left, r.top);
        cairo_scale(cr, r.Width() / width_, r.Height() / height_);
    }
    cairo_rectangle(cr, 0, 0, width_, height_);
    cairo_clip(cr);
    const RsvgRectangle viewport{0, 0, width_, height_};
    GError* error = nullptr;
    const bool ok = rsvg_handle_render_document(picture_.get(), cr, &viewport, &error);
    if (error)
        g_error_free(error);
    cairo_restore(cr);
    return ok;
}

} // namespace plat
