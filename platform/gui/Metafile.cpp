#include "platform/gui/Metafile.h"

#include "platform/ByteOrder.h"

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
    std::vector<char> contents(bytes.begin(), bytes.end());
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
    const int ok = emf2svg(contents.data(), contents.size(), &out, &outLength, &options);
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
