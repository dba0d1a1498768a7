// Converts an old fixed-record project: the first input byte picks whether the
// rest is the old item file or the old data file of a measurement of a type
// taken from the second byte.
#include <cstring>

#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/projects/OldProjectRecords.h"
#include "core/projects/ScriptConverter.h"
#include "core/records/ItemNaming.h"
#include "core/records/ProjectItem.h"
#include "fuzz/FuzzSupport.h"
#include "platform/ByteOrder.h"

namespace {

void write(const std::string& path, const uint8_t* data, size_t size) {
    const std::string input = fuzz::write_input(data, size, "old_project_input");
    k2200::move_file(nullptr, input, path);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    if (size < 2) return 0;
    const std::string directory = fuzz::work_dir();
    for (const char* name : {"old_project", "old_project_back", "old_project_tmp"})
        k2200::remove_dir(k2200::path_join(directory, name), nullptr);
    const std::string folder = k2200::path_join(directory, "old_project");
    k2200::make_dirs(k2200::data_dir(folder));
    if (data[0] & 1) {
        write(k2200::path_join(folder, "script"), data + 1, size - 1);
    } else {
        // A one-measurement project of the chosen type whose data file is the input.
        std::string script(8 + 2 * k2200::kOldItemRecordSize, '\0');
        plat::store_le(script.data(), uint32_t{4});
        uint8_t* root = reinterpret_cast<uint8_t*>(script.data() + 8);
        plat::store_le(root, uint32_t{1});
        plat::store_le(root + 54, uint32_t{1});
        uint8_t* meas = root + k2200::kOldItemRecordSize;
        plat::store_le(meas, uint32_t{2});
        plat::store_le(meas + 54, uint32_t{1});
        plat::store_le(meas + 58, uint32_t{3});
        meas[74] = 1;
        plat::store_le(meas + 76, static_cast<int32_t>(data[1] % 17));
        plat::store_le(meas + 74 + 36, int32_t{64});  // samples or lines
        const std::string scriptPath = k2200::path_join(folder, "script");
        write(scriptPath, reinterpret_cast<const uint8_t*>(script.data()), script.size());
        write(k2200::data_file_path(folder, 2), data + 2, size - 2);
    }
    k2200::ScriptConverter converter(directory, "old_project", nullptr);
    const k2200::ResultCode r = converter.Run();
    if (r != 0 && !k2200::path_exists(k2200::path_join(folder, "script"))) fuzz::fail("a failed run lost the source");
    return 0;
}
