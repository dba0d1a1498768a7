// The speed-source setting, read from the two forms the program keeps it in:
// the object of a JSON document, and the speed-source block inside a stored
// record's block (the same bytes are tried as both). A setting that was read
// must give the same setting through its JSON form and through its block.
#include <memory>
#include <string>
#include <vector>

#include "core/json/Json.h"
#include "core/params/SpeedSourceParam.h"
#include "core/streams/BlockReader.h"
#include "core/streams/BlockWriter.h"
#include "core/streams/StreamMem.h"
#include "fuzz/FuzzSupport.h"

using k2200::SpeedSourceParam;

namespace {

void check_round_trips(const SpeedSourceParam& setting) {
    Json::Value written;
    SpeedSourceParam::ToJson(written, &setting);
    std::unique_ptr<SpeedSourceParam> back;
    if (!SpeedSourceParam::FromJson(written, back) || !back) fuzz::fail("a written speed source does not read back");
    if (!back->IsEqual(setting)) fuzz::fail("a written speed source reads back different");

    std::vector<uint8_t> bytes;
    k2200::StreamMem out;
    out.OpenVector(&bytes);
    {
        k2200::BlockWriter outer;
        if (!outer.Open(out, 4 + SpeedSourceParam::BlockSize(&setting)) ||
            !SpeedSourceParam::WriteBlock(outer, &setting) || !outer.Close())
            fuzz::fail("a speed source does not write as a block");
    }
    k2200::StreamMem in;
    in.OpenReadOnly(bytes.data(), static_cast<uint32_t>(bytes.size()));
    k2200::BlockReader outer;
    std::unique_ptr<SpeedSourceParam> stored;
    if (!outer.Open(in) || !SpeedSourceParam::ReadBlock(outer, stored) || !outer.Close() || !stored)
        fuzz::fail("a stored speed source does not read back");
    if (!stored->IsEqual(setting)) fuzz::fail("a stored speed source reads back different");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    const std::string_view text = fuzz::as_text(data, size);
    std::string error;
    Json::Value json;
    std::unique_ptr<SpeedSourceParam> setting;
    if (k2200::json_parse_text(error, text.data(), text.data() + text.size(), json) &&
        SpeedSourceParam::FromJson(json, setting) && setting)
        check_round_trips(*setting);

    k2200::StreamMem in;
    in.OpenReadOnly(data, static_cast<uint32_t>(size));
    k2200::BlockReader outer;
    std::unique_ptr<SpeedSourceParam> stored;
    if (outer.Open(in) && SpeedSourceParam::ReadBlock(outer, stored) && stored) check_round_trips(*stored);
    return 0;
}
