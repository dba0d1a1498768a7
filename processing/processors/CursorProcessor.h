#pragma once
// The base of the processors that read one stream of the module through their
// cursor and whose ProcessBlock returns at once at a step where the cursor has
// no sample: the module then calls them only at the steps where it has one.
#include "processing/processors/DataProcessor.h"

namespace SignalAnalysis {

class CursorProcessor : public DataProcessor {
public:
    bool StepsWith(const SampleCursor*& stepCursor) const override {
        stepCursor = cursor;
        return true;
    }

protected:
    // The stream the processor reads; set when it attaches to its module.
    SampleCursor* cursor = nullptr;
};

} // namespace SignalAnalysis
