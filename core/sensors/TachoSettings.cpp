/*
 * Stores the tacho settings as a binary block and as a JSON object. Write and Read must handle the
 * fields in the same order and widths, since the block carries no field names. Read resets the
 * record first, whereas FromJson changes only the fields it finds. The old integer pulse count
 * exists in the block alone and is merged into the double on reading.
 */
#include "core/sensors/TachoSettings.h"

#include <json/value.h>

#include "core/streams/BlockReader.h"
#include "core/streams/BlockWriter.h"

namespace k2200 {

bool TachoSettings::operator==(const TachoSettings& other) const {
    // The floating point fields are compared exactly, without a tolerance.
    return threshold == other.threshold && pulsesPerRevolution == other.pulsesPerRevolution &&
           lowestSpeed == other.lowestSpeed && edge == other.edge && speedCoefficient == other.speedCoefficient;
}

bool TachoSettings::Write(Stream& stream) const {
    BlockWriter w;
    // The fields take 36 bytes and the length in front 4, which makes kSerializedSize 40. The
    // integer is written as 1 whatever the record holds, so that a count of exactly 1.0 comes back
    // as 1.0.
    return w.Open(stream, kSerializedSize) && w.WriteF32(threshold) && w.WriteU32(1) &&
           w.WriteF64(pulsesPerRevolution) && w.WriteF64(lowestSpeed) && w.WriteI32(edge) &&
           w.WriteF64(speedCoefficient) && w.Close();
}

bool TachoSettings::Read(Stream& stream) {
    *this = TachoSettings();
    BlockReader r;
    // The chain stops at the first failure; fields read up to then keep their new values and the
    // rest their defaults.
    if (!r.Open(stream) || !r.ReadF32(threshold) || !r.ReadU32(oldPulsesPerRevolution) ||
        !r.ReadF64(pulsesPerRevolution) || !r.ReadF64(lowestSpeed) || !r.ReadI32(edge) ||
        !r.ReadF64(speedCoefficient) || !r.Close())
        return false;
    // An integer 4 with a double of 1.0 gives 4.0; a double of 2.5 stays and the integer is
    // ignored.
    if (pulsesPerRevolution == 1.0) pulsesPerRevolution = oldPulsesPerRevolution;
    return true;
}

void TachoSettings::ToJson(Json::Value& value) const {
    value = Json::Value(Json::objectValue);
    value["trig_th"] = static_cast<double>(threshold);
    value["ppr"] = pulsesPerRevolution;
    value["min_speed_hz"] = lowestSpeed;
    value["trig_edge"] = Json::Int(edge);
    value["speed_coef"] = speedCoefficient;
}

bool TachoSettings::FromJson(const Json::Value& value) {
    if (!value.isObject()) return false;
    if (const Json::Value& v = value["trig_th"]; v.isNumeric()) threshold = v.asFloat();
    if (const Json::Value& v = value["ppr"]; v.isNumeric()) pulsesPerRevolution = v.asDouble();
    if (const Json::Value& v = value["min_speed_hz"]; v.isNumeric()) lowestSpeed = v.asDouble();
    if (const Json::Value& v = value["trig_edge"]; v.isInt()) edge = v.asInt();
    if (const Json::Value& v = value["speed_coef"]; v.isNumeric()) speedCoefficient = v.asDouble();
    return true;
}

} // namespace k2200
