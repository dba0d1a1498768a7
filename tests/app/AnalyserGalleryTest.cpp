// The analyser item list's companions on tree projects written by the store:
// the picture gallery (its folder per row, the fallback to the listed item's
// pictures, the drag, the placement) and the preview of last values (its
// entries and texts, the font shrink that later items keep); measuring from
// the item view; the close mark of a route project row; and the unattended
// test run walking a two-machine route with its waits.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "app/analyser/AnalyserGallery.h"
#include "app/analyser/Analyzer.h"
#include "app/analyser/AnalyzerSet.h"
#include "app/analyser/ScreenModulAnalyser.h"
#include "core/buffers/DataBuffer.h"
#include "core/projects/ProjectAnalyser.h"
#include "core/records/ItemNaming.h"
#include "core/records/MeasHeader.h"
#include "core/records/ProjectItem.h"
#include "core/text/Format.h"
#include "core/texts/MessagesSection.h"
#include "core/units/Unit.h"
#include "graphs/window/GraphWnd.h"
#include "platform/gui/Image.h"
#include "tests/app/AnalyserFixtures.h"
#include "tests/app/AppRig.h"
#include "tests/app/BufferState.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/lists/SelectList.h"
#include "ui/text/StatusTexts.h"

namespace analyser_gallery_test {

using apptest::AppRig;
using apptest::MachineSpec;
using apptest::MeasSpec;
using apptest::PlaceSpec;
namespace fs = std::filesystem;

constexpr unsigned kAnalyser = 1, kRoute = 2;
constexpr int kTestRunTimer = 1111;

// ---- fixtures ----

std::vector<MeasSpec> Values(int count) {
    std::vector<MeasSpec> out;
    for (int i = 0; i < count; ++i) out.push_back({k2200::format("v%02d", i), k2200::DataType::Wideband});
    return out;
}

std::vector<MachineSpec> Plant() {
    return {
        {"Pump",
         {{"Motor", {{"overall", k2200::DataType::Wideband}, {"spectrum", k2200::DataType::Spec}, {"peak", k2200::DataType::Wideband}}},
          {"Long", Values(40)},
          {"Empty", {}}}},
        {"Fan", {{"Belt", {{"belt", k2200::DataType::Wideband}}}}},
    };
}

// The cell's last reading and the one before it, stored in the project.
void SetReadings(const std::string& folder, const std::string& project, const std::string& item,
                 std::optional<double> current, std::optional<double> previous, int32_t status = 0) {
    k2200::ProjectAnalyser p;
    ASSERT_EQ(p.Load(folder, project, true), 0);
    bool found = false;
    for (unsigned i = 0; i < p.GetItemCount(); ++i) {
        k2200::k2200_item* it = p.GetItemAt(i);
        if (!it || it->GetName() != item) continue;
        found = true;
        k2200::DataCell& cell = it->Cell();
        if (current) {
            cell.reading.status = k2200::CellReading::kCompleteBits;
            cell.reading.valueB = *current;
            cell.reading.count = status;
        } else {
            cell.reading.Clear();
        }
        if (previous) {
            k2200::CellReading r;
            r.status = k2200::CellReading::kCompleteBits;
            r.valueB = *previous;
            cell.SetPrevReading(r);
        }
    }
    ASSERT_TRUE(found) << item;
    ASSERT_EQ(p.SaveAs(folder, project), 0);
}

// A plain picture of that size and colour.
void WritePicture(const fs::path& file, int w, int h, plat::Color c) {
    fs::create_directories(file.parent_path());
    plat::Bitmap b(w, h);
    b.Fill(c);
    ASSERT_EQ(plat::save_png(b, file.string()), k2200::RC_OK);
}

struct GalleryRig {
    explicit GalleryRig(const std::string& settings = "[globals]\r\nfacelift=0\r\n")
        : rig(settings, [] {
              AppRig::WriteTone("tone.json", 80.0, 1.0);
              for (const std::string& folder : {AppPaths::AnalyserDir(), AppPaths::RouteDir()})
                  EXPECT_EQ(apptest::MakeTreeProject(folder, "Plant", Plant()), 0);
          }) {
        EXPECT_TRUE(rig.Open());
        rig.Boxes();
    }
    ScreenModulAnalyser* Open(unsigned module, const std::string& parameter = "Plant") {
        rig.OpenModule(module, parameter);
        return rig.ModuleAs<ScreenModulAnalyser>();
    }
    static fs::path Pictures(const std::string& folder, uint32_t id) {
        return fs::path(folder) / "Plant" / "notices" / "images" / std::to_string(id);
    }
    static void Select(ScreenModulAnalyser* screen, const std::string& text) { AppRig::SelectRow(*screen, text); }
    void Down(ScreenModulAnalyser* screen, const std::string& row) { rig.RowRight(*screen, row); }
    AppRig rig;
};

// A left-button drag across the window from x to x + dx.
void Drag(ImageWnd& w, int x, int dx) {
    w.SendMessage(plat::WM_LBUTTONDOWN, 0, plat::MAKELPARAM(x, 20));
    w.SendMessage(plat::WM_LBUTTONUP, 0, plat::MAKELPARAM(x + dx, 20));
}

// ---- the gallery ----

TEST(AnalyserGallery, RowsShowTheirPicturesAndFallBackToTheListedItems) {
    GalleryRig t;
    const std::string folder = AppPaths::AnalyserDir();
    const uint32_t top = apptest::StoredItemId(folder, "Plant", "Plant");
    const uint32_t pump = apptest::StoredItemId(folder, "Plant", "Pump");
    const uint32_t motor = apptest::StoredItemId(folder, "Plant", "Motor");
    WritePicture(t.Pictures(folder, pump) / "b.png", 160, 120, plat::RGB(30, 160, 60));
    WritePicture(t.Pictures(folder, pump) / "a.png", 120, 160, plat::RGB(200, 40, 40));
    WritePicture(t.Pictures(folder, top) / "site.png", 200, 100, plat::RGB(40, 60, 200));
    WritePicture(t.Pictures(folder, motor) / "motor.png", 100, 100, plat::RGB(220, 180, 20));

    ScreenModulAnalyser* screen = t.Open(kAnalyser);
    ASSERT_NE(screen, nullptr);
    analyser::RouteGalery* gallery = screen->RouteGallery();
    ASSERT_NE(gallery, nullptr);
    // The machine list has no preview; the gallery shows the first row's pictures.
    EXPECT_EQ(screen->RoutePreview(), nullptr);
    EXPECT_EQ(gallery->Folder(), t.Pictures(folder, pump).string());
    EXPECT_EQ(gallery->Names(), (std::vector<std::string>{"a.png", "b.png"}));
    EXPECT_TRUE(gallery->Window().IsWindowVisible());
    EXPECT_TRUE(gallery->Window().HasPicture());
    t.rig.Snapshot("analyser-gallery-machines.png");

    // A row without pictures shows those of the item the list shows.
    t.Select(screen, "Fan");
    EXPECT_EQ(gallery->Folder(), t.Pictures(folder, top).string());
    EXPECT_EQ(gallery->Names(), (std::vector<std::string>{"site.png"}));
    EXPECT_TRUE(gallery->Window().IsWindowVisible());

    // One level down the fallback is the machine's.
    t.Down(screen, "Pump");
    gallery = screen->RouteGallery();
    ASSERT_NE(gallery, nullptr);
    EXPECT_EQ(gallery->Folder(), t.Pictures(folder, motor).string());
    t.Select(screen, "Empty");
    EXPECT_EQ(gallery->Folder(), t.Pictures(folder, pump).string());
    EXPECT_EQ(gallery->Names().size(), 2u);
    t.rig.Snapshot("analyser-gallery-places.png");

    // The gallery goes with the list; its picture state stays with the screen.
    t.Select(screen, "Motor");
    t.rig.Key(plat::VK_RETURN);
    ASSERT_NE(screen->GraphWindow(), nullptr);
    EXPECT_EQ(screen->RouteGallery(), nullptr);
    EXPECT_EQ(screen->RoutePreview(), nullptr);
    EXPECT_TRUE(screen->GalleryOn());
}

TEST(AnalyserGallery, ListWithoutRowsShowsThePicturesOfTheListedItem) {
    GalleryRig t;
    const std::string folder = AppPaths::RouteDir();
    const uint32_t empty = apptest::StoredItemId(folder, "Plant", "Empty");
    WritePicture(t.Pictures(folder, empty) / "place.png", 80, 80, plat::RGB(120, 20, 120));
    ScreenModulAnalyser* screen = t.Open(kRoute);
    ASSERT_NE(screen, nullptr);
    t.Down(screen, "Pump");
    t.Down(screen, "Empty");
    ASSERT_NE(screen->List1(), nullptr);
    EXPECT_EQ(screen->List1()->GetCount(), 0u);
    analyser::RouteGalery* gallery = screen->RouteGallery();
    ASSERT_NE(gallery, nullptr);
    EXPECT_EQ(gallery->Folder(), t.Pictures(folder, empty).string());
    EXPECT_TRUE(gallery->Window().IsWindowVisible());
    // The preview of a list without rows is empty.
    ASSERT_NE(screen->RoutePreview(), nullptr);
    EXPECT_TRUE(screen->RoutePreview()->Entries().empty());
}

TEST(AnalyserGallery, DragMovesOnlyBeyondTenPixelsAndStopsAtTheEnds) {
    GalleryRig t;
    const std::string folder = AppPaths::AnalyserDir();
    const uint32_t pump = apptest::StoredItemId(folder, "Plant", "Pump");
    for (const char* name : {"1.png", "2.png", "3.png"}) WritePicture(t.Pictures(folder, pump) / name, 90, 60, plat::RGB(90, 90, 90));
    ScreenModulAnalyser* screen = t.Open(kAnalyser);
    ASSERT_NE(screen, nullptr);
    analyser::RouteGalery* gallery = screen->RouteGallery();
    ASSERT_NE(gallery, nullptr);
    ASSERT_EQ(gallery->Names().size(), 3u);
    ImageWnd& w = gallery->Window();
    // Leftwards: the next picture; rightwards: the previous one.
    const struct {
        int dx;
        size_t index;
    } drags[] = {{-10, 0}, {-11, 1}, {-40, 2}, {-40, 2}, {10, 2}, {11, 1}, {40, 0}, {40, 0}};
    for (const auto& d : drags) {
        Drag(w, 60, d.dx);
        EXPECT_EQ(gallery->Index(), d.index) << d.dx;
    }
    EXPECT_TRUE(w.HasPicture());
}

TEST(AnalyserGallery, WindowSitsInTheLowerHalfBesideTheListAndHidesWithoutPictures) {
    GalleryRig t;
    ScreenModulAnalyser* screen = t.Open(kAnalyser);
    ASSERT_NE(screen, nullptr);
    analyser::RouteGalery* gallery = screen->RouteGallery();
    ASSERT_NE(gallery, nullptr);
    // No pictures anywhere: hidden.
    EXPECT_TRUE(gallery->Names().empty());
    EXPECT_FALSE(gallery->Window().IsWindowVisible());

    MySelectDlg* list = screen->List1();
    ASSERT_NE(list, nullptr);
    const plat::Rect area = list->GetAreaRight();
    const plat::Rect w = gallery->Window().GetWindowRect();
    EXPECT_EQ(w.top, area.top + (area.bottom - area.top) / 2);
    EXPECT_EQ(w.left, std::min(area.left, area.right - (area.right - list->GetLeft()) / 3));
    EXPECT_EQ(w.right, area.right);
    EXPECT_EQ(w.bottom, area.bottom);
}

// ---- the preview ----

TEST(AnalyserGallery, PreviewTextsOfCurrentPreviousAndReferenceValues) {
    auto summary = [](std::optional<double> current, std::optional<double> previous, double reference, int32_t status) {
        k2200::StaticValueSummary s;
        s.valid = 1;
        s.name = "m";
        s.unit = k2200::kG;
        s.referenceValue = reference;
        if (current) {
            s.cellBlock.status = 3;
            s.cellBlock.valueB = *current;
            s.cellBlock.count = status;
        } else {
            s.cellBlock.Clear();
        }
        if (previous) {
            s.effectiveBlock.status = 3;
            s.effectiveBlock.valueB = *previous;
        } else {
            s.effectiveBlock.status = 1;
        }
        return s;
    };
    const double none = k2200::invalid_value();
    const struct {
        k2200::StaticValueSummary s;
        bool currentValid, previousValid, referenceValid;
        std::string deviations;
    } cases[] = {
        {summary(2.5, 2.0, none, 0), true, true, false, " [L+25%]"},
        {summary(2.5, 2.0, 5.0, 0), true, true, true, " [L+25%, R-50%]"},
        // A zero base gives no percentage.
        {summary(2.5, 0.0, 0.0, 0), true, true, true, ""},
        {summary(2.5, std::nullopt, 2.0, 0), true, false, true, " [R+25%]"},
        {summary(std::nullopt, 2.0, 5.0, 0), false, true, true, ""},
        {summary(1.0, std::nullopt, none, 0x10), true, false, false, " " + ui::StatusFlagsToText(0x10)},
    };
    for (const auto& c : cases) {
        const analyser::PreviewEntry e = analyser::MakePreviewEntry(c.s);
        EXPECT_EQ(e.currentValid, c.currentValid) << c.deviations;
        EXPECT_EQ(e.previousValid, c.previousValid) << c.deviations;
        EXPECT_EQ(e.referenceValid, c.referenceValid) << c.deviations;
        EXPECT_EQ(e.unit, ui::UnitToText(&k2200::kG));
        if (e.currentValid) {
            EXPECT_EQ(analyser::PreviewDeviationText(e), c.deviations);
        }
    }
}

TEST(AnalyserGallery, PreviewListsTheSingleValuesAndKeepsShrunkFonts) {
    GalleryRig t;
    const std::string folder = AppPaths::AnalyserDir();
    SetReadings(folder, "Plant", "overall", 2.5, 2.0);
    SetReadings(folder, "Plant", "peak", std::nullopt, 4.0);
    ScreenModulAnalyser* screen = t.Open(kAnalyser);
    ASSERT_NE(screen, nullptr);
    t.Down(screen, "Pump");
    analyser::RoutePreviewWnd* preview = screen->RoutePreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->IsWindowVisible());
    // Motor: the two single values, not the spectrum.
    ASSERT_EQ(preview->Entries().size(), 2u);
    EXPECT_EQ(preview->Entries()[0].name, "overall");
    EXPECT_TRUE(preview->Entries()[0].currentValid);
    EXPECT_DOUBLE_EQ(preview->Entries()[0].current, 2.5);
    EXPECT_EQ(analyser::PreviewDeviationText(preview->Entries()[0]), " [L+25%]");
    EXPECT_EQ(preview->Entries()[1].name, "peak");
    EXPECT_FALSE(preview->Entries()[1].currentValid);
    EXPECT_TRUE(preview->Entries()[1].previousValid);
    EXPECT_EQ(preview->FontIndex(), analyser::RoutePreviewWnd::kStartFontIndex);
    // Three rows per entry in both tables.
    EXPECT_EQ(preview->LeftTable().GetRowCount(), 6u);
    EXPECT_EQ(preview->RightTable().GetRowCount(), 6u);
    // The preview fills the area right of the list.
    EXPECT_EQ(preview->GetWindowRect(), screen->List1()->GetAreaRight());
    t.rig.Snapshot("analyser-preview-motor.png");

