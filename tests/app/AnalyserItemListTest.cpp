// The analyser screen's item list on tree projects written by the store:
// moving through the tree with the list keys, the rows (channel numbers,
// route marks, notice marks, the notes of places), and the item commands of
// menus 1 and 3 chosen with keys: new items and bump-test sets, copies,
// deleting (with the route's kept items), clearing, renaming, notes, the
// project lock and the measurements of the shown place.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "app/analyser/Analyzer.h"
#include "app/analyser/AnalyzerSet.h"
#include "app/analyser/ItemList.h"
#include "app/analyser/ProjectList.h"
#include "app/analyser/ScreenModulAnalyser.h"
#include "app/screens/AnalyserPresets.h"
#include "core/buffers/DataBuffer.h"
#include "core/cells/BumpTestSettings.h"
#include "core/notes/Note.h"
#include "core/projects/ProjectAnalyser.h"
#include "core/records/ItemNaming.h"
#include "core/text/Format.h"
#include "core/texts/AnalyzerSection.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/CommonSection.h"
#include "core/texts/MeasDlgSection.h"
#include "core/texts/MenuAnalyzerSection.h"
#include "core/texts/MenuMeasSection.h"
#include "core/texts/MenuProjectSection.h"
#include "core/texts/MenuSection.h"
#include "core/texts/MessagesSection.h"
#include "core/texts/ModulsSection.h"
#include "core/texts/SubtypesSection.h"
#include "graphs/window/GraphWnd.h"
#include "tests/app/AnalyserFixtures.h"
#include "tests/app/AnalyserScreenRig.h"
#include "tests/app/AppRig.h"
#include "tests/app/BufferState.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/widgets/MyStatusBar.h"
#include "ui/keys/KeyPanel.h"
#include "ui/lists/ListBox.h"
#include "ui/lists/SelectList.h"

namespace {

using apptest::AppRig;
using apptest::MachineSpec;
using apptest::MeasSpec;
using apptest::PlaceSpec;
namespace fs = std::filesystem;
namespace texts = k2200::texts;

constexpr int kMenu1Key = 0x74;  // F5
// Handed to Choose as the last argument for the commands of the graph view. The item list's
// commands leave that argument out and take the helper's default menu.
constexpr int kMenu3Key = 0x76;  // F7
// The module numbers that Open takes. They also decide which folder a project is read from: the
// route uses RouteDir, the analyser AnalyserDir.
constexpr unsigned kAnalyser = 1, kRoute = 2;

// The plant of every test: machines with places, the places with measurements
// on chosen channels; some items came from the PC database.
std::vector<MachineSpec> Plant() {
    // Expected rows and notes in the tests follow from this table, so order and values matter. A
    // measurement's fourth value is its channel counted from zero: the 1 of "spectrum" shows as
    // "2.spectrum", the 2 of "overall" as "3.overall". "linked" and "Old" carry the database flag
    // and "Hammer" the bump-test flag. Only "spectrum" and "orbit" are set as measured, which
    // makes Motor partly measured.
    return {
        {"Pump",
         {{"Motor",
           {{"spectrum", k2200::DataType::Spec, false, 1, false, 1},
            {"orbit", k2200::DataType::Orbit, false, 0, false, 1},
            {"dc", k2200::DataType::Dc},
            {"linked", k2200::DataType::Wideband, false, 0, true},
            {"overall", k2200::DataType::Wideband, false, 2}}},
          {"Bearing", {{"a", k2200::DataType::Wideband}, {"b", k2200::DataType::Wideband}, {"c", k2200::DataType::Wideband, false, 2}}},
          {"Hammer", {}, true},
          {"Old", {}, false, true}}},
        {"Fan", {}},
    };
}

// The screen rig with two projects on disc: the tree "Plant" and the project "Flat", which opens
// straight into its graphs. Tests that loop over cases build one rig per case, so a deletion,
// renaming or lock made in one case starts from newly written projects in the next.
struct ItemRig : apptest::AnalyserScreenRig {
    // A test that passes its own settings replaces this whole text, so it has to name the display
    // with its own facelift line where it depends on one.
    explicit ItemRig(const std::string& settings = "[globals]\r\nfacelift=0\r\n")
        : AnalyserScreenRig(settings, [] {
              // The tone file is named in the generator settings of the test that really measures;
              // the other tests only move through lists, menus and stored files.
              AppRig::WriteTone("tone.json", 80.0, 1.0);
              // Both modules get the same projects, so a difference between a route test and an
              // analyser test comes from the module and not from the data.
              for (const std::string& folder : {AppPaths::AnalyserDir(), AppPaths::RouteDir()}) {
                  EXPECT_EQ(apptest::MakeTreeProject(folder, "Plant", Plant()), 0);
                  EXPECT_EQ(apptest::MakeFlatProject(folder, "Flat", apptest::SpectrumOverallAndLinked()), 0);
              }
          }) {}
};

// Reads the text behind a row of the item list, such as "2ch". A row that is missing gives a
// marker text instead of an empty string, so a comparison with "" fails when the row is not there.
// The list has to be open, because its pointer is used unchecked.
std::string NoteOf(ScreenModulAnalyser* screen, const std::string& label) {
    MySelectDlg* list = screen->List1();
    const int at = list->FindCellByText(label);
    if (at < 0) return "<none>";
    return list->GetRow(static_cast<unsigned>(at))->note;
}

// The same lookup as NoteOf, but for the mark in front of the row. An empty result means that the
// row exists and has no mark.
std::string PrefixOf(ScreenModulAnalyser* screen, const std::string& label) {
    MySelectDlg* list = screen->List1();
    const int at = list->FindCellByText(label);
    if (at < 0) return "<none>";
    return list->GetRow(static_cast<unsigned>(at))->prefix;
}

// ---- the tree through the list keys ----

TEST(AnalyserItemList, ListsPerLevelWithTitlesAndTheKeysMoveThroughTheTree) {
    ItemRig t;
    ScreenModulAnalyser* screen = t.Open(kAnalyser, "Plant");
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->List1(), nullptr);
    EXPECT_EQ(screen->List1()->GetId(), ScreenModulAnalyser::kItemList);
    // The list holds the address of its title, not a copy. Comparing addresses checks which text
    // entry was chosen, even where two entries read the same in the current language.
    EXPECT_EQ(screen->List1()->title, &texts::Analyzer.Level1List);
    EXPECT_EQ(t.Rows(screen), (std::vector<std::string>{"Pump", "Fan"}));
    // At the top the Escape button closes the project.
    EXPECT_EQ(AppRig::Caption(2), texts::Menu.CloseProject);

    t.Down(screen, "Pump");
    ASSERT_NE(screen->List1(), nullptr);
    EXPECT_EQ(screen->List1()->title, &texts::Analyzer.SetList);
    EXPECT_EQ(t.Rows(screen), (std::vector<std::string>{"Motor", "Bearing", "Hammer", "Old"}));
    // The same button that closed the project one level up now only goes back, so its caption has
    // to change with the level.
    EXPECT_EQ(AppRig::Caption(2), texts::Buttons.Back);
    EXPECT_EQ(AppRig::Caption(3), texts::Buttons.ViewTrend);

