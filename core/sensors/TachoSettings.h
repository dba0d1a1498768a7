#pragma once
// The tacho input: trigger threshold and edge, pulses per revolution, lowest
// speed and a speed coefficient. A plain record; stored as a 40-byte block and
// as a JSON object.
#include <cstdint>

namespace Json {
class Value;
}

namespace k2200 {

class Stream;

struct TachoSettings {
    static constexpr uint32_t kRecordSize = 48;
    static constexpr uint32_t kSerializedSize = 40;

    // Threshold, pulses per revolution, lowest speed, edge and coefficient (the
    // old integer is not compared).
    bool operator==(const TachoSettings& other) const;
    bool operator!=(const TachoSettings& other) const { return !(*this == other); }

    // Block: length 40, threshold (float), old pulses per revolution (always
    // written as 1), pulses per revolution, lowest speed (doubles), edge,
    // coefficient (double). Reading starts from the defaults; pulses per
    // revolution read as exactly 1.0 take the old integer's value, so records
    // that held only the integer keep it.
    bool Read(Stream& stream);
    bool Write(Stream& stream) const;
    static constexpr uint32_t SerializedSize() { return kSerializedSize; }

    // {"trig_th", "ppr", "min_speed_hz", "trig_edge", "speed_coef"}.
    void ToJson(Json::Value& value) const;
    // Members missing or of the wrong type keep their fields; false when value
    // is not an object.
    bool FromJson(const Json::Value& value);

    uint32_t recordSize = kRecordSize;  // not stored
    float threshold = 1.0f;
    uint32_t oldPulsesPerRevolution = 1;  // the integer form of older versions
    double pulsesPerRevolution = 1.0;
    double lowestSpeed = 0.5;           // Hz
    int32_t edge = 0;
    double speedCoefficient = 1.0;
};

} // namespace k2200
