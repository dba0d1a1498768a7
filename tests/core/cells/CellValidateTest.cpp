#include "core/cells/DataCellTypeParam.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/params/ParamsConditions.h"
#include "tests/core/cells/CellTestSupport.h"

namespace {

using namespace k2200;
using celltest::cell_of_type;
using celltest::cell_with;

struct Issue {
    uint32_t kind, id, other;
    bool operator==(const Issue&) const = default;
};

std::vector<Issue> issues_of(const std::vector<ParamIssue>& issues) {
    std::vector<Issue> out;
    for (const ParamIssue& i : issues) out.push_back({i.kind, i.paramId, i.otherParamId});
    return out;
}

struct Outcome {
    bool result;
    std::vector<Issue> issues;
};

Outcome validate(DataCellTypeParam& p, bool fix, ParamsConditions& conditions) {
    std::vector<ParamIssue> issues;
    ParamCheckContext ctx(&issues, fix, 0, {}, false);
    const bool result = p.Validate(&ctx, &conditions);
    return {result, issues_of(issues)};
}

struct Case {
    const char* what;
    DataCellTypeParam cell;
    Outcome report;
    bool fixResult;
    std::function<void(const DataCellTypeParam&)> fixed;  // checks the repaired record
};

TEST(CellValidate, ReportAndFixByTypeGroup) {
    const Case cases[] = {
        {"default overall value", cell_of_type(1), {true, {}}, true, nullptr},
        {"band the wrong way round",
         cell_with<WidebandParams>(1, [](auto& m) {
             m.fmin = 1000;
             m.fmax = 500;
         }),
         {false, {{6, 11, 15}}}, true,
         [](const DataCellTypeParam& p) {
             EXPECT_EQ(std::get<WidebandParams>(p.params).fmin, 10.0f);
             EXPECT_EQ(std::get<WidebandParams>(p.params).fmax, 1000.0f);
         }},
        {"overall value: channel, fs beside fmax and samples",
         cell_with<WidebandParams>(1, [](auto& m) {
             m.channel = 9;
             m.fs = 8192;
             m.samples = 0;
         }),
         {false, {{1, 62, 0}, {1, 7, 0}, {1, 21, 0}}}, true,
         [](const DataCellTypeParam& p) {
             EXPECT_EQ(std::get<WidebandParams>(p.params).fs, 0.0f);
             EXPECT_EQ(std::get<WidebandParams>(p.params).samples, 4096);
         }},
        {"time samples out of the list", cell_with<TimeParams>(2, [](auto& m) { m.samples = 1000; }),
         {false, {{1, 21, 0}}}, true, nullptr},
        {"orbit on one channel twice", cell_with<OrbitParams>(3, [](auto& m) { m.channel2 = 0; }),
         {false, {{7, 7, 8}}}, true, nullptr},
        {"zoom spectrum span not offered",
         cell_with<SpecParams>(4, [](auto& m) {
             m.truezoom = true;
             m.fmax = 500;
         }),
         {false, {{1, 15, 0}}}, true,
         [](const DataCellTypeParam& p) { EXPECT_EQ(std::get<SpecParams>(p.params).fmax, 1600.0f); }},
        {"full spectrum second window", cell_with<SpecParams>(4, [](auto& m) {
             m.full = true;
             m.window2.kind = SpecWindows(9);
         }),
         {false, {{1, 37, 0}}}, true, nullptr},
        {"order fmax not in the list", cell_with<OrdersCellParams>(9, [](auto& m) { m.fmax = 1000; }),
         {false, {{1, 15, 0}}}, true, nullptr},
        {"aps order of 0", cell_with<ApsParams>(10, [](auto& m) { m.order = 0; }), {false, {{2, 31, 0}}}, true,
         nullptr},
        {"envelope spectrum beyond the demodulation band",
         cell_with<DemodSpecParams>(13, [](auto& m) {
             m.demodfmax = 1000;
             m.fmax = 3200;
         }),
         {false, {{11, 1, 17}}}, true,
         [](const DataCellTypeParam& p) {
             EXPECT_EQ(std::get<DemodSpecParams>(p.params).demodfmax, 25600.0f);
             EXPECT_EQ(std::get<DemodSpecParams>(p.params).fmax, 1600.0f);
         }},
        {"demodulation band the wrong way round",
         cell_with<DemodTimeParams>(14, [](auto& m) { m.demodfmin = 30000; }), {false, {{4, 13, 0}, {6, 13, 16}}},
         true, nullptr},
        {"order spectrum with too few lines", cell_with<OrderSpectrumParams>(29, [](auto& m) { m.maxorder = 200; }),
         {false, {{12, 22, 30}}}, true, nullptr},
        {"motor current on one channel twice", cell_with<McsaParams>(32, [](auto& m) { m.channel3 = 0; }),
         {false, {{7, 7, 9}}}, true, nullptr},
        {"korim multiplier of 0", cell_with<KorimParams>(23, [](auto& m) { m.acclimitsmultiplier = 0; }),
         {false, {{8, 59, 0}}}, true, nullptr},
        {"recorder at an unlisted Fs", cell_with<RecordParams>(25, [](auto& m) { m.source.fs = 100; }),
         {false, {{1, 106, 0}}}, true,
         [](const DataCellTypeParam& p) { EXPECT_EQ(std::get<RecordParams>(p.params).source.fs, 65536); }},
        {"tolm overall holds anything", cell_with<TolmOverallParams>(50, [](auto& m) {
             m.channel = 200;
             m.tolmfs = -1;
         }),
         {true, {}}, true, nullptr},
        {"density of a spectrum",
         [] {
             DataCellTypeParam p = cell_of_type(34, 4);
             p.duration = 3600;
             return p;
         }(),
         {false, {{1, 2, 0}}}, false,
         [](const DataCellTypeParam& p) {
             EXPECT_EQ(p.sourcetype, DataType::Wideband);
             EXPECT_TRUE(std::holds_alternative<WidebandParams>(p.params));
         }},
        {"min/max of an overall value with no duration",
         [] {
             DataCellTypeParam p = cell_of_type(35, 1);
             p.duration = 0;
             return p;
         }(),
         {false, {{1, 2, 0}, {5, 3, 0}}}, false,
         [](const DataCellTypeParam& p) {
             EXPECT_EQ(p.sourcetype, DataType::Spec);
             EXPECT_EQ(p.duration, 3600u);
         }},
        {"unknown type", cell_of_type(40), {false, {{1, 1, 0}}}, true,
         [](const DataCellTypeParam& p) { EXPECT_TRUE(p.IsEqual(DataCellTypeParam::Default())); }},
        {"member of another type",
         [] {
             DataCellTypeParam p;
             p.type = DataType::Time;
             return p;
         }(),
         {false, {{1, 1, 0}}}, true,
         [](const DataCellTypeParam& p) { EXPECT_TRUE(std::holds_alternative<TimeParams>(p.params)); }},
    };
    ParamsConditions conditions;
    for (const Case& c : cases) {
        DataCellTypeParam reported = c.cell;
        const Outcome report = validate(reported, false, conditions);
        EXPECT_EQ(report.result, c.report.result) << c.what;
        EXPECT_EQ(report.issues, c.report.issues) << c.what;
        EXPECT_TRUE(reported.IsEqual(c.cell) || !c.cell.IsEqual(c.cell)) << c.what << ": changed while reporting";

        DataCellTypeParam repaired = c.cell;
        const Outcome fix = validate(repaired, true, conditions);
        EXPECT_EQ(fix.result, c.fixResult) << c.what;
        if (c.fixed) c.fixed(repaired);
        // Once repaired, the record passes (a replaced source type reports its
        // repair only once).
        if (c.fixResult) {
            DataCellTypeParam again = repaired;
            EXPECT_TRUE(validate(again, false, conditions).result) << c.what;
        }
    }
}

TEST(CellValidate, ManualEntriesContextsAndConditions) {
    ParamsConditions conditions;
    DataCellTypeParam manual = cell_with<WidebandParams>(1, [](auto& m) { m.fmin = -5; });
    manual.subtype = QR7_Subtype::ManualEntry;
    EXPECT_TRUE(manual.Validate(nullptr, nullptr));

    DataCellTypeParam p = cell_of_type(1);
    EXPECT_FALSE(p.Validate(nullptr, &conditions));
    std::vector<ParamIssue> issues;
    ParamCheckContext ctx(&issues, false, 0, {}, false);
    EXPECT_FALSE(p.Validate(&ctx, nullptr));
    EXPECT_EQ(issues_of(issues), (std::vector<Issue>{{13, 0, 0}}));
    // No issue list: only the result.
    ParamCheckContext quiet(nullptr, false, 0, {}, false);
    DataCellTypeParam bad = cell_of_type(40);
    EXPECT_FALSE(bad.Validate(&quiet, &conditions));

    // The unit alone.
    issues.clear();
    DataCellTypeParam demod = cell_with<DemodWidebandParams>(12, [](auto& m) { m.unit = kMmPerS; });
    EXPECT_FALSE(demod.ValidateUnit(&ctx, &conditions));
    EXPECT_EQ(issues_of(issues), (std::vector<Issue>{{1, 28, 0}}));
    EXPECT_TRUE(cell_of_type(18).ValidateUnit(nullptr, nullptr));
    EXPECT_FALSE(demod.ValidateUnit(nullptr, &conditions));
    issues.clear();
    EXPECT_FALSE(demod.ValidateUnit(&ctx, nullptr));
    EXPECT_EQ(issues_of(issues), (std::vector<Issue>{{13, 0, 0}}));
    ParamCheckContext fix(&issues, true, 0, {}, false);
    EXPECT_TRUE(demod.ValidateUnit(&fix, &conditions));
    EXPECT_TRUE(std::get<DemodWidebandParams>(demod.params).unit == kG);
}

TEST(CellValidate, SamplingOverride) {
    struct Case {
        int type;
        float fs, fmax;
        float fsAfter;
    } cases[] = {
        {1, 0, 0, 2048},    {1, 5000, 1000, 0},    {2, 5000, 1000, 5000}, {2, 3000, 1000, 0},
        {2, 0, 1000, 0},    {17, 8192, 0, 8192},
    };
    for (const Case& c : cases) {
        DataCellTypeParam p = cell_of_type(c.type);
        *p.GetFsField() = c.fs;
        *p.GetFmax() = c.fmax;
        p.NormalizeFs(2048);
        EXPECT_EQ(*p.GetFsField(), c.fsAfter) << c.type << " " << c.fs << " " << c.fmax;
    }
    DataCellTypeParam zoom = cell_with<SpecParams>(4, [](auto& m) {
        m.truezoom = true;
        m.fs = 0;
    });
    zoom.NormalizeFs(2048);
    EXPECT_EQ(std::get<SpecParams>(zoom.params).fs, 0.0f);  // a zoom spectrum has no override

    struct Limit {
        float fs, fmax, fmaxAfter;
    } limits[] = {{5000, 25600, 3200}, {4096, 1000, 1000}, {200000, 25600, 25600}, {0, 25600, 25600},
                  {65536, 40000, 25600}};
    for (const Limit& l : limits) {
        DataCellTypeParam p = cell_with<TimeParams>(2, [&](auto& m) {
            m.fs = l.fs;
            m.fmax = l.fmax;
        });
        p.LimitFmaxToFs();
        EXPECT_EQ(std::get<TimeParams>(p.params).fmax, l.fmaxAfter) << l.fs << " " << l.fmax;
    }
}

TEST(CellValidate, ReconcileFsWithFmax) {
    struct Case {
        float fs, fmax;
        int32_t previousFs;
        float fsAfter;
    };
    const Case cases[] = {
        {2048, 1600, 8192, 0},       // too slow for the new range: by fmax again
        {8192, 1600, 8192, 8192},    // fast enough: kept
        {0, 1600, 4096, 0},          // by fmax stays by fmax
        {0, 0, 4096, 4096},          // an open band keeps the rate it had
        {0, 0, 5000, 8192},          // raised to a listed rate
        {0, 0, 300000, 196608},      // held to the highest
        {0, 0, 0, 0},                // nothing to keep
        {16384, 0, 4096, 16384},     // a set rate with an open band: kept
    };
    for (const Case& c : cases) {
        DataCellTypeParam p = cell_with<TimeParams>(2, [&](auto& m) {
            m.fs = c.fs;
            m.fmax = c.fmax;
        });
        p.ReconcileFsWithFmax(c.previousFs);
        EXPECT_EQ(std::get<TimeParams>(p.params).fs, c.fsAfter) << c.fs << " " << c.fmax << " " << c.previousFs;
        EXPECT_EQ(std::get<TimeParams>(p.params).fmax, c.fmax);
    }
    // A type without a sampling field is left alone.
    DataCellTypeParam speed = cell_of_type(6);
    const DataCellTypeParam before = speed;
    speed.ReconcileFsWithFmax(4096);
    EXPECT_TRUE(speed.IsEqual(before));
}

TEST(CellValidate, FastSampling) {
    auto high = [](auto& m) { m.fmax = 40000; };
    EXPECT_TRUE(cell_with<SpecParams>(4, high).UsesFastSampling());
    EXPECT_FALSE(cell_with<SpecParams>(4, [](auto& m) {
                     m.fmax = 40000;
                     m.truezoom = true;
                 }).UsesFastSampling());
    EXPECT_FALSE(cell_of_type(4).UsesFastSampling());
    EXPECT_TRUE(cell_of_type(6).UsesFastSampling());
    EXPECT_FALSE(cell_of_type(47).UsesFastSampling());
    DataCellTypeParam manual = cell_of_type(12);
    manual.subtype = QR7_Subtype::ManualEntry;
    EXPECT_TRUE(manual.UsesFastSampling());

    const DataCellTypeParam time = cell_with<TimeParams>(2, high);
    EXPECT_TRUE(time.UsesFastSampling(0, false));
    EXPECT_FALSE(time.UsesFastSampling(1, false));
    EXPECT_TRUE(time.UsesFastSampling(1, true));
    const DataCellTypeParam orbit = cell_with<OrbitParams>(3, high);
    EXPECT_FALSE(orbit.UsesFastSampling(0, false));
    EXPECT_TRUE(orbit.UsesFastSampling(0, true));
    EXPECT_TRUE(cell_with<DemodTimeParams>(14, [](auto& m) { m.demodfmax = 40000; }).UsesFastSampling(0, false));
    EXPECT_TRUE(cell_of_type(47).UsesFastSampling(3, false));

    DataCellTypeParam recorder = cell_with<RecordParams>(25, [](auto& m) {
        m.source.fs = 196608;
        m.source.group = 1;
        m.source.acEnabled = {1, 0, 0, 0};
    });
    EXPECT_TRUE(recorder.UsesFastSampling());
    EXPECT_TRUE(recorder.UsesFastSampling(4, false));
    EXPECT_FALSE(recorder.UsesFastSampling(5, false));
    EXPECT_FALSE(recorder.UsesFastSampling(0, false));
    EXPECT_TRUE(recorder.UsesFastSampling(0, true));
    std::get<RecordParams>(recorder.params).recording.triggerMode = QR7_RecorderTrigger::Amplitude;
    std::get<RecordParams>(recorder.params).recording.triggerChannel = 1;
    EXPECT_TRUE(recorder.UsesFastSampling(5, false));

    EXPECT_TRUE(cell_of_type(29).IsOrderSpectrumOrAnalyzer());
    EXPECT_TRUE(cell_of_type(56).IsOrderSpectrumOrAnalyzer());
    EXPECT_FALSE(cell_of_type(35, 29).IsOrderSpectrumOrAnalyzer());
}

} // namespace
