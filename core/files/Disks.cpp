/*
 * Measures free space on volumes and finds the mounted volume that stands for the data disc. A
 * space check climbs to an existing folder, turns the block counts of statvfs into bytes and
 * compares them with the wanted size plus a reserve. The disc search honours the lent flag first,
 * then a folder named by the program or the environment, and last joins volume labels with the
 * mount table by device. Each folder setting has its own mutex and the lent flag is atomic, so
 * setters and searches may run on different threads.
 */
#include "core/files/Disks.h"

#include "platform/HexDigit.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

#include "core/files/FileSystem.h"
#include "core/policy/EngineBuildPolicy.h"

namespace k2200 {

namespace {

std::mutex g_discMutex;
std::string g_discFolder;

// The nearest folder at or above path that exists (a file's folder).
std::string existing_folder(const std::string& path) {
    std::string p = path;
    // With only "/media/x" present, "/media/x/new/a.bin" climbs two steps and ends at "/media/x".
    while (!p.empty() && !path_exists(p))
        p = parent_path(p);
    if (!p.empty() && is_file(p))
        p = parent_path(p);
    if (p.empty())
        p = (!path.empty() && path[0] == '/') ? "/" : ".";
    return p;
}

int hex_value(char c) { return plat::hex_digit_value(c); }

// Label names in the label folder escape special bytes as \xHH.
std::string decode_label(const std::string& name) {
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x' && hex_value(name[i + 2]) >= 0 &&
            hex_value(name[i + 3]) >= 0) {
            // "\x20" gives 2 * 16 + 0 = 32, a space; the skip of 3 and the loop's own step pass
            // over all four characters.
            out.push_back(static_cast<char>(hex_value(name[i + 2]) * 16 + hex_value(name[i + 3])));
            i += 3;
        } else {
            out.push_back(name[i]);
        }
    }
    return out;
}

// The mount table escapes space, tab, newline and backslash as \ooo.
std::string decode_mount_field(const std::string& field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            const char a = field[i + 1], b = field[i + 2], c = field[i + 3];
            // The first digit ends at 3 because \377 = 255 is the largest byte. "\040" gives 0 *
            // 64 + 4 * 8 + 0 = 32, a space.
            if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && c >= '0' && c <= '7') {
                out.push_back(static_cast<char>((a - '0') * 64 + (b - '0') * 8 + (c - '0')));
                i += 3;
                continue;
            }
        }
        out.push_back(field[i]);
    }
    return out;
}

std::string real_path(const std::string& path) {
    // With a null buffer realpath allocates the result, so it has to be freed here. A path that
    // cannot be resolved gives an empty string.
    char* r = ::realpath(path.c_str(), nullptr);
    if (!r)
        return {};
    std::string out(r);
    std::free(r);
    return out;
}

bool label_matches(const std::string& wanted, const std::string& volume, int comparedLength) {
    // With a length of 2, "QR8_DISC" matches any label that starts with "QR"; a length of 0 leaves
    // only the full comparison.
    if (comparedLength > 0) {
        const size_t n = static_cast<size_t>(comparedLength);
        if (wanted.substr(0, n) == volume.substr(0, n))
            return true;
    }
    return wanted == volume;
}

} // namespace

bool read_volume_blocks(const std::string& folder, VolumeBlocks& blocks) {
    struct statvfs sv {};
    if (::statvfs(folder.c_str(), &sv) != 0)
        return false;
    // statvfs counts its blocks in units of f_frsize, not f_bsize, so this is the factor that
    // turns them into bytes.
    blocks.blockSize = sv.f_frsize;
    blocks.total = sv.f_blocks;
    blocks.free = sv.f_bfree;
    blocks.available = sv.f_bavail;
    return true;
}

bool disk_free_space(const std::string& path, uint64_t& freeBytes, uint64_t& totalBytes) {
    return volume_free_space(read_volume_blocks, path, freeBytes, totalBytes);
}

bool volume_free_space(VolumeQuery query, const std::string& path, uint64_t& freeBytes, uint64_t& totalBytes) {
    std::string p = path;
    // A bare file name has no parent, so the current folder is measured; a file directly under the
    // root falls back to "/".
    if (is_file(p)) {
        p = parent_path(p);
        if (p.empty())
            p = (!path.empty() && path[0] == '/') ? "/" : ".";
    }
    VolumeBlocks blocks;
    if (!query(p, blocks))
        return false;
    // The superuser's reserve is no space for a program that is not root.
    freeBytes = blocks.available * blocks.blockSize;
    // 1000 blocks of 4096 bytes give 4096000 bytes. Both results are written only after the query
    // succeeded, so a failure leaves the caller's values alone.
    totalBytes = blocks.total * blocks.blockSize;
    return true;
}

bool space_suffices(uint64_t freeBytes, uint64_t bytes) {
    // Counts near the top of the range cannot fit any volume.
    if (bytes > UINT64_MAX - kSpaceReserve)
        return false;
    // The comparison is strict: 50000000 bytes need at least 150000001 free. The check above keeps
    // this sum from wrapping round to a small number.
    return freeBytes > bytes + kSpaceReserve;
}

