// The balancer screen's project list commands (new, copy, rename, delete,
// clear, export, the copy of a changed project on the data disc) and the four
// outputs of an open project (RTF report, CSV protocol, balancing vectors,
// total mass), driven through menu 1 in the program's main dialog.
//
// The protocols of tests/data/balancing/protocol/jobs.json are read again by
// pandas in check_protocol.py beside it, which runs the test named
// CsvProtocolsOfTheReferenceJobs with K2200_PROTOCOL_OUT naming a folder.
#include <gtest/gtest.h>
#include <json/json.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <set>

#include "app/balancer/ScreenModulBalancer.h"
#include "core/balancer/ProjectBalancer.h"
#include "core/files/Disks.h"
#include "core/json/JsonFile.h"
#include "core/text/Format.h"
#include "core/texts/BalancerProtocolSection.h"
#include "core/texts/InterfaceErrorSection.h"
#include "core/texts/MenuBalancerSection.h"
#include "core/texts/MessagesSection.h"
#include "core/texts/ModulsSection.h"
#include "tests/app/AppRig.h"
#include "tests/app/MenuChoice.h"
#include "tests/core/balancer/BalancerJobs.h"
#include "platform/gui/Bitmap.h"
#include "ui/dialogs/DlgImage.h"
#include "ui/lists/SelectList.h"

namespace balreptest {

using apptest::AppRig;
namespace fs = std::filesystem;
namespace texts = k2200::texts;

// Only joins strings: nothing is created or checked. An empty name gives the folder itself with a
// trailing slash.
std::string bal_local(const std::string& name) { return AppPaths::BalancerDir() + "/" + name; }
// The disc side of the same project name. The tests pass an empty name to create the folder before
// they copy files into it.
std::string bal_disc(const std::string& name) {
    return AppPaths::DiscDir() + "/" + ScreenModulBalancer::kDiscFolder + "/" + name;
}
// Both report kinds land here, as name.rtf or name.csv. With an empty name the result serves to
// check that the folder itself was never made.
std::string bal_protocol(const std::string& name) {
    return AppPaths::DiscDir() + "/" + ScreenModulBalancer::kProtocolFolder + "/" + name;
}

// A project file; runs (readings per plane) and trial masses when given.
void write_job(const std::string& name, uint32_t kind, const std::vector<baltest::RunReadings>& runs = {},
               const std::vector<baltest::Mass>& masses = {},
               const std::function<void(k2200::BalancerSettings&)>& adjust = {}) {
    // The settings start from the defaults for the kind, and adjust changes them before CreateFile
    // writes them, so the file holds the adjusted values from the start.
    k2200::BalancerSettings s = baltest::job_settings(kind);
    if (adjust) adjust(s);
    fs::create_directories(AppPaths::BalancerDir());
    // A failed ASSERT here leaves only write_job, not the test that called it; the failure is
    // recorded and the caller goes on.
    ASSERT_EQ(k2200::ProjectBalancer::CreateFile(AppPaths::BalancerDir(), name, s), 0) << name;
    // Masses given without runs are ignored: the file stays as CreateFile wrote it.
    if (runs.empty()) return;
    // Readings go in by a second pass: the new file is loaded into a job, filled and saved under
    // the same name.
    k2200::ProjectBalancer job;
    ASSERT_EQ(job.Load(AppPaths::BalancerDir(), name), 0);
    baltest::fill(job, runs, masses);
    ASSERT_EQ(job.Save(), 0);
}

// Splits the full path into folder and file name, as Load wants them. EXPECT is used because a
// function with a return value cannot use ASSERT; after a failed load the job is still returned,
// so later checks fail too.
k2200::ProjectBalancer read_job(const std::string& path) {
    k2200::ProjectBalancer job;
    const fs::path p(path);
    EXPECT_EQ(job.Load(p.parent_path().string(), p.filename().string()), 0) << path;
    return job;
}

// The program with the balancer's projects prepared; the RTF templates of the
// installation in the program's template folder; message boxes recorded.
struct ListRig {
    // Builds the program in the order the tests depend on: templates and project files first, then
    // the replaced settings dialog, then Open. Projects written by prepare are therefore on the
    // disk before the balancer screen first lists them.
    explicit ListRig(const std::function<void()>& prepare = {}, bool templates = true)
        : rig("[globals]\r\nfacelift=0\r\n", [&] {
              // With templates false the link is left out, which is how a test gets an RTF report
              // that cannot be made.
              if (templates)
                  fs::create_directory_symlink(fs::path(K2200_SOURCE_DIR) / "data/default/QR7template",
                                               fs::path(AppPaths::ProgramDir()) / "QR7template");
              if (prepare) prepare();
          }) {
        // Dialogs() is shared by the whole process, so its content is kept before the entry for
        // the basic settings is replaced.
        saved = ScreenModulBalancer::Dialogs();
        // A project without runs opens on its basic settings: cancelled here.
        ScreenModulBalancer::Dialogs().basic = [](k2200::BalancerSettings&, std::vector<k2200::PlaneMapEntry>&) {
            return 0;
        };
        // A constructor cannot use ASSERT, so a failed Open is only recorded here; the tests stop
        // at their own null check of the screen.
        EXPECT_TRUE(rig.Open());
        rig.Boxes();
    }
    // The body runs before the members are destroyed, so the dialogs are put back while the rig
    // still exists. This also happens when an ASSERT leaves the test early.
    ~ListRig() { ScreenModulBalancer::Dialogs() = saved; }

