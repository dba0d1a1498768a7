// Seeds of the data files of the signal and line buffers, written by the
// buffers themselves, and of the text records they import.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "core/buffers/LineBuffers.h"
#include "core/buffers/SignalBuffers.h"
#include "core/records/ItemNaming.h"
#include "core/records/ProjectItem.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/seeds/Seeds.h"

namespace {

using namespace k2200;

// Three records of n values (the first with its blocks), the class's pick
// byte in front.
template <class T>
std::vector<uint8_t> written_file(uint8_t pick, DataType type, uint32_t n, uint8_t waveFinished = 1) {
    const std::string folder = fuzz::work_dir() + "/seed_data_file";
    // Each call uses the same folder and item id, and the buffer is opened for append, so a file
    // left by an earlier call would end up in front of the new records.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    k2200_item item;
    make_default_measurement_item(item);
    // The same id is used to find the file again below; change both together.
    item.id = 5;
    item.Cell().typeParam.SetType(type, 0, true);
    {
        // The inner scope destroys the buffer before the file is opened for reading.
        FinalBuffer<T> b;
        b.SetItem(item);
        b.OpenForAppend(folder);
        for (uint32_t r = 0; r < 3; ++r) {
            b.Allocate(n);
            // Each column gets the same ramp, offset by ten per record: value 3 of record 2 is 23.
            // With at most eight values, as used below, no two records share a value.
            for (unsigned c = 0; c < b.GetColumnCount(true); ++c)
                for (uint32_t i = 0; i < n; ++i) b.GetColumnData(c)[i] = r * 10.0 + i;
            // Null for classes without a flag array; those records then carry values only.
            if (uint8_t* flags = b.GetFirstFlagArray())
                for (uint32_t i = 0; i < n; ++i) flags[i] = uint8_t(i);
            MeasHeader h;
            // Fixed times, one unit apart, keep the seeds reproducible and the records in rising
            // order.
            h.timeStamp = h.startTime = 133'000'000'000'000'000 + r;
            h.valueCount = n;
            h.waveFinished = waveFinished;
            b.StoreRecord(h, true, false);
        }
    }
    std::ifstream in(data_file_name(folder, 5), std::ios::binary);
    std::vector<uint8_t> bytes{pick};
    bytes.insert(bytes.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::filesystem::remove_all(folder);
    return bytes;
}

} // namespace

K2200_SEEDS(buffer_data_file) {
    seeds.Add("time_records", written_file<DataBufferTime>(0, DataType::Time, 6));
    seeds.Add("two_run_time_records", written_file<DataBufferTolmNew>(1, DataType::TolmTime, 6));
    seeds.Add("orbit_records", written_file<DataBufferOrbit>(2, DataType::Orbit, 5));
    seeds.Add("cepstrum_records", written_file<DataBufferCeps>(3, DataType::Cepstrum, 4));
    seeds.Add("line_records", written_file<DataBufferSpec>(4, DataType::Spec, 8));
    seeds.Add("octave_records", written_file<DataBufferOctave>(5, DataType::OctaveSpectrum, 5));
    // The data type is that of the second seed, written through another buffer class and with
    // waveFinished at 0.
    seeds.Add("min_max_trace_records", written_file<DataBufferTolm>(6, DataType::TolmTime, 6, 0));
}

K2200_SEEDS(text_record) {
    // The last row has three fields where the heading names five.
    seeds.Add("four_columns", std::string("date:2024-03-05 14:07:09.250\nx;a;b;c;d\n0;1;10;100;1000\n1;2;20\n"));
    // Holds a field that is not a number, one in exponent form (2.5e1 is 25) and a row of empty
    // fields.
    seeds.Add("crlf_and_bad_fields", std::string("date:2024-03-06 00:00:00.000\r\nx\r\n0;x1;2.5e1\r\n1;;\r\n"));
    // 2023 is not a leap year, so 29 February does not exist.
    seeds.Add("impossible_date", std::string("date:2023-02-29 10:00:00.000\nx\n0;1\n"));
    seeds.Add("no_date", std::string("nothing here\nx\n0;9;9\n"));
}