    // Forty values shrink the fonts, down to the smallest when they must.
    t.Select(screen, "Long");
    EXPECT_EQ(preview->Entries().size(), 40u);
    const int shrunk = preview->FontIndex();
    EXPECT_LT(shrunk, analyser::RoutePreviewWnd::kStartFontIndex);
    const plat::Rect r = preview->GetWindowRect();
    if (shrunk > 0) {
        EXPECT_LE(preview->LeftTable().GetSize().cy, r.Height());
        EXPECT_LE(preview->RightTable().GetSize().cy, r.Height());
    }
    t.rig.Snapshot("analyser-preview-long.png");
    // A shorter item later keeps the small fonts; an item without values shows nothing.
    t.Select(screen, "Motor");
    EXPECT_EQ(preview->Entries().size(), 2u);
    EXPECT_EQ(preview->FontIndex(), shrunk);
    t.Select(screen, "Empty");
    EXPECT_TRUE(preview->Entries().empty());
    EXPECT_TRUE(preview->LeftTable().IsEmpty());
}

// ---- measuring from the item view ----

// MeasureSelected opened that set (single: one measurement alone) and measures it; then stopped.
void ExpectMeasuredAgain(GalleryRig& t, ScreenModulAnalyser* screen, bool single, const std::vector<std::string>& names) {
    ASSERT_TRUE(screen->MeasureSelected());
    const AnalyzerSet* set = screen->GetAnalyzer().GetSet();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->Single(), single);
    std::vector<std::string> measured;
    for (const auto& b : set->GetBuffers()) measured.push_back(b->Item().GetName());
    EXPECT_EQ(measured, names);
    EXPECT_TRUE(screen->IsMeasuring());
    t.rig.Key(plat::VK_ESCAPE);
    EXPECT_TRUE(t.rig.WaitUntil([&] { return !screen->IsMeasuring(); }));
}

