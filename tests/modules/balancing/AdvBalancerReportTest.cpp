// The advanced balancer's text report: byte for byte against committed
// copies (one and two solutions, both angle suffixes), the file as written
// (CR LF line ends, replaced when it exists) and names that are no file.
#include "modules/balancing/AdvBalancerReport.h"

#include <filesystem>
#include <fstream>
#include <string>

#include "modules/balancing/AdvBalancerProject.h"
#include "tests/modules/balancing/AdvBalancerTestData.h"
#include "tests/support/ImageCompare.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestData.h"
#include "tests/ui/widgets/WidgetFixture.h"

#include <gtest/gtest.h>

namespace {

using k2200::AdvBalancerProject;

std::string adv_report_read(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// planes and points with runs 0..planes+1 read, trial weights, and results of
// the last trial run and the first correction run (two solutions when there
// are more points than planes).
AdvBalancerProject adv_report_project(uint32_t planes, uint32_t points, bool against) {
    AdvBalancerProject p;
    k2200::AdvBalancerSettings s;
    s.planeCount = planes;
    s.pointCount = points;
    s.channels.assign(points, 0);
    s.detection = 3;
    s.removeTrial.assign(planes, 1);
    if (planes >= 2) s.removeTrial[1] = 0;
    s.Normalise();
    p.SetSettings(s);
    // Taken while the project has no runs.
    p.SetPhaseFlag(against);
    for (uint32_t r = 0; r < planes + 2; ++r)
        for (uint32_t i = 0; i < points; ++i)
            p.SetReading(r, i, adv_reading(1.25 + r + 0.5 * i, -170.0 + 40.0 * r + 15.0 * i, 24.5));
    // The second correction run is not measured completely.
    p.SetReading(planes + 2, 0, adv_reading(0.5, 12.0));
    for (uint32_t k = 0; k < planes; ++k) p.SetTrialWeight(k, 12.0 + k, 90.0 * k);
    const uint32_t solutions = points > planes ? 2 : 1;
    for (uint32_t run : {planes, planes + 1}) {
        std::vector<k2200::AdvPolarList> corrections(solutions), residuals(solutions);
        std::vector<k2200::AdvBalancerToleranceSet> tolerances(solutions);
        for (uint32_t so = 0; so < solutions; ++so) {
            for (uint32_t k = 0; k < planes; ++k)
                corrections[so].emplace_back(3.5 + k + so + (run - planes), 200.0 + 10.0 * k);
            for (uint32_t i = 0; i < points; ++i) residuals[so].emplace_back(0.25, 5.0);
        }
        p.StoreResults(run, corrections, residuals, tolerances);
    }
    return p;
}

class AdvBalancerReportTest : public ::testing::Test {
protected:
    void SetUp() override { widgettest::ResetWidgetGlobals(); }
    void TearDown() override { widgettest::ResetWidgetGlobals(); }
    testsupport::TempDir dir;
};

TEST_F(AdvBalancerReportTest, OneAndTwoSolutionsByteForByte) {
    struct Case {
        uint32_t planes, points;
        bool against;
        const char* file;
    } cases[] = {
        {1, 1, false, "adv_one_solution_wr.txt.expected"},
        {2, 3, true, "adv_two_solutions_ar.txt.expected"},
    };
    for (const Case& c : cases) {
        const AdvBalancerProject p = adv_report_project(c.planes, c.points, c.against);
        const std::string text = k2200::AdvBalancerReportText(p, "Rotor 7", "2026-12-18 09:30:05", 3);
        ASSERT_TRUE(k2200::WriteAdvBalancerReport(dir.Path().string(), "Rotor 7", text));
        EXPECT_TRUE(testsupport::MatchesCommittedBytes(adv_report_read(dir.File("Rotor 7.txt")),
                                                       std::string("balancing/report/") + c.file));
    }
}

TEST_F(AdvBalancerReportTest, LinesOfTheTwoSolutionReport) {
    const std::string text = k2200::AdvBalancerReportText(adv_report_project(2, 3, true), "R", "now", 3);
    // Plane 1 removes its weight, plane 2 keeps it.
    EXPECT_NE(text.find("Remove Trial Weight\nPlane 1: yes\nPlane 2: no\n"), std::string::npos) << text;
    // The last trial run heads weight 1, the first correction run weight 2;
    // each block twice, under its norm.
    const size_t one = text.find("Correction Weight 1\nL2\nPlane 1: "), two = text.find("Correction Weight 2\nL2\n");
    EXPECT_NE(one, std::string::npos) << text;
    EXPECT_NE(two, std::string::npos) << text;
    EXPECT_NE(text.find("Linf\nPlane 1: ", one), std::string::npos);
    EXPECT_EQ(text.find("Correction Weight 3"), std::string::npos);
    EXPECT_EQ(text.rfind("Name: R\nDate,time: now\nPlanes: 2\nPoints: 3\n", 0), 0u) << text;
    EXPECT_NE(text.find("\u00b0ar\n"), std::string::npos);
    EXPECT_EQ(text.find("\u00b0wr"), std::string::npos);
    EXPECT_EQ(text.find('\r'), std::string::npos);
    // One solution: no norm lines.
    const std::string single = k2200::AdvBalancerReportText(adv_report_project(1, 1, false), "R", "now", 3);
    EXPECT_EQ(single.find("L2"), std::string::npos);
    EXPECT_NE(single.find("Correction Weight 1\nPlane 1: "), std::string::npos) << single;
}

TEST_F(AdvBalancerReportTest, FileIsReplacedAndUnsafeNamesRefused) {
    const std::string folder = dir.Path().string();
    ASSERT_TRUE(k2200::WriteAdvBalancerReport(folder, "Fan", "first line that is long\n"));
    ASSERT_TRUE(k2200::WriteAdvBalancerReport(folder, "Fan", "a\nb\n"));
    EXPECT_EQ(adv_report_read(dir.File("Fan.txt")), "a\r\nb\r\n");
    for (const char* name : {"", "..", "../Fan", "a/b", "."})
        EXPECT_FALSE(k2200::WriteAdvBalancerReport(folder, name, "x\n")) << name;
    EXPECT_FALSE(std::filesystem::exists(dir.Path().parent_path() / "Fan.txt"));
    // A folder that does not exist: not written, reported.
    EXPECT_FALSE(k2200::WriteAdvBalancerReport(dir.File("missing/deeper"), "Fan", "x\n"));
}

} // namespace
