// The band-level processors over a filter bank that the module runs once per
// block: band levels of tones at band centres, the A and C weighted totals
// against the IEC formulas (numpy), where weighting applies, the band
// averaging length of each type and an exponential average that never ends
// its reading.
#include <gtest/gtest.h>

#include <cmath>

#include "core/buffers/LineBuffers.h"
#include "core/buffers/TrendBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "processing/chain/SignalStream.h"
#include "processing/octave/OctaveFilterSet.h"
#include "processing/processors/DataProcessorOctave.h"
#include "tests/processing/SettingsScope.h"
#include "tests/processing/processors/ProcessorFakes.h"
#include "tests/support/ReferenceData.h"

using namespace proctest;

namespace {

// At 65536 Hz this makes 64 blocks a second, the factor used in Settle and in the expected block
// counts.
constexpr size_t kBlock = 1024;

// Runs its one filter bank on the block array it hands out.
class BankModule : public FakeModule {
public:
    // The request is recorded even when it is refused. Otherwise the bank is set up on the source
    // array itself, so the array may be refilled in place but must not be resized, and the
    // returned pointer is valid only as long as this module.
    OctaveFilterSet* GetFilterBank(const StreamRequest& request, const OctaveFilterSettings& s) override {
        requests.push_back(request);
        settings = s;
        if (refuse || !set.Init(source.data(), int(source.size()), s)) return nullptr;
        return &set;
    }
    std::vector<double> source = std::vector<double>(kBlock, 0.0);
    OctaveFilterSet set;
    OctaveFilterSettings settings;
    std::vector<StreamRequest> requests;
    bool refuse = false;
};

// 2 sin(2 pi 1000 t) + sin(2 pi 125 t + 0.3) at 65536 Hz, divided by the
// channel's factor so that the calibrated signal is the tones.
struct Tones {
    // The counter runs on across blocks, so the tones have no phase jump between settling and
    // measuring. Their effective values are 1.414 and 0.707, together the root of 2.5, or 1.581.
    double Next() {
        const double t = double(i++) / 65536.0;
        return (2 * std::sin(2 * M_PI * 1000 * t) + std::sin(2 * M_PI * 125 * t + 0.3)) / gain;
    }
    double gain = 1.0;
    uint64_t i = 0;
};

template <class Processor, class Buffer>
struct BandRun {
    bool Bind(k2200::DataType type, k2200::OctWeightings weighting, uint32_t averages = 1, int avgType = 0,
              k2200::OctRanges range = k2200::OctRanges::F16To16000, int32_t eqTime = 1) {
        k2200::k2200_item item = MakeTimeItem(41);
        k2200::DataCellTypeParam& cell = item.Cell().typeParam;
        cell.SetType(type, 0, true);
        // Each getter gives a null pointer when the cell type has no such setting, and the
        // argument is then ignored. An argument given to Bind therefore has an effect only for
        // types that have the field.
        if (auto* w = cell.GetWeighting()) *w = weighting;
        if (auto* r = cell.GetOctRange()) *r = range;
        if (auto* a = cell.GetAvgNum()) *a = averages;
        if (auto* t = cell.GetSpecAvgType()) *t = k2200::SpecAveragingTypes(avgType);
        if (auto* e = cell.GetEqTime()) *e = eqTime;
        const k2200::Unit* unit = cell.GetUnit();
        // The channels take the unit the cell asks for, and this has to happen before the sensors
        // are handed to the module below.
        for (auto& [ch, s] : rig.slot.sensors)
            if (unit) s.unit = *unit;
        module.sensors = rig.slot.sensors;
        buffer = std::make_unique<k2200::FinalBuffer<Buffer>>();
        buffer->SetItem(item);
        std::vector<std::string> errors;
        int code = 0;
        // The three steps depend on each other in this order, and the first failure skips the
        // rest, leaving the gain at 1.
        if (!p.Init(buffer.get(), 0, &code, errors, nullptr, rig.naming) || !p.Attach(&module, &code, errors, 0) ||
            !p.Start(&module, 0))
            return false;
        // The factors are read only after a successful start. The sign is dropped because a
        // negative factor would merely invert the tones, which leaves their levels as they are.
        tones.gain = std::fabs(p.AcGains()[0]);
        return true;
    }
    // Blocks through the bank only (it runs whether a reading waits or not).
    void Settle(double seconds) {
        // The processor is not called here, so the filters' start-up transient dies away without
        // entering a reading or advancing the module.
        for (size_t b = 0; b < size_t(seconds * 64); ++b) NextBlock();
    }
    void NextBlock() {
        for (double& v : module.source) v = tones.Next();
        module.set.Process();
    }
    void Blocks(size_t count) {
        for (size_t b = 0; b < count; ++b) {
            // The bank must have filtered the block before the processor reads its levels, and the
            // module moves on only after AfterBlock.
            NextBlock();
            p.GetStarter()->UpdateMayStart();
            p.CheckStart(&module);
            p.ProcessBlock();
            p.AfterBlock();
            module.Advance(uint32_t(kBlock));
        }
    }
    testsupport::SettingsScope scope;
    Rig rig;
    BankModule module;
    Tones tones;
    std::unique_ptr<k2200::FinalBuffer<Buffer>> buffer;
    // Declared last and so destroyed first, while the module with its filter bank and the buffer
    // still exist.
    Processor p;
};

using LevelRun = BandRun<DataProcessorLevel, k2200::DataBufferStatic>;
using EqLevelRun = BandRun<DataProcessorEqLevel, k2200::DataBufferStatic>;
using OctaveRun = BandRun<DataProcessorOctave, k2200::DataBufferOctave>;

TEST(BandLevels, WeightingFactorsFollowTheIecFormulas) {
    const testsupport::ReferenceData ref("processing/twochannel.txt");
    struct Case {
        k2200::OctWeightings kind;
        const char* name;
    };
    for (const Case c : {Case{k2200::OctWeightings::A, "weight_a"}, Case{k2200::OctWeightings::C, "weight_c"}}) {
        SCOPED_TRACE(c.name);
        LevelRun run;
        ASSERT_TRUE(run.Bind(k2200::DataType::SoundLevel, c.kind));
        ASSERT_TRUE(run.p.Weighted());
        const auto& want = ref[c.name];
        ASSERT_EQ(run.p.Weights().size(), want.size());
        // The tolerance is relative, 0.3 percent of each factor, so the small factors of the low
        // bands are checked as strictly as those near 1.
        for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(run.p.Weights()[i], want[i], 3e-3 * want[i]) << i;
    }
}

TEST(BandLevels, SoundLevelOfTonesWithAndWithoutWeighting) {
    const testsupport::ReferenceData ref("processing/twochannel.txt");
    const auto& totals = ref["bands_tones_totals"];
    struct Case {
        k2200::OctWeightings kind;
        double want;
    };
    for (const Case c : {Case{k2200::OctWeightings::None, totals[0]}, Case{k2200::OctWeightings::A, totals[1]},
                         Case{k2200::OctWeightings::C, totals[2]}}) {
        SCOPED_TRACE(int(c.kind));
        LevelRun run;
        ASSERT_TRUE(run.Bind(k2200::DataType::SoundLevel, c.kind));
        // Ten halvings lead from the 16000 Hz band down to the 16 Hz band (16000 / 1024 = 15.6),
        // which gives eleven octave bands.
        EXPECT_EQ(run.module.settings.decimations, 10);
        EXPECT_EQ(run.module.settings.bandsPerOctave, 1);
        EXPECT_EQ(run.module.settings.fs, 65536);
        EXPECT_EQ(run.p.BandAverages(), 64u) << "one second of records";
        run.Settle(1.0);
        // One block short of the 64 records must store nothing; the next one completes the second
        // and ends the reading.
        run.Blocks(63);
        EXPECT_EQ(run.buffer->recordCount, 0);
        run.Blocks(1);
        ASSERT_EQ(run.buffer->recordCount, 1);
        EXPECT_TRUE(run.p.IsFinished());
        EXPECT_NEAR(run.buffer->value, c.want, 0.01 * c.want);
    }
}

TEST(BandLevels, OctaveBandsOfTonesAtBandCentres) {
    const testsupport::ReferenceData ref("processing/twochannel.txt");
    const auto& want = ref["bands_tones"];
    const auto& weights = ref["weight_a"];
    struct Case {
        k2200::OctWeightings kind;
        k2200::OctRanges range;
        bool weighted;
    };
    for (const Case c : {Case{k2200::OctWeightings::None, k2200::OctRanges::F16To16000, false},
                         Case{k2200::OctWeightings::A, k2200::OctRanges::F16To16000, true},
                         Case{k2200::OctWeightings::A, k2200::OctRanges::F8To8000, false}}) {
        SCOPED_TRACE(int(c.range) * 10 + int(c.kind));
        OctaveRun run;
        ASSERT_TRUE(run.Bind(k2200::DataType::OctaveSpectrum, c.kind, 1, 0, c.range));
        EXPECT_EQ(run.p.Weighted(), c.weighted) << "weighting only in the audio range";
        // This range runs at half the rate, where the tones generated for 65536 Hz would appear at
        // 500 and 62.5 Hz. The reference levels do not apply, so only the settings are checked.
        if (c.range != k2200::OctRanges::F16To16000) {
            EXPECT_EQ(run.module.settings.fs, 32768);
            continue;
        }
        // Eight records are an eighth of a second, much shorter than the 64 of the sound level.
        EXPECT_EQ(run.p.BandAverages(), 8u);
        run.Settle(1.0);
        run.Blocks(8);
        ASSERT_EQ(run.buffer->recordCount, 1);
        ASSERT_EQ(run.buffer->ValueCount(), 11u);
        const double* bands = run.buffer->Bands();
        double total = 0, weighted = 0;
        for (size_t i = 0; i < want.size(); ++i) {
            const double w = c.weighted ? weights[i] : 1.0;
            if (want[i] > 0) {
                EXPECT_NEAR(bands[i], want[i] * w, 0.02 * want[i] * w) << "band " << i;
            } else {
                // A band without a tone still picks up a little through the filter slopes. It may
                // hold up to 5 percent of the stronger tone's effective value, the root of 2,
                // scaled by the band's own weight.
                EXPECT_LT(bands[i], 0.05 * std::sqrt(2.0) * w) << "band " << i << " only the bank's skirts";
            }
            // Bands add up as powers, so the levels are squared here and the root is taken at the
            // comparison. A weight applies to the level and is squared with it.
            total += want[i] * want[i];
            weighted += want[i] * want[i] * weights[i] * weights[i];
        }
        // The summary holds the unweighted total, the weighted total or 0 when no weighting
        // applies, and the larger of the two.
        const double* summary = run.buffer->Block();
        EXPECT_NEAR(summary[0], std::sqrt(total), 0.01 * std::sqrt(total));
        if (c.weighted) {
            EXPECT_NEAR(summary[1], std::sqrt(weighted), 0.01 * std::sqrt(weighted));
        } else {
            EXPECT_EQ(summary[1], 0.0);
        }
        EXPECT_EQ(summary[2], std::max(summary[0], summary[1]));
    }
}

TEST(BandLevels, EquivalentLevelIntegratesOverItsTime) {
    EqLevelRun run;
    ASSERT_TRUE(run.Bind(k2200::DataType::EqSoundLevel, k2200::OctWeightings::None, 1, 0,
                         k2200::OctRanges::F16To16000, 2));
    // Two seconds of 64 records each. The averaging length follows the integration time here,
    // while the average count passed to Bind is 1.
    EXPECT_EQ(run.p.BandAverages(), 128u);
    run.Settle(1.0);
    run.Blocks(127);
    EXPECT_EQ(run.buffer->recordCount, 0);
    // The count is in samples and not in blocks, and it can be read while the reading is still
    // under way.
    EXPECT_EQ(run.p.GetProcessedCount(), 127u * 1024u);
    run.Blocks(1);
    ASSERT_EQ(run.buffer->recordCount, 1);
    EXPECT_NEAR(run.buffer->value, std::sqrt(2.5), 0.01 * std::sqrt(2.5));
}

TEST(BandLevels, ExponentialAverageNeverEndsTheReading) {
    LevelRun run;
    ASSERT_TRUE(run.Bind(k2200::DataType::SoundLevel, k2200::OctWeightings::None, 2, 2));
    run.Settle(1.0);
    run.Blocks(3 * 64);
    // Two averages are asked for, yet a third value arrives and the processor is still not
    // finished: in this mode the count does not end the reading, and each 64 blocks just deliver a
    // new value.
    EXPECT_EQ(run.buffer->recordCount, 3) << "one value per band average";
    EXPECT_FALSE(run.p.IsFinished());
    EXPECT_FALSE(run.buffer->storeFlag);
}

TEST(BandLevels, NoFilterBankNoStart) {
    LevelRun run;
    // Refusal has to be set before Bind, where the processor asks for its bank; without one Bind
    // must report failure.
    run.module.refuse = true;
    EXPECT_FALSE(run.Bind(k2200::DataType::SoundLevel, k2200::OctWeightings::None));
}

} // namespace
