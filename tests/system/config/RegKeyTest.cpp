#include "system/config/RegKey.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

#include "system/config/Config.h"
#include "system/utils/SystemHelpers.h"
#include "system/utils/UtilsError.h"
#include "tests/support/TempDir.h"
#include "tests/support/AppLogCapture.h"

using LogCapture = testsupport::AppLogCapture;
using utils::RegKey;
using utils::RegRoot;
using Bytes = std::vector<uint8_t>;

namespace {

// ASCII text as the UTF-16LE bytes the registry holds.
Bytes wide(std::string_view ascii) {
    Bytes out;
    for (const char c : ascii) {
        out.push_back(static_cast<uint8_t>(c));
        out.push_back(0);
    }
    return out;
}

Bytes wide_z(std::string_view ascii) {
    Bytes out = wide(ascii);
    out.insert(out.end(), {0, 0});
    return out;
}

using Chain = std::deque<std::string>;

// Runs the call and gives the messages of the key error it throws ({"none"} for none).
template <class F>
Chain error_chain(F&& call) {
    try {
        call();
    } catch (const utils::UtilsErrorWinError& e) {
        return e.Messages();
    }
    return {"none"};
}

// What a key error holds: its text, then the system text of its number (none for 0).
Chain key_error(const std::string& text, int32_t code) {
    Chain chain{text};
    if (code != 0) chain.push_back(utils::GetSystemErrorText(static_cast<uint32_t>(code)));
    return chain;
}

class RegKeyStore : public ::testing::Test {
protected:
    RegKeyStore() { RegKey::SetStoreFolder((dir.Path() / "config").string()); }
    ~RegKeyStore() override { RegKey::SetStoreFolder(""); }

    std::string StoreText() const {
        const Tools::Config store(RegKey::StoreFile());
        return store.ToText();
    }

