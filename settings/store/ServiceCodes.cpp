#include "settings/store/ServiceCodes.h"

#include <charconv>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/files/Paths.h"
#include "core/log/Logger.h"
#include "settings/paths/AppPaths.h"
#include "system/text/LineParsing.h"

namespace {

// The largest file read: a few lines are expected.
constexpr size_t kMaxFileBytes = 16384;
// Longer sequences are refused: nobody types them.
constexpr size_t kMaxSequence = 32;

std::string trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return std::string(s.substr(b, e - b));
}

std::vector<int> parse_sequence(std::string_view text) {
    std::vector<int> keys;
    for (const std::string& token : utils::SplitTokens(text, ", \t")) {
        int vk = 0;
        const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), vk);
        if (ec != std::errc() || end != token.data() + token.size() || vk <= 0 || vk > 255 ||
            keys.size() >= kMaxSequence)
            return {};
        keys.push_back(vk);
    }
    return keys;
}

} // namespace

ServiceCodes ServiceCodes::Parse(std::string_view text) {
    ServiceCodes codes;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string line = trim(utils::StripComment(text.substr(pos, end - pos)));
        pos = end + 1;
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = trim(std::string_view(line).substr(0, eq));
        const std::string value = trim(std::string_view(line).substr(eq + 1));
        if (key == "update code") codes.updateCode = value;
        else if (key == "test code") codes.testCode = value;
        else if (key == "unlock soft") codes.softSequence = parse_sequence(value);
        else if (key == "unlock hw") codes.hwSequence = parse_sequence(value);
    }
    return codes;
}

ServiceCodes ServiceCodes::Load(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return {};
    struct stat st {};
    std::string text;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
              (st.st_mode & (S_IRWXG | S_IRWXO)) == 0 && static_cast<size_t>(st.st_size) <= kMaxFileBytes;
    if (ok) {
        text.resize(static_cast<size_t>(st.st_size));
        size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        text.resize(done);
    }
    ::close(fd);
    if (!ok) {
        k2200::app_log().Log(0, "Service settings ignored: the file is not owner-only");
        return {};
    }
    return Parse(text);
}

std::string ServiceCodes::DefaultPath() { return k2200::path_join(AppPaths::DataDir(), "service.cfg"); }