    // Without a parameter the screen shows the project list; with a project's name it opens that
    // project directly. The tests check the result for null before using it.
    ScreenModulBalancer* Open(const std::string& parameter = {}) {
        rig.OpenModule(ScreenModulBalancer::kModule, parameter);
        return rig.ModuleAs<ScreenModulBalancer>();
    }
    // Looks up the screen and its list on each call instead of keeping a pointer, so a test can
    // ask again after a command or after closing a project. Null without a balancer screen.
    MySelectDlg* List() {
        auto* screen = rig.ModuleAs<ScreenModulBalancer>();
        return screen ? screen->List1() : nullptr;
    }
    // Runs a command by its id in menu 1: 1 new, 5 copy, 6 rename, 7 delete, 8 clear, 11 export,
    // 35 RTF report, 36 vectors, 37 total mass, 53 CSV protocol. True says that the command could
    // be chosen, not that it succeeded.
    bool Choose(int id) {
        auto* screen = rig.ModuleAs<ScreenModulBalancer>();
        return screen && apptest::ChooseMenu1(rig, *screen, id);
    }
    // Captions of the boxes seen since the record was last cleared, in the order they came up.
    // Tests clear the record before a step to see that step's boxes alone.
    std::vector<std::string> Captions() const {
        std::vector<std::string> out;
        for (const apptest::SeenBox& b : answerer().seen) out.push_back(b.caption);
        return out;
    }
    // Appends to the planned answers, one bit per box in order of appearance. A box that comes up
    // after the last planned answer gets the safe one, so unexpected questions do not block a
    // test.
    void Answer(std::initializer_list<int> bits) {
        for (int b : bits) rig.Boxes().planned.push_back(b);
    }
    // Boxes() is not const, so the cast lets the const Captions() read the record.
    const apptest::BoxAnswerer& answerer() const { return const_cast<AppRig&>(rig).Boxes(); }

