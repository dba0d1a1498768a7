#pragma once
// Walks the entries of one folder that match a pattern ("*" and "?", ASCII
// letter case ignored), "." and ".." skipped, in name order. A symbolic link is
// listed as an entry of its own (never a directory, size 0) and never followed.
// An unreadable or missing folder simply has no entries.
#include <cstdint>
#include <string>
#include <vector>

#include "core/files/FileSystem.h"

namespace utils {

class FileFinder {
public:
    FileFinder(const std::string& folder, const std::string& pattern);
    // A single look-up: the pattern's last part is matched in the folder before it.
    explicit FileFinder(const std::string& pathPattern);

    void Next();
    bool IsValid() const { return index_ < entries_.size(); }
    bool IsDirectory() const;
    uint64_t GetSize() const;
    std::string GetName() const;
    // The folder joined with the entry's name.
    std::string GetPath() const;
    // Ends the walk; IsValid is false afterwards.
    void Close();

private:
    std::string folder_;
    std::vector<k2200::DirEntry> entries_;
    size_t index_ = 0;
};

} // namespace utils
