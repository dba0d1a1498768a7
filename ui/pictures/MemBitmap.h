#pragma once
// An off-screen picture that several threads load, change and draw: every
// operation holds the picture's own lock (re-entrant, so a painting callback
// may call the picture's other operations). Reads and writes uncompressed
// 24-bit BMP files.
#include <functional>
#include <mutex>
#include <string>

#include "platform/gui/Bitmap.h"
#include "platform/gui/Dc.h"

namespace ui {

class MemBitmap {
public:
    MemBitmap() = default;
    ~MemBitmap();
    MemBitmap(const MemBitmap&) = delete;
    MemBitmap& operator=(const MemBitmap&) = delete;

    // A black picture of the size; false (and empty) when a side is not positive
    // or the picture is beyond the decoders' size cap.
    bool Create(int width, int height);
    // Only 24-bit, uncompressed, one-plane BMP files with a full information
    // header; every offset and size is then checked by the BMP decoder. False
    // leaves the picture empty.
    bool LoadBmp(const std::string& path);
    // A 24-bit bottom-up BMP; true when the whole file was written.
    bool SaveBmp(const std::string& path) const;
    void Release();
    bool IsEmpty() const;

    // Drawing does nothing without a picture.
    void Draw(plat::Dc& dc, plat::Point at) const { DrawAt(dc, at.x, at.y); }
    void DrawAt(plat::Dc& dc, int x, int y) const;
    void DrawStretched(plat::Dc& dc, const plat::Rect& r) const;
    // Pixels of the colour are left out.
    void DrawTransparent(plat::Dc& dc, int x, int y, plat::Color transparent) const;
    void DrawTransparentStretched(plat::Dc& dc, const plat::Rect& r, plat::Color transparent) const;
    // The part of the picture under r, copied to the context's origin (a child
    // window's piece of its parent's background).
    void DrawPart(plat::Dc& dc, const plat::Rect& r) const;

    // 0 without a picture or outside it.
    plat::Color GetPixel(int x, int y) const;
    // Ignored without a picture or outside it.
    void SetPixel(int x, int y, plat::Color c);
    plat::Size GetSize() const;
    // Every pixel that is neither colour becomes the new colour (a silhouette).
    void ReplaceOtherColours(plat::Color kept, plat::Color replacement);
    // Draws into the picture under the lock; nothing without a picture.
    void Paint(const std::function<void(plat::Dc&)>& draw);
    // A copy of the picture as it is now (empty without one).
    plat::Bitmap Snapshot() const;

private:
    mutable std::recursive_mutex lock_;
    plat::Bitmap bitmap_;
};

} // namespace ui
