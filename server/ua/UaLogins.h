#pragma once
// The user logins of the OPC UA server: an owner-only file beside the settings
// with one login per line, "name:hash", the hash a salted crypt(3) string
// ("$id$salt$..."). Blank lines and lines starting with '#' are skipped; CR LF
// is accepted. There is no built-in login: without the file only anonymous
// sessions exist. Passwords never appear in the settings file or a log.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "opcua/UaServer.h"

namespace k2200::service {

struct UaLogin {
    std::string user;
    std::string hash;
};

struct UaLoginsFile {
    std::vector<UaLogin> logins;
    // Lines refused (no ':', empty name, a hash that is not a salted crypt string).
    int refusedLines = 0;
};

// Parses the file's text; a later line of the same name replaces the earlier.
UaLoginsFile ParseUaLogins(std::string_view text);

// Reads the file: a missing file gives no logins; a file that others may read
// or write, that is not a regular file or that another user owns is refused
// whole (with a service-log line), as are files above 1 MiB.
std::vector<UaLogin> LoadUaLogins(const std::string& path);

// True when the password hashes to the stored salted hash.
bool CheckUaPassword(const std::string& password, const std::string& hash);

// The access control of the service's server: anonymous sessions and the
// configured logins (the identity of a login session is its user name);
// subscriptions move between sessions only when allowed by the settings and
// only between equal identities (two anonymous sessions are equal).
class UaAccess : public opcua::AccessControl {
public:
    UaAccess(std::vector<UaLogin> logins, bool allowTransfer);
    bool checkUser(const std::string& user, const std::string& password, std::string& identity) const override;
    bool allowTransfer(const opcua::SessionIdentity& oldSession,
                       const opcua::SessionIdentity& newSession) const override;

private:
    std::vector<UaLogin> logins_;
    bool allowTransfer_;
};

} // namespace k2200::service
