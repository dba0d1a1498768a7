// The OPC UA user logins file through its parser: every login it keeps has a
// name and a salted hash without blanks or ':' (what the checker needs).
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "server/ua/UaLogins.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const k2200::service::UaLoginsFile f = k2200::service::ParseUaLogins(fuzz::as_text(data, size));
    for (const k2200::service::UaLogin& login : f.logins) {
        if (login.user.empty()) fuzz::fail("a login without a name");
        if (login.hash.empty() || login.hash[0] != '$') fuzz::fail("a login without a salted hash");
        if (login.hash.find_first_of(": \t\r\n") != std::string::npos) fuzz::fail("a hash with a separator");
    }
    if (f.refusedLines < 0) fuzz::fail("a negative count");
    return 0;
}
