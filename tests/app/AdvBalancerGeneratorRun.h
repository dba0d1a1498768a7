#pragma once
// A job measured on the generator: a 25 Hz tone on AC channel 1 with tacho
// pulses at the same rate as the speed source, for the window on its stand-in
// screen and on the module's own screen alike.
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

#include "core/records/MeasPlaceSettings.h"
#include "core/sensors/Sensor.h"
#include "modules/balancing/AdvBalancerProject.h"
#include "settings/instrument/Instrument.h"
#include "settings/paths/AppPaths.h"
#include "tests/app/AppRig.h"
#include "tests/support/TempDir.h"

namespace advtest {

// One plane; point 1 on channel 0, point 2 without a channel; four averages.
inline k2200::AdvBalancerProject generator_job() {
    k2200::AdvBalancerProject p;
    k2200::AdvBalancerSettings s;
    s.planeCount = 1;
    s.pointCount = 2;
    s.channels = {0, -1};
    s.averages = 4;
    s.detection = 3;
    s.Normalise();
    p.SetSettings(s);
    return p;
}

// The tone's millivolts and rate.
constexpr double kToneMv = 4.0, kToneHz = 25.0;

// The program's settings: the generator file and the tacho as speed source;
// facelift 2 is the large display with its instrument keys.
inline std::string generator_settings(int facelift = 0) {
    return "[globals]\r\nfacelift=" + std::to_string(facelift) +
           "\r\n[SIGNAL SOURCE 0]\r\ntype=3\r\nname=rotor.json\r\n[meas settings]\r\nspeed source=7\r\n";
}

// The rig's prepare step writing the generator file (rotor.json unless
// named): AC 1 a sine of mv millivolts (4 unless given) at 25 Hz started at
// phase degrees, the tacho a 25 Hz sine that triggers once per revolution.
inline std::function<void()> write_generator_rotor(double phase = 0.0, double mv = kToneMv,
                                                   const std::string& file = "rotor.json") {
    return [phase, mv, file] {
        std::filesystem::create_directories(AppPaths::GeneratorDir());
        testsupport::WriteFile(AppPaths::GeneratorDir() + "/" + file,
                               "{\"AC1\": {\"type\":\"sine\",\"ampl\":" + std::to_string(mv) +
                                   ",\"freq\":25.0,\"phase\":" + std::to_string(phase) + "},"
                                   " \"TACHO\": {\"type\":\"sine\",\"ampl\":5000.0,\"freq\":25.0}}");
    };
}

// The RMS in mm/s that a tone of mv millivolts at the tone's rate reads on
// AC 1: acceleration through the sensor's mV/g, integrated once; 0 without
// a sensor.
inline double tone_rms_mm_s(double mv) {
    k2200::MeasPlaceSettings sources;
    Instrument::Global().GetSourcesSettings(sources);
    const k2200::Sensor* sensor = sources.GetSensor(0);
    if (!sensor || !(sensor->GetSensitivity() > 0.0)) return 0.0;
    return mv / sensor->GetSensitivity() * 9.80665 / (2.0 * M_PI * kToneHz) * 1000.0 / std::sqrt(2.0);
}

} // namespace advtest
