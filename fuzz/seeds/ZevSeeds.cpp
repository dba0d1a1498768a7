// Seeds of the deflection-shape files, written by their own writers.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/records/ProjectItem.h"
#include "core/streams/StreamMem.h"
#include "fuzz/seeds/Seeds.h"
#include "modules/zev/DataFile.h"
#include "modules/zev/Records.h"
#include "modules/zev/Settings.h"

namespace {

// Builds the two seeds by running the writers and keeping the bytes they produce. Each record has
// a constant amplitude and phase over its whole length, and two of them go through a data file on
// disk whose bytes are then read back. The settings need no file, because their stream writes
// straight into a vector.
zev::RecordOrda zev_aps_record(double amplitude, double phase) {
    k2200::k2200_item item;
    k2200::make_default_measurement_item(item);
    item.Cell().typeParam.SetType(k2200::DataType::Aps, 0, true);
    // Taken after the type is set, so the record size, the header's value count and the fill loop
    // share one length.
    const unsigned length = static_cast<unsigned>(item.Cell().typeParam.GetDataLength());
    zev::RecordOrda r(1, 2, length);
    r.Params() = item.Cell().typeParam;
    r.Header().itemId = 2;
    r.Header().timeStamp = 133'000'000'000'000'000;
    r.Header().valueCount = length;
    r.Header().speed = 24.5;
    r.Header().avgCount = 4;
    for (unsigned i = 0; i < length; ++i) {
        r.ChannelForWrite(0)[i] = amplitude;
        r.ChannelForWrite(1)[i] = phase;
    }
    return r;
}

} // namespace

K2200_SEEDS(zev_data_file) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "k2200_zev_seed.bin";
    std::filesystem::remove(path);
    {
        // This inner block destroys the file object before the path is read and removed.
        zev::DataFile file;
        file.Open(path.string());
        zev::RecordIndexEntry a, b;
        file.WriteRecord(3, zev_aps_record(1.5, 30.0), a);
        file.WriteRecord(7, zev_aps_record(0.25, -120.0), b);
    }
    std::ifstream in(path, std::ios::binary);
    seeds.Add("two_directions", std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}));
    std::filesystem::remove(path);
}

K2200_SEEDS(zev_settings) {
    zev::SettingsFile file;
    file.settings.selectedDirections = {2, 5, 9};
    k2200::Sensor s;
    s.name = "axial";
    s.sensitivity = 10.2f;
    // One filled sensor and one left at its defaults.
    file.sensors = {s, k2200::Sensor()};
    std::vector<uint8_t> bytes;
    k2200::StreamMem out;
    out.OpenVector(&bytes);
    file.Write(out);
    seeds.Add("two_sensors", bytes);
}
