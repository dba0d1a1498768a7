/*
 * Converts the identity record to and from two JSON groups and keeps it in a data folder.
 * SaveIfChanged reads the stored record back through Load and FromJson, compares it with this one,
 * and goes on through ToJson to the file only when they differ. The keys are spelled out
 * separately for reading and for writing, so a new field has to be added to both lists.
 */
#include "settings/instrument/DeviceIdentity.h"

#include <json/json.h>

#include "core/files/Paths.h"
#include "core/json/Json.h"
#include "core/json/JsonFile.h"

namespace {

void read_text(const Json::Value& group, const char* key, std::string& out) {
    if (const Json::Value* member = k2200::json_find(group, key)) k2200::json_get_string(*member, out);
}

void read_count(const Json::Value& group, const char* key, uint32_t& out) {
    if (const Json::Value* member = k2200::json_find(group, key)) k2200::json_get_uint(*member, out);
}

} // namespace

void DeviceIdentity::FromJson(const Json::Value& root) {
    if (const Json::Value* about = k2200::json_find(root, "About")) {
        read_text(*about, "Type", Type);
        read_text(*about, "SN", SN);
        read_text(*about, "FW", FW);
    }
    if (const Json::Value* hardware = k2200::json_find(root, "Hardware")) {
        read_count(*hardware, "AcChannelsOnBoard", AcChannelsOnBoard);
        read_count(*hardware, "DcChannelsOnBoard", DcChannelsOnBoard);
        read_count(*hardware, "Boards", Boards);
        read_count(*hardware, "Mpx", Mpx);
        read_text(*hardware, "Cpu", Cpu);
        read_text(*hardware, "HwVersion", HwVersion);
        read_text(*hardware, "Charger", Charger);
    }
}

void DeviceIdentity::ToJson(Json::Value& root) const {
    Json::Value& about = root["About"];
    k2200::json_set_string(about["Type"], Type);
    k2200::json_set_string(about["SN"], SN);
    k2200::json_set_string(about["FW"], FW);
    Json::Value& hardware = root["Hardware"];
    k2200::json_set_uint(hardware["AcChannelsOnBoard"], AcChannelsOnBoard);
    k2200::json_set_uint(hardware["DcChannelsOnBoard"], DcChannelsOnBoard);
    k2200::json_set_uint(hardware["Boards"], Boards);
    k2200::json_set_uint(hardware["Mpx"], Mpx);
    k2200::json_set_string(hardware["Cpu"], Cpu);
    k2200::json_set_string(hardware["HwVersion"], HwVersion);
    k2200::json_set_string(hardware["Charger"], Charger);
}

k2200::ResultCode DeviceIdentity::Load(const std::string& path) {
    *this = DeviceIdentity();
    std::string error;
    Json::Value root;
    const k2200::ResultCode code = k2200::json_load_file(error, path, root, true);
    // A failed load skips FromJson, so nothing from a partly filled root reaches the fields.
    if (code == k2200::RC_OK) FromJson(root);
    return code;
}

k2200::ResultCode DeviceIdentity::SaveIfChanged(const std::string& folder) const {
    const std::string path = k2200::path_join(folder, "info");
    DeviceIdentity stored;
    // The code is dropped on purpose of the comparison: a missing or unparsable file leaves stored
    // at its defaults, so a record with any content differs and is written, while one still at its
    // defaults creates no file.
    stored.Load(path);
    if (stored == *this) return k2200::RC_OK;
    // Starting from an empty root means that members of the old file unknown to ToJson are not
    // carried over.
    Json::Value root;
    ToJson(root);
    return k2200::json_save_file(path, root);
}
