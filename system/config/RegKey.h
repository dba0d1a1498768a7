#pragma once
// Registry keys kept in a key store file: "registry.ini" in the folder given to
// SetStoreFolder; until a caller gives one, every key is refused (kRegNoStore).
// No program of ours sets the folder or opens a key: device control, the one
// user of keys, finds port names in sysfs (system/devices/Devcon.h).
// Every key is a section named by its root and path
// ("HKEY_LOCAL_MACHINE\SYSTEM\Ports"), every value one line whose text carries
// its type:
//   sz:"text"                text value; \\ \n \r \0 escape those characters
//   multi_sz:"item\0item"    list of texts, items separated by \0
//   hex:41,00,42,00          any other value, its bytes
// A line without one of these forms reads as a text value, so that a hand-edited
// store works. Value names are stored with '%', '=' and line breaks as %XX, the
// unnamed value as "@". Key paths and value names match without regard to the
// case of ASCII letters, as registry names do.
// Every operation reads the store afresh and a write replaces the file whole
// (crash-safe); writes within the process are serialised.
#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

namespace utils {

enum class RegRoot { ClassesRoot, CurrentUser, LocalMachine, Users, CurrentConfig };

// Access rights of an open key.
enum RegAccess : uint32_t {
    kRegRead = 1,
    kRegWrite = 2,
    kRegReadWrite = kRegRead | kRegWrite,
};

// Result numbers of the key operations: the errno values whose system texts
// describe them. A failed operation throws utils::UtilsErrorWinError with its
// text and one of these numbers, which writes "<text> / 0x<number> / <system
// text>" to the log.
enum : int32_t {
    kRegOk = 0,
    kRegNotFound = ENOENT,      // key or value missing
    kRegNoStore = ENOENT,       // no store folder set
    kRegAccessDenied = EACCES,  // the key was not opened for this access
    kRegInvalidData = EBADMSG,  // a stored value cannot be decoded
    kRegWriteFault = EIO,       // the store file could not be written
};

// An open key: the store it lives in, its full path and its access rights.
struct RegKeyHandle {
    std::string storeFile;
    std::string path;
    uint32_t access = kRegRead;
};

class RegKey {
public:
    // The folder of the key store; an empty folder leaves the store unset.
    static void SetStoreFolder(const std::string& folder);
    // The store file, empty while no folder is set.
    static std::string StoreFile();
    // Creates the key (with no values) when it does not exist and returns it open.
    static RegKeyHandle CreateKey(RegRoot root, const std::string& subKey, uint32_t access);

    // Opens an existing key: "RegKey %s: error while opening" (kRegNotFound,
    // or kRegNoStore without a store) when it does not exist. Logs "RegKey %s: opened".
    RegKey(std::string name, RegRoot root, const std::string& subKey, uint32_t access);
    // Takes over a key that the caller opened; nothing is checked or logged.
    RegKey(std::string name, RegKeyHandle key);
    RegKey(const RegKey&) = delete;
    RegKey& operator=(const RegKey&) = delete;

    // Whether the value exists (logged either way).
    bool ValueExists(const std::string& valueName) const;
    // The value's bytes as the system holds them: text values as UTF-16
    // little-endian with the terminating zero. A missing value (kRegNotFound) or
    // one of zero bytes (kRegOk, no system text) throws "RegKey %s: error while queyring value %s".
    std::vector<uint8_t> QueryValue(const std::string& valueName) const;
    // Stores the items of `text` (separated by "\n", empty ones left out) as a
    // list of texts. Logs "RegKey %s: written multistring value %s to %s".
    void WriteMultiString(const std::string& valueName, const std::string& text);
    // Stores a text value.
    void WriteString(const std::string& valueName, const std::string& text);

    const std::string& Name() const { return name_; }
    const RegKeyHandle& Handle() const { return key_; }

private:
    void WriteStored(const std::string& valueName, const std::string& stored, const std::string& failText);

    std::string name_;
    RegKeyHandle key_;
};

} // namespace utils
