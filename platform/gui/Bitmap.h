#pragma once
// A 32-bit image in memory (premultiplied alpha, one uint32 per pixel: A R G B
// from the high byte down) that device contexts draw into.
#include "platform/gui/Geometry.h"

#include <cstdint>
#include <memory>

typedef struct _cairo_surface cairo_surface_t;

namespace plat {

class Bitmap {
public:
    Bitmap() = default;
    // An opaque black image of the given size; empty when a side is not positive.
    Bitmap(int width, int height);
    Bitmap(const Bitmap& other);
    Bitmap& operator=(const Bitmap& other);
    Bitmap(Bitmap&&) noexcept = default;
    Bitmap& operator=(Bitmap&&) noexcept = default;
    ~Bitmap() = default;

    bool IsNull() const { return !surface_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    Size GetSize() const { return {width_, height_}; }

    // Raw pixel rows; call MarkDirty after writing through them.
    std::uint32_t* Row(int y);
    const std::uint32_t* Row(int y) const;
    int Stride() const; // in bytes
    void MarkDirty();

    // Colour of a pixel (alpha dropped, unpremultiplied); 0xFFFFFFFF outside.
    Color GetPixel(int x, int y) const;
    // Writes an opaque pixel; ignored outside.
    void SetPixel(int x, int y, Color c);
    void Fill(Color c, std::uint8_t alpha = 255);

    cairo_surface_t* Surface() const { return surface_.get(); }

private:
    struct SurfaceDeleter {
        void operator()(cairo_surface_t* s) const;
    };
    std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface_;
    int width_ = 0;
    int height_ = 0;
};

// Pixel word <-> colour conversions for premultiplied ARGB.
std::uint32_t to_pixel(Color c, std::uint8_t alpha = 255);
Color pixel_to_color(std::uint32_t px);

} // namespace plat
