#pragma once
// A user's own order of a list of named items, kept in a small text file: UTF-8
// without byte-order mark, one name per line, every line ended by LF (read
// without translation). An order that is simply alphabetical (ignoring case) is
// never stored: the file is deleted instead and the list is shown sorted.
#include <string>
#include <vector>

#include "platform/ResultCodes.h"

namespace utils {

class ListOrderFile {
public:
    // Reads the stored order of path and applies it to the available names: the
    // stored names that are available, in stored order, then the other
    // available names in their given order. When the stored part is sorted the
    // whole list is sorted instead and the file deleted.
    std::vector<std::string> Load(const std::string& path, const std::vector<std::string>& available);
    // Stores the order (nothing after Reset until the next Load; a sorted order
    // deletes the file). 0, 24 when the folder cannot be made, else the result
    // of writing the file (26 open failure, 24 write failure).
    k2200::ResultCode Save(const std::vector<std::string>& names);
    // Deletes the file and forgets the order; Save writes nothing until the next Load.
    void Reset();

    static bool ListsDiffer(const std::vector<std::string>& a, const std::vector<std::string>& b);

    // The lines of an order file: 0 also for a missing file, 26 when it cannot
    // be opened, 25 on a read error.
    static k2200::ResultCode ReadLines(const std::string& path, std::vector<std::string>& lines);
    // Replaces the file with the lines (through a work copy): 26 when it cannot
    // be opened, 24 on a write error.
    static k2200::ResultCode WriteLines(const std::string& path, const std::vector<std::string>& lines);

    const std::vector<std::string>& Items() const { return items_; }
    const std::string& Path() const { return path_; }
    bool IsReset() const { return reset_; }

private:
    void DeleteFile();

    std::vector<std::string> items_;
    std::string path_;
    bool reset_ = false;
};

} // namespace utils
