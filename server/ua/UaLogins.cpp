/*
 * Loads user names with salted password hashes from a file and answers the OPC UA server's access
 * questions from them. LoadUaLogins checks the file and reads it, ParseUaLogins turns the text
 * into one entry per user, and UaAccess keeps that list and checks passwords through
 * CheckUaPassword. The list is a copy, so an edited file has no effect until it is loaded again.
 */
#include "server/ua/UaLogins.h"

#include <crypt.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>

#include "server/host/ServiceLog.h"

namespace k2200::service {
namespace {

// Bounds the memory taken, as the file is read whole.
constexpr off_t kMaxLoginsFileBytes = 1 << 20;

// "$id$salt$digest" and longer forms; DES hashes and locked entries ("!", "*") are not salted ones.
bool is_salted_hash(std::string_view hash) {
    if (hash.size() < 4 || hash[0] != '$') return false;
    // "$6$salt$digest" has the three signs needed; "$6$salt" has two and is refused.
    if (std::count(hash.begin(), hash.end(), '$') < 3) return false;
    // Refusing ':' lets the parser split at the last one. Where char is signed, bytes from 0x80 up
    // also compare below the space and are refused.
    return std::none_of(hash.begin(), hash.end(), [](char c) { return c <= ' ' || c == ':' || c == 0x7f; });
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    return s;
}

// Compares without stopping at the first difference.
bool same_bytes(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    // A differing bit, once set in diff, stays set, so the loop runs the full length wherever the
    // difference lies.
    for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

UaLoginsFile ParseUaLogins(std::string_view text) {
    UaLoginsFile out;
    std::map<std::string, size_t> index;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = trim(text.substr(0, end));
        // A last line without a newline leaves an empty text, which ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line[0] == '#') continue;
        // The hash holds no ':', so the last one ends the name.
        const size_t colon = line.rfind(':');
        if (colon == std::string_view::npos || colon == 0 || !is_salted_hash(line.substr(colon + 1)) ||
            line.find('\0') != std::string_view::npos) {
            ++out.refusedLines;
            continue;
        }
        // Spaces before the colon are dropped, but the hash must follow it directly: "bob :
        // $6$s$d" names bob, while "bob: $6$s$d" was refused above.
        UaLogin login{std::string(trim(line.substr(0, colon))), std::string(line.substr(colon + 1))};
        if (login.user.empty()) {
            ++out.refusedLines;
            continue;
        }
        const auto it = index.find(login.user);
        if (it != index.end()) {
            // A repeated user keeps the first entry's place and takes the last hash. checkUser
            // stops at the first match and relies on names being unique.
            out.logins[it->second] = std::move(login);
        } else {
            // Must precede the push: size() is still the new entry's position, and login.user has
            // not been moved from.
            index[login.user] = out.logins.size();
            out.logins.push_back(std::move(login));
        }
    }
    return out;
}

std::vector<UaLogin> LoadUaLogins(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        // A missing file just means no logins and is not logged. A symbolic link as the last path
        // component fails to open, because of O_NOFOLLOW, and is logged.
        if (errno != ENOENT) WriteLog("UA logins: cannot open %s (error %d)", path.c_str(), errno);
        return {};
    }
    std::string text;
    struct stat st {};
    // Asks the open descriptor, not the path, so the file checked is the file read.
    bool ok = ::fstat(fd, &st) == 0;
    // Mode 0600 passes; 0640 fails on the group's read bit.
    if (ok && (!S_ISREG(st.st_mode) || (st.st_mode & 077) != 0 || st.st_uid != ::geteuid())) {
        WriteLog("UA logins: %s refused, it must be a file of this user that only this user may read", path.c_str());
        ok = false;
    } else if (ok && st.st_size > kMaxLoginsFileBytes) {
        WriteLog("UA logins: %s refused, it is too long", path.c_str());
        ok = false;
    }
    if (ok) {
        text.resize(size_t(st.st_size));
        size_t got = 0;
        while (got < text.size()) {
            const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
            if (n <= 0) break;
            got += size_t(n);
        }
        // If the file shrank after fstat, this drops the unread tail of zero bytes.
        text.resize(got);
    }
    ::close(fd);
    if (!ok) return {};
    UaLoginsFile parsed = ParseUaLogins(text);
    if (parsed.refusedLines > 0) WriteLog("UA logins: %d lines of %s refused", parsed.refusedLines, path.c_str());
    return std::move(parsed.logins);
}

bool CheckUaPassword(const std::string& password, const std::string& hash) {
    // crypt_r takes a C string, so a password with a NUL inside would be checked only up to it.
    if (!is_salted_hash(hash) || password.find('\0') != std::string::npos) return false;
    // Each call has its own zeroed work area, so concurrent checks share no crypt state.
    auto data = std::make_unique<crypt_data>();
    // The stored hash also serves as the setting: the method and salt are taken from it, and the
    // right password reproduces the whole string.
    const char* result = ::crypt_r(password.c_str(), hash.c_str(), data.get());
    // Failure gives null or a text starting with '*', which no salted hash does.
    if (!result || result[0] != '$') return false;
    return same_bytes(result, hash);
}

UaAccess::UaAccess(std::vector<UaLogin> logins, bool allowTransfer)
    : logins_(std::move(logins)), allowTransfer_(allowTransfer) {}

bool UaAccess::checkUser(const std::string& user, const std::string& password, std::string& identity) const {
    for (const UaLogin& login : logins_) {
        if (login.user != user) continue;
        if (!CheckUaPassword(password, login.hash)) return false;
        // Set only on success; a refused login leaves the caller's identity untouched.
        identity = user;
        return true;
    }
    return false;
}

bool UaAccess::allowTransfer(const opcua::SessionIdentity& oldSession, const opcua::SessionIdentity& newSession) const {
    if (!allowTransfer_) {
        WriteOpcLog("TransferSubscription failed due to compat mode");
        return false;
    }
    // Even with transfers allowed, a subscription moves only between sessions of equal identity.
    return oldSession == newSession;
}

} // namespace k2200::service
