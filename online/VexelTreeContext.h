#pragma once
// The condition values of a measurement set served from its value tree: the
// serialised and copied forms of the root, and the condition report of the
// machine whose id the command names.
#include <memory>

#include "core/buffers/VexelValueNode.h"
#include "online/OnlineServer.h"

namespace k2200 {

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