    // Enter on a place shows its graphs; Escape comes back to the same list.
    t.Select(screen, "Bearing");
    t.rig.Key(plat::VK_RETURN);
    // The graph window and the item list replace each other: while one pointer is set the other is
    // null. That is why the list pointer is asked for again after each key and never kept.
    ASSERT_NE(screen->GraphWindow(), nullptr);
    EXPECT_EQ(screen->List1(), nullptr);
    // One graph for each of Bearing's measurements "a", "b" and "c".
    EXPECT_EQ(screen->GraphWindow()->ShownGraphs().size(), 3u);
    t.rig.Key(plat::VK_ESCAPE);
    ASSERT_NE(screen->List1(), nullptr);
    EXPECT_EQ(screen->GraphWindow(), nullptr);
    EXPECT_EQ(t.Rows(screen), (std::vector<std::string>{"Motor", "Bearing", "Hammer", "Old"}));

    // Left goes up and selects the machine that was open.
    t.rig.Key(plat::VK_LEFT);
    ASSERT_NE(screen->List1(), nullptr);
    EXPECT_EQ(t.Rows(screen), (std::vector<std::string>{"Pump", "Fan"}));
    EXPECT_EQ(screen->List1()->GetCurCellText(), "Pump");
    // Escape at the top leaves the project for the project list.
    t.rig.Key(plat::VK_ESCAPE);
    EXPECT_FALSE(screen->GetAnalyzer().IsProjectOpen());
    ASSERT_NE(screen->List1(), nullptr);
    // List1 gives the project list as well as the item list, so a non-null pointer does not tell
    // which one is open; the id does.
    EXPECT_EQ(screen->List1()->GetId(), ScreenModulAnalyser::kProjectList);
}

TEST(AnalyserItemList, RouteRowsShowChannelsMarksNoticesAndPlaceNotes) {
    ItemRig t;
    ScreenModulAnalyser* screen = t.Open(kRoute, "Plant");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->List1()->title, &texts::Analyzer.MachineList);
    // A notice of the machine "Pump".
    const std::string folder = screen->ProjectFolder();
    // The notice file is named after the item's stored number, padded to five digits, so an item 7
    // would have "Notices_00007.txt". The number is looked up in the store because the fixture
    // does not fix it.
    const uint32_t pump = apptest::StoredItemId(folder, "Plant", "Pump");
    fs::create_directories(fs::path(folder) / "Plant" / "notices");
    testsupport::WriteFile((fs::path(folder) / "Plant" / "notices" / k2200::format("Notices_%05u.txt", pump)).string(),
                           "x");
    // The file was written past the screen, after the rows had been built. Without this refresh
    // the row of "Pump" would be checked in its earlier state.
    screen->RefreshItemList();
    ASSERT_NE(screen->List1(), nullptr);
    const int at = screen->List1()->FindCellByText("Pump");
    ASSERT_GE(at, 0);
    EXPECT_EQ(screen->List1()->GetRow(unsigned(at))->unit, analyser::NoticeMark());
    // The mark is built from the first letter of the menu text, so it follows the language: a text
    // that begins with N gives "(N)".
    EXPECT_EQ(analyser::NoticeMark(), "(" + texts::MenuProject.Notices.substr(0, 1) + ")");
    // Two of five measurements of Motor measured: "some"; a marked one: "!".
    EXPECT_EQ(PrefixOf(screen, "Pump"), "\xE2\x80\xA2");
    EXPECT_EQ(PrefixOf(screen, "Fan"), "");

    t.Down(screen, "Pump");
    EXPECT_EQ(screen->List1()->title, &texts::Analyzer.PointList);
    EXPECT_EQ(AppRig::Caption(12), texts::Buttons.Start);
    EXPECT_EQ(AppRig::Caption(0), texts::Buttons.Start);
    EXPECT_TRUE(AppRig::Enabled(0));
    // The orbit uses channels 1 and 2, the spectrum 2, the overall value 3.
    EXPECT_EQ(NoteOf(screen, "Motor"), "3ch");
    // Channels are counted, not measurements: "a" and "b" both use channel 1 and "c" uses channel
    // 3, so three measurements give "2ch".
    EXPECT_EQ(NoteOf(screen, "Bearing"), "2ch");
    // Hammer has no measurements, so the bump-test text stands without a count. A set with
    // channels adds it after a comma, as the test of new bump-test sets shows with ", 3ch".
    EXPECT_EQ(NoteOf(screen, "Hammer"), texts::Moduls.BumpTest);
    EXPECT_EQ(NoteOf(screen, "Old"), "");
    t.rig.Snapshot("analyser-route-point-list.png");

    t.Down(screen, "Motor");
    EXPECT_EQ(screen->List1()->title, &texts::Analyzer.MeasList);
    // A single-channel AC measurement carries its channel number; a
    // two-channel and a DC one do not.
    EXPECT_EQ(t.Rows(screen), (std::vector<std::string>{"2.spectrum", "orbit", "dc", "1.linked", "3.overall"}));
    // A measured measurement has another mark than the partly measured machine above it, so the
    // two expected strings differ on purpose.
    EXPECT_EQ(PrefixOf(screen, "2.spectrum"), "\xE2\x9C\x93");
    EXPECT_EQ(PrefixOf(screen, "dc"), "");
}

// ---- deleting ----

