#pragma once
// The settings of a deflection-shape animation as one JSON value: the model
// with its name, two display parameters and, for the waveform animation, which
// recorded time-waveform buffer drives which model direction. The waveform
// animation window keeps the value in the analyser project as its module
// setting "wav animation".
//
//   {"model name": text, "model": <model object, see Model.h>,
//    "parameters": {"vibration scale": number, "playback speed": number},
//    "dirs to buffers": [{"dir id": integer, "buf id": integer}, ...]}
//
// Every member is optional. "vibration scale" (default 50) is the largest
// displacement drawn in per cent of the model radius; "playback speed"
// (default 10) a percentage of real time, negative plays backwards. Buffer ids
// are the item ids of the analyser's current data buffers.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "modules/zev/Model.h"

namespace k2200 {
class DataBuffer;
}

namespace zev {

struct AnimationSettings {
    static constexpr double kDefaultVibrationScale = 50.0;
    static constexpr double kDefaultPlaybackSpeed = 10.0;

    // The whole value is read into a new record before a caller applies any of
    // it: a value of the wrong JSON kind (inside "model", or an object as "dirs
    // to buffers") throws the JSON library's type error and gives no record.
    // Missing members and parameters that are not numbers keep the defaults; a
    // later element for the same direction replaces an earlier one.
    static AnimationSettings Read(const Json::Value& value);
    // "dirs to buffers" only with bindings, in ascending direction id.
    static Json::Value Write(const AnimationSettings& settings);

    // Direction -> the time-waveform buffer whose item id the binding names,
    // among buffers (a later buffer with the same id replaces an earlier one).
    // A binding without such a buffer is left out: the direction stays unbound.
    std::map<int32_t, k2200::DataBuffer*> Resolve(const std::vector<k2200::DataBuffer*>& buffers) const;

    bool operator==(const AnimationSettings& other) const;
    bool operator!=(const AnimationSettings& other) const { return !(*this == other); }

    std::string modelName;  // UTF-8
    Model model;
    double vibrationScale = kDefaultVibrationScale;
    double playbackSpeed = kDefaultPlaybackSpeed;
    std::map<int32_t, int32_t> bufferIds;  // direction id -> buffer id
};

} // namespace zev
