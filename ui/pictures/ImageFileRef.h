#pragma once
// A reference to a picture file of the skin: which of the picture extensions was
// found, and the path. The skin keeps references only; the windows that draw a
// picture load it from the path.
#include <string>

struct ImageFileRef {
    // Index into kExtensions of the file found; kNone when none was.
    enum Kind { kBmp = 0, kEmf = 1, kPng = 2, kJpg = 3, kJpeg = 4, kGif = 5, kNone = 6 };
    static constexpr const char* kExtensions[6] = {".bmp", ".emf", ".png", ".jpg", ".jpeg", ".gif"};

    int kind = kBmp;
    std::string path;

    // Tries folder/name with each extension in order and takes the first existing
    // file; none found gives kNone and an empty path (false).
    bool Find(const std::string& folder, const std::string& name);
    bool IsFound() const { return kind != kNone && !path.empty(); }
    bool IsMetafile() const { return kind == kEmf; }
};

// The picture description that picture loading takes: the same record.
using PictureFile = ImageFileRef;