bool has_space_for_bytes(uint64_t bytes, const std::string& target) {
    uint64_t freeBytes = 0, totalBytes = 0;
    // A target folder that is yet to be made is measured at its nearest existing
    // folder, which is on the same volume.
    if (!disk_free_space(existing_folder(target), freeBytes, totalBytes))
        return true;
    return space_suffices(freeBytes, bytes);
}

bool has_space_for(const std::string& source, const std::string& target) {
    uint64_t bytes = 0;
    add_path_size(bytes, source);
    // A size of zero returns before the volume is looked at, so an empty source fits even where
    // less than the reserve is free.
    return bytes == 0 || has_space_for_bytes(bytes, target);
}

bool fits_file_size_limit(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return true;
    // lstat does not follow links, so a link passes whatever the size of its target. The limit
    // itself still fits: 3999999999 bytes pass, 4000000000 do not.
    if (S_ISREG(st.st_mode))
        return static_cast<uint64_t>(st.st_size) <= kFileSizeLimit;
    if (!S_ISDIR(st.st_mode))
        return true;
    DirEnumerator walk(path);
    while (walk.Next())
        if (!fits_file_size_limit(walk.Path()))
            return false;
    return true;
}

namespace {
std::mutex g_fallbackMutex;
std::string g_fallbackFolder;
} // namespace

void set_data_disc_fallback(const std::string& folder) {
    std::lock_guard<std::mutex> lock(g_fallbackMutex);
    g_fallbackFolder = folder;
}

namespace {
std::atomic<bool> g_discLent{false};
} // namespace

void set_instrument_disc_lent(bool lent) { g_discLent.store(lent); }

bool instrument_disc_lent() { return g_discLent.load(); }

std::string get_data_disc_path() {
    // Needed besides the same check in find_instrument_disc: an empty result from there would
    // otherwise lead on to the fallback folder while the disc is lent.
    if (instrument_disc_lent()) return {};
    // The engine looks for the disc only while its setting allows it, and
    // never stands in a folder of its own for a missing disc.
    if (const EngineBuildPolicy* policy = engine_build_policy(); policy && policy->discAllowed)
        return policy->discAllowed() ? find_instrument_disc() : std::string();
    std::string root = find_instrument_disc();
    if (!root.empty()) return root;
    {
        // The name is copied under the lock, so the folder test and creation below run without
        // holding it.
        std::lock_guard<std::mutex> lock(g_fallbackMutex);
        root = g_fallbackFolder;
    }
    if (!root.empty() && !is_dir(root)) make_dirs(root);
    return root;
}

// no program calls this: the tests' stand-in for the disc label; the program finds the disc by K2200_DATA_DISC or its label
void set_instrument_disc_folder(const std::string& folder) {
    std::lock_guard<std::mutex> lock(g_discMutex);
    g_discFolder = folder;
}

std::string find_instrument_disc() {
    if (instrument_disc_lent()) return {};
    std::string folder;
    {
        std::lock_guard<std::mutex> lock(g_discMutex);
        folder = g_discFolder;
    }
    if (folder.empty())
        if (const char* env = std::getenv("K2200_DATA_DISC"))
            folder = env;
    // A named folder ends the search even when it does not exist; no labelled volume is then tried
    // in its place.
    if (!folder.empty())
        return is_dir(folder) ? folder : std::string();
    // The exact label is tried over all mounted volumes before the looser two-character match, so
    // a full match wins wherever it stands in the mount table.
    std::string found = find_volume(kDataDiscLabel, 0);
    if (found.empty())
        found = find_volume(kDataDiscLabelAlt, 2);
    return found;
}

std::string find_volume(const std::string& label, int comparedLength) {
    return find_volume_in(label, comparedLength, "/dev/disk/by-label", "/proc/self/mounts");
}

std::string find_volume_in(const std::string& label, int comparedLength, const std::string& byLabelDir,
                           const std::string& mountTable) {
    struct Volume {
        std::string label;
        std::string device;
    };
    // Pairs each label with the resolved device its link points to. The mount table knows devices
    // but no labels, so the device is the key that joins the two.
    std::vector<Volume> volumes;
    DirEnumerator walk(byLabelDir);
    while (walk.Next()) {
        const std::string device = real_path(walk.Path());
        if (!device.empty())
            volumes.push_back({decode_label(walk.Name()), device});
    }
    if (volumes.empty())
        return {};

    std::ifstream table(mountTable);
    std::string line;
    // The order of the mount table decides which volume wins when several match, and a volume
    // mounted twice gives its first mount folder.
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string device, mountPoint;
        // Entries such as proc or tmpfs name no device path and cannot have a label link.
        if (!(fields >> device >> mountPoint) || device.empty() || device[0] != '/')
            continue;
        // Both sides are resolved, so a device mounted under a link name still equals the one
        // found through its label.
        const std::string resolved = real_path(decode_mount_field(device));
        if (resolved.empty())
            continue;
        for (const Volume& v : volumes)
            if (v.device == resolved && label_matches(label, v.label, comparedLength))
                return decode_mount_field(mountPoint);
    }
    return {};
}

} // namespace k2200
