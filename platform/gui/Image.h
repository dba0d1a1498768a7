#pragma once
// Picture files: BMP, PNG (with alpha), JPEG and GIF (first frame) in; PNG and
// 24-bit BMP out. The format is told by the file's first bytes, not its name.
#include "platform/ResultCodes.h"
#include "platform/gui/Bitmap.h"

#include <cstdint>
#include <string>

namespace plat {

// The largest picture any decoder accepts: 16384 pixels a side and 16 M pixels
// (64 MiB as 32-bit pixels) in all. The instrument's camera pictures and screen
// shots are far smaller; the cap keeps a few bytes that declare a huge picture
// from taking gigabytes. Checked from the header before anything is decoded.
inline constexpr std::int64_t kMaxImageSide = 16384;
inline constexpr std::int64_t kMaxImagePixels = std::int64_t{1} << 24;

// A picture beyond the size cap gives RC_SIZE_MISMATCH; a GIF's frames after
// the first are not read.
k2200::ResultCode load_image(const std::string& path, Bitmap& out);
k2200::ResultCode decode_image(const std::string& bytes, Bitmap& out);
// Every offset, size and count in the headers is checked against the bytes present
// before anything is allocated; a bad one gives RC_SIZE_MISMATCH.
k2200::ResultCode decode_bmp(const std::string& bytes, Bitmap& out);

k2200::ResultCode save_png(const Bitmap& image, const std::string& path);
k2200::ResultCode save_bmp(const Bitmap& image, const std::string& path);
std::string encode_bmp24(const Bitmap& image);

} // namespace plat
