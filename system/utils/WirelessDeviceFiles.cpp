#include "system/utils/WirelessDeviceFiles.h"

#include "core/files/Paths.h"
#include "core/json/JsonFile.h"
#include "system/utils/FilesAndPaths.h"
#include "system/utils/UtilsError.h"

namespace utils {

void ReadDeviceListFile(const std::string& folder, const std::string& name, Json::Value& root,
                        const std::string& message, const std::string& logText) {
    WrapUtilsErrors(message, logText, [&] {
        std::string parserError;
        const k2200::ResultCode rc =
            k2200::json_load_file(parserError, k2200::path_join(folder, name), root, false);
        if (rc == k2200::RC_PARSE) throw UtilsError(parserError, parserError);
        ThrowOnError(rc);
    });
}

void WriteDeviceListFile(const std::string& folder, const std::string& name, const Json::Value& root,
                         const std::string& message, const std::string& logText) {
    WrapUtilsErrors(message, logText, [&] {
        CreateDir(folder);
        ThrowOnError(k2200::json_save_file(k2200::path_join(folder, name), root));
    });
}

} // namespace utils