TEST(AnalyserGallery, MeasureSelectedMeasuresTheShownMeasurementAlone) {
    GalleryRig t(AppRig::GeneratorSettings("tone.json"));
    ScreenModulAnalyser* screen = t.Open(kRoute);
    ASSERT_NE(screen, nullptr);
    t.Down(screen, "Pump");
    t.Down(screen, "Motor");
    // Enter on a measurement of the route's list measures it alone; stopped, it stays shown.
    t.Select(screen, "1.peak");
    t.rig.Key(plat::VK_RETURN);
    ASSERT_TRUE(screen->IsMeasuring());
    t.rig.Key(plat::VK_ESCAPE);
    ASSERT_TRUE(t.rig.WaitUntil([&] { return !screen->IsMeasuring(); }));
    ASSERT_NE(screen->GraphWindow(), nullptr);
    ExpectMeasuredAgain(t, screen, true, {"peak"});
}

TEST(AnalyserGallery, MeasureSelectedAtAMachineTakesTheSetsFirstMeasurement) {
    GalleryRig t(AppRig::GeneratorSettings("tone.json"));
    ScreenModulAnalyser* screen = t.Open(kAnalyser);
    ASSERT_NE(screen, nullptr);
    t.Down(screen, "Pump");
    t.Select(screen, "Motor");
    t.rig.Key(plat::VK_RETURN);
    ASSERT_NE(screen->GraphWindow(), nullptr);
    ExpectMeasuredAgain(t, screen, false, {"overall", "spectrum", "peak"});
}

