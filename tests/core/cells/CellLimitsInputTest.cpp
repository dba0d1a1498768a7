#include <gtest/gtest.h>

#include "core/cells/CellLimitsInput.h"
#include "core/cells/CellMembers.h"
#include "tests/core/cells/CellTestSupport.h"

using namespace k2200;

namespace {

TEST(CellLimitsInput, TakesTheEffectiveTypeBandDetectionAndUnit) {
    const DataCellTypeParam wideband = celltest::cell_with<WidebandParams>(1, [](WidebandParams& m) {
        m.detect = DetectTypes::Scaled0P;
        m.fmin = 2.0f;
        m.fmax = 5000.0f;
    });
    const LimitsInput in = limits_input_of(wideband);
    EXPECT_EQ(in.type, DataType::Wideband);
    EXPECT_EQ(in.detect, 6);  // the detection code the checkers take
    EXPECT_EQ(in.fmin, 2.0f);
    EXPECT_EQ(in.fmax, 5000.0f);
    EXPECT_TRUE(in.unit == *wideband.GetUnit());

    // A density cell is judged as the measurement it collects.
    const DataCellTypeParam density = celltest::cell_of_type(34, 1);
    EXPECT_EQ(limits_input_of(density).type, DataType::Wideband);

    // A record cell has no detection, band or unit: the defaults.
    const LimitsInput record = limits_input_of(celltest::cell_of_type(25));
    EXPECT_EQ(record.type, DataType::Record);
    EXPECT_EQ(record.detect, 0);
    EXPECT_EQ(record.fmin, 0.0f);
}

} // namespace
