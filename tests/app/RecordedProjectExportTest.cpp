// "Export to csv (all)" of a project that the engine runner measured from a
// recording (tests/programs/recorded_tone.py makes it with the programs and
// reads what this leaves): the project opened on the analyser screen, its
// place's stored readings shown ("View Trend" of the first machine's place
// list, or of a flat project's place), and the menu entry chosen. With K2200_RECORDED_PROJECT (the project folder) and
// K2200_RECORDED_EXPORT_DIR set, the written files and a manifest naming the
// file of each measurement go there; otherwise the test is skipped.
#include <gtest/gtest.h>

#include <json/json.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/analyser/AnalyserExports.h"
#include "app/analyser/ScreenModulAnalyser.h"
#include "core/buffers/DataBuffer.h"
#include "core/files/Disks.h"
#include "core/records/ProjectItem.h"
#include "graphs/base/Graph.h"
#include "graphs/base/HistoryPosition.h"
#include "graphs/window/GraphWnd.h"
#include "modules/export/CsvConvertor.h"
#include "tests/app/AppRig.h"
#include "tests/app/MenuChoice.h"

namespace recordedexport {

namespace fs = std::filesystem;

// Menu 1's "View Trend" of the item list, menu 3's "Export to csv (all)".
constexpr int kViewTrendEntry = 27, kCsvAllEntry = 10;

TEST(RecordedProjectExport, CsvAllOfTheStoredReadingsWritesEachExportableGraph) {
    const char* project = std::getenv("K2200_RECORDED_PROJECT");
    const char* out = std::getenv("K2200_RECORDED_EXPORT_DIR");
    if (!project || !out) GTEST_SKIP() << "run by tests/programs/recorded_tone.py";
    const std::string name = fs::path(project).filename().string();
    apptest::AppRig rig("[globals]\r\nfacelift=0\r\n", [&] {
        fs::create_directories(AppPaths::AnalyserDir());
        fs::copy(project, fs::path(AppPaths::AnalyserDir()) / name, fs::copy_options::recursive);
    });
    ASSERT_TRUE(rig.Open());
    const std::string disc = rig.dir.File("disc");
    fs::create_directories(disc);
    k2200::set_instrument_disc_folder(disc);
    rig.OpenModule(1, name);
    auto* screen = rig.ModuleAs<ScreenModulAnalyser>();
    ASSERT_NE(screen, nullptr);
    // A flat project opens on its place; otherwise down the tree to the first
    // machine, whose list holds the places.
    for (int step = 0; step < 3 && !screen->GraphWindow(); ++step) {
        const k2200::k2200_item* current = screen->GetAnalyzer().GetCurrentItem();
        ASSERT_NE(current, nullptr);
        if (current->Kind() == k2200::kItemMachine) break;
        rig.Key(plat::VK_RETURN);
    }
    ASSERT_TRUE(apptest::ChooseMenu1(rig, *screen, kViewTrendEntry));
    ASSERT_NE(screen->GraphWindow(), nullptr);
    ASSERT_TRUE(k2200::HistoryPosition::Global().historyView);

    rig.prompt.typed = {std::string("recorded")};
    ASSERT_TRUE(apptest::ChooseMenuEntry(rig, *screen, plat::VK_F7, kCsvAllEntry));
    const fs::path written = fs::path(disc) / "csv" / "recorded";
    Json::Value manifest;
    const std::vector<k2200::CGraph*> graphs = screen->GraphWindow()->ShownGraphs();
    for (size_t i = 0; i < graphs.size(); ++i) {
        const k2200::DataBuffer* buffer = graphs[i]->Buffer();
        if (!CanExportCsv(buffer, !screen->IsMultiReadingMode())) continue;
        const std::string file =
            analyser::CsvAllFileName(analyser::ExportHostName(), buffer->CellParams(),
                                     analyser::MakeIndexedExportName(*buffer, static_cast<int>(i) + 1)) +
            ".csv";
        EXPECT_TRUE(fs::is_regular_file(written / file)) << file;
        manifest[buffer->Item().GetName()] = file;
    }
    EXPECT_FALSE(manifest.empty());
    fs::create_directories(out);
    fs::copy(written, out, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    std::ofstream(fs::path(out) / "manifest.json") << manifest;
    k2200::set_instrument_disc_folder({});
}

} // namespace recordedexport
