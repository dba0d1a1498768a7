/*
 * Builds the names and paths of a project's files and folders from the project folder, an item id
 * and a time. Numbered names go through join_id_name and format_id_name, so the id is printed the
 * same way everywhere; records and images add time_name as the last part. The functions share no
 * state and can be called in any order.
 */
#include "core/records/ItemNaming.h"

#include "core/files/Paths.h"
#include "core/text/BoundedFormat.h"

namespace k2200 {

namespace {

constexpr size_t kNameCapacity = 31;  // 30 characters and the terminator

} // namespace

std::string time_name(plat::FileTime t) {
    plat::SystemTime st;
    if (!plat::filetime_to_systemtime(t, st)) return {};
    char buffer[kNameCapacity];
    // Zero padding from year down to millisecond makes names with four-digit years sort by time as
    // text, as in 2024_03_05_14_07_09_042 (23 characters).
    if (format_narrow(buffer, sizeof buffer, "%04d_%02d_%02d_%02d_%02d_%02d_%03d", st.year, st.month, st.day,
                      st.hour, st.minute, st.second, st.milliseconds) < 0)
        return {};
    return buffer;
}

// The cast matches the id to %05d: 42 gives Data_00042.bin, while ids from 2147483648 up print as
// negative, 4294967295 as -0001. The longest name from the header's formats,
// Notices_-2147483648.txt, has 23 characters and fits the buffer.
std::string format_id_name(const char* format, uint32_t id) {
    char buffer[kNameCapacity];
    // The formats are our constants, each with one "%05d".
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    format_narrow(buffer, sizeof buffer, format, static_cast<int32_t>(id));
#pragma GCC diagnostic pop
    return buffer;
}

// Paths are not cut to a length: a cut path names another file.
std::string join_id_name(const std::string& folder, const char* format, uint32_t id) {
    return path_join(folder, format_id_name(format, id));
}

std::string data_dir(const std::string& P) { return path_join(P, kDataDirName); }
std::string data_file_path(const std::string& P, uint32_t id) { return data_file_name(data_dir(P), id); }
// The result includes the folder, as with the other *_file_name functions; data_file_path differs
// only in taking the project folder and adding "data" itself.
std::string data_file_name(const std::string& folder, uint32_t id) {
    return join_id_name(folder, kDataFileFormat, id);
}
std::string records_dir(const std::string& P) { return path_join(P, kRecordsDirName); }
std::string records_item_dir(const std::string& P, uint32_t id) { return records_item_name(records_dir(P), id); }
std::string records_item_name(const std::string& folder, uint32_t id) {
    return join_id_name(folder, kRecordsItemFormat, id);
}
// For P = proj and id 7 this gives proj/records/Records_00007/ followed by the time name, without
// an extension.
std::string record_path(const std::string& P, uint32_t id, plat::FileTime t) {
    return path_join(records_item_dir(P, id), time_name(t));
}
std::string images_dir(const std::string& P) { return path_join(P, kImagesDirName); }
std::string images_item_dir(const std::string& P, uint32_t id) {
    return join_id_name(images_dir(P), kImagesItemFormat, id);
}
std::string image_path(const std::string& P, uint32_t id, plat::FileTime t) {
    return path_join(images_item_dir(P, id), time_name(t));
}
std::string notices_dir(const std::string& P) { return path_join(P, kNoticesDirName); }
std::string notices_file_path(const std::string& P, uint32_t id) { return notices_file_name(notices_dir(P), id); }
std::string notices_file_name(const std::string& folder, uint32_t id) {
    return join_id_name(folder, kNoticesFileFormat, id);
}
std::string ref_dir(const std::string& P) { return path_join(P, kRefDirName); }
std::string ref_file_path(const std::string& P, uint32_t id) { return ref_file_name(ref_dir(P), id); }
std::string ref_file_name(const std::string& folder, uint32_t id) { return join_id_name(folder, kRefFileFormat, id); }
std::string borders_dir(const std::string& P) { return path_join(P, kBordersDirName); }

} // namespace k2200
