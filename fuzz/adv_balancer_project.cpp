// Loads an advanced balancer project file made of the input. When it loads,
// the checks and accessors run over it, and the project saved and loaded again
// must be the same job.
#include "fuzz/FuzzSupport.h"
#include "modules/balancing/AdvBalancerProject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    fuzz::write_input(data, size, "script");
    k2200::AdvBalancerProject job;
    if (job.Load(fuzz::work_dir()) != k2200::RC_OK) return 0;
    for (uint32_t r = 0; r <= job.RunCount(); ++r) {
        job.CheckRunsUpTo(r);
        (void)job.ResultReady(r);
        (void)job.GetTolerance(r, 1, 3);
        (void)job.GetResidual(r, 0, 0, 1);
    }
    uint32_t from = 0, to = 0;
    for (bool more = job.FirstGroup(from, to); more; more = job.NextGroup(from, to)) {
    }
    if (job.Save() != k2200::RC_OK) fuzz::fail("a project that was read does not save");
    k2200::AdvBalancerProject back;
    if (back.Load(fuzz::work_dir()) != k2200::RC_OK) fuzz::fail("a saved project does not load");
    if (!(back == job)) fuzz::fail("a saved project loads different");
    return 0;
}