    // The dialogs as they were before this rig, put back by the destructor.
    ScreenModulBalancer::SettingsDialogs saved;
    AppRig rig;
};

// The RTF report and the CSV protocol announce their result with the same text, so one helper
// gives the expected caption for both.
std::string saved_text(bool saved) {
    return k2200::format(saved ? "%s saved" : "%s not saved", texts::MenuBalancer.BalancingReport.c_str());
}

// ---- the list commands ----

TEST(BalancerListCommands, NewProjectsTakeTheFirstFreeNameAndTheInstrumentDefaults) {
    ListRig b;
    // Set before the first project is created, so that angleAgainstRotation in the new file can be
    // checked against it.
    InstrumentGlobals::Global().SetAnglesCounting(true);
    ScreenModulBalancer* screen = b.Open();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(b.List(), nullptr);
    EXPECT_EQ(b.List()->GetCount(), 0u);

    // The entries the prompt will return, one per request; std::nullopt stands for Cancel.
    b.rig.prompt.typed = {std::string("Balancer01")};
    ASSERT_TRUE(b.Choose(1));
    // The prompt records each request in parallel lists (proposed, asked, limits, refusedSets), so
    // index 0 is the same request in all of them.
    ASSERT_EQ(b.rig.prompt.proposed.size(), 1u);
    EXPECT_EQ(b.rig.prompt.proposed[0], texts::Moduls.Balancer + "01");
    EXPECT_EQ(b.rig.prompt.asked[0], texts::Messages.EnterNewName);
    EXPECT_EQ(b.rig.prompt.limits[0], 49);
    EXPECT_EQ(b.rig.prompt.refusedSets[0], "./\\|?*<>:\"");
    ASSERT_TRUE(fs::is_regular_file(bal_local("Balancer01")));
    EXPECT_TRUE(read_job(bal_local("Balancer01")).GetSettings().angleAgainstRotation);
    EXPECT_EQ(read_job(bal_local("Balancer01")).RunCount(), 0u);
    // Copied to the disc at once; listed and chosen.
    EXPECT_TRUE(fs::is_regular_file(bal_disc("Balancer01")));
    ASSERT_NE(b.List(), nullptr);
    EXPECT_EQ(b.List()->GetCurCellText(), "Balancer01");

    // The next proposal skips the taken name; a taken or unusable name shows
    // its error and the entry comes again; Cancel leaves everything.
    b.rig.prompt.typed = {std::string("Balancer01"), std::string("a/b"), std::nullopt};
    // The rig's prompt returns "a/b" although the slash is in the refused set, so the screen's own
    // check of the name is reached.
    ASSERT_TRUE(b.Choose(1));
    // One request from the first command and three from this one: the taken name, the unusable
    // name and Cancel.
    EXPECT_EQ(b.rig.prompt.proposed.size(), 4u);
    EXPECT_EQ(b.rig.prompt.proposed[1], "Balancer02");
    // 9 is the error for a name that exists, 12 the one for "a/b"; Cancel adds no box.
    EXPECT_EQ(b.Captions(), (std::vector<std::string>{k2200::InterfaceErrorToText(9), k2200::InterfaceErrorToText(12)}));
    EXPECT_EQ(b.List()->GetAllTexts(), std::vector<std::string>{"Balancer01"});
    // The slash must not have been taken as a path, which would have left a folder "a" behind.
    EXPECT_FALSE(fs::exists(AppPaths::BalancerDir() + "/a"));
}

// The source has both runs and settings given by hand, so the test can tell what a copy carries
// over (80.0, 140.0, two planes) from what it leaves out (the readings).
TEST(BalancerListCommands, CopyTakesSettingsAndPlanesButNoRuns) {
    ListRig b([] {
        write_job("Rotor.v2", baltest::kTwoPlanes, baltest::two_plane_runs(), baltest::two_plane_masses(),
                  [](k2200::BalancerSettings& s) {
                      s.rotorMass = 80.0;
                      s.radius1 = 140.0;
                  });
    });
    ScreenModulBalancer* screen = b.Open();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(b.List()->GetCount(), 1u);

    b.rig.prompt.typed = {std::string("Rotor copy")};
    ASSERT_TRUE(b.Choose(5));
    // The proposal is the name without its extension and a counter.
    ASSERT_EQ(b.rig.prompt.proposed.size(), 1u);
    EXPECT_EQ(b.rig.prompt.proposed[0], "Rotor01");
    const k2200::ProjectBalancer copy = read_job(bal_local("Rotor copy"));
    const k2200::ProjectBalancer source = read_job(bal_local("Rotor.v2"));
    EXPECT_EQ(copy.PlaneCount(), 2u);
    EXPECT_DOUBLE_EQ(copy.GetSettings().rotorMass, 80.0);
    EXPECT_DOUBLE_EQ(copy.GetSettings().radius1, 140.0);
    EXPECT_FALSE(copy.AnyRunHasData());
    // Leaving the runs out of the copy must not clear them in the source.
    EXPECT_TRUE(source.AnyRunHasData());
    EXPECT_TRUE(fs::is_regular_file(bal_disc("Rotor copy")));
    EXPECT_EQ(b.List()->GetCurCellText(), "Rotor copy");

    // A name that exists: its error, the entry again; the target keeps its content.
    b.rig.prompt.typed = {std::string("Rotor.v2"), std::nullopt};
    ASSERT_TRUE(b.Choose(5));
    EXPECT_TRUE(b.answerer().Saw(k2200::InterfaceErrorToText(9)));
    // The runs are the witness: had the copy been written over its own source, they would be gone.
    EXPECT_TRUE(read_job(bal_local("Rotor.v2")).AnyRunHasData());

    // With a checked row there is nothing to copy or rename.
    const size_t asked = b.rig.prompt.asked.size();
    b.List()->SetCellChecked(0, true);
    // Both handlers are called directly, past the menu, so that their own check for marked rows is
    // what is tested. An unchanged number of requests shows that neither got as far as asking for
    // a name.
    screen->OnCopyProject();
    screen->OnRenameProject();
    EXPECT_EQ(b.rig.prompt.asked.size(), asked);
}

TEST(BalancerListCommands, RenameMovesTheFileAndItsDiscCopy) {
    ListRig b([] {
        write_job("Alpha", baltest::kOnePlane);
        write_job("Beta", baltest::kOnePlane);
        fs::create_directories(bal_disc(""));
        // Only Alpha has a disc copy, so the rename has one to move along with the local file.
        fs::copy_file(bal_local("Alpha"), bal_disc("Alpha"));
    });
    ScreenModulBalancer* screen = b.Open();
    ASSERT_NE(screen, nullptr);
    b.List()->SelectCellByText("Alpha");

    // One rename attempt: what is typed, the boxes expected and the list afterwards. The steps
    // build on each other: the first two must leave Alpha in place and chosen, or the third would
    // rename something else.
    struct Step {
        std::vector<std::optional<std::string>> typed;
        std::vector<std::string> boxes;
        std::vector<std::string> listed;
    } steps[] = {
        // The same name: nothing happens.
        {{std::string("Alpha")}, {}, {"Alpha", "Beta"}},
        // A name that exists (9), then Cancel.
        {{std::string("Beta"), std::nullopt}, {k2200::InterfaceErrorToText(9)}, {"Alpha", "Beta"}},
        {{std::string("Gamma")}, {}, {"Beta", "Gamma"}},
    };
    for (const Step& s : steps) {
        b.rig.Boxes().seen.clear();
        b.rig.prompt.typed.assign(s.typed.begin(), s.typed.end());
        ASSERT_TRUE(b.Choose(6));
        EXPECT_EQ(b.Captions(), s.boxes);
        ASSERT_NE(b.List(), nullptr);
        EXPECT_EQ(b.List()->GetAllTexts(), s.listed);
    }
    EXPECT_EQ(b.rig.prompt.proposed.front(), "Alpha");
    EXPECT_EQ(b.List()->GetCurCellText(), "Gamma");
    EXPECT_TRUE(fs::is_regular_file(bal_disc("Gamma")));
    // Together with the check above this tells a move from a copy: the new name is on the disc and
    // the old one is not.
    EXPECT_FALSE(fs::exists(bal_disc("Alpha")));
    EXPECT_FALSE(fs::exists(bal_local("Alpha")));
}

TEST(BalancerListCommands, DeleteAsksAndRemovesProjectsWithTheirDiscCopies) {
    ListRig b([] {
        for (const char* name : {"Alpha", "Beta", "Gamma", "Delta"}) write_job(name, baltest::kOnePlane);
        fs::create_directories(bal_disc(""));
        fs::copy_file(bal_local("Beta"), bal_disc("Beta"));
    });
    ScreenModulBalancer* screen = b.Open();
    ASSERT_NE(screen, nullptr);

    // One row: "Delete Beta?"; No keeps it.
    b.List()->SelectCellByText("Beta");
    // The answer has to be planned before the command, because the question is asked and answered
    // while Choose runs.
    b.Answer({msgbits::kNo});
    ASSERT_TRUE(b.Choose(7));
    EXPECT_EQ(b.Captions(), std::vector<std::string>{texts::Messages.Delete + " Beta?"});
    EXPECT_TRUE(fs::exists(bal_local("Beta")));

    // Yes: gone here and on the disc; the same row index is chosen again.
    b.rig.Boxes().seen.clear();
    b.List()->SelectCellByText("Beta");
    // Beta is row 1 of Alpha, Beta, Delta, Gamma. After the deletion row 1 holds Delta, so the
    // choice keeps its place and not its name.
    const unsigned row = b.List()->GetCurIndex();
    b.Answer({msgbits::kYes});
    ASSERT_TRUE(b.Choose(7));
    EXPECT_FALSE(fs::exists(bal_local("Beta")));
    EXPECT_FALSE(fs::exists(bal_disc("Beta")));
    EXPECT_EQ(b.List()->GetAllTexts(), (std::vector<std::string>{"Alpha", "Delta", "Gamma"}));
    EXPECT_EQ(b.List()->GetCurIndex(), row);

    // Checked rows: the many-question with the count.
    b.rig.Boxes().seen.clear();
    // Rows 0 and 2 are now Alpha and Gamma, while the chosen row 1 is Delta. Delta survives, so
    // the marks decide what is deleted and not the chosen row.
    b.List()->SetCellChecked(0, true);
    b.List()->SetCellChecked(2, true);
    b.Answer({msgbits::kYes});
    ASSERT_TRUE(b.Choose(7));
    std::string many = texts::Messages.DeleteItems;
    // Puts the count in place of the two characters "%d". If the text had no "%d", find would give
    // npos and replace would throw.
    many.replace(many.find("%d"), 2, "2");
    EXPECT_EQ(b.Captions(), std::vector<std::string>{many});
    EXPECT_EQ(b.List()->GetAllTexts(), std::vector<std::string>{"Delta"});
}

// Three marked rows with the bad file in the middle: "Junk" sorts between "Alpha" and "Zulu", so
// there is one project before the failure and one after it to show where the work stopped.
TEST(BalancerListCommands, ClearRemovesRunsAndStopsAtTheFirstFailure) {
    const auto runs = baltest::one_plane_runs();
    const auto masses = baltest::one_plane_masses();
    ListRig b([&] {
        write_job("Alpha", baltest::kOnePlane, runs, masses);
        write_job("Zulu", baltest::kOnePlane, runs, masses);
        testsupport::WriteFile(bal_local("Junk"), "not a project");
    });
    ScreenModulBalancer* screen = b.Open();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(b.List()->GetAllTexts(), (std::vector<std::string>{"Alpha", "Junk", "Zulu"}));
    EXPECT_TRUE(apptest::Menu1Entries(b.rig, *screen).at(8).enabled);

    for (unsigned i = 0; i < 3; ++i) b.List()->SetCellChecked(i, true);
    // The chosen row is set apart from the marks, so that the index checked after the clearing has
    // a known value to return to.
    b.List()->SelectCell(1, true);
    // One answer for two boxes: the question takes it, and the failure message gets the default.
    b.Answer({msgbits::kYes});
    ASSERT_TRUE(b.Choose(8));
    std::string many = texts::Messages.ClearItems;
    many.replace(many.find("%d"), 2, "3");
    ASSERT_EQ(b.Captions().size(), 2u);
    EXPECT_EQ(b.Captions()[0], many);
    EXPECT_EQ(b.Captions()[1], texts::Messages.CannotClearItem);
    // The prompt also records the busy texts; the search accepts other entries beside the expected
    // one.
    const std::vector<std::string>& busy = b.rig.prompt.busy;
    EXPECT_NE(std::find(busy.begin(), busy.end(), texts::Messages.Clearing), busy.end());
    // Alpha cleared (settings kept), Zulu after the failure left as it was.
    const k2200::ProjectBalancer alpha = read_job(bal_local("Alpha"));
    EXPECT_EQ(alpha.PlaneCount(), 1u);
    EXPECT_FALSE(alpha.AnyRunHasData());
    EXPECT_TRUE(read_job(bal_local("Zulu")).AnyRunHasData());
    // Clearing copies nothing to the disc; the row is chosen again.
    EXPECT_FALSE(fs::exists(bal_disc("Alpha")));
    EXPECT_EQ(b.List()->GetCurIndex(), 1u);

    // One project: "Clear Zulu?".
    b.rig.Boxes().seen.clear();
    b.List()->SelectCellByText("Zulu");
    b.Answer({msgbits::kYes});
    ASSERT_TRUE(b.Choose(8));
    // The question names one project, so the three marks from before no longer count; otherwise
    // the question with the number would come.
    EXPECT_EQ(b.Captions(), std::vector<std::string>{texts::Messages.Clear + " Zulu?"});
    EXPECT_FALSE(read_job(bal_local("Zulu")).AnyRunHasData());
}

TEST(BalancerListCommands, ExportCopiesTheChosenProjectsToTheDisc) {
    ListRig b([] {
        for (const char* name : {"Alpha", "Beta", "Gamma"}) write_job(name, baltest::kOnePlane);
    });
    ScreenModulBalancer* screen = b.Open();
    ASSERT_NE(screen, nullptr);
    // Nothing is marked at first, so the chosen row alone is exported; Alpha's absence from the
    // disc shows that.
    b.List()->SelectCellByText("Beta");
    ASSERT_TRUE(b.Choose(11));
    EXPECT_TRUE(fs::is_regular_file(bal_disc("Beta")));
    EXPECT_FALSE(fs::exists(bal_disc("Alpha")));
    // With Alpha and Gamma marked, the marks take over from the chosen row Beta, as they do for
    // deleting.
    b.List()->SetCellChecked(0, true);
    b.List()->SetCellChecked(2, true);
    ASSERT_TRUE(b.Choose(11));
    EXPECT_TRUE(fs::is_regular_file(bal_disc("Alpha")));
    EXPECT_TRUE(fs::is_regular_file(bal_disc("Gamma")));
    EXPECT_EQ(testsupport::ReadFile(bal_disc("Gamma")), testsupport::ReadFile(bal_local("Gamma")));
}

TEST(BalancerListCommands, ChangedProjectGoesToTheDiscOnCloseAndRequestedFilesComeBack) {
    ListRig b([] {
        write_job("Rotor", baltest::kOnePlane);
        write_job("Pump", baltest::kOnePlane);
        // The PC software asks for "Pump" with a marker file beside its copy.
        fs::create_directories(bal_disc(""));
        fs::copy_file(bal_local("Pump"), bal_disc("Pump"));
        testsupport::WriteFile(bal_disc("Pump.import"), "");
        // Removed last, since the disc copy is made from it. Pump now exists on the disc only, so
        // finding it locally once the screen is open proves that it was fetched.
        fs::remove(bal_local("Pump"));
    });
    ScreenModulBalancer* screen = b.Open("Rotor");
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(fs::is_regular_file(bal_local("Pump")));
    ASSERT_TRUE(screen->HasOpenProject());
    // Closing an unchanged project copies nothing.
    EXPECT_FALSE(screen->Job().Modified());
    // F9 closes the open project and returns to the list; Return on a chosen row opens it again.
    b.rig.Key(plat::VK_F9);
    EXPECT_FALSE(fs::exists(bal_disc("Rotor")));
    ASSERT_NE(b.List(), nullptr);
    b.List()->SelectCellByText("Rotor");
    b.rig.Key(plat::VK_RETURN);
    ASSERT_TRUE(screen->HasOpenProject());
    // A typed reading is saved at once.
    ASSERT_TRUE(screen->Job().SetReading(0, 0, true, 2.0, 10.0, 1500.0));
    // This flag is the difference between the two closings: false above and no disc file, true
    // here and a copy identical to the local file.
    ASSERT_TRUE(screen->Job().Modified());
    b.rig.Key(plat::VK_F9);
    EXPECT_FALSE(screen->HasOpenProject());
    ASSERT_TRUE(fs::is_regular_file(bal_disc("Rotor")));
    EXPECT_EQ(testsupport::ReadFile(bal_disc("Rotor")), testsupport::ReadFile(bal_local("Rotor")));
}

// ---- the outputs of an open project ----

TEST(BalancerReports, RtfReportGoesToTheProtocolFolder) {
    // Each pass builds a rig of its own, and the flag is also the expected result: with templates
    // the report is saved, without them "not saved" is shown and no file appears.
    for (const bool templates : {true, false}) {
        SCOPED_TRACE(templates);
        ListRig b([] { write_job("Rotor", baltest::kOnePlane, baltest::one_plane_runs(), baltest::one_plane_masses()); },
                  templates);
        ScreenModulBalancer* screen = b.Open("Rotor");
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(screen->HasOpenProject());
        b.rig.Boxes().seen.clear();
        ASSERT_TRUE(b.Choose(35));
        EXPECT_EQ(b.Captions(), std::vector<std::string>{saved_text(templates)});
        EXPECT_EQ(fs::is_regular_file(bal_protocol("Rotor.rtf")), templates);
        if (!templates) continue;
        const std::string rtf = testsupport::ReadFile(bal_protocol("Rotor.rtf"));
        // rfind with position 0 tests only the start of the text, so this means "begins with".
        EXPECT_EQ(rtf.rfind("{\\rtf", 0), 0u);
        EXPECT_EQ(rtf.find("$&"), std::string::npos);
    }
}

// The jobs of the committed file as project files.
Json::Value reference_jobs() {
    // EXPECT, because the function returns a value. If the file cannot be read, the caller's check
    // for two jobs stops the test.
    Json::Value v;
    std::string error;
    EXPECT_EQ(k2200::json_load_file(error, testsupport::TestDataPath("balancing/protocol/jobs.json"), v, true),
              k2200::RC_OK)
        << error;
    return v["jobs"];
}

// Turns one job of the JSON file into a project. Each run lists a pair of numbers per plane, and
// the job's single rpm is added to every reading.
void write_reference_job(const Json::Value& j) {
    std::vector<baltest::RunReadings> runs;
    for (const Json::Value& run : j["runs"]) {
        baltest::RunReadings readings;
        for (const Json::Value& r : run) readings.push_back({r[0].asDouble(), r[1].asDouble(), j["rpm"].asDouble()});
        runs.push_back(readings);
    }
    std::vector<baltest::Mass> masses;
    for (const Json::Value& m : j["trial"]) masses.emplace_back(m[0].asDouble(), m[1].asDouble());
    write_job(j["name"].asString(), j["kind"].asUInt(), runs, masses, [&](k2200::BalancerSettings& s) {
        s.rotorMass = j["rotor_kg"].asDouble();
        s.radius1 = j["radius_mm"][0].asDouble();
        // A job with one plane lists one radius; the second is then set to 0.
        s.radius2 = j["radius_mm"].size() > 1 ? j["radius_mm"][1].asDouble() : 0.0;
        s.qualityGrade = j["grade"].asDouble();
    });
}

// The project file's time as the protocol's date line gives it.
std::string local_stamp(time_t t) {
    // Works in local time, so the expected text is computed instead of written out, and the test
    // holds in any time zone. tm_year counts from 1900 and tm_mon from 0: 124 and 2 print as 2024
    // and 03.
    struct tm f {};
    localtime_r(&t, &f);
    return k2200::format("%04d-%02d-%02d %02d:%02d:%02d", f.tm_year + 1900, f.tm_mon + 1, f.tm_mday, f.tm_hour,
                         f.tm_min, f.tm_sec);
}

// Sets access and modification time to the same whole second.
void set_mtime(const std::string& path, time_t t) {
    const struct timespec times[2] = {{t, 0}, {t, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

TEST(BalancerReports, CsvProtocolsOfTheReferenceJobs) {
    const Json::Value jobs = reference_jobs();
    ASSERT_EQ(jobs.size(), 2u);
    for (const Json::Value& j : jobs) {
        const std::string name = j["name"].asString();
        const std::string file = j["file"].asString();
        SCOPED_TRACE(name);
        ListRig b([&] { write_reference_job(j); });
        ScreenModulBalancer* screen = b.Open(name);
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(screen->HasOpenProject());
        const time_t stamp = 1709647629;  // a fixed moment in March 2024
        // Done after the project is open and before the protocol is written: the date line comes
        // from the file's time, and a later write to the project would move it.
        set_mtime(bal_local(name), stamp);
        // An old protocol is replaced whole.
        fs::create_directories(bal_protocol(""));
        // Long enough to show through if the new text were only written over its beginning.
        testsupport::WriteFile(bal_protocol(file), std::string(5000, 'x'));
        b.rig.Boxes().seen.clear();
        ASSERT_TRUE(b.Choose(53));
        EXPECT_EQ(b.Captions(), std::vector<std::string>{saved_text(true)});
        ASSERT_TRUE(fs::is_regular_file(bal_protocol(file)));
        const std::string csv = testsupport::ReadFile(bal_protocol(file));

        // Line by line: "\n" ends, the name in UTF-8, the degree sign as one byte.
        EXPECT_EQ(csv.find('\r'), std::string::npos);
        // Any "x" would be a rest of the old file. This needs a protocol that holds no "x" of its
        // own, the project's name included.
        EXPECT_EQ(csv.find('x'), std::string::npos);
        EXPECT_EQ(csv.rfind("name;" + name + "\n", 0), 0u);
        EXPECT_NE(csv.find("\ndate and time;" + local_stamp(stamp) + "\n"), std::string::npos);
        // The degree sign is the single byte B0; the next check excludes its two-byte UTF-8 form
        // C2 B0.
        EXPECT_NE(csv.find(";\xB0wr\n"), std::string::npos);
        EXPECT_EQ(csv.find("\xC2\xB0"), std::string::npos);
        // One trial mass is given per plane, so their number is the number of planes.
        const unsigned planes = j["trial"].size();
        EXPECT_NE(csv.find(k2200::format("\nplanes;%u\n", planes)), std::string::npos);
        // One "plane n" line per plane in each per-plane block; df lines per pair.
        size_t perPlane = 0;
        // The search text starts with the line break, so only whole line starts count; going on
        // from at + 1 finds each line once.
        for (size_t at = csv.find("\nplane 1;"); at != std::string::npos; at = csv.find("\nplane 1;", at + 1))
            ++perPlane;
        EXPECT_GE(perPlane, 3u);
        // Compares two truths, so it checks both ways: a "plane 2" line must be there with two
        // planes and must be missing with one. The df21 check works alike, while df11 is needed in
        // both cases.
        EXPECT_EQ(csv.find("\nplane 2;") != std::string::npos, planes == 2);
        EXPECT_EQ(csv.find("\ndf21;") != std::string::npos, planes == 2);
        EXPECT_NE(csv.find("\ndf11;"), std::string::npos);

        // Hands the file on for the check outside this program. The folder must exist already,
        // since copy_file throws if it cannot write there.
        if (const char* out = std::getenv("K2200_PROTOCOL_OUT"))
            fs::copy_file(bal_protocol(file), fs::path(out) / file, fs::copy_options::overwrite_existing);
    }
}

TEST(BalancerReports, ProtocolThatCannotBeWrittenIsNotSaved) {
    ListRig b([] {
        write_job("Rotor", baltest::kOnePlane, baltest::one_plane_runs(), baltest::one_plane_masses());
        // A folder where the protocol would go.
        fs::create_directories(bal_protocol("Rotor.csv"));
    });
    ScreenModulBalancer* screen = b.Open("Rotor");
    ASSERT_NE(screen, nullptr);
    b.rig.Boxes().seen.clear();
    ASSERT_TRUE(b.Choose(53));
    EXPECT_EQ(b.Captions(), std::vector<std::string>{saved_text(false)});
    // The obstacle must be left as it was: still a folder, and with no partly written file inside.
    EXPECT_TRUE(fs::is_directory(bal_protocol("Rotor.csv")));
    EXPECT_TRUE(fs::is_empty(bal_protocol("Rotor.csv")));
    EXPECT_TRUE(b.rig.log.Contains("balancing protocol of \"Rotor\" not written"));
}

TEST(BalancerReports, NoProtocolWithoutAnOpenProject) {
    ListRig b([] { write_job("Rotor", baltest::kOnePlane, baltest::one_plane_runs(), baltest::one_plane_masses()); });
    ScreenModulBalancer* screen = b.Open();
    ASSERT_NE(screen, nullptr);
    // The four outputs are called directly on the screen, so each one's own check for an open
    // project is tested without the menu.
    screen->WriteCsvProtocol();
    screen->WriteRtfReport();
    screen->ShowTotalMass();
    screen->ShowBalancingVectors();
    EXPECT_TRUE(b.Captions().empty());
    // Not even the empty folder may be made when there is nothing to write.
    EXPECT_FALSE(fs::exists(bal_protocol("")));
}

// The program's prompt that gives up at once when asked to wait for the disc.
TEST(BalancerReports, NothingIsWrittenOrShownWithoutADisc) {
    ListRig b([] { write_job("Rotor", baltest::kOnePlane, baltest::one_plane_runs(), baltest::one_plane_masses()); });
    ScreenModulBalancer* screen = b.Open("Rotor");
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->HasOpenProject());
    apptest::NoDiscPrompt prompt;
    // Replaces the rig's prompt and then empties the fallback for the data disc, so the commands
    // find no disc and have to ask for one.
    utils::SetUserPrompt(&prompt);
    k2200::set_data_disc_fallback(std::string());
    b.rig.Boxes().seen.clear();
    // The results are kept and checked only after everything is put back. An ASSERT here would
    // leave the test with the prompt still pointing to a destroyed local object and the fallback
    // still empty.
    const bool rtf = b.Choose(35);
    const bool csv = b.Choose(53);
    k2200::set_data_disc_fallback(AppPaths::DiscDir());
    utils::SetUserPrompt(&b.rig.prompt);
    EXPECT_TRUE(rtf && csv);
    // One request per command: each output asks for the disc once and then gives up.
    EXPECT_EQ(prompt.retries, 2);
    EXPECT_TRUE(b.Captions().empty());
    EXPECT_FALSE(fs::exists(bal_protocol("")));
}

// Records the image box's place and picture, then closes it as Enter would.
class ImageBoxWatcher : public apptest::ModalWatcher<DlgImage> {
public:
    // Optional; called while the box is still on the screen, which is the only time a picture of
    // the whole window can include it.
    std::function<void()> onShown;
    int shown = 0;
    plat::Rect placed{};
    // Kept by the watcher, so it can be examined after the box has closed.
    plat::Bitmap picture;

protected:
    // Everything is read from the box before its loop is ended, because the command goes on after
    // that. The place is kept in screen coordinates, so it can be compared with the screen's work
    // area.
    void OnModal(DlgImage& box) override {
        ++shown;
        placed = box.ClientToScreen(box.GetClientRect());
        picture = box.Picture().Snapshot();
        if (onShown) onShown();
        box.EndModalLoop(1);
    }
};

// Distinct colours of a picture (a drawn page has many).
size_t colour_count(const plat::Bitmap& bmp) {
    // Looks at every second pixel in both directions, a quarter of them all, so the result is a
    // lower bound: a colour found only between the samples is not counted.
    std::set<plat::Color> colours;
    for (int y = 0; y < bmp.Height(); y += 2)
        for (int x = 0; x < bmp.Width(); x += 2) colours.insert(bmp.GetPixel(x, y));
    return colours.size();
}

TEST(BalancerReports, VectorsAndTotalMassShowTheirPicturesOverTheWorkArea) {
    struct Case {
        int command;
        uint32_t kind;
        const char* png;
    } cases[] = {
        {36, baltest::kOnePlane, "bal_vectors_one.png"},
        {36, baltest::kTwoPlanes, "bal_vectors_two.png"},
        {37, baltest::kOnePlane, "bal_mass_one.png"},
        {37, baltest::kTwoPlanes, "bal_mass_two.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.png);
        ListRig b([&] {
            if (c.kind == baltest::kOnePlane)
                write_job("Rotor", c.kind, baltest::one_plane_runs(), baltest::one_plane_masses());
            else
                write_job("Rotor", c.kind, baltest::two_plane_runs(), baltest::two_plane_masses());
        });
        ScreenModulBalancer* screen = b.Open("Rotor");
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(screen->HasOpenProject());
        ImageBoxWatcher watcher;
        watcher.onShown = [&] { b.rig.Snapshot(c.png); };
        // Must come before the command: Choose does not return while the box is up, and it is the
        // watcher that closes it.
        watcher.Start();
        ASSERT_TRUE(b.Choose(c.command));
        watcher.Destroy();
        ASSERT_EQ(watcher.shown, 1);
        const plat::Rect work = screen->ClientToScreen(screen->GetWorkRect());
        // Negative amounts shrink the rectangle, so the box has to lie inside the work area with a
        // margin of 25 at the sides and 15 above and below.
        EXPECT_EQ(watcher.placed, work.Inflate(-25, -15));
        EXPECT_GT(watcher.picture.Width(), 200);
        // A blank picture would have a single colour; more than four means that something was
        // drawn.
        EXPECT_GT(colour_count(watcher.picture), 4u);
        // The frame while the box was up, for a look.
        EXPECT_TRUE(fs::is_regular_file(b.rig.dir.File(c.png)));
        // Closing the picture must lead back to the project and not to the list.
        EXPECT_TRUE(screen->HasOpenProject());
    }
}

} // namespace balreptest
