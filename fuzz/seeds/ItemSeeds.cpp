// Seeds of the measuring-place, bearing, relay, graph-settings and references
// records, written by their own writers.
#include <vector>

#include "core/cells/DataCellTypeParam.h"
#include "core/cells/GraphSettings.h"
#include "core/cells/RecordIndex.h"
#include "core/sensors/Sensors.h"
#include "core/records/DataCell.h"
#include "core/records/ItemExtra.h"
#include "core/records/Reference.h"
#include "core/records/MeasPlaceSettings.h"
#include "core/records/ReferencesFile.h"
#include "core/records/RelaySettings.h"
#include "core/streams/StreamMem.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/seeds/Seeds.h"

using fuzz::written;

namespace {

// Fills settings records with sample values and stores them through their writers, usually next to
// a default-constructed one. The samples build on each other: the bearing is part of the measuring
// place, and the place is the start of the chain seed. The references seed needs a real file,
// which is finished and then read back. The record index seeds are whole data files in memory,
// where each header is written with knowledge of the record before it.
k2200::BearingParams sample_bearing() {
    k2200::BearingParams p;
    k2200::BearingRecord r;
    r.name = "6205-2RS";
    r.ballCount = 9;
    r.ballDiameter = 7.94;
    r.pitchDiameter = 39.04;
    r.contactAngle = 0;
    p.SetFromDatabase(&r);
    p.outerRingRotates = 1;
    return p;
}

k2200::MeasPlaceSettings sample_place() {
    k2200::MeasPlaceSettings p;
    p.sensors[0].name = "DE horizontal";
    p.channels[1].name = "gap";
    p.isoClass[0] = k2200::IsoMachineClass(2, 1);
    p.bearings[0] = sample_bearing();
    // Held as the derived type until the channel is set; the move then hands ownership to the
    // place.
    auto speed = std::make_unique<k2200::SpeedSourceSpectrumParam>();
    speed->channel = 1;
    p.speedSource = std::move(speed);
    p.quantity.Set(1500, k2200::kRPM);
    p.bumpTest = std::make_unique<k2200::BumpTestInRouteSettings>();
    return p;
}

} // namespace

K2200_SEEDS(bearing_record) {
    seeds.Add("default", written(k2200::BearingParams()));
    seeds.Add("named", written(sample_bearing()));
    k2200::BearingParams given = sample_bearing();
    given.bearing.flags = 1;
    given.bearing.bpfi = 5.4;
    seeds.Add("given_factors", written(given));
}

K2200_SEEDS(place_settings) {
    seeds.Add("default", written(k2200::MeasPlaceSettings()));
    seeds.Add("sample", written(sample_place()));
    k2200::MeasPlaceSettings chain = sample_place();
    // The count comes first so that record 2, the last of three counted from 0, exists when it is
    // fetched.
    chain.SetRecordCount(3);
    chain.GetRecord(2)->bumpTest = std::make_unique<k2200::BumpTestInRouteSettings>();
    seeds.Add("chain_of_three", written(chain));
}

K2200_SEEDS(relay_settings) {
    k2200::RelaySettings r;
    r.relay = 2;
    r.startDelay = 5;
    r.hold = true;
    r.name = "Pump alarm";
    seeds.Add("relay", written(r));
    seeds.Add("relay_default", written(k2200::RelaySettings()));
    // The same target also gets an item-extra record, with two entries and one changed value.
    k2200::ItemExtra extra;
    extra.AddEntry(k2200::ItemExtraEntry(2, 0, 1, 0, 0, 1));
    extra.AddEntry(k2200::ItemExtraEntry(3, 1, 0, 0, 0, 0));
    extra.values.valueB = 4.5;
    seeds.Add("item_extra", written(extra));
}

K2200_SEEDS(graph_settings_block) {
    seeds.Add("default", written(k2200::GraphSettings()));
    k2200::GraphSettings g;
    g.axeY = k2200::AxeMetrics::Db;
    g.valueType = k2200::ValueTypes::PeakPeak;
    g.unit = k2200::kMmPerS;
    g.list = {1, 2, 3};
    seeds.Add("with_list", written(g));
}

