#pragma once
// Balancing jobs filled the way the balancer screen fills them: readings
// through SetReading, trial masses through SetTrialMass.
#include <utility>
#include <vector>

#include "core/balancer/ProjectBalancer.h"
#include "core/records/MeasHeader.h"

namespace baltest {

// Kinds with one and with two correction planes.
inline constexpr uint32_t kOnePlane = 4;
inline constexpr uint32_t kTwoPlanes = 5;
inline constexpr double kRpm = 1500.0;

struct Reading {
    double amplitude;  // mm/s RMS
    double phase;      // degrees
    double rpm = kRpm;
};
using RunReadings = std::vector<Reading>;          // one reading per plane
using Mass = std::pair<double, double>;    // g, degrees

// Vibration in mm/s RMS, speed in RPM, masses in g.
inline k2200::BalancerSettings job_settings(uint32_t kind, uint8_t keepBits = 0) {
    k2200::BalancerSettings s;
    s.kind = kind;
    s.detection = 3;
    s.trialMassKept = keepBits;
    return s;
}

inline bool set_reading(k2200::ProjectBalancer& job, int r, int p, const Reading& reading) {
    k2200::MeasHeader header;
    header.timeStamp = 133000000000000000 + r * 100 + p;
    return job.SetReading(r, p, header, false, reading.amplitude, reading.phase, reading.rpm);
}

// Run 0, then the trial masses, then every later run, plane by plane.
inline void fill(k2200::ProjectBalancer& job, const std::vector<RunReadings>& runs, const std::vector<Mass>& masses) {
    job.ResizePlaneMap(job.PlaneCount());
    if (job.RunCount() == 0) job.AddRun();
    for (size_t r = 0; r < runs.size(); ++r) {
        for (size_t p = 0; p < runs[r].size(); ++p)
            set_reading(job, static_cast<int>(r), static_cast<int>(p), runs[r][p]);
        if (r == 0)
            for (size_t p = 0; p < masses.size(); ++p)
                job.SetTrialMass(static_cast<int>(p), masses[p].first, masses[p].second);
    }
}

// Readings of a one-plane and of a two-plane job that balance without marks.
inline std::vector<RunReadings> one_plane_runs() {
    return {{{4.2, 30.0}}, {{7.9, 95.0}}, {{1.1, -140.0}}, {{0.35, 60.0}}};
}
inline std::vector<RunReadings> two_plane_runs() {
    return {{{5.0, 40.0}, {3.2, -75.0}},
            {{8.1, 110.0}, {4.4, -20.0}},
            {{6.7, -10.0}, {9.3, 160.0}},
            {{0.9, 75.0}, {1.4, -30.0}},
            {{0.21, -120.0}, {0.33, 15.0}}};
}
inline std::vector<Mass> one_plane_masses() { return {{25.0, 0.0}}; }
inline std::vector<Mass> two_plane_masses() { return {{20.0, 0.0}, {15.0, 90.0}}; }

} // namespace baltest
