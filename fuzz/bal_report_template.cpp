// Fills a balancing-report template made of the input. Kept placeholders must
// give back the template byte for byte; the real keys of a two-plane job must
// fill it without harm, and the written report has no bare line feed.
#include <optional>
#include <string>

#include "core/balancer/ProjectBalancer.h"
#include "core/records/MeasHeader.h"
#include "fuzz/FuzzSupport.h"
#include "modules/balancing/BalReport.h"

namespace {

// AddRun is called once before the loop and again after each run's readings, so no reading follows
// the last call.
k2200::ProjectBalancer make_job() {
    k2200::ProjectBalancer job;
    job.GetSettings().kind = 5;
    job.GetSettings().detection = 3;
    job.SetName("job");
    job.ResizePlaneMap(job.PlaneCount());
    job.AddRun();
    const double readings[3][2][2] = {{{5.0, 40.0}, {3.2, -75.0}}, {{8.1, 110.0}, {4.4, -20.0}},
                                      {{6.7, -10.0}, {9.3, 160.0}}};
    for (int r = 0; r < 3; ++r) {
        for (int p = 0; p < 2; ++p) {
            k2200::MeasHeader header;
            // The indexes are run, plane, value: run 1 on plane 0 passes 8.1 and 110.0.
            job.SetReading(r, p, header, false, readings[r][p][0], readings[r][p][1], 1500.0);
        }
        if (r == 0) {
            job.SetTrialMass(0, 20.0, 0.0);
            job.SetTrialMass(1, 15.0, 90.0);
        }
        job.AddRun();
    }
    return job;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    // The comparison below is against this converted text, not the raw input bytes.
    const std::string templ = k2200::TextModeRead(std::string(reinterpret_cast<const char*>(data), size));

    std::string kept;
    size_t steps = 0;
    k2200::FillBalReportTemplate(
        templ, [](const std::string&) { return std::optional<std::string>(); }, kept, [&] { ++steps; });
    if (kept != templ) fuzz::fail("kept placeholders changed the template");
    // Only an empty template may finish without a call of the step callback.
    if (!templ.empty() && steps == 0) fuzz::fail("no progress over a template");

    // Built on the first input and shared by later ones; being static, it also outlives the report
    // that is given its address.
    static const k2200::ProjectBalancer job = make_job();
    k2200::BalReport report;
    report.SetResolution(8);
    report.SetProject(&job);
    std::string filled;
    k2200::FillBalReportTemplate(templ, [&](const std::string& key) { return report.Lookup(key); }, filled);
    const std::string written = k2200::TextModeWrite(filled);
    // The test for i == 0 comes first so that written[i - 1] is never read before the start; a
    // line feed there counts as bare.
    for (size_t i = 0; i < written.size(); ++i)
        if (written[i] == '\n' && (i == 0 || written[i - 1] != '\r')) fuzz::fail("a bare line feed was written");
    return 0;
}