K2200_SEEDS(references_file) {
    const std::string path = fuzz::work_dir() + "/references_seed";
    k2200::ReferencesFile file;
    file.Create(path);
    // Add points this at the stream for the new record; each record is written before the next
    // Add.
    k2200::Stream* out = nullptr;
    k2200::DataCellTypeParam spec;
    spec.type = k2200::DataType::Spec;
    spec.params = k2200::default_member(k2200::DataType::Spec);
    // The member has to exist before it can be changed, and the line count has to be set before
    // GetDataLength is asked for the size of the value array.
    spec.Member<k2200::SpecParams>()->lines = 25;
    std::vector<double> values(static_cast<size_t>(spec.GetDataLength()), 1.5);
    // The ids 3, 1 and 7 are deliberately out of order in the file.
    file.Add(3, out);
    k2200::WriteReferenceSpectrum(*out, values.data(), 10, 25.0, &spec);
    file.Add(1, out);
    k2200::DataCellTypeParam wide;
    k2200::WriteReferenceValue(*out, 4.5, 20, 0.0, &wide);
    file.Add(7, out);
    // This record is a header alone, without a value.
    k2200::WriteReferenceHeader(*out, 30, 0.0, &wide);
    // Must come before the file is read back, so that the seed holds the finished form.
    file.Finish();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    std::vector<uint8_t> bytes;
    // c is an int so that a 0xFF byte is not taken for EOF. If the file did not open, the loop
    // does not run and the seed is empty.
    for (int c; f && (c = std::fgetc(f)) != EOF;) bytes.push_back(static_cast<uint8_t>(c));
    if (f) std::fclose(f);
    seeds.Add("three_records", bytes);
    // Eight zero bytes, then the little-endian words 1, 8 and 0: 20 bytes in all.
    std::vector<uint8_t> unfinished(8, 0);
    unfinished.insert(unfinished.end(), {1, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0});
    seeds.Add("unfinished", unfinished);
}

namespace {

// dataSize goes into the header and also sets the payload length, so the two agree in each record.
std::vector<uint8_t> data_file(const k2200::DataCellTypeParam& params, int records, uint32_t dataSize) {
    std::vector<uint8_t> bytes;
    k2200::StreamMem mem;
    mem.OpenVector(&bytes);
    k2200::Sensors sensors;
    sensors.At(0).name = "DE";
    k2200::RecordIndexEntry previous;
    for (int i = 0; i < records; ++i) {
        k2200::MeasHeader h;
        h.itemId = 1;
        // Each third record steps back in time: the offsets for i = 0 to 3 are 0, 1, -2 and 3
        // steps of 10,000,000. A file needs at least three records to show this.
        h.timeStamp = 133000000000000000 + (i % 3 == 2 ? -i : i) * 10000000LL;
        h.dataSize = dataSize;
        h.avgCount = 300;
        // The first record has no predecessor and passes null; later ones pass the parameters and
        // sensors of the record before.
        k2200::WriteRecordHeader(mem, h, params, sensors, i ? &previous : nullptr);
        std::vector<uint8_t> payload(dataSize, static_cast<uint8_t>(i));
        mem.Write(payload.data(), dataSize);
        // Updated only after the header is written, so that the next round sees this record as its
        // predecessor.
        previous.params = std::make_shared<k2200::DataCellTypeParam>(params);
        previous.sensors = std::make_shared<k2200::Sensors>(sensors);
    }
    return bytes;
}

// Pairs the type with its default member, so that the two always match.
k2200::DataCellTypeParam cell(k2200::DataType type) {
    k2200::DataCellTypeParam p;
    p.type = type;
    p.params = k2200::default_member(type);
    return p;
}

} // namespace

K2200_SEEDS(record_index) {
    seeds.Add("fft_line_records", data_file(cell(k2200::DataType::Spec), 4, 64));
    seeds.Add("aps_values", data_file(cell(k2200::DataType::Aps), 3, 16));
    seeds.Add("binary", data_file(cell(k2200::DataType::BinaryInput), 3, 1));
    seeds.Add("dc_channels", data_file(cell(k2200::DataType::CenterLine), 2, 16));
}

K2200_SEEDS(data_cell) {
    seeds.Add("default", written(k2200::DataCell()));
    k2200::DataCell c;
    // The optional parts have a flag beside the value, and both are set here.
    c.hasDelayAfterMin = true;
    c.delayAfterMin = 30;
    c.hasOptions = true;
    c.options.relLimits = {0.1, 0.2};
    c.SetLastReading({0, 3, 100, 1, 2, 3, 4, 5});
    c.speedSource = k2200::SpeedSourceParam::Create(5);
    seeds.Add("full", written(c));
}
