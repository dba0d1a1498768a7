// The speed-source setting of a JSON document. A setting that was read must
// give the same setting through its JSON form and through its stored block.
#include <memory>
#include <string>
#include <vector>

#include "core/json/Json.h"
#include "core/params/SpeedSourceParam.h"
#include "core/streams/BlockReader.h"
#include "core/streams/BlockWriter.h"
#include "core/streams/StreamMem.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    const std::string_view text = fuzz::as_text(data, size);
    std::string error;
    Json::Value json;
    if (!k2200::json_parse_text(error, text.data(), text.data() + text.size(), json)) return 0;
    std::unique_ptr<k2200::SpeedSourceParam> setting;
    if (!k2200::SpeedSourceParam::FromJson(json, setting) || !setting) return 0;

    Json::Value written;
    k2200::SpeedSourceParam::ToJson(written, setting.get());
    std::unique_ptr<k2200::SpeedSourceParam> back;
    if (!k2200::SpeedSourceParam::FromJson(written, back) || !back)
        fuzz::fail("a written speed source does not read back");
    if (!back->IsEqual(*setting)) fuzz::fail("a written speed source reads back different");

    std::vector<uint8_t> bytes;
    k2200::StreamMem out;
    out.OpenVector(&bytes);
    {
        k2200::BlockWriter outer;
        if (!outer.Open(out, 4 + k2200::SpeedSourceParam::BlockSize(setting.get())) ||
            !k2200::SpeedSourceParam::WriteBlock(outer, setting.get()) || !outer.Close())
            fuzz::fail("a speed source does not write as a block");
    }
    k2200::StreamMem in;
    in.OpenReadOnly(bytes.data(), static_cast<uint32_t>(bytes.size()));
    k2200::BlockReader outer;
    std::unique_ptr<k2200::SpeedSourceParam> stored;
    if (!outer.Open(in) || !k2200::SpeedSourceParam::ReadBlock(outer, stored) || !outer.Close() || !stored)
        fuzz::fail("a stored speed source does not read back");
    if (!stored->IsEqual(*setting)) fuzz::fail("a stored speed source reads back different");
    return 0;
}
