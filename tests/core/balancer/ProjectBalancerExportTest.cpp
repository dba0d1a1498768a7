/*
 * Compares the text export of whole jobs, character by character, with reference files in the test
 * data. A job is created on disk and loaded so that it has a name, then gets its settings,
 * readings and placements before it is exported. The date and the captions are passed in, which
 * keeps the output independent of the clock.
 */
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "core/balancer/ProjectBalancer.h"
#include "tests/core/balancer/BalancerJobs.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestData.h"

namespace {

using namespace k2200;
using namespace baltest;

constexpr const char* kDate = "2024-03-05 14:07:09";

// Named the way the project file names it.
class NamedJob : public ProjectBalancer {
public:
    explicit NamedJob(const std::string& name) {
        dir_ = std::make_unique<testsupport::TempDir>();
        CreateFile(dir_->Path().string(), name, job_settings(kOnePlane));
        Load(dir_->Path().string(), name);
    }

private:
    // Owns the folder for as long as the job lives; it also makes the job impossible to copy.
    std::unique_ptr<testsupport::TempDir> dir_;
};

std::string exported(const ProjectBalancer& job) {
    std::ostringstream out;
    job.ExportText(out, kDate, BalancerExportCaptions());
    return out.str();
}

void expect_file(const std::string& text, const std::string& name) {
    const std::string expected = testsupport::ReadFile(testsupport::TestDataPath("balancer/" + name));
    EXPECT_EQ(text, expected) << name;
    // On a mismatch the new text can be written beside the reference, which stays as it is, so the
    // two can be compared.
    if (text != expected && std::getenv("K2200_WRITE_ACTUAL"))
        testsupport::WriteFile(testsupport::TestDataPath("balancer/" + name + ".actual"), text);
}

TEST(BalancerExport, TwoPlaneJobWithCorrections) {
    // The literal is split because a hex escape takes in as many hex digits as follow: joined, the
    // "1" would become part of \x98.
    NamedJob job("Fan \xC3\x98" "1");
    BalancerSettings s = job_settings(kTwoPlanes, 2);
    s.rotorMass = 120.0;
    s.radius1 = 150.0;
    s.radius2 = 0.0;
    s.qualityGrade = 2.5;
    s.plane1Positions = 8;
    s.plane2Positions = 1;
    s.angleAgainstRotation = true;
    // The job was created with one plane. Changing the number of planes clears the runs, so this
    // comes before fill.
    ASSERT_TRUE(job.ApplySettings(&s));
    job.GetSettings().angleAgainstRotation = true;  // no runs yet: taken as it is
    fill(job, two_plane_runs(), two_plane_masses());
    ASSERT_EQ(job.LastCompleteRun(), 4);
    job.SetFixedAngles(2, 1, 0.0, 90.0);
    job.SetFixedAngles(3, 1, 45.0, -45.0);
    expect_file(exported(job), "export_two_planes.txt");
}

TEST(BalancerExport, JobWithoutCompleteRuns) {
    NamedJob job("Pump");
    BalancerSettings s = job_settings(kOnePlane);
    s.fixedSpeed = 24.5;
    s.SetUnitSystem(true);
    s.detection = 2;
    ASSERT_TRUE(job.ApplySettings(&s));
    expect_file(exported(job), "export_no_runs.txt");
}

TEST(BalancerExport, OnePlaneJobOnFixedPositions) {
    NamedJob job("Rotor");
    BalancerSettings s = job_settings(kOnePlane, 1);
    s.plane1Positions = 6;
    s.correctionMethod = kCorrectionRemove;
    s.radius1 = 80.0;
    s.rotorMass = 10.0;
    s.qualityGrade = 6.3;
    ASSERT_TRUE(job.ApplySettings(&s));
    fill(job, one_plane_runs(), one_plane_masses());
    expect_file(exported(job), "export_one_plane.txt");
}

} // namespace
