// Seeds of the balancer project file, written by the project's own writer.
#include <cfloat>
#include <vector>

#include "core/balancer/ProjectBalancer.h"
#include "core/records/MeasHeader.h"
#include "core/streams/StreamMem.h"
#include "fuzz/seeds/Seeds.h"
#include "platform/ByteOrder.h"

namespace {

using k2200::ProjectBalancer;

constexpr k2200::FileTime kTime = 133'000'000'000'000'000;

struct Reading {
    double amplitude, phase;
};

// Run 0, the trial masses, then the later runs, as the screen fills them.
void fill(ProjectBalancer& job, const std::vector<std::vector<Reading>>& runs,
          const std::vector<std::pair<double, double>>& masses) {
    job.ResizePlaneMap(job.PlaneCount());
    job.AddRun();
    k2200::MeasHeader header;
    header.timeStamp = kTime;
    for (size_t r = 0; r < runs.size(); ++r) {
        for (size_t p = 0; p < runs[r].size(); ++p)
            job.SetReading(int(r), int(p), header, false, runs[r][p].amplitude, runs[r][p].phase, 1500.0);
        if (r == 0)
            for (size_t p = 0; p < masses.size(); ++p) job.SetTrialMass(int(p), masses[p].first, masses[p].second);
    }
}

// The file's bytes with fixed times, so that the seeds stay the same.
std::vector<uint8_t> written(ProjectBalancer& job) {
    for (int r = 0; r < job.RunCount(); ++r)
        for (int p = 0; p < int(job.PlaneCount()); ++p) job.GetEntry(r, p)->time = kTime;
    std::vector<uint8_t> bytes;
    k2200::StreamMem mem;
    mem.OpenVector(&bytes);
    job.Write(mem);
    plat::store_le(bytes.data() + 4 + 169, static_cast<int64_t>(kTime));
    return bytes;
}

k2200::BalancerSettings settings(uint32_t kind, uint8_t keep = 0) {
    k2200::BalancerSettings s;
    s.kind = kind;
    s.detection = 3;
    s.trialMassKept = keep;
    s.rotorMass = 50.0;
    s.radius1 = 100.0;
    s.qualityGrade = 2.5;
    return s;
}

} // namespace

K2200_SEEDS(balancer_project) {
    ProjectBalancer empty;
    empty.GetSettings() = settings(4);
    empty.ResizePlaneMap(1);
    seeds.Add("empty", written(empty));

    ProjectBalancer one;
    one.GetSettings() = settings(4);
    one.GetSettings().plane1Positions = 6;
    fill(one, {{{4.2, 30}}, {{7.9, 95}}, {{1.1, -140}}}, {{25, 0}});
    seeds.Add("one_plane_positions", written(one));

    ProjectBalancer two;
    two.GetSettings() = settings(5, 1);
    two.GetSettings().plane2Positions = 1;
    fill(two, {{{5, 40}, {3.2, -75}}, {{8.1, 110}, {4.4, -20}}, {{6.7, -10}, {9.3, 160}}, {{0.9, 75}, {1.4, -30}}},
         {{20, 0}, {15, 90}});
    two.SetFixedAngles(3, 1, 0.0, 90.0);
    seeds.Add("two_planes_kept", written(two));

    ProjectBalancer weights;
    weights.GetSettings() = settings(4);
    weights.GetSettings().correctionMethod = k2200::kCorrectionEqualWeights;
    weights.GetSettings().equalWeights = 3;
    fill(weights, {{{4.2, 30}}}, {});
    weights.SetWeightPositions(0, 0, {0.0, 120.0, 240.0});
    weights.AddRun();
    weights.SetWeightPositions(1, 0, {0.0, 120.0, 0.0});
    weights.AddRun();
    k2200::MeasHeader header;
    header.timeStamp = kTime;
    weights.SetReading(1, 0, header, false, 7.9, 95.0, 1500.0);
    seeds.Add("equal_weights", written(weights));

    // A trial mass so small that its effect per kg overflows, and a last run
    // whose correction the loader computes: nothing it cannot solve may reach
    // the checked trial runs.
    ProjectBalancer tiny;
    tiny.GetSettings() = settings(5);
    fill(tiny,
         {{{5, 40}, {3.2, -75}}, {{8.1, 110}, {4.4, -20}}, {{6.7, -10}, {9.3, 160}}, {{0.9, 75}, {1.4, -30}},
          {{0.21, -120}, {0.33, 15}}},
         {{20, 0}, {15, 90}});
    tiny.GetEntry(0, 0)->massAmount = 8.3e-308;
    for (int p = 0; p < 2; ++p) tiny.GetEntry(4, p)->massAmount = tiny.GetEntry(4, p)->massAngle = DBL_MAX;
    seeds.Add("tiny_trial_mass", written(tiny));

    // The settings word that older writers kept in the legacy byte, at 0.
    ProjectBalancer word;
    word.GetSettings() = settings(4);
    word.GetSettings().settingC = 0;
    fill(word, {{{4.2, 30}}}, {{25, 0}});
    seeds.Add("setting_c_zero", written(word));
}
