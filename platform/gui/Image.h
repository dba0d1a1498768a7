#pragma once
// Picture files: BMP, PNG (with alpha), JPEG and GIF (first frame) in; PNG and
// 24-bit BMP out. The format is told by the file's first bytes, not its name.
#include "platform/ResultCodes.h"
#include "platform/gui/Bitmap.h"

#include <string>

namespace plat {

k2200::ResultCode load_image(const std::string& path, Bitmap& out);
k2200::ResultCode decode_image(const std::string& bytes, Bitmap& out);
// Every offset, size and count in the headers is checked against the bytes present
// before anything is allocated; a bad one gives RC_SIZE_MISMATCH.
k2200::ResultCode decode_bmp(const std::string& bytes, Bitmap& out);

k2200::ResultCode save_png(const Bitmap& image, const std::string& path);
k2200::ResultCode save_bmp(const Bitmap& image, const std::string& path);
std::string encode_bmp24(const Bitmap& image);

} // namespace plat
