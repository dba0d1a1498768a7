// The unit status model over engine blocks from the input: each read takes
// the next record-sized piece (a leading byte 0 makes that read fail), for
// the first build and three refreshes. The record must stay consistent with
// its own flags and counts, and the variables must stay within what a unit
// can have.
#include <cstring>
#include <memory>

#include "fuzz/FuzzSupport.h"
#include "platform/ByteOrder.h"
#include "server/data/UnitStatus.h"

namespace {

using namespace k2200::service;

class CountingVariables : public StatusVariables {
public:
    bool Add(const std::string&, const std::string&, Type) override { return ++live <= kMost; }
    bool Write(const std::string&, const std::string&, const Value&, uint32_t, int64_t) override { return true; }
    void Remove(const std::string&, const std::string&) override { --live; }
    // Card count, cards, mpx, board counts, every point and the queue.
    static constexpr long kMost = 1 + 16 * 16 + 3 + 3 + 3 * 128 + 3 * 128 + 4 * 8 + 4;
    long live = 0;
};

struct Input {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool Take(uint8_t* out, int32_t length) {
        if (at >= size) return false;
        const bool ok = data[at++] != 0;
        if (!ok || size - at < size_t(length)) return false;
        std::memcpy(out, data + at, size_t(length));
        at += size_t(length);
        return true;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    Input input{data, size};
    auto variables = std::make_shared<CountingVariables>();
    {
        StatusContext context;
        context.variables = variables.get();
        context.now = [] { return int64_t(1); };
        context.openBlock = [&input](const std::string&) -> std::unique_ptr<StatusBlockSource> {
            struct Source : StatusBlockSource {
                Input* input;
                bool Read(uint8_t* out, int32_t length) override { return input->Take(out, length); }
            };
            auto source = std::make_unique<Source>();
            source->input = &input;
            return source;
        };
        CK5800_Status status(std::move(context));
        for (int round = 0; round < 4; ++round) {
            if (round > 0) status.Refresh();
            if (variables->live > CountingVariables::kMost) fuzz::fail("more variables than a unit can have");
            const std::vector<uint8_t> record = status.Record();
            if (record.size() < 4) fuzz::fail("a record without its flag");
            if (plat::load_le<int32_t>(record.data()) == 0) {
                if (record.size() != 4) fuzz::fail("an invalid record with data");
                continue;
            }
            const int32_t cards = plat::load_le<int32_t>(record.data() + 8);
            if (cards < 0 || cards > CK5800_Status::kMaxCards) fuzz::fail("a card count beyond the unit");
            size_t at = 12 + 33 * size_t(cards);
            if (record.size() < at + 4) fuzz::fail("a record shorter than its cards");
            if (record[at] == 1) at += 16;
            at += 4;
            if (record.size() < at + 4) fuzz::fail("a record without its board flag");
            if (record[at] == 1) at += 3728;
            if (record.size() != at + 4) fuzz::fail("a record whose length disagrees with its flags");
        }
    }
    if (variables->live != 0) fuzz::fail("variables left behind by the model");
    return 0;
}