TEST(AnalyserGallery, MeasureSelectedWithoutAMeasurementGoesUpAndSelectsTheItem) {
    GalleryRig t;
    ScreenModulAnalyser* screen = t.Open(kAnalyser);
    ASSERT_NE(screen, nullptr);
    t.Down(screen, "Pump");
    t.Select(screen, "Empty");
    t.rig.Key(plat::VK_RETURN);
    ASSERT_NE(screen->GetAnalyzer().GetSet(), nullptr);
    EXPECT_FALSE(screen->MeasureSelected());
    EXPECT_FALSE(screen->IsMeasuring());
    EXPECT_EQ(screen->GetAnalyzer().GetSet(), nullptr);
    ASSERT_NE(screen->List1(), nullptr);
    EXPECT_EQ(screen->List1()->GetId(), ScreenModulAnalyser::kItemList);
    EXPECT_TRUE(screen->GetAnalyzer().IsAtTopLevel());
    EXPECT_EQ(screen->List1()->GetCurCellText(), "Pump");
}

// ---- the close mark of a route project row ----

TEST(AnalyserGallery, RouteProjectRowCarriesTheCloseMarkOfItsDiscCopy) {
    GalleryRig t("[globals]\r\nfacelift=0\r\nvirtual use window=0\r\n");
    ScreenModulAnalyser* screen = t.Open(kRoute, std::string());
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(InstrumentGlobals::Global().IsFullScreen());
    MySelectDlg* list = screen->List1();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetId(), ScreenModulAnalyser::kProjectList);
    const fs::path copy = fs::path(AppPaths::DiscDir()) / screen->DiscFolderName() / "Plant";
    auto note = [&] {
        const int at = screen->List1()->FindCellByText("Plant");
        return at < 0 ? std::string("<none>") : screen->List1()->GetRow(unsigned(at))->note;
    };
    const struct {
        const char* what;
        bool copyExists, marker;
        bool marked;
    } cases[] = {
        {"a copy the PC software wrote", true, false, false},
        {"the instrument's own copy", true, true, true},
        {"no copy", false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(copy);
        if (c.copyExists) fs::create_directories(copy);
        if (c.marker) testsupport::WriteFile((copy / "script.qr7").string(), "");
        screen->RefreshProjectRow("Plant");
        EXPECT_EQ(note(), c.marked ? ScreenModulAnalyser::GetCloseMark() : std::string());
        // The rebuilt list shows the same.
        screen->BuildProjectList();
        EXPECT_EQ(note(), c.marked ? ScreenModulAnalyser::GetCloseMark() : std::string());
    }
    // The analyser variant has no such mark.
    ScreenModulAnalyser* analyserScreen = t.Open(kAnalyser, std::string());
    ASSERT_NE(analyserScreen, nullptr);
    analyserScreen->RefreshProjectRow("Plant");
    const int at = analyserScreen->List1()->FindCellByText("Plant");
    ASSERT_GE(at, 0);
    EXPECT_NE(analyserScreen->List1()->GetRow(unsigned(at))->note, ScreenModulAnalyser::GetCloseMark());
}

