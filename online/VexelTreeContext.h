#pragma once
// The condition values of a measurement set served from its value tree: the
// serialised and copied forms of the root, and the condition report of the
// machine whose id the command names.
#include <cstdint>
#include <functional>
#include <memory>

#include "core/buffers/VexelValueNode.h"
#include "online/OnlineServer.h"

namespace SignalAnalysis {
class MeasEngine;
}

namespace k2200 {

class DataBuffer;
struct VexelNodeDescription;

// The value tree of a condition project's node: a point becomes a point node
// on the condition buffer of its id (none: logged, and no node), any other
// node a parent of the nodes its children make, in order. bufferById finds a
// running measurement's buffer.
std::shared_ptr<VexelValueNode> CreateVexelValueNode(const VexelNodeDescription& node,
                                                     const std::function<DataBuffer*(uint32_t)>& bufferById);
// The same over the engine's measurements.
std::shared_ptr<VexelValueNode> CreateVexelValueNode(const SignalAnalysis::MeasEngine& engine,
                                                     const VexelNodeDescription& node);

class VexelTreeContext : public VexelValueContext {
public:
    explicit VexelTreeContext(std::shared_ptr<VexelValueNode> root) : root_(std::move(root)) {}
    bool WriteSerialized(Stream& stream) override;
    void CopyTo(std::vector<uint8_t>& out) override;
    // The machine's report from freshly combined values; empty without a tree.
    std::string ReportText(int32_t machineId) override;
    const std::shared_ptr<VexelValueNode>& Root() const { return root_; }

private:
    std::shared_ptr<VexelValueNode> root_;
};

} // namespace k2200
