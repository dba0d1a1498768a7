#include "system/utils/ListOrderFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <unordered_set>

#include "core/files/FileSystem.h"
#include "core/log/Logger.h"
#include "system/text/TextLines.h"
#include "system/utils/PathText.h"
#include "system/utils/UserPrompt.h"

namespace utils {

namespace {

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    // Closes now; false when the close reports an error.
    bool Close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

k2200::ResultCode ListOrderFile::ReadLines(const std::string& path, std::vector<std::string>& lines) {
    lines.clear();
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (!fd.Valid())
        return errno == ENOENT ? k2200::RC_OK : k2200::RC_OPEN;
    std::string bytes;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return k2200::RC_READ;
        }
        bytes.append(buffer, static_cast<size_t>(n));
    }
    size_t start = 0;
    while (start < bytes.size()) {
        const size_t end = bytes.find('\n', start);
        if (end == std::string::npos) {
            // A last line without its line feed (an interrupted write) still counts.
            lines.push_back(bytes.substr(start));
            break;
        }
        lines.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return k2200::RC_OK;
}

k2200::ResultCode ListOrderFile::WriteLines(const std::string& path, const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += line;
        bytes += '\n';
    }
    // The order is written beside the file and then put in its place, so an
    // interruption leaves the old order rather than a part of the new one.
    const std::string work = path + ".tmp";
    Fd fd(::open(work.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666));
    if (!fd.Valid())
        return k2200::RC_OPEN;
    const bool written = WriteAll(fd.Get(), bytes) && ::fsync(fd.Get()) == 0;
    if (!fd.Close() || !written || ::rename(work.c_str(), path.c_str()) != 0) {
        ::unlink(work.c_str());
        return k2200::RC_WRITE;
    }
    return k2200::RC_OK;
}

std::vector<std::string> ListOrderFile::Load(const std::string& path, const std::vector<std::string>& available) {
    path_ = path;
    items_.clear();
    if (ReadLines(path_, items_) != k2200::RC_OK) {
        k2200::app_log().Logf(0, "ListOrderFile: cannot read the order file %s", path_.c_str());
        items_.clear();
    }

    const std::unordered_set<std::string> availableSet(available.begin(), available.end());
    std::unordered_set<std::string> placed;
    std::vector<std::string> result;
    for (const std::string& item : items_) {
        // A name stored twice is shown once.
        if (availableSet.count(item) && placed.insert(item).second)
            result.push_back(item);
    }
    const bool sorted = IsSorted(result);
    for (const std::string& name : available) {
        if (placed.insert(name).second)
            result.push_back(name);
    }
    if (sorted) {
        SortStrings(result);
        DeleteFile();
        items_.clear();
    }
    reset_ = false;
    return result;
}

k2200::ResultCode ListOrderFile::Save(const std::vector<std::string>& names) {
    if (reset_)
        return k2200::RC_OK;
    if (IsSorted(names)) {
        DeleteFile();
        items_.clear();
        reset_ = true;
        return k2200::RC_OK;
    }
    if (!ListsDiffer(names, items_))
        return k2200::RC_OK;
    const std::string folder = GetDirectory(path_);
    if (!folder.empty() && !CreateDirWithMessage(folder))
        return k2200::RC_WRITE;
    return WriteLines(path_, names);
}

void ListOrderFile::Reset() {
    DeleteFile();
    items_.clear();
    reset_ = true;
}

bool ListOrderFile::ListsDiffer(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    return a != b;
}

void ListOrderFile::DeleteFile() {
    if (!path_.empty() && ::unlink(path_.c_str()) != 0 && errno != ENOENT)
        k2200::app_log().LogWinError("ListOrderFile: cannot delete the order file " + path_);
}

} // namespace utils
