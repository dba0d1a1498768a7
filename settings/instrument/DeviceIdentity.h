#pragma once
// Which instrument produced a data folder: what it is, its serial number and
// firmware, and how its measurement hardware is built. Stored as the JSON file
// "info" in the folder, written only when its content changes. Texts are
// UTF-8 as the file holds them.
#include <cstdint>
#include <string>

#include "platform/ResultCodes.h"

namespace Json {
class Value;
}

struct DeviceIdentity {
    // ---- "About" ----
    std::string Type;
    std::string SN;
    std::string FW;
    // ---- "Hardware" ----
    uint32_t AcChannelsOnBoard = 0;
    uint32_t DcChannelsOnBoard = 0;
    uint32_t Boards = 0;
    uint32_t Mpx = 0;
    std::string Cpu;
    std::string HwVersion;
    std::string Charger;

    bool operator==(const DeviceIdentity&) const = default;

    // The fields found in root; a missing member or one of another JSON type
    // (a negative or fractional number, a string for a number, a number for a
    // text) keeps its field. Unknown members are ignored.
    void FromJson(const Json::Value& root);
    // All ten fields under "About" and "Hardware", empty texts and zeros too.
    void ToJson(Json::Value& root) const;
    // Defaults first, then the file (which must exist): 0, 26 (cannot open),
    // 25 (cannot read) or 27 (does not parse); on a failure the defaults stay.
    k2200::ResultCode Load(const std::string& path);
    // Writes folder/"info" unless it already holds an equal record: 0 when
    // nothing had to be written or the write succeeded, else the writer's code.
    k2200::ResultCode SaveIfChanged(const std::string& folder) const;
};
