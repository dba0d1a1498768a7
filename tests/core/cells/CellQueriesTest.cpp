/*
 * Checks the values a data cell derives from its stored parameters, such as sampling rate, record
 * duration, data length, channels and zoom band. The tests build a cell with cell_of_type for the
 * defaults, or with cell_with and a lambda that edits the parameter struct, and compare the
 * answers with fixed numbers. Several tests then change the params variant or the subtype of the
 * same cell and ask again, so the answers have to follow the current contents. Getters for
 * optional fields return a pointer that is null where the cell has no such field. The tests share
 * no cells and can run in any order.
 */
#include "core/cells/DataCellTypeParam.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "tests/core/cells/CellTestSupport.h"

namespace {

using namespace k2200;
using celltest::cell_of_type;
using celltest::cell_with;
using Channels = std::vector<uint8_t>;

// One row per type group, the type's default member.
struct Row {
    // The unnamed namespace keeps this struct apart from the Row in CellPermissionsTest.cpp, so
    // both tests can be linked into one program.
    int type;
    int source;
    int32_t fs;
    double duration;
    // The length is not simply fs times duration. Type 2 does give 4096 x 1.0 = 4096, but type 7
    // holds 4096 points for 4.0 s at an fs of 65536, where the product would be 262144.
    int32_t length;
    // This count is checked on its own because it need not match the lists beside it: type 25
    // counts 0 channels with AC channel 0 listed, and type 18 counts 1 with all three lists empty.
    uint32_t channels;
    Channels ac, dc, speed;
};

TEST(CellQueries, DefaultCellsByTypeGroup) {
    const Row rows[] = {
        {1, 0, 4096, 1.0, 1, 1, {0}, {}, {}},
        {2, 0, 4096, 1.0, 4096, 1, {0}, {}, {}},
        {3, 0, 4096, 1.0, 4096, 2, {0, 1}, {}, {}},
        {4, 0, 4096, 1.0, 1601, 1, {0}, {}, {}},
        {5, 0, 16384, 0.25, 1601, 2, {0, 1}, {}, {}},
        {6, 0, 65536, 0.0, 1, 1, {}, {}, {0}},
        {7, 0, 65536, 4.0, 4096, 1, {0}, {}, {}},
        {8, 0, 65536, 4.0, 4096, 2, {0, 1}, {}, {}},
        {9, 0, 65536, 0.0, 11, 1, {0}, {}, {}},
        {10, 0, 65536, 0.0, 1, 1, {0}, {}, {}},
        {11, 0, 2048, 1.0, 801, 2, {0, 1}, {}, {}},
        {12, 0, 65536, 0.0625, 1, 1, {0}, {}, {}},
        {13, 0, 65536, 1.0, 1601, 1, {0}, {}, {}},
        {14, 0, 65536, 0.0625, 4096, 1, {0}, {}, {}},
        {15, 0, 65536, 0.0, 1, 1, {}, {0}, {}},
        {16, 0, 65536, 0.0, 1, 2, {}, {0, 1}, {}},
        {17, 0, 4096, 1.0, 1, 2, {0, 1}, {}, {}},
        {18, 0, 65536, 0.0, 1, 1, {}, {}, {}},
        {19, 0, 65536, 0.125, 11, 1, {0}, {}, {}},
        {20, 0, 65536, 1.0, 1, 1, {0}, {}, {}},
        {21, 0, 65536, 1.0, 1, 1, {0}, {}, {}},
        {22, 0, 4096, 1.0, 2048, 1, {0}, {}, {}},
        {23, 0, 65536, 0.0, 1, 1, {0}, {}, {}},
        {24, 0, 65536, 0.0, 1, 2, {0, 1}, {}, {}},
        {25, 0, 65536, 0.0, 1, 0, {0}, {}, {}},
        {26, 0, 65536, 0.0, 1, 0, {}, {}, {}},
        {27, 0, 196608, 0.0, 1, 1, {0}, {}, {}},
        {28, 0, 65536, 0.0, 11, 2, {0, 1}, {}, {}},
        {29, 0, 65536, 0.0, 401, 1, {0}, {}, {}},
        {30, 0, 65536, 0.0, 1, 0, {}, {}, {}},
        {32, 0, 65536, 0.0, 1, 3, {0, 1, 2}, {}, {}},
        {33, 0, 4096, 1.0, 1, 2, {0, 1}, {}, {}},
        {34, 1, 4096, 1.0, 1, 1, {0}, {}, {}},
        {34, 6, 65536, 0.0, 1, 1, {}, {}, {0}},
        {35, 4, 4096, 1.0, 1601, 1, {0}, {}, {}},
        {47, 0, 65536, 4.0, 4096, 1, {0}, {}, {}},
        {48, 0, 65536, 4.0, 1601, 1, {0}, {}, {}},
        {49, 0, 65536, 4.0, 1601, 1, {0}, {}, {}},
        {50, 0, 65536, 4.0, 1, 1, {0}, {}, {}},
        {52, 0, 65536, 0.0, 1, 0, {0}, {}, {}},
        {53, 0, 65536, 1.0, 1, 1, {0}, {}, {}},
        {54, 0, 4096, 1.0, 1601, 1, {0}, {}, {}},
        {55, 0, 65536, 0.0, 0, 1, {0}, {}, {}},
        {56, 0, 65536, 0.0, 0, 1, {0}, {}, {}},
    };
    for (const Row& r : rows) {
        const DataCellTypeParam p = cell_of_type(r.type, r.source);
        EXPECT_EQ(p.GetFs(), r.fs) << r.type;
        EXPECT_DOUBLE_EQ(p.GetRecordDuration(), r.duration) << r.type;
        EXPECT_EQ(p.GetDataLength(), r.length) << r.type;
        EXPECT_EQ(p.GetNumChannels(), r.channels) << r.type;
        // Vectors compare element by element, so the order of the channels is part of the
        // expectation here and in the two checks below.
        EXPECT_EQ(p.GetAcChannels(), r.ac) << r.type;
        EXPECT_EQ(p.GetDcChannels(), r.dc) << r.type;
        EXPECT_EQ(p.GetSpeedChannels(), r.speed) << r.type;
    }
}

TEST(CellQueries, PredicatesByTypeGroup) {
    struct Case {
        int type, source;
        // These flags can't be derived from one another or from the data length: types 13 and 49
        // hold 1601 points and still count as not in the frequency domain. The density row {34, 1}
        // repeats the answers of type 1 except that it is not static.
        bool staticType, ac, demod, trigger, lowCutZero, notFrequencyDomain, speed;
    } cases[] = {
        {1, 0, true, true, false, true, false, true, false},
        {4, 0, false, true, false, true, false, false, false},
        {6, 0, true, false, false, false, false, true, true},
        {9, 0, false, true, false, true, true, false, true},
        {10, 0, true, true, false, true, true, false, true},
        {13, 0, false, true, true, false, false, true, false},
        {15, 0, true, false, false, false, false, true, false},
        {29, 0, false, true, false, true, true, false, true},
        {34, 1, false, true, false, true, false, true, false},
        {49, 0, false, true, true, false, false, true, false},
        {55, 0, false, true, false, true, true, false, true},
    };
    for (const Case& c : cases) {
        const DataCellTypeParam p = cell_of_type(c.type, c.source);
        EXPECT_EQ(p.IsStaticType(), c.staticType) << c.type;
        EXPECT_EQ(p.IsAcType(), c.ac) << c.type;
        EXPECT_EQ(p.IsDemod(), c.demod) << c.type;
        EXPECT_EQ(p.HasTrigger(), c.trigger) << c.type;
        EXPECT_EQ(p.IsLowCutZero(), c.lowCutZero) << c.type;
        EXPECT_EQ(p.IsNotFrequencyDomain(), c.notFrequencyDomain) << c.type;
        EXPECT_EQ(p.UsesSpeed(), c.speed) << c.type;
    }
}

TEST(CellQueries, DensityAnswersLikeItsSource) {
    // Source 4 makes this density stand for a spectrum, so its sampling, lines, window and
    // channels are compared with a plain cell of type 4.
    DataCellTypeParam density = cell_of_type(34, 4);
    const DataCellTypeParam spec = cell_of_type(4);
    EXPECT_EQ(density.GetFs(), spec.GetFs());
    EXPECT_EQ(*density.GetLines(), *spec.GetLines());
    EXPECT_EQ(density.GetWindowKind(), spec.GetWindowKind());
    EXPECT_EQ(density.GetAcChannels(), spec.GetAcChannels());
    EXPECT_EQ(density.GetDataLength(), 1);  // a density holds one value per record
    // On a cell of type 1 this subtype means manual entry and takes the channel away (see
    // FieldShapes). A density must ignore it, so the checks below still expect a channel.
    density.subtype = QR7_Subtype::ManualEntry;
    EXPECT_FALSE(density.IsManualEntry());
    EXPECT_FALSE(density.IsStaticType());
    EXPECT_NE(density.GetChannel1(), nullptr);
    EXPECT_EQ(*density.GetDensityDuration(), 0u);
    EXPECT_NE(density.GetDensityInterval(), nullptr);
    EXPECT_EQ(spec.GetDensityDuration(), nullptr);
    density.duration = 60;
    // The duration is in seconds and the result in steps of 100 ns: 60 x 10,000,000 = 600,000,000.
    EXPECT_EQ(density.GetDensityDuration100ns(), 600'000'000u);
}

// Only a density cell has an x unit: its measured unit.
TEST(CellQueries, XUnitOfDensityCells) {
    const DataCellTypeParam density = cell_of_type(34, 4);
    ASSERT_NE(density.GetXUnit(), nullptr);
    EXPECT_TRUE(*density.GetXUnit() == density.GetUnitOrNone());
    for (int type : {4, 3, 1}) EXPECT_EQ(cell_of_type(type).GetXUnit(), nullptr) << type;
}

TEST(CellQueries, SamplingFrequency) {
    struct Case {
        int type;
        // An fs of 0 means no override. For an fmax of 1000 the derived rate is 4096: an override
        // of 5000 is above it and is taken unrounded, while 3000 is below it and loses to 4096. An
        // fmax of 0 gives a rate of 0. The override of 1e20 must be limited to the largest
        // int32_t, since converting an out-of-range float to an integer is undefined.
        float fmax, fs;
        int32_t expected;
    } cases[] = {
        {1, 1000, 0, 4096}, {1, 1000, 5000, 5000}, {1, 1000, 3000, 4096}, {1, 0, 0, 0},
        {1, 40000, 0, 196608}, {9, 3200, 0, 65536}, {9, 6400, 0, 196608}, {9, 0, 0, 0},
        {2, 1000, 1e20f, 2147483647},
    };
    for (const Case& c : cases) {
        DataCellTypeParam p = cell_of_type(c.type);
        *p.GetFmax() = c.fmax;
        // Not every type has an override field, so a null is skipped; both a missing field and a
        // stored 0 leave the derived rate in force.
        if (float* fs = p.GetFsField()) *fs = c.fs;
        EXPECT_EQ(p.GetFs(), c.expected) << c.type << " " << c.fmax << " " << c.fs;
    }
    DataCellTypeParam octave = cell_with<OctaveParams>(19, [](auto& m) { m.octrange = OctRanges::F1To63; });
    EXPECT_EQ(octave.GetFs(), 256);
    EXPECT_EQ(octave.GetOctaveFs(), 256);
    EXPECT_EQ(octave.GetBandsPerOctave(), 1u);
    DataCellTypeParam recorder = cell_with<RecordParams>(25, [](auto& m) { m.source.fs = 5000; });
    // The recorder is sampled at 8192, a power of two above the requested 5000, while the range
    // and the sample period below keep the requested rate.
    EXPECT_EQ(recorder.GetFs(), 8192);
    EXPECT_EQ(recorder.GetFsRange().first, 5000.0);
    EXPECT_DOUBLE_EQ(recorder.GetSamplePeriod(), 1.0 / 5000);
}

TEST(CellQueries, FieldShapes) {
    DataCellTypeParam spec = cell_of_type(4);
    EXPECT_EQ(spec.GetChannel2(), nullptr);
    EXPECT_EQ(spec.GetSecondWindow(), nullptr);
    // The value 77 is a marker: the overload with an output argument must leave it untouched when
    // it returns false.
    uint8_t out = 77;
    EXPECT_FALSE(spec.GetChannel2(out));
    EXPECT_EQ(out, 77);
    EXPECT_EQ(spec.GetNumChannels(), 1u);
    // Setting the flag in place turns the same cell into a two-channel one. The second channel
    // appears with its default of 1, and the rate override and true zoom disappear.
    std::get<SpecParams>(spec.params).full = true;
    ASSERT_NE(spec.GetChannel2(), nullptr);
    EXPECT_TRUE(spec.GetChannel2(out));
    EXPECT_EQ(out, 1);
    EXPECT_EQ(spec.GetNumChannels(), 2u);
    EXPECT_EQ(spec.GetFsField(), nullptr);  // no override for a full spectrum
    EXPECT_EQ(spec.GetTrueZoom(), nullptr);

    DataCellTypeParam manual = cell_of_type(1);
    // Only the subtype changes; the wideband parameters stay stored. The getters must therefore
    // look at the subtype before they hand out fields, or a manually entered value would seem to
    // occupy a channel.
    manual.subtype = QR7_Subtype::ManualEntry;
    EXPECT_EQ(manual.GetChannel1(), nullptr);
    EXPECT_EQ(manual.GetDetectType(), nullptr);
    EXPECT_EQ(manual.GetNumChannels(), 0u);
    EXPECT_EQ(manual.GetRecordDuration(), 0.0);
    EXPECT_TRUE(manual.IsManualEntry());

    const DataCellTypeParam wideband = cell_of_type(1);
    EXPECT_EQ(wideband.GetWindowKind(), 5);
    EXPECT_EQ(wideband.GetWindowEnbw(), 1.0);
    EXPECT_EQ(wideband.GetWindowShift(), nullptr);
    EXPECT_EQ(wideband.GetLines(), nullptr);
    EXPECT_EQ(wideband.GetStatAvgType() != nullptr, true);
    EXPECT_EQ(wideband.GetSpecAvgType(), nullptr);
    int32_t samples = 0;
    EXPECT_TRUE(wideband.GetRecordSamples(samples));
    // For a wideband cell this is rate times duration, 4096 x 1.0. The same product for type 13
    // would be 65536 x 1.0, which is why its count below has to come from elsewhere.
    EXPECT_EQ(samples, 4096);
    EXPECT_TRUE(cell_of_type(13).GetRecordSamples(samples));
    EXPECT_EQ(samples, 4096);  // from the lines
    EXPECT_FALSE(cell_of_type(6).GetRecordSamples(samples));

    // Transient windows show their shift and length.
    DataCellTypeParam cepstrum = cell_with<CepstrumParams>(22, [](auto& m) { m.window.kind = WinTransient; });
    ASSERT_NE(cepstrum.GetWindowLength(), nullptr);
    EXPECT_EQ(*cepstrum.GetWindowLength(), 100.0f);

    // Order and component only in their modes.
    DataCellTypeParam aps = cell_of_type(10);
    EXPECT_NE(aps.GetOrder(), nullptr);
    // A non-zero frequency replaces the order as the thing to follow, so the order is hidden and
    // the cell no longer needs a speed.
    std::get<ApsParams>(aps.params).frequency = 25;
    EXPECT_EQ(aps.GetOrder(), nullptr);
    EXPECT_TRUE(aps.HasFixedFrequency());
    EXPECT_FALSE(aps.NeedsSpeed());
    DataCellTypeParam demod = cell_of_type(12);
    EXPECT_NE(demod.GetComponent(), nullptr);
    // Crest has no spectral component to choose, so that field goes away with the change of
    // detector.
    std::get<DemodWidebandParams>(demod.params).detect = DetectTypes::Crest;
    EXPECT_EQ(demod.GetComponent(), nullptr);
    EXPECT_TRUE(demod.HasDetectType3or4());

    // The condition point's unit is its velocity spectrum's.
    DataCellTypeParam point = cell_with<VexelPointParams>(52, [](auto& m) { m.vel_spec.unit = kIps; });
    EXPECT_TRUE(point.GetUnitOrNone() == kIps);
    // GetUnitOrNone returns a value even for a cell without a unit, while GetUnit signals the same
    // lack with a null pointer.
    EXPECT_TRUE(cell_of_type(18).GetUnitOrNone() == kNoUnit);
    EXPECT_EQ(cell_of_type(11).GetUnit(), nullptr);
}

TEST(CellQueries, ZoomBand) {
    struct Case {
        float fcenter;
        // The band is 400 Hz wide, so the centre lies 200 Hz above the shift: 1000 gives 800 to
        // 1200. A centre of 50 would reach below 0 Hz and is raised to 200; 89950 is lowered to
        // 89800 so that the upper end stops at 90000. The centre also snaps to the 1 Hz line grid,
        // which turns 1000.4 into 1000.
        double centre, shift;
    } cases[] = {{1000, 1000, 800}, {50, 200, 0}, {89950, 89800, 89600}, {1000.4f, 1000, 800}};
    for (const Case& c : cases) {
        DataCellTypeParam p = cell_with<SpecParams>(4, [&](auto& m) {
            m.truezoom = true;
            m.fmax = 400;
            m.lines = 400;
            m.fcenter = c.fcenter;
        });
        ASSERT_TRUE(p.IsZoom());
        EXPECT_DOUBLE_EQ(p.GetZoomCentre(), c.centre) << c.fcenter;
        EXPECT_DOUBLE_EQ(p.GetFrequencyShift(), c.shift) << c.fcenter;
        EXPECT_DOUBLE_EQ(p.GetZoomUpper(), 400 + c.shift) << c.fcenter;
        // The band is fully set by centre and fmax, so a zoom cell offers no lower limit to read
        // or write.
        EXPECT_EQ(p.GetFmin(), nullptr);
        // The step is 400 Hz over 400 lines, and the record lasts the inverse of the step, 1 s.
        EXPECT_DOUBLE_EQ(p.GetAbscissaStep(), 1.0);
        EXPECT_DOUBLE_EQ(p.GetRecordDuration(), 1.0);
    }
    DataCellTypeParam full = cell_with<SpecParams>(4, [](auto& m) { m.full = true; });
    // Without zoom, a full spectrum begins at minus fmax, here -1600 Hz, and both getters report
    // that start.
    EXPECT_EQ(full.GetZoomCentre(), -1600.0);
    EXPECT_EQ(full.GetFrequencyShift(), -1600.0);
    // Lines on both sides of zero plus the one at zero: 2 x 1600 + 1 = 3201.
    EXPECT_EQ(full.GetDataLength(), 3201);
}

TEST(CellQueries, StoredZerosAreNoDivisors) {
    // fmax, lines, tolmfs, resolution and the order of 0, as a damaged block
    // may hold them: every derived value stays finite.
    std::vector<DataCellTypeParam> cells = {
        cell_with<Spec2Params>(5, [](auto& m) { m.fmax = 0; }),
        cell_with<Spec2Params>(5, [](auto& m) { m.lines = 0; }),
        cell_with<SpecParams>(4, [](auto& m) { m.truezoom = true; m.lines = 0; }),
        cell_with<SpecParams>(4, [](auto& m) { m.truezoom = true; m.fmax = 0; }),
        cell_with<SpecParams>(4, [](auto& m) { m.fmax = 0; }),
        cell_with<DemodSpecParams>(13, [](auto& m) { m.fmax = 0; }),
        cell_with<TolmTimeParams>(7, [](auto& m) { m.tolmfs = 0; }),
        cell_with<TolmSpecParams>(48, [](auto& m) { m.tolmfs = 0; }),
        cell_with<TolmSpecParams>(49, [](auto& m) { m.tolmfs = 0.5f; }),
        cell_with<ApsParams>(10, [](auto& m) { m.resolution = 0; m.fmax = 0; }),
        cell_with<OrderSpectrumParams>(29, [](auto& m) { m.maxorder = 0; m.lines = 0; }),
        cell_with<TimeParams>(2, [](auto& m) { m.fmax = 0; }),
        cell_with<CepstrumParams>(22, [](auto& m) { m.fmax = 0; m.lines = 0; }),
        cell_with<FrespParams>(11, [](auto& m) { m.fmax = 0; m.lines = -5; }),
        cell_with<PhaseShiftParams>(24, [](auto& m) { m.resolution = 0; }),
    };
    // All the getters are called on each cell, also those that have no meaning for its type; they
    // too must return a finite number.
    for (const DataCellTypeParam& p : cells) {
        const int t = int(p.type);
        // Division by zero would show as infinity, or as NaN for 0 / 0, and isfinite rejects both.
        EXPECT_TRUE(std::isfinite(p.GetAbscissaStep())) << t;
        EXPECT_TRUE(std::isfinite(p.GetRecordDuration())) << t;
        EXPECT_TRUE(std::isfinite(p.GetTotalDuration(0))) << t;
        EXPECT_TRUE(std::isfinite(p.GetSamplePeriod())) << t;
        EXPECT_TRUE(std::isfinite(p.GetFrequencyShift())) << t;
        EXPECT_TRUE(std::isfinite(p.GetRoundedOrder())) << t;
        EXPECT_TRUE(std::isfinite(p.GetOrderMaxFrequency(1.0, 0))) << t;
        // The cell with -5 lines is the hard one here: adding the usual extra line would give -4,
        // and a negative length must not reach code that sizes buffers.
        EXPECT_GE(p.GetDataLength(), 0) << t;
        EXPECT_GE(p.GetFs(), 0) << t;
    }
    // These checks pick cells by position: 0 is the spectrum with fmax 0, 2 the zoom with no
    // lines, 6 the one with tolmfs 0, 9 the one with resolution 0, 11 the time signal with fmax 0.
    // Add new cells at the end of the list.
    EXPECT_EQ(cells[0].GetRecordDuration(), 0.0);
    EXPECT_EQ(cells[2].GetAbscissaStep(), 0.0);
    EXPECT_EQ(cells[6].GetRecordDuration(), 0.0);
    EXPECT_EQ(cells[6].GetAbscissaStep(), 0.0);
    EXPECT_EQ(cells[9].GetRoundedOrder(), 0.0);
    EXPECT_EQ(cells[11].GetFs(), 0);
    EXPECT_EQ(cells[11].GetRecordDuration(), 0.0);
}

TEST(CellQueries, CountsBeyond32Bits) {
    DataCellTypeParam eq = cell_with<EqSoundLevelParams>(21, [](auto& m) { m.time = 99999; });
    // 99999 s x 65536 samples per second, about three times what an unsigned 32-bit integer can
    // hold.
    EXPECT_EQ(std::get<EqSoundLevelParams>(eq.params).GetNumSamples(), 6'553'534'464LL);
    // The same samples in blocks of 1024: 6,553,534,464 / 1024 = 6,399,936.
    EXPECT_EQ(std::get<EqSoundLevelParams>(eq.params).GetNumBlocks(), 6'399'936LL);
    EXPECT_EQ(eq.GetRecordDuration(), 99999.0);

    // Revolutions times 2 Fs: far beyond 32 bits before the limit.
    DataCellTypeParam time = cell_with<TimeParams>(2, [](auto& m) {
        m.trigcontrol = true;
        m.samples = 1'000'000'000;
    });
    // With trigger control on, samples holds revolutions. Each one is worth 2 x 4096 = 8192
    // samples, so a thousand million of them have to be multiplied in 64 bits and only then cut to
    // the limit of 819200.
    EXPECT_EQ(time.GetSamplesForRevolutions(), 819200);
    EXPECT_EQ(time.GetDataLength(), 819200);
    // How long a number of revolutions takes depends on the speed, so no duration can be given.
    EXPECT_EQ(time.GetRecordDuration(), 0.0);
    std::get<TimeParams>(time.params).samples = 10;
    // Below the limit the plain product stands: 10 x 8192 = 81920.
    EXPECT_EQ(time.GetSamplesForRevolutions(), 81920);
    std::get<TimeParams>(time.params).samples = -10;
    // A negative count is floored at 0 rather than passed on as a negative sample count.
    EXPECT_EQ(time.GetSamplesForRevolutions(), 0);
    EXPECT_FALSE(time.IsAveraged());
    EXPECT_FALSE(time.CanAverage());

    DataCellTypeParam spec = cell_with<SpecParams>(4, [](auto& m) { m.lines = 2147483647; });
    // A spectrum is limited to 4194304 values, so the extra line added to the largest int32_t
    // can't wrap round to a negative number.
    EXPECT_EQ(spec.GetDataLength(), 4194304);
    DataCellTypeParam orders = cell_with<OrderSpectrumParams>(29, [](auto& m) {
        m.lines = 2147483647;
        m.full = true;
    });
    // An order spectrum has a different ceiling, int32_t itself. Both sides would need 2 x
    // 2147483647 + 1 values, which would wrap to -1 in 32 bits.
    EXPECT_EQ(orders.GetDataLength(), 2147483647);
}

TEST(CellQueries, DurationsAndAveraging) {
    DataCellTypeParam spec = cell_with<SpecParams>(4, [](auto& m) {
        m.avgnum = 4;
        m.overlap = 50;
    });
    // Four records of 1 s with 50 % overlap: the first counts in full and the other three add 0.5
    // s each, 1 + 3 x 0.5 = 2.5.
    EXPECT_DOUBLE_EQ(spec.GetTotalDuration(0), 2.5);
    // With the argument 3 the overlap no longer counts, and four whole records take 4 x 1 s.
    EXPECT_DOUBLE_EQ(spec.GetTotalDuration(3), 4.0);
    TriggerParam trigger;
    trigger.mode = 1;
    // The overload that takes a trigger must reduce it to a mode by itself; mode 1 in this trigger
    // still allows overlapping.
    EXPECT_DOUBLE_EQ(spec.GetTotalDuration(trigger), 2.5);
    EXPECT_TRUE(spec.IsAveraged());
    std::get<SpecParams>(spec.params).avgtype = SpecAveragingTypesEx(3);
    EXPECT_TRUE(spec.IsPeakHoldSpectrum());
    // Peak hold drops the overlap too, even though the argument is 0 and the stored 50 % is
    // unchanged.
    EXPECT_DOUBLE_EQ(spec.GetTotalDuration(0), 4.0);
    EXPECT_EQ(spec.GetAvgType(), 0);

    DataCellTypeParam none = cell_with<WidebandParams>(1, [](auto& m) { m.avgnum = 0; });
    // A stored average count of 0 still takes one record, so the total is 1 s and not 0.
    EXPECT_DOUBLE_EQ(none.GetTotalDuration(0), 1.0);
    EXPECT_FALSE(none.IsAveraged());
    EXPECT_TRUE(cell_of_type(35, 4).IsAveraged());
    EXPECT_EQ(cell_of_type(9).GetAvgType(), 0);
    EXPECT_EQ(cell_of_type(1).GetAvgType(), 3);
}

TEST(CellQueries, OrderAnalysis) {
    DataCellTypeParam orders = cell_with<OrdersCellParams>(9, [](auto& m) { m.orders.halfOrder = true; });
    EXPECT_EQ(orders.GetOrderStep(), 0.5);
    EXPECT_EQ(orders.GetEffectiveResolution(), 8u);  // 4 x 0.5 is 2: the search gives 8 x 0.5 = 4
    std::get<OrdersCellParams>(orders.params).resolution = 16;
    // 16 x 0.5 = 8 is already good enough, so the stored resolution is kept instead of being
    // searched for.
    EXPECT_EQ(orders.GetEffectiveResolution(), 16u);
    // The length stays at the 11 of the default cell: neither half orders nor the resolution
    // changes how many values are stored.
    EXPECT_EQ(orders.GetDataLength(), 11);

    DataCellTypeParam aps = cell_with<ApsParams>(10, [](auto& m) {
        m.order = 1.3f;
        m.resolution = 10;
    });
    // The order snaps to tenths, 13 / 10. The float 1.3f is off by about 5e-8, so the tolerance of
    // 1e-12 passes only if the rounding is done in double.
    EXPECT_NEAR(aps.GetRoundedOrder(), 1.3, 1e-12);
    EXPECT_EQ(aps.GetLinesPerOrder(), 10u);

    DataCellTypeParam spectrum = cell_of_type(29);
    EXPECT_EQ(spectrum.GetLinesPerOrder(), 16u);
    EXPECT_DOUBLE_EQ(spectrum.GetAbscissaStep(), 1.0 / 16);
    EXPECT_EQ(DataCellTypeParam::DefaultOrderFmax(1), 6400.0f);
    EXPECT_EQ(DataCellTypeParam::DefaultOrderFmax(0), 3200.0f);
}

TEST(CellQueries, RecorderAndBoardChannels) {
    DataCellTypeParam recorder = cell_with<RecordParams>(25, [](auto& m) {
        m.source.group = 1;
        m.source.acEnabled = {1, 0, 1, 0};
        m.source.dcEnabled = {0, 1, 0, 0};
        m.recording.triggerMode = QR7_RecorderTrigger::Amplitude;
        m.recording.triggerChannel = 3;
    });
    // Group 1 starts at channel 4, so the enabled slots 0 and 2 become 4 and 6. Channel 7 is the
    // trigger channel, slot 3, which is added although its AC flag is 0, because the recorder has
    // to listen to it.
    EXPECT_EQ(recorder.GetAcChannels(), (Channels{4, 6, 7}));
    EXPECT_EQ(recorder.GetDcChannels(), (Channels{5}));
    EXPECT_EQ(recorder.GetBoardIndex(), 1);
    std::vector<uint8_t> all;
    recorder.GetAllChannels(all);
    // AC channels come first and DC channels after them, so the list is not sorted.
    EXPECT_EQ(all, (Channels{4, 6, 7, 5}));

    EXPECT_EQ(cell_with<SpecParams>(4, [](auto& m) { m.channel = 5; }).GetBoardIndex(), 1);
    EXPECT_EQ(cell_with<DcParams>(15, [](auto& m) { m.channel = 6; }).GetBoardIndex(), 1);
    // AC and DC channels come four to a board, so 5 and 6 are on board 1. A speed channel is not
    // divided that way: channel 2 gives index 2.
    EXPECT_EQ(cell_with<SpeedParams>(6, [](auto& m) { m.channel = 2; }).GetBoardIndex(), 2);
    // A cell without channels belongs to no board and answers -1.
    EXPECT_EQ(cell_of_type(26).GetBoardIndex(), -1);

    const DataCellTypeParam a = cell_with<OrbitParams>(3, [](auto& m) {
        m.channel = 2;
        m.channel2 = 3;
    });
    const DataCellTypeParam b = cell_with<SpecParams>(4, [](auto& m) { m.channel = 3; });
    const DataCellTypeParam c = cell_with<OrbitParams>(3, [](auto& m) {
        m.channel = 1;
        m.channel2 = 2;
    });
    // The null entry stands for an empty place in the list and must be skipped by both collecting
    // functions.
    const DataCellTypeParam* cells[] = {&a, nullptr, &b, &c};
    std::vector<uint8_t> in_order;
    DataCellTypeParam::UnionAcChannels(cells, in_order);
    // The vector keeps the order of first appearance without repeats: the first cell brings 2 and
    // 3, the second adds nothing, the third adds 1.
    EXPECT_EQ(in_order, (Channels{2, 3, 1}));
    std::set<uint8_t> set;
    // The same cells collected into a set come out in ascending order, so callers that need the
    // acquisition order have to use the vector form.
    DataCellTypeParam::CollectAcChannels(cells, set);
    EXPECT_EQ(set, (std::set<uint8_t>{1, 2, 3}));
}

TEST(CellQueries, OctaveMembers) {
    struct Case {
        OctResolutions resolution;
        OctRanges range;
        uint32_t bandsPerOctave, bands;
        // The length is bands per octave times bands, for example 12 x 9 = 108. The last case
        // stores a resolution and a range outside the enums' known values, and must fall back to
        // the same numbers as the first case.
        int32_t fs, length;
    } cases[] = {
        {OctResolutions::Octave1, OctRanges::F16To16000, 1, 11, 65536, 11},
        {OctResolutions::Octave3, OctRanges::F1To500, 3, 10, 2048, 30},
        {OctResolutions::Octave12, OctRanges::F1To250, 12, 9, 1024, 108},
        {OctResolutions::Octave24, OctRanges::F1To63, 24, 7, 256, 168},
        {OctResolutions(7), OctRanges(20), 1, 11, 65536, 11},
    };
    for (const Case& c : cases) {
        DataCellTypeParam p = cell_with<OctaveParams>(19, [&](auto& m) {
            m.octresolution = c.resolution;
            m.octrange = c.range;
        });
        const auto& o = std::get<OctaveParams>(p.params);
        EXPECT_EQ(o.GetBandsPerOctave(), c.bandsPerOctave);
        EXPECT_EQ(o.GetNumBands(), c.bands);
        EXPECT_EQ(o.GetFs(), c.fs);
        EXPECT_EQ(p.GetDataLength(), c.length);
        // The lowest band sets the duration, and each further octave doubles the samples needed.
        // With 11 bands that is 8 x 1024 = 8192 samples at 65536, or 0.125 s; with 7 bands 512
        // samples at 256, or 2 s.
        EXPECT_DOUBLE_EQ(o.GetRecordDuration(), double(8 << (c.bands - 1)) / c.fs);
    }
    EXPECT_TRUE(cell_of_type(19).UsesFullOctaveRange());
    EXPECT_TRUE(cell_of_type(20).UsesFullOctaveRange());
    EXPECT_EQ(cell_of_type(20).GetOctaveFs(), 65536);
    // A cell that does no octave analysis answers 0 instead of its own sampling rate.
    EXPECT_EQ(cell_of_type(1).GetOctaveFs(), 0);
}

TEST(CellQueries, LowCutAndMotorCurrent) {
    // The cell passes its lower limit to this predicate; the limit of 5 is strict, so exactly 5 Hz
    // would be refused.
    auto accepts_above_5 = [](float f) { return f > 5.0f; };
    EXPECT_TRUE(cell_of_type(1).CheckLowCut(accepts_above_5));
    EXPECT_FALSE(cell_with<WidebandParams>(1, [](auto& m) { m.fmin = 2; }).CheckLowCut(accepts_above_5));
    EXPECT_TRUE(cell_of_type(23).CheckLowCut(accepts_above_5));
    EXPECT_TRUE(cell_of_type(9).CheckLowCut(accepts_above_5));
    // The stored fmin of 0 would fail the predicate, but a zoom cell doesn't use it, so the check
    // passes.
    EXPECT_TRUE(cell_with<SpecParams>(4, [](auto& m) { m.truezoom = true; m.fmin = 0; }).CheckLowCut(accepts_above_5));
    // Having no lower limit does not always mean acceptance: this DC cell answers false, where
    // types 23 and 9 answer true.
    EXPECT_FALSE(cell_of_type(15).CheckLowCut(accepts_above_5));

    EXPECT_TRUE(cell_of_type(32).McsaCurrentUnset());
    // Entering the line frequency alone is enough for the motor data to stop counting as unset.
    EXPECT_FALSE(cell_with<McsaParams>(32, [](auto& m) { m.lineFreq = 50; }).McsaCurrentUnset());
    // A cell that is not a motor current cell has nothing to be filled in, so the answer is false
    // rather than true.
    EXPECT_FALSE(cell_of_type(1).McsaVoltageUnset());
    DataCellTypeParam single = cell_with<McsaParams>(32, [](auto& m) { m.threephase = false; });
    // Three phases are the default, with channels 0, 1 and 2. In single-phase mode the other two
    // must be hidden, or they would be taken as in use.
    EXPECT_EQ(single.GetChannel2(), nullptr);
    EXPECT_EQ(single.GetChannel3(), nullptr);
}

} // namespace
