// Text typed into the advanced balancer's settings: the first byte picks the
// row. Whatever is typed, nothing throws, a count stays within 1..8 and the
// averages and resolution at least 1; a refused text changes nothing.
#include <string>

#include "fuzz/FuzzSupport.h"
#include "modules/balancing/AdvBalancerDlg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 256) return 0;
    static const int rows[] = {AdvBalancerDlg::kPlanes, AdvBalancerDlg::kPoints, AdvBalancerDlg::kAverages,
                               AdvBalancerDlg::kResolution, AdvBalancerDlg::kSampling, AdvBalancerDlg::kMeasMode};
    const int row = rows[data[0] % (sizeof rows / sizeof rows[0])];
    const std::string text(fuzz::as_text(data + 1, size - 1));
    k2200::AdvBalancerSettings before;
    before.planeCount = 2;
    before.pointCount = 3;
    before.averages = 4;
    before.resolution = 16;
    before.Normalise();
    AdvBalancerDlg dlg(before);
    dlg.ApplyText(text, row);
    const k2200::AdvBalancerSettings& after = dlg.GetResult();
    if (after.planeCount < 1 || after.planeCount > AdvBalancerDlg::kMaxCount || after.pointCount < 1 ||
        after.pointCount > AdvBalancerDlg::kMaxCount)
        fuzz::fail("a typed count outside 1..8");
    if (after.averages < 1 || after.resolution < 1) fuzz::fail("averages or resolution below 1");
    if (after.sampling != before.sampling || after.measMode != before.measMode)
        fuzz::fail("a row without typed values changed");
    return 0;
}
