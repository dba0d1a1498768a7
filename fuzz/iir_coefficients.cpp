// Reads an IIR coefficient file for keys below, between, on and above its
// records, with and without the last design accepted, and runs each design
// that was read over a short block.
#include <cmath>

#include "fuzz/FuzzSupport.h"
#include "processing/filters/CoefficientFile.h"
#include "processing/filters/IirFilter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    const std::string path = fuzz::write_input(data, size, "coefficients.txt");
    for (double key : {0.0, 0.7, 1.0, 2.5, 1000.0, 1e300}) {
        for (bool acceptLast : {false, true}) {
            SignalAnalysis::IirDesign design;
            if (!SignalAnalysis::ReadIirDesign(path, key, acceptLast, design)) continue;
            for (double t : design.taps)
                if (!std::isfinite(t)) fuzz::fail("a design with a coefficient that is not a number");
            SignalAnalysis::IirFilter filter;
            filter.SetCoefficients(design.taps, design.inputGain, design.outputGain);
            double block[16] = {1.0};
            filter.Filter(block, 16);
        }
    }
    SignalAnalysis::IirFilter filter;
    filter.LoadFile(path, 3.0);
    return 0;
}