TEST(AnalyserItemList, RouteKeepsDatabaseItemsWhenDeletingMixes) {
    // One deletion each: the rows to check, the caption and the text of the single box that
    // follows, and the rows that are left.
    struct Case {
        std::vector<std::string> checked;  // empty: the current row "1.linked"
        std::string box;
        std::string text;
        std::vector<std::string> rowsAfter;
    };
    const std::string quessel = texts::Messages.CannotDeleteQuesselItems;
    // First, no row is checked and the current row is from the database: refused. Second, three
    // rows are checked and one of them is "linked": the question counts the 2 that can go and adds
    // the line about the kept one to its caption, leaving the box text empty. Third, the database
    // item is the only checked row: the refusal has the singular caption, as for the current row.
    const Case cases[] = {
        {{}, texts::Messages.CannotDeleteItem, quessel,
         {"2.spectrum", "orbit", "dc", "1.linked", "3.overall"}},
        {{"1.linked", "orbit", "dc"}, analyser::CountText(texts::Messages.DeleteItems, 2) + "\n" + quessel, "",
         {"2.spectrum", "1.linked", "3.overall"}},
        {{"1.linked"}, texts::Messages.CannotDeleteItem, quessel, {"2.spectrum", "orbit", "dc", "1.linked", "3.overall"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        ItemRig t;
        ScreenModulAnalyser* screen = t.Open(kRoute, "Plant");
        ASSERT_NE(screen, nullptr);
        t.Down(screen, "Pump");
        t.Down(screen, "Motor");
        t.Select(screen, "1.linked");
        // Checked rows take the place of the current row as the target of the command. With an
        // empty list the loop does nothing, and the row selected just before is the target.
        for (const std::string& row : c.checked)
            screen->List1()->SetCellChecked(unsigned(screen->List1()->FindCellByText(row)), true);
        // Yes is planned for the refusals too, so the unchanged rows there show that no answer can
        // delete a database item in the route.
        t.rig.Boxes().planned = {msgbits::kYes};
        ASSERT_TRUE(t.Choose(screen, 22));
        // Exactly one box also in the mixed case: the kept item is named in the question itself
        // and not in a second message.
        ASSERT_EQ(t.rig.Boxes().seen.size(), 1u);
        EXPECT_EQ(t.rig.Boxes().seen[0].caption, c.box);
        EXPECT_EQ(t.rig.Boxes().seen[0].text, c.text);
        EXPECT_EQ(t.Rows(screen), c.rowsAfter);
    }
}

TEST(AnalyserItemList, AnalyserDeletesDatabaseItemsWithoutRestriction) {
    ItemRig t;
    ScreenModulAnalyser* screen = t.Open(kAnalyser, "Plant");
    ASSERT_NE(screen, nullptr);
    t.Down(screen, "Pump");
    // "Old" is from the database and "Hammer" is not. In the analyser both count, so the question
    // says 2 and has no line about a kept item.
    for (const char* row : {"Old", "Hammer"})
        screen->List1()->SetCellChecked(unsigned(screen->List1()->FindCellByText(row)), true);
    t.rig.Boxes().planned = {msgbits::kYes};
    ASSERT_TRUE(t.Choose(screen, 22));
    ASSERT_EQ(t.rig.Boxes().seen.size(), 1u);
    EXPECT_EQ(t.rig.Boxes().seen[0].caption, analyser::CountText(texts::Messages.DeleteItems, 2));
    EXPECT_EQ(t.Rows(screen), (std::vector<std::string>{"Motor", "Bearing"}));
    // Saved on closing: the store no longer holds them.
    t.rig.Key(plat::VK_LEFT);
    t.rig.Key(plat::VK_ESCAPE);
    EXPECT_EQ(apptest::StoredItemId(screen->ProjectFolder(), "Plant", "Old"), 0u);
    // The counter-check to the line above: a zero for "Old" means something only if the lookup
    // still finds other items of the same project.
    EXPECT_NE(apptest::StoredItemId(screen->ProjectFolder(), "Plant", "Motor"), 0u);
}

TEST(AnalyserItemList, DeletingOnlyDatabaseItemsInTheRouteShowsCannotDeleteItems) {
    ItemRig t;
    ScreenModulAnalyser* screen = t.Open(kRoute, "Plant");
    ASSERT_NE(screen, nullptr);
    t.Down(screen, "Pump");
    t.Down(screen, "Motor");
    // Two rows checked, both from the database: the second is made one for this case.
    screen->List1()->SetCellChecked(unsigned(screen->List1()->FindCellByText("1.linked")), true);
    // The id kept in the row leads to the item of the open project, not to a copy, so the change
    // below is seen by the delete command.
    k2200::k2200_item* spectrum = screen->GetAnalyzer().FindChild(
        static_cast<uint32_t>(screen->List1()->GetCellId(unsigned(screen->List1()->FindCellByText("2.spectrum")))));
    ASSERT_NE(spectrum, nullptr);
    spectrum->cellId = apptest::kLinkId;
    screen->List1()->SetCellChecked(unsigned(screen->List1()->FindCellByText("2.spectrum")), true);
    // No answer is planned, because with nothing to delete there is no question. Two rows are
    // checked, so the caption is the plural one, and all five rows stay.
    ASSERT_TRUE(t.Choose(screen, 22));
    ASSERT_EQ(t.rig.Boxes().seen.size(), 1u);
    EXPECT_EQ(t.rig.Boxes().seen[0].caption, texts::Messages.CannotDeleteItems);
    EXPECT_EQ(t.rig.Boxes().seen[0].text, texts::Messages.CannotDeleteQuesselItems);
    EXPECT_EQ(t.Rows(screen).size(), 5u);
}

// ---- new, copy, clear ----

TEST(AnalyserItemList, NewItemAfterTheCurrentRowWithAFreeProposedName) {
    ItemRig t;
    ScreenModulAnalyser* screen = t.Open(kAnalyser, "Plant");
    ASSERT_NE(screen, nullptr);
    t.Select(screen, "Pump");
    // A name that exists is refused ("%s exists") and asked again.
    t.rig.prompt.typed = {std::string("Fan"), std::string("Gear")};
    ASSERT_TRUE(t.Choose(screen, 15));
    ASSERT_EQ(t.rig.prompt.asked.size(), 2u);
    EXPECT_EQ(t.rig.prompt.asked[0], texts::Messages.EnterL1Name);
    // The proposal is the level's word with the first free number. No machine of the plant has
    // such a name, so it is 01.
    EXPECT_EQ(t.rig.prompt.proposed[0], texts::Menu.Machine + "01");
    // The new item goes directly behind the row that was current, not to the end of the list: Pump
    // was selected, so Gear comes before Fan.
    EXPECT_EQ(t.Rows(screen), (std::vector<std::string>{"Pump", "Gear", "Fan"}));
    EXPECT_EQ(screen->List1()->GetCurCellText(), "Gear");
    EXPECT_TRUE(screen->GetAnalyzer().HasDiskChanges());
    // Cancelled: nothing.
    t.rig.prompt.typed = {std::nullopt};
    ASSERT_TRUE(t.Choose(screen, 15));
    EXPECT_EQ(t.Rows(screen).size(), 3u);
}

TEST(AnalyserItemList, NewBumpTestSetHoldsItsSettingsAndOneSpectrumPerChannel) {
    ItemRig t;
    ScreenModulAnalyser* screen = t.Open(kAnalyser, "Plant");
    ASSERT_NE(screen, nullptr);
    // Offered below a machine only.
    EXPECT_FALSE(t.Entry(screen, 55).has_value());
    t.Down(screen, "Fan");
    t.rig.prompt.typed = {std::string("Impact")};
    // The rig answers the settings dialog of the bump test with this channel count. It comes back
    // twice: as "3ch" in the row and as three measurements below the new place.
    t.bumpChannels = 3;
    ASSERT_TRUE(t.Choose(screen, 55));
    ASSERT_EQ(t.rig.prompt.proposed.size(), 1u);
    EXPECT_EQ(t.rig.prompt.proposed[0], texts::Moduls.BumpTest + "01");
    EXPECT_EQ(t.Rows(screen), (std::vector<std::string>{"Impact"}));
    EXPECT_EQ(NoteOf(screen, "Impact"), texts::Moduls.BumpTest + ", 3ch");
    const k2200::k2200_item* place = screen->GetAnalyzer().FindChild(uint32_t(screen->List1()->GetCurCellId()));
    ASSERT_NE(place, nullptr);
    EXPECT_TRUE(place->Place().bumpTest);
    EXPECT_EQ(screen->GetAnalyzer().GetChildren(place->id).size(), 3u);
}

TEST(AnalyserItemList, BumpTestAtAnotherLevelIsRefused) {
    ItemRig t;
    ScreenModulAnalyser* screen = t.Open(kAnalyser, "Plant");
    ASSERT_NE(screen, nullptr);
    // The item is built by hand and passed straight to CreateBumpTest, because the menu does not
    // offer the command for a machine. This checks that the method guards the level itself: it
    // returns false and shows one box.
    k2200::k2200_item machine = k2200::k2200_item::Default();
    machine.settings.kind = k2200::kItemMachine;
    k2200::BumpTestSettings settings;
    EXPECT_FALSE(screen->CreateBumpTest(machine, settings));
    ASSERT_EQ(t.rig.Boxes().seen.size(), 1u);
    EXPECT_EQ(t.rig.Boxes().seen[0].caption, "Cannot create bump test");
    EXPECT_EQ(t.rig.Boxes().seen[0].text, "Item level error");
}

TEST(AnalyserItemList, CopyProposesTheCopyNameAndDoesNothingWithCheckedRows) {
    ItemRig t;
    ScreenModulAnalyser* screen = t.Open(kAnalyser, "Plant");
    ASSERT_NE(screen, nullptr);
    t.Down(screen, "Pump");
    t.Select(screen, "Bearing");
    t.rig.prompt.typed = {std::string("Bearing2")};
    ASSERT_TRUE(t.Choose(screen, 20));
    ASSERT_EQ(t.rig.prompt.proposed.size(), 1u);
    EXPECT_EQ(t.rig.prompt.proposed[0], "Bearing_copy01");
    EXPECT_EQ(screen->List1()->GetCurCellText(), "Bearing2");
    // The copy brings its measurements along, otherwise the new row would have no channel count.
    // Its "2ch" is the same as Bearing's.
    EXPECT_EQ(NoteOf(screen, "Bearing2"), "2ch");
    EXPECT_EQ(t.Rows(screen).size(), 5u);

    // Copying works on the current row alone, so one checked row anywhere turns it off. Choose
    // then returns false, the prompt count stays at 1 and the name "Again" is never asked for.
    screen->List1()->SetCellChecked(0, true);
    t.rig.prompt.typed = {std::string("Again")};
    EXPECT_FALSE(t.Choose(screen, 20));
    EXPECT_EQ(t.rig.prompt.asked.size(), 1u);
    EXPECT_EQ(t.Rows(screen).size(), 5u);
}

TEST(AnalyserItemList, ClearDataOfferedForItemsWithReadingsAndClearsThem) {
    ItemRig t;
    ScreenModulAnalyser* screen = t.Open(kAnalyser, "Plant");
    ASSERT_NE(screen, nullptr);
    t.Down(screen, "Pump");
    t.Select(screen, "Bearing");
    // The command is in the menu but off, because nothing below Bearing has a reading yet.
    EXPECT_EQ(t.Entry(screen, 23), std::optional<bool>(false));
    const std::string project = screen->GetAnalyzer().GetProjectPath();
    const uint32_t a = apptest::StoredItemId(screen->ProjectFolder(), "Plant", "a");
    ASSERT_NE(a, 0u);
    // The data file may lie in a folder that no measurement has created so far, and writing a file
    // does not create its folder.
    fs::create_directories(fs::path(k2200::data_file_path(project, a)).parent_path());
    // Filler bytes at the data path of "a" are enough to count as a reading. They are written past
    // the open project, which still notices them when the menu is asked for again.
    testsupport::WriteFile(k2200::data_file_path(project, a), std::string(64, '\1'));
    // The reading belongs to the measurement "a", yet the selected row is its place: the command
    // looks at the items below the row as well, and clears them too.
    EXPECT_EQ(t.Entry(screen, 23), std::optional<bool>(true));
    t.rig.Boxes().planned = {msgbits::kYes};
    ASSERT_TRUE(t.Choose(screen, 23));
    ASSERT_EQ(t.rig.Boxes().seen.size(), 1u);
    EXPECT_EQ(t.rig.Boxes().seen[0].caption, texts::Messages.Clear + " Bearing?");
    EXPECT_FALSE(screen->GetAnalyzer().ItemHasData(a, true));
    EXPECT_EQ(screen->List1()->GetCurCellText(), "Bearing");
}

// ---- measurements ----

TEST(AnalyserItemList, PerChannelMeasurementsAreNamedByTheirChannels) {
    k2200::k2200_item item;
    k2200::make_default_measurement_item(item);
    item.Cell().typeParam.SetType(k2200::DataType::Wideband, 0, true);
    // One copy of the cell for each of the 4 channels. Names count from 1 and the stored channel
    // from 0, so the first is "acc_1" on channel 0 and the last "acc_4" on channel 3.
    auto singles = analyser::PerChannelMeasurements(item.Cell(), "acc", 4);
    ASSERT_EQ(singles.size(), 4u);
    for (size_t i = 0; i < singles.size(); ++i) {
        EXPECT_EQ(singles[i].first, "acc_" + std::to_string(i + 1));
        ASSERT_NE(singles[i].second.typeParam.GetChannel1(), nullptr);
        EXPECT_EQ(*singles[i].second.typeParam.GetChannel1(), i);
    }
    item.Cell().typeParam.SetType(k2200::DataType::Orbit, 0, true);
    // An orbit needs two channels, so 4 channels give 2 measurements: "orb_1_2" on channels 0 and
    // 1, and "orb_3_4" on channels 2 and 3.
    auto pairs = analyser::PerChannelMeasurements(item.Cell(), "orb", 4);
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].first, "orb_1_2");
    EXPECT_EQ(pairs[1].first, "orb_3_4");
    EXPECT_EQ(*pairs[1].second.typeParam.GetChannel1(), 2);
    EXPECT_EQ(*pairs[1].second.typeParam.GetChannel2(), 3);
    // An odd channel count leaves the last channel without a pair.
    EXPECT_EQ(analyser::PerChannelMeasurements(item.Cell(), "orb", 3).size(), 1u);
    EXPECT_TRUE(analyser::PerChannelMeasurements(item.Cell(), "orb", 0).empty());
}

