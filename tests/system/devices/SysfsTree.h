#pragma once
// A small stand-in for /sys in a temporary folder: device folders with their
// attributes, links from the bus and class lists, and driver folders.
#include <filesystem>
#include <string>

#include "tests/support/TempDir.h"

namespace devicetest {

namespace fs = std::filesystem;

class SysfsTree {
public:
    const fs::path& Root() const { return dir_.Path(); }
    std::string RootText() const { return dir_.Path().string(); }

    // A device folder below devices/ with its attributes ("name=value" pairs).
    fs::path Device(const std::string& path,
                    std::initializer_list<std::pair<const char*, const char*>> attributes = {}) {
        const fs::path folder = Root() / "devices" / path;
        fs::create_directories(folder);
        for (const auto& [name, value] : attributes)
            testsupport::WriteFile((folder / name).string(), std::string(value) + "\n");
        return folder;
    }
    // Attaches the device to a driver of a bus; the driver folder has its
    // "bind" and "unbind" files.
    fs::path Driver(const fs::path& device, const std::string& bus, const std::string& driver) {
        const fs::path folder = Root() / "bus" / bus / "drivers" / driver;
        fs::create_directories(folder);
        testsupport::WriteFile((folder / "bind").string(), "");
        testsupport::WriteFile((folder / "unbind").string(), "");
        fs::create_directory_symlink(folder, device / "driver");
        return folder;
    }
    // Lists the device on its bus.
    void OnBus(const fs::path& device, const std::string& bus) {
        const fs::path list = Root() / "bus" / bus / "devices";
        fs::create_directories(list);
        fs::create_directory_symlink(device, list / device.filename());
    }
    // A class entry; with a device it links to it.
    fs::path ClassEntry(const std::string& cls, const std::string& name, const fs::path& device = {}) {
        const fs::path entry = Root() / "class" / cls / name;
        fs::create_directories(entry);
        if (!device.empty()) fs::create_directory_symlink(device, entry / "device");
        return entry;
    }

private:
    testsupport::TempDir dir_;
};

} // namespace devicetest
