// Loads a balancer project file made of the input. When it loads, every
// computation runs over its runs and planes, the text export is written, and
// the project saved and loaded again must be the same job.
#include <sstream>
#include <vector>

#include "core/balancer/BalancerPolarData.h"
#include "core/balancer/ProjectBalancer.h"
#include "fuzz/FuzzSupport.h"

namespace {

void exercise(const k2200::ProjectBalancer& job) {
    const int planes = static_cast<int>(job.PlaneCount());
    double a, b, c;
    for (int r = 0; r <= job.RunCount(); ++r) {
        for (int p = 0; p < planes; ++p) {
            (void)job.GetReading(r, p, a, b, c);
            (void)job.GetCorrection(r, p, a, b);
            (void)job.GetCorrectionKg(r, p, a);
            (void)job.GetTrialEffect(r, p, a);
            (void)job.GetVibrationReduction(r, p, a, b);
            (void)job.GetResidualUnbalance(r, p, a, b);
            (void)job.GetPermissibleUnbalanceIn(r, p);
            (void)job.GetEntryIndicators(r, p);
            (void)job.HasWeightSet(r, p);
            k2200::BalancerSplit split;
            (void)job.SplitCorrection(r, p, split);
        }
        (void)job.GetTotalResidualUnbalance(r, a, b);
        (void)job.GetTrialMassActions(r);
    }
    for (int p = 0; p < planes; ++p) {
        k2200::BalancerSplit split;
        (void)job.GetTotalCorrection(p, split);
        (void)job.GetEightfoldResidualMass(p, a);
        (void)job.MakePositionLimits(p == 1);
    }
    k2200::BalancerPolarData polar;
    job.FillPolarData(polar);
    (void)polar.GetMaxModulus();
    (void)job.CountChannels();
    std::ostringstream text;
    job.ExportText(text, "2024-01-01 00:00:00", k2200::BalancerExportCaptions());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    fuzz::write_input(data, size, "job");
    k2200::ProjectBalancer job;
    if (job.Load(fuzz::work_dir(), "job") != k2200::RC_OK) return 0;
    exercise(job);

    if (job.Save() != k2200::RC_OK) fuzz::fail("a project that was read does not save");
    k2200::ProjectBalancer back;
    if (back.Load(fuzz::work_dir(), "job") != k2200::RC_OK) fuzz::fail("a saved project does not load");
    if (!back.IsSameAs(job)) fuzz::fail("a saved project loads different");

    // A new run on top, as the screens add one, must not break anything.
    back.AddRun();
    exercise(back);
    return 0;
}
