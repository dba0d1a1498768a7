/*
 * Holds the pixels in a cairo image surface and converts between Color values and premultiplied
 * pixel words. Drawing can come from cairo or from direct writes through Row, so Row flushes cairo
 * before handing out a pointer, and MarkDirty must follow direct writes. Copies are deep, while
 * moves hand the surface over.
 */
#include "platform/gui/Bitmap.h"

#include <cairo.h>
#include <cstring>

namespace plat {

void Bitmap::SurfaceDeleter::operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }

Bitmap::Bitmap(int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return;
    }
    surface_.reset(s);
    width_ = width;
    height_ = height;
    Fill(RGB(0, 0, 0));
}

Bitmap::Bitmap(const Bitmap& other) { *this = other; }

Bitmap& Bitmap::operator=(const Bitmap& other)
{
    if (this == &other)
        return *this;
    if (other.IsNull()) {
        surface_.reset();
        width_ = height_ = 0;
        return *this;
    }
    Bitmap copy(other.width_, other.height_);
    cairo_surface_flush(other.surface_.get());
    for (int y = 0; y < other.height_; ++y) {
        // Only the width * 4 bytes of pixels are copied, since Stride may count padding at the end
        // of a row.
        std::memcpy(copy.Row(y), other.Row(y), static_cast<size_t>(other.width_) * 4);
    }
    copy.MarkDirty();
    *this = std::move(copy);
    return *this;
}

std::uint32_t* Bitmap::Row(int y)
{
    cairo_surface_flush(surface_.get());
    return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface_.get()) + static_cast<size_t>(y) * Stride());
}

const std::uint32_t* Bitmap::Row(int y) const
{
    cairo_surface_flush(surface_.get());
    return reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface_.get()) +
                                                  static_cast<size_t>(y) * Stride());
}

int Bitmap::Stride() const { return surface_ ? cairo_image_surface_get_stride(surface_.get()) : 0; }

void Bitmap::MarkDirty()
{
    if (surface_)
        cairo_surface_mark_dirty(surface_.get());
}

std::uint32_t to_pixel(Color c, std::uint8_t a)
{
    // Adding 127 rounds to the nearest value: 200 at alpha 128 gives (25600 + 127) / 255 = 100.
    auto pm = [a](int v) { return static_cast<std::uint32_t>((v * a + 127) / 255); };
    return (static_cast<std::uint32_t>(a) << 24) | (pm(GetRValue(c)) << 16) | (pm(GetGValue(c)) << 8) | pm(GetBValue(c));
}

Color pixel_to_color(std::uint32_t px)
{
    const std::uint32_t a = px >> 24;
    int r = (px >> 16) & 0xFF, g = (px >> 8) & 0xFF, b = px & 0xFF;
    // Alpha 0 carries no colour and would divide by zero below, so it reads as black.
    if (a == 0)
        return RGB(0, 0, 0);
    // Undoing the premultiplication can lose a step: 100 at alpha 128 gives (25500 + 64) / 128 =
    // 199, where to_pixel had started from 200. Opaque pixels come back exactly.
    if (a != 255) {
        r = static_cast<int>((r * 255 + a / 2) / a);
        g = static_cast<int>((g * 255 + a / 2) / a);
        b = static_cast<int>((b * 255 + a / 2) / a);
    }
    return RGB(r, g, b);
}

Color Bitmap::GetPixel(int x, int y) const
{
    if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_)
        return 0xFFFFFFFFu;
    return pixel_to_color(Row(y)[x]);
}

void Bitmap::SetPixel(int x, int y, Color c)
{
    if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    Row(y)[x] = to_pixel(c);
    MarkDirty();
}

void Bitmap::Fill(Color c, std::uint8_t alpha)
{
    if (!surface_)
        return;
    const std::uint32_t px = to_pixel(c, alpha);
    for (int y = 0; y < height_; ++y) {
        std::uint32_t* row = Row(y);
        std::fill(row, row + width_, px);
    }
    MarkDirty();
}

} // namespace plat
