#include <gtest/gtest.h>

#include <map>

#include "core/buffers/CellWrapper.h"
#include "core/buffers/ResultBuffers.h"
#include "core/buffers/VexelValueNode.h"
#include "core/records/ProjectItem.h"
#include "online/VexelProject.h"
#include "online/VexelTreeContext.h"
#include "tests/online/OnlineBufferFixture.h"
#include "tests/support/AppLogCapture.h"

namespace onlinetest {
namespace {

using namespace k2200;

VexelNodeDescription Node(int32_t id, std::string name, bool point, std::vector<VexelNodeDescription> children = {}) {
    VexelNodeDescription d;
    d.id = id;
    d.name = std::move(name);
    d.isPoint = point;
    d.children = std::move(children);
    return d;
}

TEST(CreateVexelValueNode, BuildsTheTreeOverTheRunningConditionBuffers) {
    testsupport::AppLogCapture log;
    auto a = ConditionPoint(11, 3.0), b = ConditionPoint(12, 5.0);
    // Id 14 runs, but not as a condition measurement.
    k2200_item other;
    make_default_measurement_item(other);
    other.id = 14;
    other.Cell().typeParam.SetType(DataType::Wideband, 0, true);
    auto wideband = create_buffer_by_type(int32_t(other.Cell().typeParam.type), 0, &other.Cell().typeParam);
    ASSERT_TRUE(wideband);
    wideband->SetItem(other);
    std::map<uint32_t, DataBuffer*> running{{11, a.get()}, {12, b.get()}, {14, wideband.get()}};
    auto lookup = [&](uint32_t id) {
        auto it = running.find(id);
        return it == running.end() ? nullptr : it->second;
    };

    const VexelNodeDescription machine =
        Node(1, "Pump \u00e4", false,
             {Node(2, "Motor", false, {Node(11, "DE", true), Node(13, "gone", true), Node(14, "plain", true)}),
              Node(3, "Empty part", false), Node(12, "NDE", true)});
    std::shared_ptr<VexelValueNode> root = CreateVexelValueNode(machine, lookup);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->Id(), 1);
    EXPECT_EQ(root->Name(), "Pump \u00e4");
    const auto* top = root->Children();
    ASSERT_NE(top, nullptr);
    ASSERT_EQ(top->size(), 3u) << "an empty parent stays; points without a condition buffer are left out";
    EXPECT_EQ((*top)[0]->Id(), 2);
    EXPECT_EQ((*top)[1]->Id(), 3);
    EXPECT_EQ((*top)[2]->Id(), 12);
    EXPECT_EQ((*top)[2]->Children(), nullptr);
    const auto* motor = (*top)[0]->Children();
    ASSERT_NE(motor, nullptr);
    ASSERT_EQ(motor->size(), 1u);
    EXPECT_EQ(dynamic_cast<const VexelValuePointNode&>(*(*motor)[0]).Buffer(), a.get());

    // The tree serves the buffers' values: the same frames as a hand-built tree.
    auto handRoot = std::make_shared<VexelValueParentNode>(1, "Pump \u00e4");
    auto handMotor = std::make_shared<VexelValueParentNode>(2, "Motor");
    handMotor->AddChild(std::make_shared<VexelValuePointNode>(a.get()));
    handRoot->AddChild(handMotor);
    handRoot->AddChild(std::make_shared<VexelValueParentNode>(3, "Empty part"));
    handRoot->AddChild(std::make_shared<VexelValuePointNode>(b.get()));
    std::vector<uint8_t> made, hand;
    root->Copy(made);
    handRoot->Copy(hand);
    EXPECT_EQ(made, hand);
    EXPECT_EQ(made.size(), 5u * VexelValueNode::kFrameSize);

    for (const char* line : {"MeasEngine::CreateVexelValueNode: point node id = 11, name = DE created",
                             "MeasEngine::CreateVexelValueNode: error point node id = 13, name = gone cannot be "
                             "created (nul buf)",
                             "MeasEngine::CreateVexelValueNode: error point node id = 14, name = plain cannot be "
                             "created (nul buf)",
                             "MeasEngine::CreateVexelValueNode: parent node id = 2, name = Motor created"})
        EXPECT_TRUE(log.Contains(line)) << line;

    // A point at the top without its buffer gives no tree at all.
    EXPECT_FALSE(CreateVexelValueNode(Node(13, "gone", true), lookup));
}

} // namespace
} // namespace onlinetest
