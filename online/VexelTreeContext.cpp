#include "online/VexelTreeContext.h"

#include "core/streams/Stream.h"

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

} // namespace k2200
