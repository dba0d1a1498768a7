/*
 * Turns node descriptions into a live value tree and serves that tree in serialised, copied and
 * report form. CreateVexelValueNode walks the descriptions depth first and ties each point to the
 * condition buffer of its id. A VexelTreeContext then holds the root by shared pointer, and
 * without a root its methods yield nothing rather than fail.
 */
#include "online/VexelTreeContext.h"

#include "core/buffers/DataBuffer.h"
#include "core/buffers/ResultBuffers.h"
#include "core/log/Logger.h"
#include "core/streams/Stream.h"
#include "engine/meas/MeasEngine.h"
#include "online/VexelProject.h"
#include "processing/report/VexelAnalyzerInput.h"
#include "processing/report/VexelAnalyzerInterpreter.h"

namespace k2200 {

bool VexelTreeContext::WriteSerialized(Stream& stream) {
    if (!root_) return true;
    const ResultCode before = stream.lastResult;
    root_->Serialize(stream);
    // Success means this write left the stream's result code as it was, so a code already present
    // does not by itself count as a failure.
    return stream.lastResult == before;
}

void VexelTreeContext::CopyTo(std::vector<uint8_t>& out) {
    if (root_) root_->Copy(out);
}

std::string VexelTreeContext::ReportText(int32_t machineId) {
    if (!root_) return {};
    std::vector<uint8_t> scratch;
    root_->Copy(scratch);  // the nodes take the buffers' current values
    SignalAnalysis::VexelAnalyzerInput input =
        SignalAnalysis::VexelAnalyzerInput::FromTree(root_.get(), static_cast<uint32_t>(machineId));
    return SignalAnalysis::VexelAnalyzerInterpreter(&input).GetReport();
}

std::shared_ptr<VexelValueNode> CreateVexelValueNode(const VexelNodeDescription& node,
                                                     const std::function<DataBuffer*(uint32_t)>& bufferById) {
    if (node.isPoint) {
        DataBuffer* buffer = bufferById ? bufferById(static_cast<uint32_t>(node.id)) : nullptr;
        // A missing buffer and a buffer of another type both end as null here, since a
        // dynamic_cast of null is null.
        auto* vexel = dynamic_cast<DataBufferVexel*>(buffer);
        if (!vexel) {
            app_log().Logf(0,
                           "MeasEngine::CreateVexelValueNode: error point node id = %d, name = %s cannot be created "
                           "(nul buf)",
                           node.id, node.name.c_str());
            return nullptr;
        }
        auto point = std::make_shared<VexelValuePointNode>(vexel);
        app_log().Logf(0, "MeasEngine::CreateVexelValueNode: point node id = %d, name = %s created", node.id,
                       node.name.c_str());
        return point;
    }
    auto parent = std::make_shared<VexelValueParentNode>(node.id, node.name);
    // A child that yields no node is left out: of three points with one buffer missing, the parent
    // gets two children. A parent left with none is still made.
    for (const VexelNodeDescription& child : node.children)
        if (std::shared_ptr<VexelValueNode> made = CreateVexelValueNode(child, bufferById))
            parent->AddChild(std::move(made));
    app_log().Logf(0, "MeasEngine::CreateVexelValueNode: parent node id = %d, name = %s created", node.id,
                   node.name.c_str());
    return parent;
}

std::shared_ptr<VexelValueNode> CreateVexelValueNode(const SignalAnalysis::MeasEngine& engine,
                                                     const VexelNodeDescription& node) {
    return CreateVexelValueNode(node, [&engine](uint32_t id) { return engine.GetDataBufferById(id, false); });
}

} // namespace k2200