// ---- the unattended test run ----

std::vector<MachineSpec> Route() {
    return {
        {"M1", {{"P1", {{"w1", k2200::DataType::Wideband}}}, {"P2", {{"w2", k2200::DataType::Wideband}}}}},
        {"M2", {{"P3", {{"w3", k2200::DataType::Wideband}}}, {"P4", {{"w4", k2200::DataType::Wideband}}}}},
    };
}

TEST(AnalyserTestRunWalk, WalksPlacesMachinesAndTheRouteWithTheirWaits) {
    const std::string settings = AppRig::GeneratorSettings("tone.json") +
                                 "[TEST]\r\ndelay after meas=1\r\ndelay after point=2\r\n"
                                 "delay after machine=3\r\ndelay after route=4\r\n";
    AppRig rig(settings, [] {
        AppRig::WriteTone("tone.json", 80.0, 1.0);
        EXPECT_EQ(apptest::MakeTreeProject(AppPaths::AnalyserDir(), "Walk", Route()), 0);
    });
    ASSERT_TRUE(rig.Open());
    rig.Boxes();
    rig.Boxes().decide = [](const apptest::SeenBox& box) {
        return box.caption == k2200::texts::Messages.SaveData ? msgbits::kYes : 0;
    };
    rig.OpenModule(kAnalyser, "Walk");
    ScreenModulAnalyser* screen = rig.ModuleAs<ScreenModulAnalyser>();
    ASSERT_NE(screen, nullptr);
    ASSERT_FALSE(screen->CanStartTestRun()) << "the switch is off";
    const apptest::TestFunctionUnlocked unlocked;
    ASSERT_TRUE(screen->CanStartTestRun());

    auto tick = [&] {
        screen->SendMessage(plat::WM_TIMER, kTestRunTimer, 0);
        rig.Pump();
    };
    // What the screen shows: "list:<current row>" or "place:<open place>".
    auto shown = [&]() -> std::string {
        if (MySelectDlg* list = screen->List1(); list && list->GetId() == ScreenModulAnalyser::kItemList)
            return "list:" + list->GetCurCellText();
        if (screen->GraphWindow() && screen->GetAnalyzer().GetSetPlace())
            return "place:" + screen->GetAnalyzer().GetSetPlace()->GetName();
        return "other";
    };
    // Ticks until the screen shows that state; the wait set when it got there.
    auto tickUntil = [&](const std::string& state, int limit = 12) -> int {
        for (int i = 0; i < limit && shown() != state; ++i) tick();
        EXPECT_EQ(shown(), state);
        return screen->TestRun() ? screen->TestRun()->delayLeft : -1;
    };
    // The shown place: the next tick measures it (stopped once it has a
    // reading); the tick after finds the reading and waits instead of
    // measuring again.
    size_t measured = 0;
    auto measureHere = [&] {
        tick();
        ASSERT_TRUE(screen->IsMeasuring()) << shown();
        EXPECT_NE(screen->TestRun()->measStart, 0);
        // The analyser measures on until STOP; leaving the place keeps the reading.
        const k2200::DataBuffer* b = screen->GetAnalyzer().GetBuffers().at(0);
        ASSERT_TRUE(rig.WaitUntil([&] { return apptest::HasData(b); }));
        if (screen->IsMeasuring()) rig.Key(plat::VK_ESCAPE);
        ASSERT_TRUE(rig.WaitUntil([&] { return !screen->IsMeasuring(); }));
        for (int i = 0; i < 3 && !screen->TestRun()->measured; ++i) tick();
        EXPECT_TRUE(screen->TestRun()->measured);
        EXPECT_FALSE(screen->IsMeasuring());
        EXPECT_EQ(screen->TestRun()->delayLeft, 1);
        EXPECT_EQ(rig.log.Count("Test meas duration"), ++measured);
    };

    screen->StartTestRun();
    ASSERT_TRUE(screen->IsTestRunning());
    // The run starts in the first machine's place list.
    EXPECT_EQ(shown(), "list:P1");
    EXPECT_EQ(screen->GetAnalyzer().GetCurrentItem()->GetName(), "M1");
    EXPECT_EQ(tickUntil("place:P1"), 0);
    measureHere();
    // The next place after its wait.
    EXPECT_EQ(tickUntil("list:P2"), 2);
    EXPECT_EQ(AppRig::Pane(0), "test delay: 2s");
    EXPECT_EQ(tickUntil("place:P2"), 0);
    measureHere();
    // The last place of M1: the next machine.
    EXPECT_EQ(tickUntil("list:M2"), 3);
    EXPECT_TRUE(screen->GetAnalyzer().IsAtTopLevel());
    // Readings were saved on the way up: the project counts as changed (export question, disc mark).
    EXPECT_TRUE(screen->GetAnalyzer().HasDiskChanges());
    EXPECT_EQ(tickUntil("list:P3"), 0);
    EXPECT_EQ(tickUntil("place:P3"), 0);
    measureHere();
    EXPECT_EQ(tickUntil("list:P4"), 2);
    EXPECT_EQ(tickUntil("place:P4"), 0);
    measureHere();
    // After the last place of the last machine: row 0 after the route's wait.
    EXPECT_EQ(tickUntil("list:M1"), 4);
    EXPECT_EQ(AppRig::Pane(0), "test delay: 4s");
    EXPECT_EQ(screen->List1()->GetCurIndex(), 0u);
    // And round again: the places are measured again.
    EXPECT_EQ(tickUntil("list:P1"), 0);
    EXPECT_EQ(tickUntil("place:P1"), 0);
    measureHere();
    EXPECT_EQ(tickUntil("list:P2"), 2);
    // The readings were stored on the way.
    const std::string data = k2200::data_dir((fs::path(AppPaths::AnalyserDir()) / "Walk").string());
    for (const char* meas : {"w1", "w2", "w3", "w4"})
        EXPECT_TRUE(fs::exists(k2200::data_file_name(data, apptest::StoredItemId(AppPaths::AnalyserDir(), "Walk", meas))))
            << meas;
}

