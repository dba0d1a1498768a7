// Reads a cell-parameter block over a memory stream. A record that was read
// must answer every query, survive both kinds of validation, write, and read
// back to the same record and the same bytes once it has settled.
#include <cmath>

#include "core/cells/DataCellTypeParam.h"
#include "core/params/ParamsConditions.h"
#include "fuzz/FuzzSupport.h"

namespace {

void ask(const k2200::DataCellTypeParam& p) {
    volatile double sink = 0;
    sink = sink + p.GetFs() + p.GetFsRange().first + p.GetFsRange2().first + p.GetSamplePeriod();
    sink = sink + p.GetAbscissaStep() + p.GetRecordDuration() + p.GetTotalDuration(0) + p.GetTotalDuration(3);
    sink = sink + p.GetNumChannels() + double(p.GetSamplesForRevolutions()) + p.GetFrequencyShift();
    sink = sink + p.GetZoomCentre() + p.GetZoomUpper() + p.GetLowFrequency() + p.GetUpperFrequency();
    sink = sink + p.GetTableFmax() + double(p.GetTableFs8()) + p.GetDecimation() + p.GetOctaveFs();
    sink = sink + p.GetBandsPerOctave() + p.GetWindowEnbw() + p.GetAvgType() + p.GetLinesPerOrder();
    sink = sink + p.GetEffectiveResolution() + p.GetOrderStep() + p.GetRoundedOrder();
    sink = sink + p.GetOrderMaxFrequency(1.0, 3) + p.GetStaticValueCount() + double(p.GetDensityDuration100ns());
    sink = sink + p.IsHighFrequency() + p.IsLowCutZero() + p.IsAveraged() + p.CanAverage() + p.IsIsoVelocity();
    sink = sink + p.UsesFastSampling() + p.UsesFastSampling(1, false) + p.GetBoardIndex();
    sink = sink + p.CheckLowCut([](float f) { return f > 1.0f; });
    std::vector<uint8_t> all;
    p.GetAllChannels(all);
    const int32_t length = p.GetDataLength();
    if (length < 0) fuzz::fail("a negative data length");
    if (!p.IsEqual(p) && p.IsEqualEx(p)) fuzz::fail("IsEqualEx disagrees with IsEqual on one record");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    k2200::StreamMem in;
    in.OpenReadOnly(data, static_cast<uint32_t>(size));
    k2200::DataCellTypeParam record;
    if (!record.Read(in)) return 0;
    if (!k2200::is_known_effective_type(record.GetEffectiveType())) fuzz::fail("a record of an unknown type was read");
    ask(record);

    // A record of damaged bytes may settle on its first write (an octave code
    // beyond its bound is written as 0); from then on writing and reading must
    // be a fixed point. The order resolution never settles: it comes back
    // from the first write as it was read.
    k2200::DataCellTypeParam current = record;
    std::vector<uint8_t> previous;
    k2200::DataCellTypeParam previousRecord;
    for (int round = 0; round < 3; ++round) {
        std::vector<uint8_t> bytes;
        k2200::StreamMem out;
        out.OpenVector(&bytes);
        if (!current.Write(out)) fuzz::fail("a record that was read does not write");
        if (bytes.size() != current.GetSerializedSize()) fuzz::fail("the written length is not the announced one");
        k2200::StreamMem back;
        back.OpenReadOnly(bytes.data(), static_cast<uint32_t>(bytes.size()));
        k2200::DataCellTypeParam next;
        if (!next.Read(back)) fuzz::fail("a written record does not read back");
        const uint32_t* before = current.GetResolution();
        const uint32_t* after = next.GetResolution();
        if (before && after && *before != *after) fuzz::fail("a written order resolution reads back different");
        if (round == 2) {
            if (bytes != previous) fuzz::fail("a record read back writes other bytes");
            if (previousRecord.IsEqual(previousRecord) && !next.IsEqual(previousRecord))
                fuzz::fail("a written record reads back different");
        }
        previous = std::move(bytes);
        previousRecord = current;
        current = next;
    }

    static k2200::ParamsConditions conditions;
    std::vector<k2200::ParamIssue> issues;
    k2200::DataCellTypeParam reported = record;
    k2200::ParamCheckContext report(&issues, false, 0, {}, false);
    reported.Validate(&report, &conditions);
    k2200::DataCellTypeParam repaired = record;
    k2200::ParamCheckContext fix(&issues, true, 0, {}, false);
    repaired.Validate(&fix, &conditions);
    ask(repaired);
    repaired.NormalizeFs(65536);
    repaired.LimitFmaxToFs();
    ask(repaired);
    return 0;
}