TEST(AnalyserItemList, RouteNewMeasurementPerChannelAsksEachName) {
    ItemRig t;
    ScreenModulAnalyser* screen = t.Open(kRoute, "Plant");
    ASSERT_NE(screen, nullptr);
    t.Down(screen, "Fan");
    EXPECT_TRUE(t.Rows(screen).empty());
    // Fan has no place: go back and into Pump's Hammer (no measurements).
    t.rig.Key(plat::VK_LEFT);
    t.Down(screen, "Pump");
    t.Down(screen, "Hammer");
    ASSERT_TRUE(t.Rows(screen).empty());
    // The rig's measurement dialog then answers that one measurement per channel is wanted, which
    // leads to a first prompt for the common name and one more for each channel.
    t.perChannelAnswer = true;
    // The first text is the common name, the others are the names for the channels. Eight are
    // ready because the number of channels comes from the program and is not known here.
    t.rig.prompt.typed = {std::string("acc"), std::string("acc_1"), std::string("acc_2"), std::string("acc_3"),
                          std::string("acc_4"), std::string("acc_5"), std::string("acc_6"), std::string("acc_7"),
                          std::string("acc_8")};
    ASSERT_TRUE(t.Choose(screen, 17));
    ASSERT_FALSE(t.rig.prompt.proposed.empty());
    EXPECT_EQ(t.rig.prompt.proposed[0], "Meas");
    // The first prompt asked for the common name, so the rest are channels: 5 prompts would mean 4
    // channels. The number of new rows has to agree with it.
    const size_t channels = t.rig.prompt.proposed.size() - 1;
    ASSERT_GE(channels, 1u);
    for (size_t i = 1; i <= channels; ++i) EXPECT_EQ(t.rig.prompt.proposed[i], "acc_" + std::to_string(i));
    EXPECT_EQ(t.Rows(screen).size(), channels);
    // The parameter dialog opened once for all channels together, and not read-only.
    EXPECT_EQ(t.measParamsAsked, std::vector<bool>{false});
}

