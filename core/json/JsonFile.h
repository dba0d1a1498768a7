#pragma once
// Loading and saving JSON files. Results are the shared result codes; the
// parser's messages go into the caller's error text and errno is left as the
// failing call set it.
#include <json/json.h>

#include <string>

#include "platform/ResultCodes.h"

namespace k2200 {

// Reads and parses the whole file (NaN/Infinity accepted). A missing file gives 0
// and leaves the value as it was unless mustExist. 26 open failure, 25 read
// failure, 27 empty, not UTF-8 or not JSON. The value changes only on success.
// An interrupted save of our own is repaired first; a file that another
// process saves is read with repair off, as its work copy may be in the making.
enum class JsonRepair { OwnFile, OthersFile };
ResultCode json_load_file(std::string& error, const std::string& path, Json::Value& value,
                          bool mustExist, JsonRepair repair = JsonRepair::OwnFile);

// Writes the value (special floats as NaN/Infinity, tab indentation, CR LF line
// ends, a final line break) through the work copy path + ".tmp", synced and then
// renamed over the file, so that a failure or crash leaves the old file whole.
// 26 when the work copy cannot be created, 24 when writing, syncing or the
// rename fails.
ResultCode json_save_file(const std::string& path, const Json::Value& value);

} // namespace k2200
