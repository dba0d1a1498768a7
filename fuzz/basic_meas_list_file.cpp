// Loads the basic-measurement list file, and the backup an interrupted save
// may have left beside it, from any bytes: the first byte chooses whether the
// list file and the backup exist, the rest is split between them. The list is
// a small stand-in (a count, then names with a 16-bit length each) that
// checks every length against the bytes left. Whatever the content, the
// backup never stays behind once used and a failed read leaves an empty list.
#include <cstdio>
#include <string>

#include "app/screens/BasicMeasListFile.h"
#include "core/files/FileSystem.h"
#include "core/streams/Stream.h"
#include "fuzz/FuzzSupport.h"

namespace {

class Names : public BasicMeasPresets {
public:
    k2200::ResultCode Read(k2200::Stream& in) override {
        lastFailed = true;
        const k2200::ResultCode rc = ReadNames(in);
        lastFailed = rc != k2200::RC_OK;
        results.push_back(!lastFailed);
        return rc;
    }
    k2200::ResultCode ReadNames(k2200::Stream& in) {
        names.clear();
        uint8_t head[4];
        if (!in.Read(head, 4)) return k2200::RC_READ;
        const uint32_t count = head[0] | head[1] << 8 | head[2] << 16 | static_cast<uint32_t>(head[3]) << 24;
        for (uint32_t i = 0; i < count; ++i) {
            uint8_t len[2];
            if (!in.Read(len, 2)) return k2200::RC_READ;
            const uint32_t n = len[0] | len[1] << 8;
            if (n > in.Size() - in.Tell()) return k2200::RC_SIZE_MISMATCH;
            std::string name(n, '\0');
            if (n && !in.Read(name.data(), n)) return k2200::RC_READ;
            names.push_back(name);
        }
        return k2200::RC_OK;
    }
    k2200::ResultCode Write(k2200::Stream&) const override { return k2200::RC_OK; }
    void Clear() override { names.clear(); }
    void FillDefaults() override { names = {"default"}; }
    size_t Count() const override { return names.size(); }
    std::string DisplayName(size_t i) const override { return names[i]; }
    std::string StoredName(size_t i) const override { return names[i]; }
    std::vector<std::string> names;
    bool lastFailed = false;
    std::vector<bool> results;
};

void put(const std::string& path, const uint8_t* data, size_t size) {
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    if (size == 0) return 0;
    const uint8_t mode = data[0];
    ++data, --size;
    const std::string path = fuzz::work_dir() + "/meas_templates";
    const std::string backup = path + ".backup";
    k2200::delete_file(nullptr, path);
    k2200::delete_file(nullptr, backup);
    const size_t split = size / 2;
    if (mode & 1) put(path, data, (mode & 2) ? split : size);
    if (mode & 2) put(backup, data + split, size - split);
    Names list;
    list.names = {"stale"};
    LoadBasicMeasList(list, path, "Basic", (mode & 4) != 0, false);
    // A list file that loads leaves the backup alone; otherwise it is used up.
    const bool fileLoaded = (mode & 1) && !list.results.empty() && list.results[0];
    if ((mode & 6) == 6 && !fileLoaded && k2200::path_exists(backup)) fuzz::fail("backup left behind");
    if (list.lastFailed && !list.names.empty()) fuzz::fail("a damaged list kept entries");
    return 0;
}