// A flat project is the whole route: after its place's wait and the route's
// the run measures the place again (its readings saved on the way), and so
// on, round after round, without leaving the project.
TEST(AnalyserTestRunWalk, FlatProjectMeasuresItsPlaceAgainEachRound) {
    const std::string settings = AppRig::GeneratorSettings("tone.json") +
                                 "[TEST]\r\ndelay after meas=1\r\ndelay after route=4\r\n";
    AppRig rig(settings, [] {
        AppRig::WriteTone("tone.json", 80.0, 1.0);
        EXPECT_EQ(apptest::MakeFlatProject(AppPaths::AnalyserDir(), "Flat", {{"w", k2200::DataType::Wideband}}), 0);
    });
    ASSERT_TRUE(rig.Open());
    rig.Boxes();
    rig.Boxes().decide = [](const apptest::SeenBox& box) {
        return box.caption == k2200::texts::Messages.SaveData ? msgbits::kYes : 0;
    };
    rig.OpenModule(kAnalyser, "Flat");
    ScreenModulAnalyser* screen = rig.ModuleAs<ScreenModulAnalyser>();
    ASSERT_NE(screen, nullptr);
    auto tick = [&] {
        screen->SendMessage(plat::WM_TIMER, kTestRunTimer, 0);
        rig.Pump();
    };
    const std::string data = k2200::data_dir((fs::path(AppPaths::AnalyserDir()) / "Flat").string());
    const std::string file = k2200::data_file_name(data, apptest::StoredItemId(AppPaths::AnalyserDir(), "Flat", "w"));
    screen->StartTestRun();
    for (size_t round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        // The round measures the place (the first at once, the others after the route's wait).
        for (int i = 0; i < 8 && !screen->IsMeasuring(); ++i) tick();
        ASSERT_TRUE(screen->IsMeasuring());
        const k2200::DataBuffer* b = screen->GetAnalyzer().GetBuffers().at(0);
        ASSERT_TRUE(rig.WaitUntil([&] { return apptest::HasData(b); }));
        if (screen->IsMeasuring()) rig.Key(plat::VK_ESCAPE);
        ASSERT_TRUE(rig.WaitUntil([&] { return !screen->IsMeasuring(); }));
        // The place's wait, then the route's: the readings saved, the place shown again.
        for (int i = 0; i < 6 && screen->TestRun()->delayLeft != 4; ++i) tick();
        EXPECT_EQ(screen->TestRun()->delayLeft, 4);
        EXPECT_EQ(rig.log.Count("Test meas duration"), round);
        EXPECT_EQ(AppRig::Pane(0), "test delay: 4s");
        EXPECT_TRUE(screen->GetAnalyzer().IsProjectOpen());
        EXPECT_NE(screen->GraphWindow(), nullptr);
        EXPECT_FALSE(screen->GetAnalyzer().HasPendingReadings());
        EXPECT_TRUE(fs::exists(file));
        EXPECT_FALSE(screen->IsMeasuring());
    }
}

} // namespace analyser_gallery_test
