/*
 * Writes reference spectra and single values to a stream and reads them back, with expected sizes
 * and offsets worked out from the serialized parameters. Both forms share a header that can carry
 * the cell parameters, followed by values stored as doubles or floats. If the header has no
 * parameters, the reader falls back on those passed by the caller and fails when there are none.
 * The last test sends the same records through ReferencesFile, where Add supplies the output
 * stream, Finish must precede reopening, and Find supplies the input stream.
 */
#include "core/records/Reference.h"

#include <gtest/gtest.h>

#include "core/records/ReferencesFile.h"
#include "core/sensors/Sensor.h"
#include "core/streams/StreamMem.h"
#include "platform/ByteOrder.h"
#include "tests/core/cells/CellTestSupport.h"
#include "tests/support/MemoryStreamTest.h"
#include "tests/support/TempDir.h"

namespace {

using namespace k2200;
using celltest::cell_of_type;

// The data length follows from the parameters, so the tests ask GetDataLength for the number of
// values instead of assuming it equals the line count.
DataCellTypeParam spectrum_of(int32_t lines) {
    DataCellTypeParam p = cell_of_type(4);
    p.Member<SpecParams>()->lines = lines;
    p.Member<SpecParams>()->fmax = float(lines);
    return p;
}

class ReferenceRecords : public testsupport::MemoryStreamTest {};

TEST_F(ReferenceRecords, SpectrumValueAndHeaderLayouts) {
    const DataCellTypeParam p = spectrum_of(25);
    const int32_t n = p.GetDataLength();
    ASSERT_GT(n, 0);
    std::vector<double> values(static_cast<size_t>(n), 0.0);
    // Multiples of 0.5 are exact in binary, so the vectors can be compared without a tolerance.
    for (int32_t i = 0; i < n; ++i) values[size_t(i)] = i * 0.5;
    ASSERT_TRUE(WriteReferenceSpectrum(stream, values.data(), 1234, 25.0, &p));
    const uint32_t P = p.GetSerializedSize();
    // 131 bytes surround the parameters, whatever their size P, and each value adds 8. A single
    // value is therefore 131 + P + 8, as checked further down.
    ASSERT_EQ(data.size(), 131 + P + 8u * uint32_t(n));
    EXPECT_EQ(data[29], 1);
    EXPECT_EQ(plat::load_le<uint32_t>(&data[53]), uint32_t(n));
    // The one time argument 1234 is stored twice, at offsets 4 and 12.
    EXPECT_EQ(plat::load_le<int64_t>(&data[4]), 1234);
    EXPECT_EQ(plat::load_le<int64_t>(&data[12]), 1234);
    EXPECT_EQ(plat::load_le<double>(&data[41]), 25.0);

    ASSERT_TRUE(stream.Rewind());
    ReferenceSpectrum s;
    // Null is enough here because the record carries its own parameters.
    ASSERT_TRUE(s.Read(stream, nullptr));
    EXPECT_EQ(s.values, values);
    EXPECT_TRUE(s.params.IsEqual(p));

    // Floats widen exactly.
    data.clear();
    // Clearing the buffer doesn't move the stream; without the rewind the next record wouldn't
    // start at offset 0.
    ASSERT_TRUE(stream.Rewind());
    std::vector<float> floats(static_cast<size_t>(n), 0.0f);
    // 0.1f has no exact binary form, so comparing with double(float) shows that the stored bits
    // were widened and not rounded through decimal text.
    for (int32_t i = 0; i < n; ++i) floats[size_t(i)] = 0.1f * float(i);
    ASSERT_TRUE(WriteReferenceSpectrumFloats(stream, floats.data(), 1, 0, &p));
    ASSERT_TRUE(stream.Rewind());
    ASSERT_TRUE(s.ReadFloats(stream, nullptr));
    for (int32_t i = 0; i < n; ++i) EXPECT_EQ(s.values[size_t(i)], double(floats[size_t(i)]));

    // One value.
    data.clear();
    ASSERT_TRUE(stream.Rewind());
    const DataCellTypeParam wide = cell_of_type(1);
    ASSERT_TRUE(WriteReferenceValue(stream, 4.25, 7, 0, &wide));
    EXPECT_EQ(data.size(), 131 + wide.GetSerializedSize() + 8u);
    ASSERT_TRUE(stream.Rewind());
    ReferenceValue v;
    ASSERT_TRUE(v.Read(stream, nullptr));
    EXPECT_EQ(v.value, 4.25);

    // Null parameters write nothing.
    data.clear();
    ASSERT_TRUE(stream.Rewind());
    EXPECT_FALSE(WriteReferenceHeader(stream, 1, 0, nullptr));
    EXPECT_TRUE(data.empty());
}

TEST_F(ReferenceRecords, DefaultsSensorsAndDamage) {
    // A header without parameters: the buffer's parameters, or a failure.
    MeasHeader h;
    h.valueCount = 0;
    h.hasSensor1 = 1;
    // Writes a header that flags a sensor but has no parameters, then the sensor record itself.
    // The order matters, since the reader expects the flagged sensor behind the header.
    ASSERT_TRUE(h.Write(stream));
    ASSERT_TRUE(Sensor().Write(stream));
    const std::vector<uint8_t> headerOnly = data;
    ASSERT_TRUE(stream.Rewind());
    ReferenceSpectrum s;
    // Nothing tells the reader the layout: the record has no parameters and the caller gives none.
    EXPECT_FALSE(s.Read(stream, nullptr));
    ASSERT_TRUE(stream.Rewind());
    const DataCellTypeParam spec = spectrum_of(25);
    ASSERT_TRUE(s.Read(stream, &spec)) << stream.lastResult;
    EXPECT_TRUE(s.values.empty());  // n = 0
    EXPECT_TRUE(s.params.IsEqual(spec));

    // A flagged sensor record of a cell that is neither AC nor DC.
    ASSERT_TRUE(stream.Rewind());
    const DataCellTypeParam ir = cell_of_type(26);
    EXPECT_FALSE(s.Read(stream, &ir));

    // A value count beyond the rest of the file fails before sizing anything.
    for (uint32_t count : {1u, 1000000u, 0xFFFFFFFFu}) {
        data = headerOnly;
        // Offset 53 is the value count, the same place the layout test reads it from.
        plat::store_le(&data[53], count);
        ASSERT_TRUE(stream.Rewind());
        // A leftover value makes it visible that a failed read empties the vector and doesn't keep
        // old data.
        s.values = {1.0};
        EXPECT_FALSE(s.Read(stream, &spec));
        EXPECT_EQ(stream.lastResult, RC_SIZE_MISMATCH);
        EXPECT_TRUE(s.values.empty());
    }
}

TEST(ReferencesFileRecords, WrittenThroughTheIndex) {
    testsupport::TempDir dir;
    const std::string path = dir.File("references");
    const DataCellTypeParam p = spectrum_of(25);
    std::vector<double> values(size_t(p.GetDataLength()), 2.5);
    ReferencesFile file;
    ASSERT_TRUE(file.Create(path));
    Stream* out = nullptr;
    // Add hands out the stream for the new record, which is written completely before the next
    // Add. The ids come in descending order, and reading back doesn't follow the order of writing.
    ASSERT_TRUE(file.Add(4, out));
    ASSERT_TRUE(WriteReferenceSpectrum(*out, values.data(), 10, 0, &p));
    ASSERT_TRUE(file.Add(2, out));
    const DataCellTypeParam wide = cell_of_type(1);
    ASSERT_TRUE(WriteReferenceValue(*out, 9.0, 20, 0, &wide));
    ASSERT_TRUE(file.Finish());

    ReferencesFile back;
    ASSERT_TRUE(back.Open(path));
    ReferenceValue v;
    // Id 2 was written second, so Find has to move past the spectrum to reach it.
    Stream* in = back.Find(2);
    ASSERT_TRUE(in);
    ASSERT_TRUE(v.Read(*in, nullptr));
    EXPECT_EQ(v.value, 9.0);
    ReferenceSpectrum s;
    in = back.Find(4);
    ASSERT_TRUE(in);
    ASSERT_TRUE(s.Read(*in, nullptr));
    EXPECT_EQ(s.values, values);
}

} // namespace
