#include "online/VexelTreeContext.h"

#include "core/streams/Stream.h"
#include "processing/report/VexelAnalyzerInput.h"
#include "processing/report/VexelAnalyzerInterpreter.h"

namespace k2200 {

bool VexelTreeContext::WriteSerialized(Stream& stream) {
    if (!root_) return true;
    const ResultCode before = stream.lastResult;
    root_->Serialize(stream);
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

} // namespace k2200