TEST(AnalyserItemList, GraphViewDeletesTheSelectedMeasurementAfterTheQuestion) {
    ItemRig t;
    ScreenModulAnalyser* screen = t.Open(kAnalyser, "Flat");
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->GraphWindow(), nullptr);
    k2200::CGraphWnd* wnd = screen->GraphWindow();
    ASSERT_EQ(wnd->ShownGraphs().size(), 3u);
    // The database's measurement stays.
    ASSERT_TRUE(wnd->SelectGraph(2));
    ASSERT_TRUE(t.Choose(screen, 5, kMenu3Key));
    ASSERT_EQ(t.rig.Boxes().seen.size(), 1u);
    EXPECT_EQ(t.rig.Boxes().seen[0].caption, texts::Messages.CannotDeleteItem);
    EXPECT_EQ(wnd->ShownGraphs().size(), 3u);
    // No: nothing; Yes: the graph and its measurement go.
    ASSERT_TRUE(wnd->SelectGraph(0));
    // The answers are used in order, one per question: the first choice of the command gets No,
    // the second gets Yes. The graph is not selected again in between, so the selection has to
    // survive the No.
    t.rig.Boxes().planned = {msgbits::kNo, msgbits::kYes};
    ASSERT_TRUE(t.Choose(screen, 5, kMenu3Key));
    EXPECT_EQ(wnd->ShownGraphs().size(), 3u);
    ASSERT_TRUE(t.Choose(screen, 5, kMenu3Key));
    EXPECT_EQ(t.rig.Boxes().seen.back().caption, texts::Messages.DeleteMeas);
    EXPECT_EQ(wnd->ShownGraphs().size(), 2u);
    // The window and the set behind it both have to lose the measurement; counting the graphs
    // alone would not show that its buffer is gone.
    EXPECT_EQ(screen->GetAnalyzer().GetSet()->GetBuffers().size(), 2u);
}

TEST(AnalyserItemList, GraphViewAddsAdvancedAndCopiedMeasurements) {
    ItemRig t;
    ScreenModulAnalyser* screen = t.Open(kAnalyser, "Flat");
    ASSERT_NE(screen, nullptr);
    k2200::CGraphWnd* wnd = screen->GraphWindow();
    ASSERT_NE(wnd, nullptr);
    ASSERT_TRUE(t.Choose(screen, 1, kMenu3Key));
    EXPECT_EQ(wnd->ShownGraphs().size(), 4u);
    // The copy is made from the selected graph, so one has to be selected first. The counts go
    // from 3 to 4 with the new measurement and to 5 with the copy.
    ASSERT_TRUE(wnd->SelectGraph(0));
    ASSERT_TRUE(t.Choose(screen, 3, kMenu3Key));
    EXPECT_EQ(wnd->ShownGraphs().size(), 5u);
    // The dialog cancelled: nothing added.
    t.measParamsAnswer = false;
    ASSERT_TRUE(t.Choose(screen, 1, kMenu3Key));
    EXPECT_EQ(wnd->ShownGraphs().size(), 5u);
    // Info opens the dialog read-only.
    ASSERT_TRUE(t.Choose(screen, 6, kMenu3Key));
    // One entry for each time the dialog opened, true where it was read-only: new, copy, the
    // cancelled new, and Info. The cancelled one counts too, although it added nothing.
    EXPECT_EQ(t.measParamsAsked, (std::vector<bool>{false, false, false, true}));
}

// A new measurement starts with the user's graph defaults, from the graph
// view and from a route place's list; a trend of single readings gets no Y
// scale of its own.
TEST(AnalyserItemList, NewMeasurementTakesTheGraphDefaultsOfTheSettings) {
    // Every default differs from the record's own.
    const std::string settings = "[globals]\r\nfacelift=0\r\n[SPEC SETTINGS]\r\nmetric x=1\r\nmetric y=2\r\n"
                                 "use peak list=true\r\ngraph lines=1\r\n";
    // Loads a stored project and returns the ids of its items, so that the item added later can be
    // found by comparing two such lists. The check inside is an EXPECT because an ASSERT can only
    // be used in a function that returns nothing.
    const auto load = [](k2200::ProjectAnalyser& p, unsigned module, const std::string& name) {
        EXPECT_EQ(p.Load(module == kRoute ? AppPaths::RouteDir() : AppPaths::AnalyserDir(), name, true), 0);
        std::vector<uint32_t> ids;
        for (const k2200::k2200_item* item : p.GetItems()) ids.push_back(item->id);
        return ids;
    };
    struct Case {
        unsigned module;
        const char* project;
        k2200::DataType type;
        k2200::AxeMetrics axeY;
    };
    // "metric y=2" means Db, which the spectrum takes in both modules. Wideband and Dc expect Lin
    // with the same settings. The other defaults, such as "metric x=1" for Log, hold for all four
    // cases.
    for (const Case& c : {Case{kAnalyser, "Flat", k2200::DataType::Spec, k2200::AxeMetrics::Db},
                          Case{kAnalyser, "Flat", k2200::DataType::Wideband, k2200::AxeMetrics::Lin},
                          Case{kRoute, "Plant", k2200::DataType::Spec, k2200::AxeMetrics::Db},
                          Case{kRoute, "Plant", k2200::DataType::Dc, k2200::AxeMetrics::Lin}}) {
        SCOPED_TRACE(std::to_string(c.module) + " " + std::to_string(static_cast<int>(c.type)));
        ItemRig t(settings);
        k2200::ProjectAnalyser original;
        // The ids are taken before the screen opens the project, from a separate object, so
        // nothing the screen does can slip into the list.
        const std::vector<uint32_t> before = load(original, c.module, c.project);
        ScreenModulAnalyser* screen = t.Open(c.module, c.project);
        ASSERT_NE(screen, nullptr);
        // Stands in for the user: it sets the type of the case in the cell it was given and
        // returns true for OK. The cell comes by reference, so the change reaches the command.
        screen->Dialogs().measParams = [&](k2200::DataCellTypeParam& p, bool, bool*) {
            p.SetType(c.type, 0, true);
            return true;
        };
        if (c.module == kRoute) {
            t.Down(screen, "Pump");
            t.Down(screen, "Hammer");
            t.rig.prompt.typed = {std::string("acc")};
            ASSERT_TRUE(t.Choose(screen, 17));  // New Advanced
        } else {
            ASSERT_TRUE(t.Choose(screen, 1, kMenu3Key));  // New Advanced
        }
        // Closing writes the project. Only then can the second load below see the new measurement,
        // and it reads what was stored and not what the screen held in memory.
        screen->Close(false);

        k2200::ProjectAnalyser stored;
        const std::vector<uint32_t> after = load(stored, c.module, c.project);
        ASSERT_EQ(after.size(), before.size() + 1);
        const k2200::k2200_item* item = nullptr;
        // Exactly one id is new, as the size check before makes sure, so the search cannot hit the
        // wrong item.
        for (uint32_t id : after)
            if (std::find(before.begin(), before.end(), id) == before.end()) item = stored.GetItem(id);
        ASSERT_NE(item, nullptr);
        const k2200::GraphSettings& graph = item->Cell().graph;
        EXPECT_EQ(item->Cell().typeParam.type, c.type);
        EXPECT_EQ(graph.axeX, k2200::AxeMetrics::Log);
        EXPECT_EQ(graph.axeY, c.axeY);
        EXPECT_TRUE(graph.usePeaksList);
        EXPECT_EQ(graph.graphLines, k2200::GraphLines::Discrete);
        EXPECT_EQ(graph.valueType, k2200::ValueTypes::Undef) << "the cell keeps no detection of its own";
    }
}

