// What a cell lets its processor do with the channels: integrate or
// differentiate a sensor's quantity, average without a trigger, run under an
// external trigger or with a speed multiplier.
#include <gtest/gtest.h>

#include "core/cells/DataCellTypeParam.h"
#include "core/params/ParamsConditions.h"
#include "tests/core/cells/CellTestSupport.h"

namespace {

using namespace k2200;
using celltest::cell_of_type;

// The rows below fill this struct by position, so a new field belongs at the end, or each row has
// to change with it. Type and source go straight to cell_of_type. The source matters for types 34
// and 35: {34, 6} carries the same flags as the row of type 6, and {35, 9} those of type 9.
struct Row {
    int type, source;
    // Five neighbouring bools convert into each other silently, so two swapped columns still
    // compile. Their order matches the order of the checks in EveryDataType.
    bool integrate, derive, averageNeedsTrigger, noExternalTrigger, speedMultiplierOne;
};

// Every data type with its default member (density and min/max cells answer
// for their source type).
const Row kRows[] = {
    {1, 0, true, false, false, false, false},   {2, 0, true, false, true, false, false},
    {3, 0, true, false, true, false, false},    {4, 0, true, false, false, false, false},
    {5, 0, true, false, false, false, false},   {6, 0, false, false, false, true, false},
    {7, 0, false, false, false, false, false},  {8, 0, false, false, false, false, false},
    {9, 0, true, true, false, true, true},      {10, 0, true, true, false, true, true},
    {11, 0, true, false, false, false, false},  {12, 0, false, false, false, false, false},
    {13, 0, false, false, false, false, false}, {14, 0, false, false, true, false, false},
    {15, 0, false, false, false, false, false}, {16, 0, false, false, false, false, false},
    {17, 0, true, false, false, false, false},  {18, 0, false, false, false, false, false},
    {19, 0, true, false, false, false, false},  {20, 0, true, false, false, false, false},
    {21, 0, true, false, false, false, false},  {22, 0, true, false, false, false, false},
    {23, 0, false, false, false, false, false}, {24, 0, false, false, false, true, true},
    {25, 0, false, false, false, false, false}, {26, 0, false, false, false, false, false},
    {27, 0, false, false, false, false, false}, {28, 0, true, true, false, true, true},
    {29, 0, true, true, false, true, true},     {30, 0, false, false, false, false, false},
    {31, 0, false, false, false, false, false}, {32, 0, false, false, false, false, false},
    {33, 0, true, false, false, false, false},  {34, 1, true, false, false, false, false},
    {34, 6, false, false, false, true, false},  {35, 4, true, false, false, false, false},
    {35, 9, true, true, false, true, true},     {47, 0, false, false, false, false, false},
    {48, 0, false, false, false, false, false}, {49, 0, false, false, false, false, false},
    {50, 0, false, false, false, false, false}, {51, 0, false, false, false, false, false},
    {52, 0, true, false, false, false, false},  {53, 0, false, false, false, false, false},
    {54, 0, false, false, false, false, false}, {55, 0, true, false, false, true, true},
    {56, 0, true, true, false, true, true},
};

TEST(CellPermissions, EveryDataType) {
    for (const Row& r : kRows) {
        // Types 34 and 35 occur twice with different sources, so the trace names both numbers; the
        // type alone would not tell which row failed.
        SCOPED_TRACE(testing::Message() << "type " << r.type << " source " << r.source);
        const DataCellTypeParam p = cell_of_type(r.type, r.source);
        EXPECT_EQ(p.IsIntegrationAllowed(), r.integrate);
        EXPECT_EQ(p.IsDerivationAllowed(), r.derive);
        EXPECT_EQ(p.AveragingNeedsTrigger(), r.averageNeedsTrigger);
        EXPECT_EQ(p.IsNotAllowedWithExternalTrigger(), r.noExternalTrigger);
        EXPECT_EQ(p.RequiresSpeedMultiplierOne(), r.speedMultiplierOne);
    }
}

TEST(CellPermissions, SettingsThatChangeTheAnswer) {
    // Sampling by revolutions counts tacho pulses, which an external trigger
    // takes over.
    for (int type : {1, 2, 3, 17, 33}) {
        SCOPED_TRACE(type);
        DataCellTypeParam p = cell_of_type(type);
        // An assertion is needed because the next statement writes through the pointer. A null
        // ends the whole test, including the types still to come and the second loop.
        ASSERT_NE(p.GetTrigControl(), nullptr);
        *p.GetTrigControl() = true;
        // In kRows these five types have noExternalTrigger false, so the true expected here can
        // come only from the trigger control just set.
        EXPECT_TRUE(p.IsNotAllowedWithExternalTrigger());
        // The trigger control moves one answer and not the other: the speed multiplier stays as
        // free as it is by default.
        EXPECT_FALSE(p.RequiresSpeedMultiplierOne());
    }
    // A fixed frequency instead of the tracked speed frees the tacho input.
    for (int type : {10, 24, 55, 56}) {
        SCOPED_TRACE(type);
        DataCellTypeParam p = cell_of_type(type);
        ASSERT_NE(p.GetFrequency(), nullptr);
        *p.GetFrequency() = 50.0;
        // These four types have both restrictions in kRows, and one write of a non-zero frequency
        // must lift the two together.
        EXPECT_FALSE(p.IsNotAllowedWithExternalTrigger());
        EXPECT_FALSE(p.RequiresSpeedMultiplierOne());
    }
}

TEST(CellPermissions, FminForIntegration) {
    ParamsConditions conditions;
    // Bounds set here keep the cases independent of the defaults in ParamsConditions. One
    // integration is held against 2.0 and two against 5.0, so 3.0 Hz is refused for two steps.
    conditions.integratedFminMin1 = 2.0f;
    conditions.integratedFminMin2 = 5.0f;
    struct Case {
        const char* name;
        int type;
        float fmin;
        // Positive steps integrate and negative ones differentiate. Bounds exist for one and two
        // steps, so -1, 0 and 3 are valid even from 0 Hz.
        int32_t steps;
        bool valid;
    } cases[] = {
        {"no integration", 1, 0.0f, 0, true},
        {"derivation", 9, 0.0f, -1, true},
        {"once, no lower limit", 1, 0.0f, 1, false},
        {"once, below the bound", 2, 1.5f, 1, false},
        {"once, at the bound", 2, 2.0f, 1, true},
        {"twice, between the bounds", 3, 3.0f, 2, false},
        {"twice, at the bound", 3, 5.0f, 2, true},
        {"type without a lower limit", 9, 0.0f, 1, true},
        // Its lines are integrated by the speed, not by a high-pass stage.
        {"order spectrum from 0 Hz, once", 29, 0.0f, 1, true},
        {"order spectrum from 0 Hz, twice", 29, 0.0f, 2, true},
        {"three times: no bound", 1, 0.0f, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataCellTypeParam p = cell_of_type(c.type);
        // A null pointer means the cell has no lower limit to set; the fmin of the case then goes
        // unused.
        if (float* fmin = p.GetFmin()) *fmin = c.fmin;
        EXPECT_EQ(p.IsFminValidForIntegration(conditions, c.steps), c.valid);
    }
    // A zoom band has no lower limit of its own.
    DataCellTypeParam zoom = cell_of_type(4);
    *zoom.GetFmin() = 0.0f;
    *zoom.GetTrueZoom() = true;
    // The order of the two writes above matters: a zoom cell returns null from GetFmin, as
    // CellQueries.ZoomBand expects, so fmin has to be zeroed before true zoom is switched on.
    EXPECT_TRUE(zoom.IsFminValidForIntegration(conditions, 1));
}

} // namespace
