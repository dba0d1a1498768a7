// Seeds of the analyser project's item file and extension document, and of
// old fixed-record projects, written with the project's own writers.
#include <json/json.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/limits/AlarmParams.h"
#include "core/projects/OldProjectRecords.h"
#include "core/projects/ProjectAnalyser.h"
#include "core/records/ProjectItem.h"
#include "core/streams/StreamMem.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/seeds/Seeds.h"
#include "platform/ByteOrder.h"

namespace {

k2200::k2200_item item(uint32_t kind, uint32_t id, uint32_t parent) {
    k2200::k2200_item out;
    // Kinds 2 and 3 start from the project's complete defaults; for other kinds only the kind
    // itself is set.
    if (kind == 2)
        k2200::make_default_measplace_item(out);
    else if (kind == 3)
        k2200::make_default_measurement_item(out);
    else
        out.settings.kind = kind;
    // The ids are assigned after the defaults, so that nothing the default makers put there can
    // replace them.
    out.id = id;
    out.parentId = parent;
    out.SetAutoName(0);
    return out;
}

// Writes the header and then the items in exactly the order given, which lets callers build files
// whose order or parents are unusual. An empty list gives the header alone.
std::vector<uint8_t> script(const std::vector<k2200::k2200_item>& items, uint32_t version) {
    std::vector<uint8_t> bytes;
    k2200::StreamMem mem;
    mem.OpenVector(&bytes);
    k2200::ProjectAnalyser::WriteHeader(mem, version, 0);
    for (const auto& i : items) i.Write(mem);
    return bytes;
}

std::vector<uint8_t> old_record(uint32_t id, uint32_t parent, uint32_t kind, int32_t type) {
    // Zero filling leaves the unset fields at 0 and ends the short name at offset 4 with zeros.
    std::vector<uint8_t> r(k2200::kOldItemRecordSize, 0);
    plat::store_le(r.data(), id);
    std::memcpy(r.data() + 4, "old", 3);
    plat::store_le(r.data() + 54, parent);
    plat::store_le(r.data() + 58, kind);
    // Only records of kind 3 use type; callers pass 0 for the others. The offsets count from the
    // block at 74, so the last value lands at 74 + 36 = 110.
    if (kind == 3) {
        r[74] = 1;
        plat::store_le(r.data() + 76, type);
        plat::store_le(r.data() + 74 + 36, int32_t{64});
    }
    return r;
}

} // namespace

K2200_SEEDS(project_script) {
    // The root is its own parent. Below it, item 2 holds places 3 and 6; measurements 4 and 5
    // belong to place 3, and 7 to place 6. Parents come before their children, so the reversed
    // copy below puts each child first.
    const std::vector<k2200::k2200_item> tree{item(0, 1, 1), item(1, 2, 1), item(2, 3, 2), item(3, 4, 3),
                                              item(3, 5, 3), item(2, 6, 2), item(3, 7, 6)};
    seeds.Add("tree", script(tree, 5));
    seeds.Add("children_first", script(std::vector<k2200::k2200_item>(tree.rbegin(), tree.rend()), 5));
    seeds.Add("two_roots", script({item(0, 1, 1), item(0, 2, 2)}, 6));
    std::vector<uint8_t> cut = script(tree, 5);
    // Taking ten bytes off the end leaves the last item incomplete while the earlier ones stay
    // whole.
    cut.resize(cut.size() - 10);
    seeds.Add("cut", cut);
    seeds.Add("header_only", script({}, 5));
}

K2200_SEEDS(project_extension) {
    Json::Value doc(Json::objectValue);
    Json::Value levels;
    k2200::Ex::MakeDefaultAlarmLevels(levels);
    doc["limits"]["alarms"] = levels;
    // The keys are the text "2" and not the number 2, because a numeric index would make jsoncpp
    // build an array here.
    doc["limits"]["2"]["alarm_ids"].append(1);
    doc["limits"]["2"]["alarm_ids"].append(3);
    doc["borders"]["2"]["names"].append("border.txt");
    // A name with a step to the parent directory, in contrast to the plain file name above.
    doc["borders"]["1"]["names"].append("../escape");
    Json::StreamWriterBuilder writer;
    seeds.Add("limits_and_borders", Json::writeString(writer, doc));
    // Valid JSON written by hand, with an array where the seed above has an object and a number
    // where it has a list.
    seeds.Add("wrong_types", std::string("{\"limits\": [1, 2], \"borders\": {\"2\": {\"names\": 5}}}"));
}

K2200_SEEDS(old_project) {
    std::vector<uint8_t> file{1};
    std::vector<uint8_t> head(8, 0);
    plat::store_le(head.data(), uint32_t{4});
    file.insert(file.end(), head.begin(), head.end());
    // The fourth record has zero for its id and parent, and a further measurement follows it, so
    // reading on or stopping there gives different results.
    for (const auto& r : {old_record(1, 1, 0, 0), old_record(2, 1, 2, 0), old_record(3, 2, 3, 4),
                          old_record(0, 0, 0, 0), old_record(4, 2, 3, 1)})
        file.insert(file.end(), r.begin(), r.end());
    seeds.Add("script", file);

    // A Wideband measurement with two old records of one value each.
    std::vector<uint8_t> data{0, 1};
    for (int i = 0; i < 2; ++i) {
        // The 8 extra bytes hold one double: 1.5 + i is a double, so store_le fills them with 1.5
        // in the first record and 2.5 in the second.
        std::vector<uint8_t> record(k2200::kOldHeaderSize + 8, 0);
        plat::store_le(record.data(), uint32_t{2});
        plat::store_le(record.data() + k2200::kOldHeaderSize, 1.5 + i);
        data.insert(data.end(), record.begin(), record.end());
    }
    seeds.Add("wideband_data", data);
    data[1] = 6;  // the same as speed records
    seeds.Add("speed_data", data);
    // Just byte 1 differs between the three data seeds, 1, 6 and 4; the records behind it stay the
    // same.
    data[1] = 4;
    seeds.Add("fft_line_data", data);
}