// The measurement dialogs name themselves in the status bar while they are
// open (the message bar of the large display, the last pane of the small one)
// and leave no name there after they close.
TEST(AnalyserItemList, DialogNamesLeaveTheStatusBarWhenTheDialogCloses) {
    for (const char* facelift : {"0", "2"}) {
        SCOPED_TRACE(facelift);
        ItemRig t(std::string("[globals]\r\nfacelift=") + facelift + "\r\n");
        ScreenModulAnalyser* screen = t.Open(kAnalyser, "Flat");
        ASSERT_NE(screen, nullptr);
        k2200::CGraphWnd* wnd = screen->GraphWindow();
        ASSERT_NE(wnd, nullptr);
        const bool large = std::string(facelift) == "2";
        // Reads the place where the name should appear. The large display has a bar of its own,
        // which counts as empty while hidden. For the small one the last pane and the bar's
        // message are joined with "|", so a name in the wrong one of the two is noticed as well.
        auto shown = [&]() -> std::string {
            if (large)
                return screen->SecondBar().IsWindowVisible() ? screen->SecondBar().GetMessage() : std::string();
            const CMyStatusBar& bar = screen->TopBar();
            return bar.Pane(bar.GetLastPane()).leftText + "|" + bar.GetMessage();
        };
        // The bar may show something else already, so the check after closing is against this text
        // and not against an empty one.
        const std::string before = shown();
        std::vector<std::string> during;
        // The text has to be read inside the callback, the only moment when the dialog counts as
        // open.
        screen->Dialogs().measParams = [&](k2200::DataCellTypeParam&, bool, bool*) {
            during.push_back(shown());
            return true;
        };
        // Edit, then Info (the large display's menu is the instrument keys' own:
        // its command is given straight).
        auto choose = [&](int id) {
            ASSERT_TRUE(wnd->SelectGraph(0));
            std::string text;
            if (large)
                screen->OnMenu3Command(0, id, text);
            else
                ASSERT_TRUE(t.Choose(screen, id, kMenu3Key));
            t.rig.Pump();
        };
        choose(4);
        EXPECT_EQ(shown(), before);
        choose(6);
        EXPECT_EQ(shown(), before);
        const std::string edit = texts::MeasDlg.EditMeasurement, info = texts::MenuMeas.Info;
        // On the small display the name stands in the pane and the message is empty, so the bar
        // mark is at the end of the expected text.
        const std::vector<std::string> expected =
            large ? std::vector<std::string>{edit, info} : std::vector<std::string>{edit + "|", info + "|"};
        EXPECT_EQ(during, expected);
    }
}

TEST(AnalyserItemList, GraphViewEditReplacesTheSelectedMeasurementsCell) {
    ItemRig t;
    ScreenModulAnalyser* screen = t.Open(kAnalyser, "Flat");
    ASSERT_NE(screen, nullptr);
    k2200::CGraphWnd* wnd = screen->GraphWindow();
    ASSERT_NE(wnd, nullptr);
    ASSERT_TRUE(wnd->SelectGraph(1));
    ASSERT_EQ(wnd->GetActiveData()->CellParams().type, k2200::DataType::Wideband);
    // Works on the command's cell and turns it into a Time measurement. It stays in place for the
    // second half of the test, where a wrongly opened dialog would change the database's
    // measurement in the same way and be noticed by its type.
    screen->Dialogs().measParams = [](k2200::DataCellTypeParam& cell, bool viewOnly, bool*) {
        EXPECT_FALSE(viewOnly);
        cell.SetType(k2200::DataType::Time, 0, true);
        return true;
    };
    ASSERT_TRUE(t.Choose(screen, 4, kMenu3Key));
    // The active data is asked for again, since the edit may have put a new buffer behind the
    // graph; a pointer from before must not be used.
    ASSERT_NE(wnd->GetActiveData(), nullptr);
    EXPECT_EQ(wnd->GetActiveData()->CellParams().type, k2200::DataType::Time);
    EXPECT_EQ(wnd->ShownGraphs().size(), 3u);
    // A measurement from the PC database is never changed.
    ASSERT_TRUE(wnd->SelectGraph(2));
    ASSERT_TRUE(t.Choose(screen, 4, kMenu3Key));
    ASSERT_EQ(t.rig.Boxes().seen.size(), 1u);
    EXPECT_EQ(t.rig.Boxes().seen[0].caption, texts::Messages.CannotEditItem);
    EXPECT_EQ(wnd->GetActiveData()->CellParams().type, k2200::DataType::Wideband);
}

TEST(AnalyserItemList, ClearPlaceDataAsksAndClearsTheReadingsOfTheShownPlace) {
    ItemRig t;
    ScreenModulAnalyser* screen = t.Open(kAnalyser, "Flat");
    ASSERT_NE(screen, nullptr);
    ::Analyzer& analyzer = screen->GetAnalyzer();
    const uint32_t overall = apptest::StoredItemId(screen->ProjectFolder(), "Flat", "overall");
    const std::string file = k2200::data_file_path(analyzer.GetProjectPath(), overall);
    fs::create_directories(fs::path(file).parent_path());
    testsupport::WriteFile(file, std::string(64, '\1'));
    ASSERT_TRUE(analyzer.ItemHasData(overall, true));
    // The first choice of the command gets No and must leave the reading, the second gets Yes and
    // removes it.
    t.rig.Boxes().planned = {msgbits::kNo, msgbits::kYes};
    ASSERT_TRUE(t.Choose(screen, 30));
    EXPECT_TRUE(analyzer.ItemHasData(overall, true));
    ASSERT_TRUE(t.Choose(screen, 30));
    ASSERT_EQ(t.rig.Boxes().seen.size(), 2u);
    EXPECT_EQ(t.rig.Boxes().seen[1].caption, texts::Messages.Clear + " " + analyzer.GetSetTitle() + "?");
    EXPECT_FALSE(analyzer.ItemHasData(overall, true));

    // A set opened for one measurement is not cleared.
    fs::create_directories(fs::path(file).parent_path());
    testsupport::WriteFile(file, std::string(64, '\1'));
    ASSERT_TRUE(analyzer.ItemHasData(overall, true));
    const uint32_t place = analyzer.GetSetPlace()->id;
    // Opens the same place again, but with "overall" alone. The set is then marked Single, which
    // is what removes the command from the menu.
    screen->OpenPlaceMeasurement(place, overall);
    screen->ShowSet();
    ASSERT_TRUE(analyzer.GetSet() && analyzer.GetSet()->Single());
    EXPECT_FALSE(t.Entry(screen, 30).has_value());
    // Called directly, past the menu that no longer offers it, to check that the method refuses by
    // itself: still 2 boxes in all, and the reading remains.
    screen->ClearPlaceData();
    EXPECT_EQ(t.rig.Boxes().seen.size(), 2u);
    EXPECT_TRUE(analyzer.ItemHasData(overall, true));
}

TEST(AnalyserItemList, ViewAndProjectNotesGoToTheTopItem) {
    ItemRig t;
    ScreenModulAnalyser* screen = t.Open(kAnalyser, "Flat");
    ASSERT_NE(screen, nullptr);
    std::vector<std::string> captions;
    // Stands in for the notes dialog: it keeps the caption, adds one note to the list it was given
    // and returns true, so the command has something to write.
    auto add_note = [&](const std::string& c, std::vector<k2200::Note>& notes, int, int) {
        captions.push_back(c);
        notes.push_back(k2200::Note{});
        notes.back().text = "checked " + std::to_string(captions.size());
        return true;
    };
    screen->Dialogs().notes = add_note;
    // The file name shows whose notes they are: the top item of the project has the number 1.
    const fs::path notices = fs::path(screen->GetAnalyzer().GetProjectPath()) / "notices" / "Notices_00001.txt";
    ASSERT_TRUE(t.Choose(screen, 32));
    EXPECT_TRUE(fs::exists(notices));
    EXPECT_TRUE(screen->GetAnalyzer().HasDiskChanges());
    // From the project list: the chosen project's top item.
    t.rig.Key(0x78);  // F9: leave the project
    ASSERT_FALSE(screen->GetAnalyzer().IsProjectOpen());
    screen->Dialogs().notes = add_note;
    // Without removing the file from the first command, the check after the second one would pass
    // even if nothing had been written.
    fs::remove(notices);
    t.Select(screen, "Flat");
    ASSERT_TRUE(t.Choose(screen, 10));
    EXPECT_TRUE(fs::exists(notices));
    EXPECT_EQ(captions, (std::vector<std::string>{"Flat", "Flat"}));
    EXPECT_EQ(screen->List1()->GetCurCellText(), "Flat");
}

