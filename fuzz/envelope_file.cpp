// Envelope text files: a header line, then "x;lower;upper" lines placed on a
// grid. Loaded from a path as the program loads them, for two grid steps and
// minimum sizes; after a load both limit curves are equally long and the
// measured curve can be checked against them.
#include <string>
#include <vector>

#include "core/envelope/SignalFileReader.h"
#include "core/signals/SignalView.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    const std::string path = fuzz::write_input(data, size, "envelope.txt");
    static const struct {
        double step;
        int32_t minimumPoints;
    } kGrids[] = {{1.0, 0}, {0.25, 64}};
    for (const auto& grid : kGrids) {
        k2200::SignalView view("measured", nullptr);
        view.Writable(0) = {0.0, 1.0, -1.0, 2.5, 1e300};
        k2200::SignalFileReader reader;
        reader.SetView(&view);
        reader.SetStep(grid.step);
        reader.SetMinimumPoints(grid.minimumPoints);
        reader.SetFiles({path});
        const k2200::ResultCode rc = reader.LoadCurrent();
        const size_t lower = view.Samples(1).size();
        if (lower != view.Samples(2).size()) fuzz::fail("the limit curves differ in length");
        if (rc == k2200::RC_OK && lower < static_cast<size_t>(grid.minimumPoints))
            fuzz::fail("an envelope is shorter than the minimum");
        std::vector<bool> inside;
        reader.Check(inside);
        if (reader.IsLoaded() && inside.size() != lower) fuzz::fail("the check does not cover the envelope");
    }
    return 0;
}
