#pragma once
// A job measured on the generator: a 25 Hz tone on AC channel 1 with tacho
// pulses at the same rate as the speed source, for the window on its stand-in
// screen and on the module's own screen alike.
#include <filesystem>
#include <string>

#include "modules/balancing/AdvBalancerProject.h"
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

// The program's settings: the generator file and the tacho as speed source.
inline std::string generator_settings() {
    return apptest::AppRig::GeneratorSettings("rotor.json") + "[meas settings]\r\nspeed source=7\r\n";
}

// Writes the generator file (call from the rig's prepare step).
inline void write_generator_rotor() {
    std::filesystem::create_directories(AppPaths::GeneratorDir());
    testsupport::WriteFile(AppPaths::GeneratorDir() + "/rotor.json",
                           "{\"AC1\": {\"type\":\"sine\",\"ampl\":4.0,\"freq\":25.0},"
                           " \"TACHO\": {\"type\":\"sine\",\"ampl\":5000.0,\"freq\":25.0}}");
}

} // namespace advtest
