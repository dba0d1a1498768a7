#pragma once
// The condition values of a measurement set served from its value tree: the
// serialised and copied forms of the root. The report text comes with the
// report's reading of the tree; until then it is empty.
#include <memory>

#include "core/buffers/VexelValueNode.h"
#include "online/OnlineServer.h"

namespace k2200 {

class VexelTreeContext : public VexelValueContext {
public:
    explicit VexelTreeContext(std::shared_ptr<VexelValueNode> root) : root_(std::move(root)) {}
    bool WriteSerialized(Stream& stream) override;
    void CopyTo(std::vector<uint8_t>& out) override;
    std::string ReportText(int32_t) override { return {}; }
    const std::shared_ptr<VexelValueNode>& Root() const { return root_; }

private:
    std::shared_ptr<VexelValueNode> root_;
};

} // namespace k2200
