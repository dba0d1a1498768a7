/*
 * Takes the OPC UA logins from file text to decision: parsing lines into users and hashes,
 * checking passwords against crypt hashes, loading the file according to its mode, and answering
 * session checks. Hashes are made at run time by the system's crypt. The last two tests share the
 * ServiceLog singleton, opened on a temporary directory and closed before its files are read.
 */
#include <gtest/gtest.h>

#include <crypt.h>
#include <sys/stat.h>

#include "server/host/ServiceLog.h"
#include "server/ua/UaLogins.h"
#include "tests/support/TempDir.h"

using namespace k2200::service;

namespace {

// A salted hash made by the system's own crypt, as an administrator's tool would.
std::string hash_of(const std::string& password, const char* prefix = "$6$") {
    // Null with length 0 as the random source makes crypt_gensalt_rn draw its own random bytes,
    // and count 0 takes the method's default cost, so two calls give different hashes for one
    // password.
    char salt[CRYPT_GENSALT_OUTPUT_SIZE] = {};
    EXPECT_NE(::crypt_gensalt_rn(prefix, 0, nullptr, 0, salt, sizeof salt), nullptr);
    crypt_data data{};
    // crypt_r returns a pointer into data, so the text is copied into the result before data goes
    // out of scope.
    const char* hash = ::crypt_r(password.c_str(), salt, &data);
    return hash ? hash : "";
}

} // namespace

// Blank lines and comments count neither as logins nor as refusals. A user name may itself hold a
// colon, as plant:user does, and a repeated user gives one login without a refusal.
TEST(UaLogins, LinesOfTheFile) {
    struct Case {
        const char* text;
        std::vector<std::string> users;
        int refused;
    } cases[] = {
        {"", {}, 0},
        {"# comment\n\n   \n", {}, 0},
        {"anna:$6$salt$digest\r\nbert:$y$j9T$salt$digest\n", {"anna", "bert"}, 0},
        {"no colon here\n", {}, 1},
        {":$6$salt$digest\n", {}, 1},
        {"anna:abDEShash12\n", {}, 1},            // DES: no salt marker
        {"anna:!$6$salt$digest\n", {}, 1},        // locked
        {"anna:$6$onlysalt\n", {}, 1},            // no digest field
        {"anna:$6$salt$dig est\n", {}, 1},        // blank inside
        {"plant:user:$6$salt$digest\n", {"plant:user"}, 0},
        {"anna:$6$a$1\nanna:$6$b$2\n", {"anna"}, 0},
    };
    for (const Case& c : cases) {
        const UaLoginsFile f = ParseUaLogins(c.text);
        std::vector<std::string> users;
        for (const UaLogin& l : f.logins) users.push_back(l.user);
        EXPECT_EQ(users, c.users) << c.text;
        EXPECT_EQ(f.refusedLines, c.refused) << c.text;
    }
    // The table compares names alone; here the later hash of a repeated user is shown to win.
    EXPECT_EQ(ParseUaLogins("anna:$6$a$1\nanna:$6$b$2\n").logins[0].hash, "$6$b$2");
}

TEST(UaLogins, PasswordsAgainstSaltedHashes) {
    for (const char* prefix : {"$6$", "$5$", "$y$"}) {
        const std::string hash = hash_of("s3cret", prefix);
        ASSERT_FALSE(hash.empty());
        EXPECT_TRUE(CheckUaPassword("s3cret", hash)) << prefix;
        EXPECT_FALSE(CheckUaPassword("s3cret ", hash)) << prefix;
        EXPECT_FALSE(CheckUaPassword("", hash)) << prefix;
    }
    EXPECT_FALSE(CheckUaPassword("x", "not a hash"));
    // Length 8 keeps the zero byte and the x in the string. crypt stops at the zero byte and would
    // see just s3cret, so the check must refuse such a password itself.
    EXPECT_FALSE(CheckUaPassword(std::string("s3cret\0x", 8), hash_of("s3cret")));
}

TEST(UaLogins, OnlyAnOwnerOnlyFileIsRead) {
    testsupport::TempDir dir;
    ServiceLog::Instance().Open(dir.File("Pellion.log"), dir.File("opc.log"));
    const std::string path = dir.File("Pellion.users");
    EXPECT_TRUE(LoadUaLogins(path).empty()); // missing: anonymous only
    testsupport::WriteFile(path, "anna:" + hash_of("pw") + "\nbad line\n");
    ::chmod(path.c_str(), 0644);
    EXPECT_TRUE(LoadUaLogins(path).empty());
    ::chmod(path.c_str(), 0600);
    const std::vector<UaLogin> logins = LoadUaLogins(path);
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].user, "anna");
    ServiceLog::Instance().Close();
    const std::string log = testsupport::ReadFile(dir.File("Pellion.log"));
    EXPECT_NE(log.find("UA logins: " + path + " refused"), std::string::npos);
    EXPECT_NE(log.find("UA logins: 1 lines of " + path + " refused"), std::string::npos);
    // Neither the hash nor the user name reaches the log.
    EXPECT_EQ(log.find("$6$"), std::string::npos);
    EXPECT_EQ(log.find("anna"), std::string::npos);
}

TEST(UaLogins, AccessChecksLoginsAndTransfers) {
    const UaAccess access({{"anna", hash_of("pw")}}, true);
    std::string identity;
    EXPECT_FALSE(access.checkUser("anna", "wrong", identity));
    EXPECT_FALSE(access.checkUser("bert", "pw", identity));
    ASSERT_TRUE(access.checkUser("anna", "pw", identity));
    EXPECT_EQ(identity, "anna");

    using k2200::opcua::SessionIdentity;
    const SessionIdentity anonymous, anna = std::string("anna"), bert = std::string("bert");
    struct Case {
        SessionIdentity a, b;
        bool allowed;
    } cases[] = {{anonymous, anonymous, true}, {anna, anna, true}, {anna, bert, false}, {anonymous, anna, false},
                 {anna, anonymous, false}};
    for (const Case& c : cases) EXPECT_EQ(access.allowTransfer(c.a, c.b), c.allowed);

    testsupport::TempDir dir;
    ServiceLog::Instance().Open(dir.File("Pellion.log"), dir.File("opc.log"));
    // With the flag false even two anonymous sessions, a pair allowed above, are refused, and the
    // reason goes to opc.log.
    const UaAccess closed({}, false);
    EXPECT_FALSE(closed.allowTransfer(anonymous, anonymous));
    ServiceLog::Instance().Close();
    EXPECT_NE(testsupport::ReadFile(dir.File("opc.log")).find("TransferSubscription failed due to compat mode"),
              std::string::npos);
}
