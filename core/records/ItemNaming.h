#pragma once
// The names and paths of an analyser project's item files and folders: each
// item's data file, records and images folders, notices and reference files
// are numbered by the item id; stored pictures and recordings are named by
// their time stamp. Paths are joined with path_join ("/"). Ids are printed as
// signed decimals of at least five digits.
#include <cstdint>
#include <string>

#include "platform/Time.h"

namespace k2200 {

// Folder names inside a project folder and the id formats of the files and
// folders in them.
inline constexpr const char* kDataDirName = "data";
inline constexpr const char* kRecordsDirName = "records";
inline constexpr const char* kImagesDirName = "images";
inline constexpr const char* kNoticesDirName = "notices";
inline constexpr const char* kRefDirName = "ref";
inline constexpr const char* kBordersDirName = "borders";
inline constexpr const char* kDataFileFormat = "Data_%05d.bin";
inline constexpr const char* kRecordsItemFormat = "Records_%05d";
inline constexpr const char* kImagesItemFormat = "Images_%05d";
inline constexpr const char* kNoticesFileFormat = "Notices_%05d.txt";
inline constexpr const char* kRefFileFormat = "Ref_%05d.bin";

// "%04d_%02d_%02d_%02d_%02d_%02d_%03d" of the time's fields, without time-zone
// conversion (at most 30 characters); empty for a time without fields.
std::string time_name(plat::FileTime t);
// One of the id formats above applied to the id (at most 30 characters).
std::string format_id_name(const char* format, uint32_t id);
// folder joined with format_id_name.
std::string join_id_name(const std::string& folder, const char* format, uint32_t id);

// P is the folder of one project.
std::string data_dir(const std::string& P);
std::string data_file_path(const std::string& P, uint32_t id);
std::string data_file_name(const std::string& folder, uint32_t id);
std::string records_dir(const std::string& P);
std::string records_item_dir(const std::string& P, uint32_t id);
std::string records_item_name(const std::string& folder, uint32_t id);
std::string record_path(const std::string& P, uint32_t id, plat::FileTime t);
std::string images_dir(const std::string& P);
std::string images_item_dir(const std::string& P, uint32_t id);
std::string image_path(const std::string& P, uint32_t id, plat::FileTime t);
std::string notices_dir(const std::string& P);
std::string notices_file_path(const std::string& P, uint32_t id);
std::string notices_file_name(const std::string& folder, uint32_t id);
std::string ref_dir(const std::string& P);
std::string ref_file_path(const std::string& P, uint32_t id);
std::string ref_file_name(const std::string& folder, uint32_t id);
std::string borders_dir(const std::string& P);

} // namespace k2200
