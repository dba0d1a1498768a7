#pragma once
// A module whose two-channel stream is a cursor over two prepared arrays, and
// the feeding loop of the two-channel tests.
#include <vector>

#include "processing/chain/SignalStream.h"
#include "tests/processing/processors/ProcessorFakes.h"

namespace proctest {

class PairCursor : public ArrayCursor {
public:
    double Sample2() const override { return pos < second.size() ? second[pos] : 0.0; }
    std::vector<double> second;
};

// Hands out the pair cursor for two-channel requests only.
class PairModule : public FakeModule {
public:
    SampleCursor* RequestStream(const StreamRequest& request, const StreamRequest* second) override {
        requests.push_back(request);
        if (second) requests.push_back(*second);
        return second && !refuse ? &pairs : nullptr;
    }
    PairCursor pairs;
    std::vector<StreamRequest> requests;
    bool refuse = false;
};

// Feeds the pairs (x, y) with their marks in blocks of `blockLength` steps.
inline void FeedPairs(DataProcessor& p, PairModule& module, const std::vector<double>& x, const std::vector<double>& y,
                      const std::vector<uint8_t>& marks = {}, size_t blockLength = 1024) {
    module.pairs.samples = x;
    module.pairs.second = y;
    module.pairs.marks = marks.empty() ? std::vector<uint8_t>(x.size(), 0) : marks;
    for (size_t start = 0; start < x.size(); start += blockLength) {
        p.GetStarter()->UpdateMayStart();
        p.CheckStart(&module);
        for (size_t i = start; i < std::min(x.size(), start + blockLength); ++i) {
            module.pairs.pos = i;
            p.ProcessBlock();
        }
        p.AfterBlock();
        module.Advance(uint32_t(blockLength));
    }
}

} // namespace proctest
