/*
 * Reads and writes baseline records: a header, a cell parameter block, optional sensor records,
 * then the data. Reading goes through ReadCommon, which leaves the stream at the first data byte,
 * after which the caller takes an array of values or a single double. Writing goes through
 * write_head and then write_values. The order of the parts is fixed, since each is found only by
 * reading the one before it.
 */
#include "core/records/Reference.h"

#include <algorithm>

#include "core/sensors/ChannelSettings.h"
#include "core/sensors/Sensor.h"
#include "core/streams/Stream.h"
#include "platform/ByteOrder.h"

namespace k2200 {

namespace {

bool fail(Stream& stream, ResultCode code) {
    stream.lastResult = code;
    return false;
}

// Count values of width bytes must lie in the rest of the file.
bool fits_in_file(Stream& stream, uint64_t count, uint32_t width) {
    // Both figures come from the stream itself, so the check holds wherever the record lies in the
    // file.
    const int64_t position = stream.Tell();
    const int64_t size = stream.Size();
    if (position < 0 || position > size) return fail(stream, RC_READ);
    // The count is 64 bits wide here, so the product cannot wrap. 100 doubles need 800 bytes; with
    // 799 left the read stops with RC_SIZE_MISMATCH.
    if (count * width > static_cast<uint64_t>(size - position)) return fail(stream, RC_SIZE_MISMATCH);
    return true;
}

// Stored is the element type in the file; the result is double in either case. The vector is
// resized only after all bytes have arrived, so a failure leaves it as it was.
template <class Stored>
bool read_values(Stream& stream, std::vector<double>& values, uint32_t count) {
    if (!fits_in_file(stream, count, sizeof(Stored))) return false;
    std::vector<uint8_t> bytes(static_cast<size_t>(count) * sizeof(Stored));
    // The stream takes a 32-bit length, which the total can exceed: 2^29 doubles make 2^32 bytes,
    // read here as four chunks of 2^30.
    constexpr uint32_t kChunk = 1u << 30;
    for (size_t done = 0; done < bytes.size();) {
        const auto n = static_cast<uint32_t>(std::min<size_t>(bytes.size() - done, kChunk));
        if (!stream.Read(bytes.data() + done, n)) {
            // The header promised these bytes, so running out of them counts as a damaged record
            // and not as a normal end of data.
            if (stream.lastResult == RC_END_OF_DATA) stream.lastResult = RC_SIZE_MISMATCH;
            return false;
        }
        done += n;
    }
    values.resize(count);
    for (uint32_t i = 0; i < count; ++i) values[i] = plat::load_le<Stored>(bytes.data() + i * sizeof(Stored));
    return true;
}

// The value count is the parameters' data length, the same figure the spectrum writers pass to
// write_values, so the header and the data agree.
bool write_head(Stream& stream, plat::FileTime time, double speed, const DataCellTypeParam& params) {
    MeasHeader h;
    h.hasCellParams = 1;
    h.valueCount = static_cast<uint32_t>(params.GetDataLength());
    h.timeStamp = time;
    h.startTime = time;
    h.speed = speed;
    DataCellTypeParam stored = params;
    return h.Write(stream) && stored.Write(stream);
}

template <class Stored>
bool write_values(Stream& stream, const Stored* values, uint32_t count) {
    // A null pointer is accepted only with a count of 0, which writes nothing.
    if (count > 0 && !values) return fail(stream, RC_BAD_ARGUMENT);
    std::vector<uint8_t> bytes(static_cast<size_t>(count) * sizeof(Stored));
    for (uint32_t i = 0; i < count; ++i) plat::store_le(bytes.data() + i * sizeof(Stored), values[i]);
    constexpr uint32_t kChunk = 1u << 30;
    for (size_t done = 0; done < bytes.size();) {
        const auto n = static_cast<uint32_t>(std::min<size_t>(bytes.size() - done, kChunk));
        if (!stream.Write(bytes.data() + done, n)) return false;
        done += n;
    }
    return true;
}

} // namespace

bool Reference::ReadCommon(Stream& stream, const DataCellTypeParam* defaults) {
    if (!header.Read(stream)) {
        if (stream.lastResult == RC_END_OF_DATA) stream.lastResult = RC_SIZE_MISMATCH;
        return false;
    }
    if (!header.hasCellParams) {
        if (!defaults) return fail(stream, RC_MISSING);
        params = *defaults;
    } else if (!params.Read(stream)) {
        return false;
    }
    // The sensor records lie between the parameters and the data, so they must be read to bring
    // the stream to the data, even though their content is dropped. The cell type in params
    // selects their layout, which is why the parameters have to be settled first.
    for (const uint8_t flagged : {header.hasSensor1, header.hasSensor2}) {
        if (!flagged) continue;
        bool ok;
        if (params.IsDcType()) {
            ChannelSettings dropped;
            ok = dropped.Read(stream);
        } else if (params.IsAcType()) {
            Sensor dropped;
            ok = dropped.Read(stream);
        } else {
            return fail(stream, RC_UNKNOWN_MEAS);
        }
        if (!ok) {
            if (stream.lastResult == RC_END_OF_DATA) stream.lastResult = RC_SIZE_MISMATCH;
            return false;
        }
    }
    return true;
}

// Clear empties only the values; after a failure the header and params may already hold what
// ReadCommon read.
bool ReferenceSpectrum::Read(Stream& stream, const DataCellTypeParam* defaults) {
    Clear();
    if (ReadCommon(stream, defaults) && read_values<double>(stream, values, header.valueCount)) return true;
    Clear();
    return false;
}

// Nothing here checks whether the record holds floats or doubles, so the caller must pick the
// reader that matches the writer.
bool ReferenceSpectrum::ReadFloats(Stream& stream, const DataCellTypeParam* defaults) {
    Clear();
    if (ReadCommon(stream, defaults) && read_values<float>(stream, values, header.valueCount)) return true;
    Clear();
    return false;
}

bool ReferenceValue::Read(Stream& stream, const DataCellTypeParam* defaults) {
    Clear();
    uint8_t bytes[8];
    // The header's value count is not consulted: one double is read whatever it says.
    if (!ReadCommon(stream, defaults)) return false;
    if (!stream.Read(bytes, 8)) {
        if (stream.lastResult == RC_END_OF_DATA) stream.lastResult = RC_SIZE_MISMATCH;
        return false;
    }
    value = plat::load_le<double>(bytes);
    return true;
}

// kept for the stored format: a reference spectrum held as doubles
bool WriteReferenceSpectrum(Stream& stream, const double* values, plat::FileTime time, double speed,
                            const DataCellTypeParam* params) {
    // This failure leaves the stream's lastResult untouched, so the caller learns of it from the
    // return value alone.
    if (!params) return false;
    return write_head(stream, time, speed, *params) &&
           write_values(stream, values, static_cast<uint32_t>(params->GetDataLength()));
}

// kept for the stored format: a reference spectrum held as floats
bool WriteReferenceSpectrumFloats(Stream& stream, const float* values, plat::FileTime time, double speed,
                                  const DataCellTypeParam* params) {
    if (!params) return false;
    return write_head(stream, time, speed, *params) &&
           write_values(stream, values, static_cast<uint32_t>(params->GetDataLength()));
}

// kept for the stored format: a reference record holding one value
bool WriteReferenceValue(Stream& stream, double value, plat::FileTime time, double speed,
                         const DataCellTypeParam* params) {
    if (!params) return false;
    return write_head(stream, time, speed, *params) && write_values(stream, &value, 1);
}

// kept for the stored format: a reference record's header and parameter block
bool WriteReferenceHeader(Stream& stream, plat::FileTime time, double speed, const DataCellTypeParam* params) {
    if (!params) return false;
    return write_head(stream, time, speed, *params);
}

} // namespace k2200
