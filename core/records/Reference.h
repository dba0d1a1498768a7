#pragma once
// A stored baseline of one measurement: its record header, the cell parameters
// it was measured with, and a spectrum or a single value. References are kept
// in the project's references file (ReferencesFile.h); a data buffer loads the
// one of its measurement and keeps it beside the live data.
//
// Record: the 131-byte header (byte 29: a parameter block follows; bytes 30,
// 31: a sensor record of channel 1, 2 follows; value count at 53), the cell
// parameter block, the sensor records, then the data: n doubles, n floats or
// one double.
#include <cstdint>
#include <vector>

#include "core/cells/DataCellTypeParam.h"
#include "core/records/MeasHeader.h"
#include "platform/Time.h"

namespace k2200 {

class Stream;

class Reference {
public:
    virtual ~Reference() = default;
    virtual void Clear() = 0;

    // Reads the header, the parameters (a copy of defaults when the record
    // carries none; without defaults that fails) and drops the sensor records:
    // sensor blocks for AC cells, channel blocks for DC cells, a failure for
    // any other cell with a flagged record.
    bool ReadCommon(Stream& stream, const DataCellTypeParam* defaults);

    MeasHeader header;
    DataCellTypeParam params;
};

class ReferenceSpectrum : public Reference {
public:
    // Frees the values.
    void Clear() override { values.clear(); }
    // The header's count of doubles (or floats, widened). A count beyond the
    // bytes left in the file is damage (20) before anything is sized by it.
    // A failed read clears the reference.
    bool Read(Stream& stream, const DataCellTypeParam* defaults);
    bool ReadFloats(Stream& stream, const DataCellTypeParam* defaults);

    std::vector<double> values;
};

class ReferenceValue : public Reference {
public:
    void Clear() override {}
    bool Read(Stream& stream, const DataCellTypeParam* defaults);

    double value = 0.0;
};

// A record with the header (parameters follow, value count = the parameters'
// data length, both time stamps = time, the speed), the parameter block and
// the data. Null parameters fail without writing; values must hold the data
// length.
bool WriteReferenceSpectrum(Stream& stream, const double* values, plat::FileTime time, double speed,
                            const DataCellTypeParam* params);
bool WriteReferenceSpectrumFloats(Stream& stream, const float* values, plat::FileTime time, double speed,
                                  const DataCellTypeParam* params);
bool WriteReferenceValue(Stream& stream, double value, plat::FileTime time, double speed,
                         const DataCellTypeParam* params);
bool WriteReferenceHeader(Stream& stream, plat::FileTime time, double speed, const DataCellTypeParam* params);

} // namespace k2200
