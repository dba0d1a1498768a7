/*
 * Compares, stores and loads a set of severity limits and turns speed-dependent limits into fixed
 * ones. Block reading and writing must keep the same field order. Block reading starts from the
 * defaults, whereas JSON reading overlays the values already held.
 */
#include "core/cells/VexelSeverity.h"

#include "core/json/Json.h"
#include "core/numeric/NumericHelpers.h"
#include "core/streams/BlockReader.h"
#include "core/streams/BlockWriter.h"

namespace k2200 {

bool VexelSeverity::operator==(const VexelSeverity& other) const {
    return severitytype == other.severitytype && equal_or_both_nan(warning, other.warning) &&
           equal_or_both_nan(danger, other.danger) && equal_or_both_nan(ref100, other.ref100) &&
           equal_or_both_nan(multiplier, other.multiplier);
}

bool VexelSeverity::Read(Stream& stream) {
    *this = VexelSeverity();
    BlockReader r;
    // Starts at the default type, so a read that leaves it untouched stores the default back.
    int32_t type = static_cast<int32_t>(severitytype);
    const bool ok = r.Open(stream) && r.ReadI32(type);
    severitytype = static_cast<SeverityType>(type);
    return ok && r.ReadF64(warning) && r.ReadF64(danger) && r.ReadF64(ref100) && r.ReadF64(multiplier) && r.Close();
}

bool VexelSeverity::Write(Stream& stream) const {
    BlockWriter w;
    return w.Open(stream, kSerializedSize) && w.WriteI32(static_cast<int32_t>(severitytype)) &&
           w.WriteF64(warning) && w.WriteF64(danger) && w.WriteF64(ref100) && w.WriteF64(multiplier) && w.Close();
}

bool VexelSeverity::FromJson(const Json::Value& value) {
    if (const Json::Value* m = json_find(value, "type")) {
        int32_t type = 0;
        if (json_get_int(*m, type)) severitytype = static_cast<SeverityType>(type);
    }
    auto read = [&value](const char* key, double& field) {
        const Json::Value* m = json_find(value, key);
        return m && json_get_double(*m, field);
    };
    read("warning", warning);
    read("danger", danger);
    read("ref100", ref100);
    return read("multiplier", multiplier);
}

void VexelSeverity::UpdateFromSpeedWindow(double minimum, double maximum) {
    if (severitytype != SeverityType::BySpeed) return;
    const double m = (minimum + maximum) / 2.0;
    // The branches meet at 10 (0.22) and 50 (1.1). For a window of 10 to 30 and multiplier 1.5, m
    // is 20, c 0.44, warning 0.66, danger and ref100 1.32.
    const double c = m < 10.0 ? 0.22 : m < 50.0 ? 0.022 * m : 1.1;
    warning = c * multiplier;
    danger = 2.0 * warning;
    ref100 = danger;
    // Further calls now return at the first check until the type is BySpeed again.
    severitytype = SeverityType::Absolute;
}

} // namespace k2200
