#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "core/files/FileSystem.h"
#include "core/files/SafeFiles.h"
#include "platform/ByteOrder.h"
#include "platform/Encoding.h"
#include "platform/Event.h"
#include "platform/Time.h"
#include "server/commands/CommandContext.h"
#include "server/commands/CommandSocket.h"
#include "server/commands/CommandTable.h"
#include "server/host/FileUtils.h"
#include "server/host/ServiceLog.h"
#include "server/host/ServicePaths.h"
#include "server/host/ServiceSettings.h"
#include "system/process/Process.h"

namespace k2200::service {
namespace {

constexpr size_t kPathField = 1024;
constexpr size_t kParamField = 100;
constexpr size_t kExecData = kPathField + kParamField + 4;

// Field text that must be valid UTF-8; an invalid one ends the connection.
std::string strict_utf8(std::string text) {
    if (!plat::is_valid_utf8(text)) throw std::invalid_argument("text that is not valid UTF-8");
    return text;
}

std::string wide_path(const CommandRequest& r) {
    const auto text = DecodeUtf16Path({reinterpret_cast<const char*>(r.data), r.length});
    if (!text) throw std::invalid_argument("path that is not valid UTF-16");
    return *text;
}

// A file open for reading, shared by the two passes of a streamed answer.
struct OpenFile {
    explicit OpenFile(int descriptor) : fd(descriptor) {}
    ~OpenFile() { ::close(fd); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    bool ReadAt(uint64_t offset, uint8_t* buffer, size_t count) const {
        for (size_t done = 0; done < count;) {
            const ssize_t n = ::pread(fd, buffer + done, count - done, off_t(offset + done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            done += size_t(n);
        }
        return true;
    }
    const int fd;
};

// True, with result 2 and its line, for a file above what one transfer carries.
bool too_large(const CommandRequest& r, uint64_t size, CommandAnswer& a) {
    if (size <= kMaxStreamedBytes) return false;
    WriteLog("C%04d: !! File too large: %llu bytes, at most %llu !!", r.client, (unsigned long long)size,
             (unsigned long long)kMaxStreamedBytes);
    a.result = kResultFailed;
    return true;
}

// Whether path (canonical) and the queue folder overlap: the path lies in
// the queue folder or holds it.
bool holds_queue(const std::string& path, const std::string& queueFolder) {
    char* real = ::realpath(queueFolder.c_str(), nullptr);
    if (!real) return false;
    const std::string queue = std::string(real) + "/";
    ::free(real);
    std::string inside = path;
    while (inside.size() > 1 && inside.back() == '/') inside.pop_back();
    inside += "/";
    return queue.compare(0, inside.size(), inside) == 0 || inside.compare(0, queue.size(), queue) == 0;
}

// The running engine keeps its queue's packets open and counted: a packet
// replaced or removed under it, or the queue emptied, jams the queue and the
// readings after it are lost. True (logged) when the command on path must
// wait for Stop Meas (as CLEARQUEUEDATA does).
bool queue_in_use(const CommandContext& c, const CommandRequest& r, const std::string& path, const char* command) {
    if (!holds_queue(path, c.paths->queueFolder) || !c.watchdogRunning || !c.watchdogRunning()) return false;
    WriteLog("C%04d: %s refused - the engine runs on its queue there; Stop Meas first", r.client, command);
    return true;
}

// Whether the descriptor (-1 when the open failed) is a file opened for
// reading: a folder, a link or an unreadable file counts as missing.
bool opened_file(int descriptor) {
    const UniqueFd fd(descriptor);
    struct stat st {};
    return fd.Valid() && ::fstat(fd.Get(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// A client path that the command may write or delete: inside the root and
// outside what the service keeps for itself; none (logged) otherwise.
std::optional<std::string> writable_path(const CommandContext& c, const CommandRequest& r, const std::string& text) {
    auto path = ResolveClientPath(c.paths->root, text);
    if (path && !ClientWriteRules::For(*c.paths).MayWrite(*path)) path.reset();
    if (!path) WriteLog("C%04d: Path refused - %s", r.client, text.c_str());
    return path;
}

void send_file(const CommandContext& c, const CommandRequest& r, CommandAnswer& a) {
    WriteLog("C%04d: CMD Send File", r.client);
    if (!r.data || r.length < kPathField) return;
    a.result = kResultDone;
    const std::string text = FieldText(r.data, kPathField);
    const uint64_t size = r.length - kPathField + (r.more ? r.more->Left() : 0);
    WriteLog("C%04d: File :%s Size:%d", r.client, text.c_str(), int(size));
    // What it sent is read and dropped before the answer.
    if (too_large(r, size, a)) return;
    const auto path = writable_path(c, r, text);
    if (!path) {
        a.result = kResultCannotCreate;
        return;
    }
    if (queue_in_use(c, r, *path, "Send File")) {
        a.result = kResultFailed;
        return;
    }
    // The file is made in the folder that was checked, reached again from the
    // root without a link: a component swapped meanwhile leads nowhere else.
    const UniqueFd folder = OpenClientFolder(c.paths->root, *path);
    if (!folder.Valid()) {
        WriteLog("C%04d: !! Cannot create file !!", r.client);
        a.result = kResultCannotCreate;
        return;
    }
    // The content goes into a work file as it arrives, its CRC checked with
    // the last piece, and replaces the file only when whole: a failed write, a
    // cut connection or a wrong CRC leaves the old file. Whatever is not read
    // here the server reads and drops before it answers.
    bool cut = false;
    const ResultCode written = write_file_safe_stream(folder.Get(), *path, [&](const FileSink& sink) -> ResultCode {
        if (r.length > kPathField && !sink(r.data + kPathField, r.length - kPathField)) return RC_WRITE;
        if (!r.more) return RC_OK;
        std::vector<uint8_t> piece(size_t(std::min<uint64_t>(r.more->Left(), kBlockPieceBytes)));
        while (r.more->Left() > 0) {
            const size_t count = size_t(std::min<uint64_t>(r.more->Left(), piece.size()));
            if (!r.more->Read(piece.data(), count)) {
                cut = true;
                return RC_READ;
            }
            if (!sink(piece.data(), count)) return RC_WRITE;
        }
        return RC_OK;
    });
    if (cut) return; // the connection ends unanswered
    if (written == RC_OPEN) {
        WriteLog("C%04d: !! Cannot create file !!", r.client);
        a.result = kResultCannotCreate;
    } else if (written != RC_OK || size == 0) {
        WriteLog("C%04d: !! Cannot write file !!", r.client);
        a.result = kResultFailed;
    } else {
        WriteLog("C%04d: File written", r.client);
    }
}

void recv_file(const CommandContext& c, const CommandRequest& r, CommandAnswer& a) {
    WriteLog("C%04d: CMD Recv File", r.client);
    if (!r.data || r.length < kPathField) {
        WriteLog("C%04d: CMD Recv File - ERR request size - %d", r.client, int(r.length));
        return;
    }
    a.result = kResultDone;
    const std::string text = FieldText(r.data, kPathField);
    WriteLog("C%04d: CMD Recv File - %s", r.client, text.c_str());
    const auto path = ResolveClientPath(c.paths->root, text);
    int fd = path ? OpenClientPath(c.paths->root, *path, O_RDONLY | O_NONBLOCK) : -1;
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        fd = -1;
    }
    if (fd < 0) {
        WriteLog("C%04d: !! Cannot open file !!", r.client);
        a.result = kResultCannotOpen;
        return;
    }
    if (!ClientWriteRules::For(*c.paths).MayRead(*path, &st)) {
        ::close(fd);
        WriteLog("C%04d: Path refused - %s", r.client, text.c_str());
        a.result = kResultCannotOpen;
        return;
    }
    // Answered from the file in pieces, from one descriptor: a first pass
    // here for the CRC that the header carries before the data, the second
    // while sending.
    const auto file = std::make_shared<OpenFile>(fd);
    const uint64_t size = uint64_t(st.st_size);
    if (too_large(r, size, a)) return;
    const bool read = size > 0 && SetAnswerStream(a, size, [file](uint64_t offset, uint8_t* buffer, size_t count) {
                          return file->ReadAt(offset, buffer, count);
                      });
    if (!read) {
        WriteLog("C%04d: !! Cannot read file !!", r.client);
        a.result = kResultFailed;
        return;
    }
    WriteLog("C%04d: File - %s, Size:%d", r.client, path->c_str(), int(size));
    WriteLog("C%04d: File read", r.client);
}

void exec_program(const CommandContext& c, const CommandRequest& r, CommandAnswer& a) {
    WriteLog("C%04d: CMD Exec", r.client);
    if (!r.data || r.length < kExecData) return;
    a.result = kResultDone;
    const std::string name = strict_utf8(FieldText(r.data, kPathField));
    const std::string parameters = strict_utf8(FieldText(r.data + kPathField, kParamField));
    const uint32_t waitMs = plat::load_le<uint32_t>(r.data + kPathField + kParamField);
    WriteLog("C%04d: File Exec - '%s' '%s'", r.client, name.c_str(), parameters.c_str());
    const auto program = c.settings->GetExecProgram(name);
    if (!program) {
        WriteLog("C%04d: Exec refused - '%s' is not in the [Exec] list", r.client, name.c_str());
        a.result = kResultFailed;
        return;
    }
    // A listed program that a client could have written itself would run the
    // client's code as the service.
    char* real = ::realpath(program->c_str(), nullptr);
    const std::string target = real ? std::string(real) : *program;
    ::free(real);
    if (ClientWriteRules::For(*c.paths).MayWrite(target)) {
        WriteLog("C%04d: Exec refused - '%s' lies where clients write", r.client, name.c_str());
        a.result = kResultFailed;
        return;
    }
    std::vector<std::string> argv{*program};
    for (std::string& p : SplitParameters(parameters)) argv.push_back(std::move(p));
    utils::ChildProcess child;
    if (const int error = child.Spawn(argv); error != 0) {
        WriteLog("C%04d: File Execute issue %d", r.client, error);
        a.result = kResultFailed;
        return;
    }
    WriteLog("C%04d: Exec wait", r.client);
    // Waited in slices, so that a stopping service does not wait for the program.
    constexpr uint32_t kSliceMs = 100;
    const uint32_t start = plat::tick_count();
    auto waited = utils::ChildProcess::WaitResult::Timeout;
    for (;;) {
        const uint32_t elapsed = plat::tick_count() - start;
        if (waitMs != plat::kInfinite && elapsed >= waitMs) break;
        if (r.stop && r.stop->load()) break;
        const uint32_t slice = waitMs == plat::kInfinite ? kSliceMs : std::min(kSliceMs, waitMs - elapsed);
        waited = child.Wait(slice);
        if (waited != utils::ChildProcess::WaitResult::Timeout) break;
    }
    if (waitMs == 0) waited = child.Wait(0);
    WriteLog("C%04d: Exec evt %d", r.client, waited == utils::ChildProcess::WaitResult::Exited ? 0 : 258);
    if (waited == utils::ChildProcess::WaitResult::Timeout) {
        WriteLog("C%04d: Exec evt tout", r.client);
        child.Kill(); // the whole process group
        a.result = kResultProgramTimeout;
    } else {
        WriteLog("C%04d: Exec ok", r.client);
    }
}

void delete_file(const CommandContext& c, const CommandRequest& r, CommandAnswer& a) {
    if (!r.data || r.length == 0) {
        WriteLog("C%04d: CMD Delete file - empty data", r.client);
        return;
    }
    const std::string text = wide_path(r);
    const auto path = writable_path(c, r, text);
    if (!path) return;
    if (queue_in_use(c, r, *path, "CMD Delete file")) return;
    // Looked at and removed from the checked folder's descriptor: a link
    // swapped in on the way or for the file itself is never followed.
    const UniqueFd folder = OpenClientFolder(c.paths->root, *path);
    const std::string name = path->substr(path->rfind('/') + 1);
    const int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    if (!folder.Valid() || !opened_file(::openat(folder.Get(), name.c_str(), flags))) {
        WriteLog("C%04d: CMD Delete file (file not found) - %s", r.client, text.c_str());
        a.result = kResultDone;
        return;
    }
    if (::unlinkat(folder.Get(), name.c_str(), 0) == 0) {
        WriteLog("C%04d: CMD Delete file - %s", r.client, text.c_str());
        a.result = kResultDone;
    } else {
        WriteLog("C%04d: CMD Delete file failed - %s", r.client, text.c_str());
    }
}

void file_exists(const CommandContext& c, const CommandRequest& r, CommandAnswer& a) {
    if (r.data && r.length % 2 != 0) {
        // Half a character names no file: answered, as any path that names none.
        WriteLog("C%04d: CMD File exist - path of odd length %d", r.client, int(r.length));
        a.result = kResultFailed;
        return;
    }
    const std::string text = r.data ? wide_path(r) : std::string();
    WriteLog("C%04d: CMD File exist - %s", r.client, text.c_str());
    const auto path = text.empty() ? std::nullopt : ResolveClientPath(c.paths->root, text);
    a.result = path && opened_file(OpenClientPath(c.paths->root, *path, O_RDONLY | O_NONBLOCK)) ? kResultDone
                                                                                              : kResultFailed;
}

void file_version(const CommandContext& c, const CommandRequest& r, CommandAnswer& a) {
    if (!r.data || r.length == 0) return;
    const std::string text = wide_path(r);
    const auto path = ResolveClientPath(c.paths->root, text);
    const UniqueFd file(path ? OpenClientPath(c.paths->root, *path, O_RDONLY | O_NONBLOCK) : -1);
    const auto version = file.Valid() ? GetFileVersion(file.Get()) : std::nullopt;
    if (!version) {
        WriteLog("C%04d: CMD File Ver - %s Err %d", r.client, text.c_str(), path ? int(ENODATA) : int(EACCES));
        return;
    }
    WriteLog("C%04d: CMD File Ver - %s (%d, %d, %d, %d)", r.client, text.c_str(), version->major, version->minor,
             version->build, version->revision);
    a.data.resize(8);
    plat::store_le<uint16_t>(a.data.data(), version->major);
    plat::store_le<uint16_t>(a.data.data() + 2, version->minor);
    plat::store_le<uint16_t>(a.data.data() + 4, version->build);
    plat::store_le<uint16_t>(a.data.data() + 6, version->revision);
    a.result = kResultDone;
}

void delete_folder(const CommandContext& c, const CommandRequest& r, CommandAnswer& a) {
    if (!r.data || r.length < kPathField) return;
    const std::string text = FieldText(r.data, kPathField);
    WriteLog("C%04d: CMD DELETEFOLDER - %s", r.client, text.c_str());
    const auto path = ResolveClientPath(c.paths->root, text);
    if (path && text.find("SERVERPATH") != std::string::npos)
        WriteLog("C%04d: ADJUST PATH - %s", r.client, path->c_str());
    const ClientWriteRules rules = ClientWriteRules::For(*c.paths);
    bool allowed = false;
    if (path && rules.MayClear(*path)) {
        for (const std::string& folder : c.settings->GetDeletableFolders()) {
            const auto configured = ResolveClientPath(c.paths->root, folder);
            if (configured && *configured == *path) allowed = true;
        }
    }
    if (!allowed) {
        WriteLog("C%04d: DELETEFOLDER refused - not a configured folder", r.client);
        return;
    }
    if (queue_in_use(c, r, *path, "DELETEFOLDER")) return;
    // Emptied from the folder's own descriptor, reached from the root without
    // a link; clear_dir_at follows none below it either.
    const UniqueFd folder(OpenClientPath(c.paths->root, *path, O_RDONLY | O_DIRECTORY));
    a.result = folder.Valid() && clear_dir_at(nullptr, folder.Get(), *path, nullptr) ? kResultDone : kResultFailed;
}

} // namespace

std::string FieldText(const uint8_t* data, size_t fieldSize) {
    const auto* text = reinterpret_cast<const char*>(data);
    return std::string(text, strnlen(text, fieldSize));
}

std::vector<std::string> SplitParameters(const std::string& text) {
    std::vector<std::string> out;
    std::string current;
    bool quoted = false, any = false;
    for (char ch : text) {
        if (ch == '"') {
            quoted = !quoted;
            any = true;
        } else if ((ch == ' ' || ch == '\t') && !quoted) {
            if (any) out.push_back(current);
            current.clear();
            any = false;
        } else {
            current += ch;
            any = true;
        }
    }
    if (any) out.push_back(current);
    return out;
}

void RegisterFileCommands(CommandTable& table, const CommandContext& c) {
    // Send File starts once its path is in, and takes the content as it arrives.
    table.RegisterEarly(3, kPathField, [c](const CommandRequest& r, CommandAnswer& a) { send_file(c, r, a); });
    table.Register(4, [c](const CommandRequest& r, CommandAnswer& a) { recv_file(c, r, a); });
    table.Register(5, [c](const CommandRequest& r, CommandAnswer& a) { exec_program(c, r, a); });
    table.Register(25, [c](const CommandRequest& r, CommandAnswer& a) { delete_file(c, r, a); });
    table.Register(26, [c](const CommandRequest& r, CommandAnswer& a) { file_exists(c, r, a); });
    table.Register(28, [c](const CommandRequest& r, CommandAnswer& a) { file_version(c, r, a); });
    table.Register(36, [c](const CommandRequest& r, CommandAnswer& a) { delete_folder(c, r, a); });
}

} // namespace k2200::service
