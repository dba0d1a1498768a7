// The report's input built from the condition value tree equals the one built
// point by point from the same values.
#include <gtest/gtest.h>

#include "core/buffers/ResultBuffers.h"
#include "core/buffers/VexelValueNode.h"
#include "core/cells/CellMembers.h"
#include "core/records/ProjectItem.h"
#include "core/texts/AdvisorSection.h"
#include "processing/report/VexelAnalyzerInput.h"
#include "processing/report/VexelAnalyzerInterpreter.h"

namespace {

using namespace SignalAnalysis;

// Builds a result buffer for one measuring point with its six values already in place. The caller
// owns it, while the tree nodes get only a raw pointer.
std::unique_ptr<k2200::FinalBuffer<k2200::DataBufferVexel>> TreePoint(uint32_t id, const char* name,
                                                                     k2200::PointDirection direction,
                                                                     const std::array<double, 6>& lives) {
    auto b = std::make_unique<k2200::FinalBuffer<k2200::DataBufferVexel>>();
    k2200::k2200_item item;
    k2200::make_default_measurement_item(item);
    item.id = id;
    item.SetName(name, 1252);
    item.Cell().typeParam.SetType(k2200::DataType::VexelPoint, 0, true);
    // The type has to be set first, since the parameters asked for here belong to that type.
    item.Cell().typeParam.GetVexelPointParams()->direction = direction;
    b->SetItem(item);
    // The six values follow the record order of the report: condition first, other fault last.
    // Limits of 10 and 20 apply to each.
    for (size_t i = 0; i < 6; ++i) {
        k2200::VexelPointValues& p = b->nodeValues.points[i];
        p.used = true;
        p.point_id = static_cast<int32_t>(id);
        p.live.valid = true;
        p.live.status = 0;
        p.live.live = lives[i];
        p.severity.warning = 10;
        p.severity.danger = 20;
    }
    return b;
}

// The report reads its texts from the global Advisor, so a heading changed by another test would
// otherwise show up here.
class VexelReportFromTree : public ::testing::Test {
protected:
    void SetUp() override { k2200::texts::Advisor.ResetToDefaults(); }
    void TearDown() override { k2200::texts::Advisor.ResetToDefaults(); }
};

TEST_F(VexelReportFromTree, EqualsThePointByPointInput) {
    // Both buffers are declared before the nodes that point to them, so they are destroyed after
    // them.
    auto de = TreePoint(101, "DE", k2200::PointDirection::Radial, {12, 3, 15, 1, 2, 0});
    auto nde = TreePoint(102, "NDE", k2200::PointDirection::Axial, {25, 22, 1, 0, 0, 0.0});
    auto root = std::make_shared<k2200::VexelValueParentNode>(1, "Plant");
    auto machine = std::make_shared<k2200::VexelValueParentNode>(10, "Pump");
    // Motor lies between the machine and DE, so that point is reported as Motor/DE. NDE hangs
    // directly on the machine and keeps its bare name; the machine's own name is not part of the
    // path.
    auto part = std::make_shared<k2200::VexelValueParentNode>(20, "Motor");
    part->AddChild(std::make_shared<k2200::VexelValuePointNode>(de.get()));
    machine->AddChild(part);
    machine->AddChild(std::make_shared<k2200::VexelValuePointNode>(nde.get()));
    root->AddChild(machine);
    std::vector<uint8_t> scratch;
    root->Copy(scratch);  // the nodes take the buffers' current values

    // The id selects the Pump node, not the root. No Prepare call follows, because FromTree
    // returns an input ready for the report: a measured zero already reads 0.000123 below.
    VexelAnalyzerInput fromTree = VexelAnalyzerInput::FromTree(root.get(), 10);
    VexelAnalyzerInput byPoint;
    byPoint.machineName = "Pump";
    byPoint.AddPoint(101, "Motor/DE", kDirectionRadial, VexelValues::FromNode(de->nodeValues));
    byPoint.AddPoint(102, "NDE", kDirectionAxial, VexelValues::FromNode(nde->nodeValues));
    byPoint.Prepare();

    EXPECT_EQ(fromTree.machineName, "Pump");
    EXPECT_EQ(fromTree.pointInfo.at(101).name, "Motor/DE");
    EXPECT_EQ(fromTree.pointInfo.at(102).direction, kDirectionAxial);
    // The condition is 12 at DE and 25 at NDE, so the machine takes 25 together with point 102.
    EXPECT_EQ(fromTree.machineValues.records[kVexelCondition].live, 25.0);
    EXPECT_EQ(fromTree.machineValues.records[kVexelCondition].pointId, 102u);
    EXPECT_EQ(fromTree.points.at(102).records[kVexelOther].live, 0.000123) << "a measured zero";
    const std::string report = VexelAnalyzerInterpreter(&fromTree).GetReport();
    EXPECT_EQ(report, VexelAnalyzerInterpreter(&byPoint).GetReport());
    // Two empty reports would be equal too; this check rules that out.
    EXPECT_NE(report.find("Pump"), std::string::npos);

    // No node has id 99, and the result is an empty input rather than an error.
    VexelAnalyzerInput none = VexelAnalyzerInput::FromTree(root.get(), 99);
    EXPECT_TRUE(none.machineName.empty());
    EXPECT_TRUE(none.points.empty());
}

} // namespace
