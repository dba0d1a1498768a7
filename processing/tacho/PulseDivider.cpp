#include "processing/tacho/PulseDivider.h"

namespace SignalAnalysis {

bool PulseDivider::Feed(bool pulse) {
    bool through = false;
    if (pulse && divisor_ >= 1 && ++count_ >= divisor_) {
        count_ = 0;
        through = true;
    }
    last_ = through;
    return through;
}

// no program calls this: the tacho processor feeds its divider pulse by pulse (Feed)
void PulseDivider::FeedBlock(const uint8_t* in, uint8_t* out, int n) {
    for (int i = 0; i < n; ++i) out[i] = Feed(in[i] != 0) ? in[i] : 0;
}

} // namespace SignalAnalysis
