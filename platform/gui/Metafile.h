#pragma once
// An enhanced-metafile picture (the vector pictures of panels and icons). The
// file's records are checked first, then turned into a vector drawing that is
// played into a device context stretched to any rectangle.
#include "platform/ResultCodes.h"
#include "platform/gui/Dc.h"

#include <memory>
#include <string>

typedef struct _RsvgHandle RsvgHandle;

namespace plat {

class Metafile {
public:
    Metafile();
    ~Metafile();
    Metafile(Metafile&&) noexcept;
    Metafile& operator=(Metafile&&) noexcept;
    Metafile(const Metafile&) = delete;
    Metafile& operator=(const Metafile&) = delete;

    // Drops the current picture first; on failure the picture stays empty.
    // RC_OPEN when the file cannot be read, RC_SIZE_MISMATCH when a record size
    // does not fit the bytes present, RC_PARSE when it is no metafile.
    k2200::ResultCode Load(const std::string& path);
    k2200::ResultCode LoadBytes(const std::string& bytes);
    void Clear();
    bool IsNull() const { return !picture_; }
    // The picture's own size in device pixels (from its header's bounds).
    double Width() const { return width_; }
    double Height() const { return height_; }

    // Plays the picture stretched into r; mirrored flips it left to right.
    // False when there is no picture.
    bool Play(Dc& dc, const Rect& r, bool mirrored = false) const;

private:
    struct HandleUnref {
        void operator()(RsvgHandle* h) const;
    };
    std::unique_ptr<RsvgHandle, HandleUnref> picture_;
    double width_ = 0;
    double height_ = 0;
};

// Walks the record chain: a header record with the metafile signature first,
// every record at least 8 bytes, a multiple of 4 and inside the bytes, ending
// with the end-of-file record; the header's description and pixel-format
// descriptor, when present, lie inside the header record. RC_OK, RC_PARSE or
// RC_SIZE_MISMATCH.
k2200::ResultCode check_metafile_records(const std::string& bytes);

} // namespace plat