TEST(AnalyserItemList, BasicMeasurementListAddsTheChosenPresetAndDeletesEntries) {
    ItemRig t;
    // This test deletes from the list of basic measurements, which is global and is also saved.
    // The scope object lives for the whole test and, being declared after the rig, is destroyed
    // before it.
    apptest::PresetsScope presetsScope;
    ScreenModulAnalyser* screen = t.Open(kAnalyser, "Flat");
    ASSERT_NE(screen, nullptr);
    k2200::CGraphWnd* wnd = screen->GraphWindow();
    ASSERT_NE(wnd, nullptr);
    ASSERT_TRUE(t.Choose(screen, 2, kMenu3Key));
    MySelectDlg* presets = screen->List2();
    ASSERT_NE(presets, nullptr);
    ASSERT_EQ(presets->GetId(), ScreenModulAnalyser::kPresetList);
    EXPECT_EQ(presets->title, &texts::Subtypes.SelectRequiredMeasurement);
    const unsigned count = presets->GetCount();
    ASSERT_GT(count, 1u);
    // The name is kept before the entry is deleted, because the question below has to be compared
    // with it.
    const std::string second = presets->GetCellText(1);
    // Right shows the entry's parameters, read-only, and keeps the list.
    t.rig.Key(plat::VK_RIGHT);
    EXPECT_EQ(t.measParamsAsked, std::vector<bool>{true});
    // The same pointer as before: looking at the parameters leaves the list as it is, while
    // deleting shows it again. From the first F3 on, the test therefore asks for List2 each time
    // and no longer uses the old pointer.
    ASSERT_EQ(screen->List2(), presets);
    // Delete: No keeps the entry, Yes removes it and the list is shown again.
    t.rig.Key(plat::VK_DOWN);
    t.rig.Boxes().planned = {msgbits::kNo, msgbits::kYes};
    t.rig.Key(0x72);  // F3
    ASSERT_NE(screen->List2(), nullptr);
    EXPECT_EQ(screen->List2()->GetCount(), count);
    t.rig.Key(0x72);
    ASSERT_NE(screen->List2(), nullptr);
    EXPECT_EQ(screen->List2()->GetCount(), count - 1);
    ASSERT_EQ(t.rig.Boxes().seen.size(), 2u);
    // The box wraps its long title.
    std::string asked = t.rig.Boxes().seen[1].caption;
    std::replace(asked.begin(), asked.end(), '\n', ' ');
    EXPECT_EQ(asked, analyser::FillIn(texts::Messages.DeleteBasicMeasurementQuestion, "%s", second));
    // Enter adds the chosen entry as a measurement of the shown place.
    t.rig.Key(plat::VK_RETURN);
    EXPECT_EQ(screen->List2(), nullptr);
    EXPECT_EQ(wnd->ShownGraphs().size(), 4u);
    // The first opening was the read-only look with Right; the second, from Enter, can be edited
    // and leads to the fourth graph.
    EXPECT_EQ(t.measParamsAsked, (std::vector<bool>{true, false}));
    // The shorter list was saved.
    BasicMeasListLoaded = false;
    BasicMeasListSlot().Get()->Clear();
    EnsureBasicMeasList();
    EXPECT_EQ(BasicMeasListSlot().Get()->Count(), count - 1);
}

TEST(AnalyserItemList, RouteEnterOnAMeasurementMeasuresItAlone) {
    struct Case {
        std::string globals;
        bool graphs;
    };
    // The setting only decides whether the graph window opens; the measurement starts in both
    // cases.
    const Case cases[] = {{"", true}, {"route graph visibility=0\r\n", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.globals);
        ItemRig t(AppRig::GeneratorSettings("tone.json", c.globals));
        ScreenModulAnalyser* screen = t.Open(kRoute, "Plant");
        ASSERT_NE(screen, nullptr);
        t.Down(screen, "Pump");
        t.Down(screen, "Bearing");
        t.Select(screen, "1.a");
        // Soft button 0 (F10) starts as Enter does.
        t.rig.Key(0x79);
        const AnalyzerSet* set = screen->GetAnalyzer().GetSet();
        ASSERT_NE(set, nullptr);
        // Bearing holds three measurements, but starting from the row of one opens a set with that
        // one alone.
        EXPECT_TRUE(set->Single());
        ASSERT_EQ(set->GetBuffers().size(), 1u);
        EXPECT_EQ(set->GetBuffers()[0]->Item().GetName(), "a");
        EXPECT_EQ(screen->GraphWindow() != nullptr, c.graphs);
        EXPECT_TRUE(screen->IsMeasuring());
        // The reading comes; the run is stopped unless it ended by itself.
        const k2200::DataBuffer* reading = set->GetBuffers()[0].get();
        ASSERT_TRUE(t.rig.WaitUntil([&] { return apptest::HasData(reading); }));
        // Escape is sent only while the run lasts, because when nothing is being measured the same
        // key leaves the view. The wait after it keeps the rig from being destroyed in the middle
        // of a run.
        if (screen->IsMeasuring()) t.rig.Key(plat::VK_ESCAPE);
        ASSERT_TRUE(t.rig.WaitUntil([&] { return !screen->IsMeasuring(); }));
    }
}

// ---- renaming, notes, lock ----

TEST(AnalyserItemList, RenameItemRefusesDatabaseItemsAndRenamesOwnOnes) {
    ItemRig t;
    ScreenModulAnalyser* screen = t.Open(kAnalyser, "Plant");
    ASSERT_NE(screen, nullptr);
    t.Down(screen, "Pump");
    t.Select(screen, "Old");
    // The refusal for "Old" comes before the prompt, so this name is not used up there. It is
    // still waiting when Bearing is renamed, and for that reason Bearing becomes "New".
    t.rig.prompt.typed = {std::string("New")};
    ASSERT_TRUE(t.Choose(screen, 21));
    ASSERT_EQ(t.rig.Boxes().seen.size(), 1u);
    EXPECT_EQ(t.rig.Boxes().seen[0].caption, texts::Messages.CannotRenameItem);
    EXPECT_EQ(t.rig.Boxes().seen[0].text, texts::Messages.CannotRenameQuesselItems);
    EXPECT_TRUE(t.rig.prompt.asked.empty());

    t.Select(screen, "Bearing");
    ASSERT_TRUE(t.Choose(screen, 21));
    ASSERT_EQ(t.rig.prompt.proposed.size(), 1u);
    EXPECT_EQ(t.rig.prompt.proposed[0], "Bearing");
    EXPECT_EQ(t.rig.prompt.asked[0], texts::Messages.EnterSetName);
    // The renamed item keeps its position in the list and stays selected.
    EXPECT_EQ(t.Rows(screen), (std::vector<std::string>{"Motor", "New", "Hammer", "Old"}));
    EXPECT_EQ(screen->List1()->GetCurCellText(), "New");
}

