#include "system/utils/FilesAndPaths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/policy/EngineBuildPolicy.h"
#include "core/text/Format.h"
#include "core/texts/MessagesSection.h"
#include "platform/Encoding.h"
#include "system/utils/UserPrompt.h"
#include "system/utils/UtilsError.h"

namespace utils {

using k2200::texts::Messages;

namespace {

// Runs a core operation's result through ThrowOnError and wraps what it throws
// with the caller's context; a cancellation passes unchanged.
template <typename Op>
void WrapResult(Op op, const std::string& message, const std::string& logText) {
    WrapUtilsErrors(message, logText, [&] { ThrowOnError(op()); });
}

[[noreturn]] void ThrowCreationTimeError(const char* step, const std::string& path, int err) {
    const std::string text = k2200::format("SetFileCreationToCurrentTime %s: %s", path.c_str(), step);
    throw UtilsErrorWinError(text, text, err);
}

constexpr size_t kNameMax = 255;

} // namespace

// no program calls this: the file moves go through the core file functions (move_file)
void MoveFile(const std::string& from, const std::string& to) {
    k2200::FsError report;
    if (k2200::move_file(&report, from, to))
        return;
    throw UtilsErrorWinError(
        k2200::format("%s (%s, %s)", Messages.ErrMoveFile.c_str(), from.c_str(), to.c_str()),
        k2200::format("Error while moving file (%s, %s)", from.c_str(), to.c_str()),
        static_cast<int>(report.error));
}

void CreateDir(const std::string& path) {
    WrapResult([&] { return k2200::make_dir(path); },
               k2200::format("%s (%s)", Messages.ErrCreatDir.c_str(), path.c_str()),
               k2200::format("Error while creating directory (%s)", path.c_str()));
}

void DeletePath(const std::string& path) {
    WrapResult([&] { return k2200::remove_path(path, nullptr); },
               k2200::format("%s (%s)", Messages.ErrDelete.c_str(), path.c_str()),
               k2200::format("Error while deleting path (%s)", path.c_str()));
}

// no program calls this: no file's creation time is set on this system
void SetFileCreationToCurrentTime(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        ThrowCreationTimeError("Error while opening file", path, errno);
    struct stat st {};
    const bool reached = ::fstat(fd, &st) == 0;
    const int err = errno;
    const bool closed = ::close(fd) == 0;
    if (!reached)
        ThrowCreationTimeError("Error while setting creation time", path, err);
    if (!closed)
        ThrowCreationTimeError("Error while closing file", path, errno);
}

void GetDataDiscPath(std::string& path) {
    const std::string root = WaitForDataDisc();
    if (root.empty()) {
        path.clear();
        throw UtilsError(ToNextGenerationName(Messages.QR7DiscNotFound), "QR7_DISC not found");
    }
    path = k2200::path_join(root, path);
}

void GetUniquePath(const std::string& directory, std::string& name, const std::string& extension) {
    GetUniquePathWithin(directory, name, extension, kUniquePathTries);
}

void GetUniquePathWithin(const std::string& directory, std::string& name, const std::string& extension,
                         int maxTries) {
    // The name comes from outside: it must stay one entry of the folder.
    if (!k2200::is_safe_name(name + extension) || extension.size() >= kNameMax) {
        const std::string text = k2200::format("Error while geting unique path %s %s %s %s", directory.c_str(),
                                               name.c_str(), extension.c_str(), "");
        throw UtilsError(text, text, *MakeError(k2200::RC_INVALID_NAME));
    }
    // The longest name that leaves room for the suffix and the extension,
    // never cutting a character.
    auto fitted = [&](const std::string& suffix) {
        const size_t room = kNameMax - std::min(kNameMax, suffix.size() + extension.size());
        return name.substr(0, plat::utf8_prefix_length(name, room));
    };
    std::string candidateName = fitted("");
    std::string candidate = k2200::path_join(directory, candidateName + extension);
    if (!k2200::path_exists(candidate)) {
        name = candidateName;
        return;
    }
    for (int n = 1; n <= maxTries; ++n) {
        const std::string suffix = k2200::format("_(%02d)", n);
        candidateName = fitted(suffix) + suffix;
        candidate = k2200::path_join(directory, candidateName + extension);
        if (!k2200::path_exists(candidate)) {
            name = candidateName;
            return;
        }
    }
    const std::string text = k2200::format("Error while geting unique path %s %s %s %s", directory.c_str(),
                                           name.c_str(), extension.c_str(), candidate.c_str());
    throw UtilsError(text, text);
}

std::string ToNextGenerationName(const std::string& text) {
    if (const k2200::EngineBuildPolicy* policy = k2200::engine_build_policy(); policy && policy->productWordUnchanged)
        return text;
    std::string result = text;
    for (size_t at = result.find("QR7"); at != std::string::npos; at = result.find("QR7", at + 3))
        result.replace(at, 3, "QR8");
    return result;
}

} // namespace utils
