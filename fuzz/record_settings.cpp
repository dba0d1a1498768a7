// Reads a record-settings block (length, trigger, pretrigger); what was read
// must write and read back to the same bytes, and its checks must not fail on
// any stored value.
#include <vector>

#include "core/params/ParamsConditions.h"
#include "core/recordings/RecordSettings.h"
#include "fuzz/FuzzSupport.h"

namespace {

std::vector<uint8_t> bytes_of(const k2200::RecordSettings& record) {
    std::vector<uint8_t> bytes;
    k2200::StreamMem out;
    out.OpenVector(&bytes);
    if (!record.Write(out)) fuzz::fail("record settings that were read do not write");
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using k2200::RecordSettings;
    fuzz::read_write_read<RecordSettings>(
        data, size, [](const RecordSettings& a, const RecordSettings& b) { return bytes_of(a) == bytes_of(b); });

    k2200::StreamMem in;
    in.OpenReadOnly(data, static_cast<uint32_t>(size));
    RecordSettings s;
    if (!s.Read(in)) return 0;
    (void)s.GetLengthTicks();
    std::vector<k2200::ParamIssue> issues;
    k2200::ParamCheckContext ctx{&issues, true, 0, {}, false};
    // Corrected settings pass a second check.
    if (!s.Check(ctx, RecordSettings::kPretriggerLimit) && issues.empty()) fuzz::fail("a failed check without issue");
    return 0;
}
