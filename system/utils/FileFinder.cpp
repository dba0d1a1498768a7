/*
 * Reads and sorts a folder listing once in the constructor, then walks that snapshot with index_.
 * Past the end the accessors return false, 0 or an empty text, so a caller can loop on IsValid and
 * Next.
 */
#include "system/utils/FileFinder.h"

#include "system/utils/PathText.h"

namespace utils {

FileFinder::FileFinder(const std::string& folder, const std::string& pattern) : folder_(folder) {
    // The whole listing is read before the caller changes anything in the folder.
    if (k2200::list_dir(entries_, folder_, pattern) != k2200::RC_OK)
        entries_.clear();
    k2200::sort_dir_entries(entries_);
}

// A pattern without a folder part, such as "*.txt", is looked up in the current folder.
FileFinder::FileFinder(const std::string& pathPattern)
    : FileFinder(GetDirectory(pathPattern).empty() ? std::string(".") : GetDirectory(pathPattern),
                 GetFileName(pathPattern)) {}

void FileFinder::Next() {
    if (IsValid())
        ++index_;
}

bool FileFinder::IsDirectory() const { return IsValid() && k2200::is_dir_entry(entries_[index_]); }

uint64_t FileFinder::GetSize() const { return IsValid() ? entries_[index_].size : 0; }

std::string FileFinder::GetName() const { return IsValid() ? entries_[index_].name : std::string(); }

std::string FileFinder::GetPath() const {
    return IsValid() ? CombinePath(folder_, entries_[index_].name) : std::string();
}

void FileFinder::Close() {
    // With no entries left, index 0 is already past the end.
    entries_.clear();
    index_ = 0;
}

} // namespace utils
