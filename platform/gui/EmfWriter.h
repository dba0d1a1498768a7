#pragma once
// A small enhanced-metafile writer for pictures that must travel inside other
// documents (the balancing report's RTF): a header, one stretch-DIB record
// with the picture as a 24-bit bottom-up DIB, and the end record, little
// endian, sized at 96 dpi. Metafile reads what it writes.
#include <string>

namespace plat {

class Bitmap;

// The metafile bytes of the whole picture at (0, 0); empty for an empty
// picture.
std::string encode_emf_bitmap(const Bitmap& image);

} // namespace plat
