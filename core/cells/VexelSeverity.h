#pragma once
// The severity limits of a condition point: fixed warning and danger levels
// with the value that counts as 100 %, or levels computed from the speed with
// a multiplier. Held twice by the point's measurement parameters (machine and
// bearing) and by the point's condition values. Stored as a 40-byte nested
// block; read from a JSON object.
#include <cstdint>

#include "core/params/ParamEnums.h"

namespace Json {
class Value;
}

namespace k2200 {

class Stream;

struct VexelSeverity {
    static constexpr uint32_t kSerializedSize = 40;

    uint32_t size = kSerializedSize;  // in memory only
    SeverityType severitytype = SeverityType::Absolute;
    double warning = 1.0;
    double danger = 2.0;
    double ref100 = 3.0;
    double multiplier = 1.0;

    // Type and the four levels; doubles equal or both NaN. The size word is not
    // compared.
    bool operator==(const VexelSeverity& other) const;

    // Block: length 40, type (32-bit), warning, danger, ref100, multiplier.
    // Reading starts from the defaults; fields behind the block's end keep
    // them. Failures leave the stream's result code (20 for a cut field).
    bool Read(Stream& stream);
    bool Write(Stream& stream) const;

    // "type", "warning", "danger", "ref100", "multiplier": a member that is
    // missing or of another type leaves its field. The result is whether
    // "multiplier" was read.
    bool FromJson(const Json::Value& value);
    // The five members FromJson reads ("type" as an integer).
    void ToJson(Json::Value& value) const;

    // Levels by speed become fixed levels for a speed window: with m the
    // window's middle, c = 0.22 below 10, 0.022 m below 50, else 1.1; the
    // warning level c x multiplier, the danger level and the 100 % mark twice
    // that; the type becomes absolute. Other types stay as they are.
    void UpdateFromSpeedWindow(double minimum, double maximum);
};

} // namespace k2200
