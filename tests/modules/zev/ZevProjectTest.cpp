/*
 * Runs projects in temporary folders through creating, storing measurements, changing settings and
 * reopening. Many checks open a second project object on the same folder, which shows that a
 * change reached the disk and not just memory. Measurements come from a helper that copies the
 * project's current parameters, so the cell has to be set before a record is built. Refusals are
 * told apart by the number the exception carries, and unwanted writes by the file's modification
 * time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

#include "core/records/DataCell.h"
#include "core/records/MeasPlaceSettings.h"
#include "core/numeric/FftWindowSettings.h"
#include "core/records/ProjectItem.h"
#include "modules/zev/Records.h"
#include "modules/zev/ZevProject.h"
#include "tests/modules/zev/ZevTestData.h"
#include "tests/support/TempDir.h"

namespace {

// A measured record of the project's own cell: every line amplitude, phase
// (orders, APS) or re = amplitude, im = 0 (frequency response).
std::unique_ptr<zev::Record> measured(const zev::ZevProject& p, double amplitude, double phase) {
    // The record is sized and filled from the project as it stands now; one built before a SetCell
    // may not fit the new type.
    const unsigned n = static_cast<unsigned>(p.ProjectParams().GetDataLength());
    std::unique_ptr<zev::Record> r;
    // Type 11 is frequency response, which is also what a new project starts with; a cell of type
    // Aps gives 10.
    if (p.ProjectType() == 11)
        r = std::make_unique<zev::RecordFresp>(2, 3, n);
    else
        r = std::make_unique<zev::RecordOrda>(1, 2, n);
    r->Params() = p.ProjectParams();
    // The project compares this id with its own measurement item and refuses a record that carries
    // another one.
    r->Header().itemId = p.MeasurementItem().id;
    r->Header().valueCount = n;
    r->Header().speed = 25.0;
    for (unsigned i = 0; i < n; ++i) {
        r->ChannelForWrite(0)[i] = amplitude;
        // For frequency response the phase argument is ignored and the imaginary part is 0.
        r->ChannelForWrite(1)[i] = p.ProjectType() == 11 ? 0.0 : phase;
        if (r->ChannelCount() > 2) r->ChannelForWrite(2)[i] = 1.0;
    }
    return r;
}

} // namespace

TEST(ZevProject, NewProjectHasItsFilesAndNoMeasurements) {
    testsupport::TempDir dir;
    zev::ZevProject p;
    p.Create(dir.File("survey"));
    for (const char* name : {"zev", "script", "info"}) EXPECT_TRUE(std::filesystem::exists(dir.File("survey/") + name)) << name;
    EXPECT_FALSE(p.HasDataFolder());
    EXPECT_EQ(p.ProjectType(), 11);
    EXPECT_FALSE(p.HasMeasurement(1));
    EXPECT_TRUE(p.MeasuredDirections().empty());
    // A second object reads the folder back: the settings are the defaults, and opening by itself
    // does not count as a change.
    zev::ZevProject again;
    again.Open(dir.File("survey"));
    EXPECT_EQ(again.GetSettings(), zev::Settings());
    EXPECT_FALSE(again.Changed());
}

// One call stores the same record for directions 3 and 5. Storing 3 again must overwrite its place
// in the data file, so the file size stays equal, and after reopening 3 reads 2.5 while 5 keeps
// 1.5. No reference spectrum is needed for this type.
TEST(ZevProject, ApsMeasurementsStoredInPlaceAndReadBack) {
    testsupport::TempDir dir;
    zev::ZevProject p;
    p.Create(dir.File("s"));
    p.SetCell(zev_cell_of(k2200::DataType::Aps));
    ASSERT_EQ(p.ProjectType(), 10);
    const k2200::MeasPlaceSettings place;
    p.StoreMeasurement({3, 5}, *measured(p, 1.5, 90.0), nullptr, place);
    EXPECT_TRUE(p.HasMeasurement(3));
    EXPECT_TRUE(p.HasMeasurement(5));
    EXPECT_FALSE(p.HasMeasurement(4));
    EXPECT_EQ(p.MeasuredDirections(), (std::set<uint32_t>{3, 5}));
    ASSERT_EQ(p.ResultsOf(3).size(), 1u);
    EXPECT_EQ(p.ResultsOf(3)[0].amplitude, 1.5);
    // The record holds 90 degrees and the result is in radians, so pi / 2 is expected.
    EXPECT_DOUBLE_EQ(p.ResultsOf(3)[0].phase, std::acos(-1.0) / 2);
    EXPECT_EQ(p.MeasurementItem().Cell().status, 1u);
    const auto size = std::filesystem::file_size(p.DataFilePath());
    p.StoreMeasurement({3}, *measured(p, 2.5, 0.0), nullptr, place);
    EXPECT_EQ(std::filesystem::file_size(p.DataFilePath()), size);

    zev::ZevProject back;
    back.Open(dir.File("s"));
    EXPECT_EQ(back.ProjectType(), 10);
    EXPECT_EQ(back.GetResults().at(3)[0].amplitude, 2.5);
    EXPECT_EQ(back.GetResults().at(5)[0].amplitude, 1.5);
    // Filled with zeros, so the 1.5 found afterwards can come only from the load.
    auto into = measured(back, 0.0, 0.0);
    back.LoadMeasurement(5, *into);
    EXPECT_EQ(into->Channel(0)[0], 1.5);
    EXPECT_EQ(zev_error_line([&] { back.LoadMeasurement(4, *into); }), 550);
}

// Each case breaks one condition in an otherwise acceptable store. The expected number names the
// check that refused it, so a store refused for another reason fails the test. As a refusal leaves
// no data folder, no change flag and an unaltered settings file, one project serves all the cases
// in turn.
TEST(ZevProject, RefusedMeasurementsChangeNothing) {
    testsupport::TempDir dir;
    zev::ZevProject p;
    p.Create(dir.File("s"));
    const std::string settingsBefore = testsupport::ReadFile(p.SettingsPath());
    const k2200::MeasPlaceSettings place;
    // A valid reference spectrum, so that the cases which pass it cannot fail for lack of one.
    const std::vector<double> spectrum(static_cast<size_t>(p.ProjectParams().GetDataLength()), 1.0);

    auto flagged = measured(p, 1.0, 0.0);
    flagged->Header().status = 2;
    auto otherItem = measured(p, 1.0, 0.0);
    otherItem->Header().itemId = 9;
    const struct {
        const char* what;
        std::function<void()> store;
        int line;
    } cases[] = {
        {"status", [&] { p.StoreMeasurement({2}, *flagged, spectrum.data(), place); }, 447},
        {"other item", [&] { p.StoreMeasurement({2}, *otherItem, spectrum.data(), place); }, 462},
        {"no spectrum", [&] { p.StoreMeasurement({2}, *measured(p, 1.0, 0.0), nullptr, place); }, 477},
        {"onto the reference", [&] { p.StoreMeasurement({2, 1}, *measured(p, 1.0, 0.0), spectrum.data(), place); },
         481},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(zev_error_line(c.store), c.line) << c.what;
        EXPECT_FALSE(p.HasDataFolder()) << c.what;
        EXPECT_FALSE(p.Changed()) << c.what;
        EXPECT_EQ(testsupport::ReadFile(p.SettingsPath()), settingsBefore) << c.what;
    }
}

TEST(ZevProject, FrequencyResponseReferenceFirstAndAveraged) {
    testsupport::TempDir dir;
    zev::ZevProject p;
    p.Create(dir.File("s"));
    const k2200::MeasPlaceSettings place;
    const size_t n = static_cast<size_t>(p.ProjectParams().GetDataLength());
    const std::vector<double> three(n, 3.0), four(n, 4.0);
    // The first store also creates the reference, from the spectrum passed along, with an average
    // count of 1.
    p.StoreMeasurement({2}, *measured(p, 2.0, 0.0), three.data(), place);
    ASSERT_NE(p.Reference(), nullptr);
    EXPECT_EQ(p.Reference()->Header().avgCount, 1u);
    EXPECT_EQ(p.Reference()->Channel(0)[0], 3.0);
    p.StoreMeasurement({3}, *measured(p, 2.0, 0.0), four.data(), place);
    EXPECT_EQ(p.Reference()->Header().avgCount, 2u);
    // sqrt((3 x 3 + 4 x 4) / 2) = sqrt(12.5), about 3.54; a plain mean would give 3.5.
    EXPECT_DOUBLE_EQ(p.Reference()->Channel(0)[0], std::sqrt(12.5));  // running RMS of 3 and 4

    zev::ZevProject back;
    back.Open(dir.File("s"));
    ASSERT_NE(back.Reference(), nullptr);
    EXPECT_DOUBLE_EQ(back.Reference()->Channel(0)[0], std::sqrt(12.5));
    // Direction 1 was never passed to StoreMeasurement; it counts as measured because the
    // reference is stored there.
    EXPECT_EQ(back.MeasuredDirections(), (std::set<uint32_t>{1, 2, 3}));
    // Direction 2: re 2 times the reference there.
    const auto& results = back.GetResults();
    ASSERT_EQ(results.at(2).size(), 1u);
    // Direction 2 was stored while the reference was 3, yet its result uses the averaged one:
    // about 7.07, not 6.
    EXPECT_DOUBLE_EQ(results.at(2)[0].amplitude, 2.0 * std::sqrt(12.5));
}

TEST(ZevProject, SettingsChanges) {
    testsupport::TempDir dir;
    zev::ZevProject p;
    p.Create(dir.File("s"));
    p.SetCell(zev_cell_of(k2200::DataType::Aps));
    const k2200::MeasPlaceSettings place;
    p.StoreMeasurement({3}, *measured(p, 1.5, 90.0), nullptr, place);
    zev::Settings s = p.GetSettings();
    // The scale affects just the display, so the measurements survive this change.
    s.vibrationScale = 0.8;
    p.SetSettings(s);
    EXPECT_TRUE(p.HasMeasurement(3));
    // Another reference direction throws the stored measurements away, data folder included.
    s.referenceDirection = 4;
    p.SetSettings(s);
    EXPECT_FALSE(p.HasDataFolder());
    EXPECT_FALSE(p.HasMeasurement(3));
    EXPECT_EQ(zev_error_line([&] { p.SetCell(zev_cell_of(k2200::DataType::Time)); }), 308);

    // The same cell writes nothing; the selected directions are kept in "zev".
    const auto written = std::filesystem::last_write_time(p.ProjectFilePath());
    // Set back an hour, so that a write would show however coarse the file clock is.
    std::filesystem::last_write_time(p.ProjectFilePath(), written - std::chrono::hours(1));
    p.SetCell(p.MeasurementItem().Cell());
    EXPECT_EQ(std::filesystem::last_write_time(p.ProjectFilePath()), written - std::chrono::hours(1));
    p.SetSelectedDirections({7, 8});
    zev::ZevProject back;
    back.Open(p.Folder());
    EXPECT_EQ(back.GetSettings().selectedDirections, (std::vector<uint32_t>{7, 8}));
    // The first entry of the list also becomes the first selected direction.
    EXPECT_EQ(back.GetSettings().firstSelectedDirection, 7u);
    EXPECT_EQ(back.ProjectType(), 10);
}

TEST(ZevProject, WindowsReplacedAndWritten) {
    testsupport::TempDir dir;
    zev::ZevProject p;
    p.Create(dir.File("s"));
    ASSERT_EQ(p.ProjectType(), 11);
    // Copied by value, because the project's own windows are replaced further down.
    const k2200::SpecWindowSettings first0 = *p.ProjectParams().GetWindow();
    const k2200::SpecWindowSettings second0 = *p.ProjectParams().GetSecondWindow();

    // Equal windows and null arguments leave the file alone.
    const auto stamp = std::filesystem::last_write_time(p.ProjectFilePath()) - std::chrono::hours(1);
    std::filesystem::last_write_time(p.ProjectFilePath(), stamp);
    p.SetWindows(&first0, nullptr);
    p.SetWindows(nullptr, &second0);
    EXPECT_FALSE(p.Changed());
    EXPECT_EQ(std::filesystem::last_write_time(p.ProjectFilePath()), stamp);

    // Only the given window is replaced, and the new one is in the file.
    k2200::SpecWindowSettings rect = second0;
    // The kind is made to differ from the first window's, so the checks below would notice if the
    // wrong window were replaced.
    rect.kind = first0.kind == k2200::WinRectangular ? k2200::WinHanning : k2200::WinRectangular;
    p.SetWindows(nullptr, &rect);
    EXPECT_TRUE(p.Changed());
    EXPECT_EQ(*p.ProjectParams().GetWindow(), first0);
    EXPECT_EQ(*p.ProjectParams().GetSecondWindow(), rect);
    zev::ZevProject back;
    back.Open(p.Folder());
    EXPECT_EQ(*back.ProjectParams().GetWindow(), first0);
    EXPECT_EQ(*back.ProjectParams().GetSecondWindow(), rect);

    // A pending change is written even when the windows are equal.
    std::filesystem::last_write_time(p.ProjectFilePath(), stamp);
    // The change flag is still set from the replacement above, and that alone makes this call
    // write, although both windows already match.
    p.SetWindows(&first0, &rect);
    EXPECT_NE(std::filesystem::last_write_time(p.ProjectFilePath()), stamp);

    // A type without a second window ignores it.
    p.SetCell(zev_cell_of(k2200::DataType::Aps));
    EXPECT_EQ(p.ProjectParams().GetSecondWindow(), nullptr);
    p.SetWindows(nullptr, &rect);
    EXPECT_EQ(p.ProjectParams().GetSecondWindow(), nullptr);
}