TEST(AnalyserItemList, ItemNotesAreWrittenAndMarkTheRow) {
    ItemRig t;
    ScreenModulAnalyser* screen = t.Open(kAnalyser, "Plant");
    ASSERT_NE(screen, nullptr);
    std::string caption;
    screen->Dialogs().notes = [&](const std::string& c, std::vector<k2200::Note>& notes, int, int) {
        caption = c;
        k2200::Note note;
        note.text = "loose bolt";
        notes.push_back(note);
        return true;
    };
    t.Select(screen, "Fan");
    ASSERT_TRUE(t.Choose(screen, 25));
    EXPECT_EQ(caption, "Fan");
    const uint32_t fan = apptest::StoredItemId(screen->ProjectFolder(), "Plant", "Fan");
    EXPECT_TRUE(fs::exists(fs::path(screen->GetAnalyzer().GetProjectPath()) / "notices" /
                           k2200::format("Notices_%05u.txt", fan)));
    EXPECT_EQ(screen->List1()->GetCurCellText(), "Fan");
    // Here the mark appears without a refresh by the test: the command that wrote the notes has
    // rebuilt the row itself and kept the selection on it.
    EXPECT_EQ(screen->List1()->GetRow(screen->List1()->GetCurIndex())->unit, analyser::NoticeMark());
    EXPECT_TRUE(screen->GetAnalyzer().HasDiskChanges());
    t.rig.Snapshot("analyser-item-list.png");
}

TEST(AnalyserItemList, InstrumentKey8EditsTheNotesOfTheChosenRow) {
    ItemRig t("[globals]\r\nfacelift=2\r\n");
    ScreenModulAnalyser* screen = t.Open(kAnalyser, "Plant");
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(HardwareKeyMode);
    // The instrument keys go before the program's windows.
    struct KeysGone {
        ~KeysGone() {
            if (HardwareKeyMode) KeyPanel::Global().Destroy();
        }
    } keysGone;
    std::vector<std::string> edited;
    screen->Dialogs().notes = [&](const std::string& caption, std::vector<k2200::Note>&, int, int) {
        // Returning false is the cancelled dialog: the caption shows which row was meant, and no
        // note is added.
        edited.push_back(caption);
        return false;
    };
    KeyPanel& keys = KeyPanel::Global();
    t.Select(screen, "Fan");
    // The keys take their caption and state from the current row at this call, so it has to follow
    // each change of the selection or of the check marks before the key is looked at.
    screen->UpdateKeyBar();
    EXPECT_EQ(keys.Entry(8).EffectiveCaption(), texts::MenuProject.Notices);
    ASSERT_TRUE(keys.IsKeyIndexEnabled(8));
    ASSERT_NE(keys.GetKeyCommand(8), nullptr);
    keys.GetKeyCommand(8)->Call();
    EXPECT_EQ(edited, std::vector<std::string>{"Fan"});
    // Not with a checked row.
    ASSERT_NE(screen->List1(), nullptr);
    screen->List1()->SetCellChecked(0, true);
    screen->UpdateKeyBar();
    EXPECT_FALSE(keys.IsKeyIndexEnabled(8));
}

TEST(AnalyserItemList, RenameProjectKeepsTheSameNameAndRenamesTheFolder) {
    ItemRig t;
    ScreenModulAnalyser* screen = t.Open(kAnalyser);
    ASSERT_NE(screen, nullptr);
    const std::string folder = screen->ProjectFolder();
    t.Select(screen, "Plant");
    // The same name: nothing happens on disc.
    t.rig.prompt.typed = {std::string("Plant")};
    ASSERT_TRUE(t.Choose(screen, 6));
    EXPECT_TRUE(fs::exists(fs::path(folder) / "Plant" / "script"));
    // A taken name shows the store's text and asks again.
    t.rig.prompt.typed = {std::string("Flat"), std::string("Works")};
    ASSERT_TRUE(t.Choose(screen, 6));
    EXPECT_EQ(t.rig.prompt.asked.back(), texts::Messages.EnterL2Name);
    // One prompt for the first renaming and two for the second. The second prompt of a command
    // proposes the name just refused, here "Flat", and not the project's present name.
    ASSERT_EQ(t.rig.prompt.proposed.size(), 3u);
    EXPECT_EQ(t.rig.prompt.proposed[1], "Plant");
    EXPECT_EQ(t.rig.prompt.proposed[2], "Flat");
    EXPECT_FALSE(fs::exists(fs::path(folder) / "Plant"));
    EXPECT_TRUE(fs::exists(fs::path(folder) / "Works" / "script"));
    EXPECT_TRUE(fs::exists(fs::path(folder) / "Flat" / "script"));
    EXPECT_EQ(screen->List1()->GetCurCellText(), "Works");
}

TEST(AnalyserItemList, LockAndUnlockNeedTheConfirmationCode) {
    struct Case {
        std::string settings;
        std::string code;
    };
    // The code from the settings counts only if it is exactly three digits: "456" is used, while
    // "45a" with its letter and "4567" with its four digits fall back to the default, as does a
    // missing entry.
    const Case cases[] = {
        {"", analyser::kDefaultProjectLockCode},
        {"project lock code=456\r\n", "456"},
        // Not three digits: the default.
        {"project lock code=45a\r\n", analyser::kDefaultProjectLockCode},
        {"project lock code=4567\r\n", analyser::kDefaultProjectLockCode},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        ItemRig t("[globals]\r\nfacelift=0\r\n" + c.settings);
        ScreenModulAnalyser* screen = t.Open(kAnalyser);
        ASSERT_NE(screen, nullptr);
        const std::string folder = screen->ProjectFolder();
        t.Select(screen, "Plant");
        // Unlock is not offered for a project that is not locked.
        EXPECT_FALSE(t.Entry(screen, 50).has_value());
        // A wrong code changes nothing.
        t.rig.prompt.typed = {std::string("999")};
        ASSERT_TRUE(t.Choose(screen, 49));
        ASSERT_EQ(t.rig.prompt.asked.size(), 1u);
        // The prompt contains the code to be typed, so the expected text differs from case to
        // case. Three characters are the most that can be entered, and a wrong code is not asked
        // for again.
        EXPECT_EQ(t.rig.prompt.asked[0], analyser::FillIn(texts::Common.Enter, "%s", c.code));
        EXPECT_EQ(t.rig.prompt.limits[0], 3);
        EXPECT_FALSE(k2200::ProjectAnalyser::IsLocked(folder, "Plant"));
        t.rig.prompt.typed = {c.code};
        ASSERT_TRUE(t.Choose(screen, 49));
        EXPECT_TRUE(k2200::ProjectAnalyser::IsLocked(folder, "Plant"));
        EXPECT_EQ(screen->List1()->GetCurCellText(), "Plant");
        // Locked: Unlock instead of Lock, Rename off.
        EXPECT_FALSE(t.Entry(screen, 49).has_value());
        EXPECT_EQ(t.Entry(screen, 6), std::optional<bool>(false));
        // Unlocking asks for the same code as locking.
        t.rig.prompt.typed = {c.code};
        ASSERT_TRUE(t.Choose(screen, 50));
        EXPECT_FALSE(k2200::ProjectAnalyser::IsLocked(folder, "Plant"));
    }
}

TEST(AnalyserItemList, LockIsNotOfferedWhenTheSettingsTurnLockingOff) {
    ItemRig t("[globals]\r\nfacelift=0\r\nproject locking=0\r\n");
    ScreenModulAnalyser* screen = t.Open(kAnalyser);
    ASSERT_NE(screen, nullptr);
    // The entry is missing from the menu altogether, not just turned off.
    EXPECT_FALSE(t.Entry(screen, 49).has_value());
}

} // namespace