    testsupport::TempDir dir;
    const std::string portKey = "SYSTEM\\CurrentControlSet\\Enum\\FTDIBUS\\0001\\Device Parameters";
};

TEST_F(RegKeyStore, OpeningNeedsAnExistingKeyAndAStore) {
    LogCapture log;
    EXPECT_EQ(error_chain([&] { RegKey key("Port", RegRoot::LocalMachine, portKey, utils::kRegRead); }),
              key_error("RegKey Port: error while opening", utils::kRegNotFound));
    EXPECT_TRUE(log.Contains("RegKey Port: error while opening / 0x2 / No such file or directory"));

    utils::RegKey::CreateKey(RegRoot::LocalMachine, portKey, utils::kRegReadWrite);
    EXPECT_TRUE(std::filesystem::exists(RegKey::StoreFile()));
    // Parents exist through their sub-keys; names match whatever the ASCII case.
    RegKey parent("Parent", RegRoot::LocalMachine, "system/currentcontrolset", utils::kRegRead);
    RegKey key("Port", RegRoot::LocalMachine, "\\system\\CURRENTCONTROLSET\\enum\\ftdibus\\0001\\device parameters",
               utils::kRegRead);
    EXPECT_EQ(key.Handle().path, "HKEY_LOCAL_MACHINE\\" + portKey);
    EXPECT_TRUE(log.Contains("RegKey Port: opened"));
    // Another root is another tree.
    EXPECT_EQ(error_chain([&] { RegKey other("Port", RegRoot::CurrentUser, portKey, utils::kRegRead); }),
              key_error("RegKey Port: error while opening", utils::kRegNotFound));

    RegKey::SetStoreFolder("");
    EXPECT_EQ(error_chain([&] { RegKey none("Port", RegRoot::LocalMachine, portKey, utils::kRegRead); }),
              key_error("RegKey Port: error while opening", utils::kRegNoStore));
}

TEST_F(RegKeyStore, TextValuesReadAsTheSystemHoldsThem) {
    RegKey key("Port", RegKey::CreateKey(RegRoot::LocalMachine, portKey, utils::kRegReadWrite));
    EXPECT_FALSE(key.ValueExists("PortName"));
    key.WriteString("PortName", "COM3");
    EXPECT_TRUE(key.ValueExists("PortName"));
    EXPECT_TRUE(key.ValueExists("portname"));
    EXPECT_EQ(key.QueryValue("PORTNAME"), wide_z("COM3"));
    key.WriteString("portNAME", "COM4"); // replaces the value of the same name
    EXPECT_EQ(StoreText(), "[HKEY_LOCAL_MACHINE\\" + portKey + "]\r\n%key=\r\nPortName=sz:\"COM4\"\r\n");
}

TEST_F(RegKeyStore, MultiStringsLeaveOutEmptyItems) {
    RegKey key("Port", RegKey::CreateKey(RegRoot::LocalMachine, portKey, utils::kRegReadWrite));
    const std::vector<std::pair<std::string, Bytes>> cases = {
        {"one", wide_z(std::string_view("one\0", 4))},
        {"\na\n\nb\n", wide_z(std::string_view("a\0b\0", 4))},
        {"", Bytes{0, 0}},
    };
    for (const auto& [text, bytes] : cases) {
        SCOPED_TRACE(text);
        key.WriteMultiString("List", text);
        EXPECT_EQ(key.QueryValue("List"), bytes);
    }
}

TEST_F(RegKeyStore, AwkwardNamesAndTextsSurviveTheStore) {
    LogCapture log;
    RegKey key("Port", RegKey::CreateKey(RegRoot::LocalMachine, portKey, utils::kRegReadWrite));
    const std::vector<std::pair<std::string, std::string>> values = {
        {"a=b", "  blanks kept  "},
        {" edge ", "line\r\nbreak \\ back\\slash \"quoted\""},
        {"", "the unnamed value"},
        {"@", "at"},
        {"100%", "[x]"},
        {"[name]", "v"},
    };
    for (const auto& [name, text] : values)
        key.WriteString(name, text);
    for (const auto& [name, text] : values) {
        const std::string stored = text;
        Bytes expected;
        for (const char c : stored)
            expected.insert(expected.end(), {static_cast<uint8_t>(c), 0});
        expected.insert(expected.end(), {0, 0});
        EXPECT_EQ(key.QueryValue(name), expected) << name;
    }
    EXPECT_FALSE(log.Contains("line break replaced")); // escaped, never replaced
    EXPECT_TRUE(log.Contains("RegKey Port: written value the unnamed value to "));
}

TEST_F(RegKeyStore, HandEditedStoreIsRead) {
    std::filesystem::create_directories(dir.Path() / "config");
    testsupport::WriteFile(RegKey::StoreFile(), "[hkey_local_machine\\Ports]\n"
                                                "Plain = COM7\n"
                                                "Raw=hex:41, 00,42,00\n"
                                                "Empty=hex:\n"
                                                "Bad=hex:4\n");
    RegKey key("Ports", RegRoot::LocalMachine, "PORTS", utils::kRegRead);
    EXPECT_EQ(key.QueryValue("plain"), wide_z("COM7"));
    EXPECT_EQ(key.QueryValue("Raw"), (Bytes{0x41, 0, 0x42, 0}));
    EXPECT_EQ(error_chain([&] { key.QueryValue("Empty"); }),
              key_error("RegKey Ports: error while queyring value Empty", utils::kRegOk)); // a value of no bytes
    EXPECT_EQ(error_chain([&] { key.QueryValue("Missing"); }),
              key_error("RegKey Ports: error while queyring value Missing", utils::kRegNotFound));
    EXPECT_EQ(error_chain([&] { key.QueryValue("Bad"); }),
              key_error("RegKey Ports: error while queyring value Bad", utils::kRegInvalidData));
}

TEST_F(RegKeyStore, AccessRightsAndWriteFailures) {
    LogCapture log;
    utils::RegKeyHandle handle = RegKey::CreateKey(RegRoot::LocalMachine, portKey, utils::kRegRead);
    RegKey readOnly("Port", handle);
    EXPECT_EQ(error_chain([&] { readOnly.WriteMultiString("List", "a"); }),
              key_error("RegKey Port: error while writing multistring value a to List", utils::kRegAccessDenied));
    EXPECT_TRUE(log.Contains("RegKey Port: error while writing multistring value a to List / 0xd / Permission denied"));

    handle.access = utils::kRegWrite;
    RegKey writeOnly("Port", handle);
    EXPECT_EQ(error_chain([&] { writeOnly.ValueExists("List"); }),
              key_error("RegKey Port: error while checking value List exists", utils::kRegAccessDenied));
    EXPECT_EQ(error_chain([&] { writeOnly.QueryValue("List"); }),
              key_error("RegKey Port: error while queyring value List", utils::kRegAccessDenied));

    // A store that cannot be replaced: its work copy is blocked by a folder.
    std::filesystem::create_directory(RegKey::StoreFile() + ".tmp");
    handle.access = utils::kRegReadWrite;
    RegKey key("Port", handle);
    EXPECT_EQ(error_chain([&] { key.WriteString("PortName", "COM1"); }),
              key_error("RegKey Port: error while writing value COM1 to PortName", utils::kRegWriteFault));
    EXPECT_FALSE(key.ValueExists("PortName"));
}

} // namespace
