// The software update: package kinds, the firmware gate of the interface
// board, the version in a name, the update script and the request's argument
// vector, and the update list on a screen (refusals, Escape, driver packages).
#include <gtest/gtest.h>

#include "app/screens/ScreenUtils.h"
#include "app/screens/UpdateList.h"
#include "settings/startup/ExitActions.h"
#include "tests/support/ExitRequests.h"
#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/files/SafeFiles.h"
#include "core/texts/MessagesSection.h"
#include "settings/instrument/Instrument.h"
#include "settings/paths/AppPaths.h"
#include "settings/store/InstrumentGlobals.h"
#include "tests/app/ScreenRig.h"
#include "tests/app/ServicesSupport.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/TempDir.h"
#include "ui/lists/SelectList.h"

namespace {

using servicestest::PlainScreen;
using servicestest::ScriptedPrompt;

// Digits are taken two at a time from the left and a lone last digit stands by itself: "02857"
// gives 02, 85, 7, while "028410" gives 02, 84, 10. Since a pair can't exceed 99, the long run of
// zeros yields eleven small numbers instead of one value that could overflow.
TEST(NameVersion, DigitRunAfterTheFirstUnderscoreInPairs) {
    const std::pair<const char*, std::vector<unsigned>> cases[] = {
        {"pack_02857.up", {2, 85, 7}},
        {"pack_028410.up", {2, 84, 10}},
        {"a_b_x12", {12}},          // the first digit after the first "_"
        {"12_ver", {}},             // digits before "_" only
        {"pack.up", {}},            // no "_"
        {"pack_letters.up", {}},    // letters only after "_"
        {"_9", {9}},
        {"x_0000000000000000000001", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
    };
    for (const auto& [name, version] : cases) EXPECT_EQ(screens::ParseNameVersion(name), version) << name;
    // Equality here counts the parts too: {2, 84} and {2, 84, 0} differ, so a missing last part is
    // not read as zero.
    EXPECT_TRUE(screens::NameVersionEquals("p_0284", {2, 84}));
    EXPECT_FALSE(screens::NameVersionEquals("p_0284", {2, 84, 0}));
}

// A folder takes 01 and a plain file takes 02, so both kinds of entry block a name and the answer
// is 03.
TEST(UniqueName, FirstFreeTwoDigitName) {
    testsupport::TempDir dir;
    k2200::make_dir(dir.File("Proj01"));
    k2200::create_new_file(dir.File("Proj02"));
    EXPECT_EQ(screens::MakeUniqueName(dir.Path().string(), "Proj"), "Proj03");
    // A base name that climbs out of the folder gets an empty answer, not a name to use.
    EXPECT_EQ(screens::MakeUniqueName(dir.Path().string(), "../Proj"), "");
}

// With the board the parts are compared as numbers from the left against 2.84.10: 028409 fails on
// 9 < 10, and 01 fails at once on 1 < 2. NoVersion is kept apart from TooOld, although the screen
// answers both with the same message. Without the board even a name with no version is Allowed.
TEST(UpdateGate, VersionTable) {
    struct Case {
        const char* name;
        bool board;
        update::Gate gate;
    };
    const Case cases[] = {
        {"pack_028410.up", true, update::Gate::Allowed},
        {"pack_028411.up", true, update::Gate::Allowed},
        {"pack_0285.up", true, update::Gate::Allowed},      // 2.85(.0) is later
        {"pack_0300.up", true, update::Gate::Allowed},
        {"pack_028409.up", true, update::Gate::TooOld},
        {"pack_0284.up", true, update::Gate::TooOld},       // 2.84.0
        {"pack_01.up", true, update::Gate::TooOld},
        {"pack.up", true, update::Gate::NoVersion},         // no "_"
        {"pack_new.up", true, update::Gate::NoVersion},     // no digit after it
        {"pack.up", false, update::Gate::Allowed},          // no board, no gate
        {"pack_0100.up", false, update::Gate::Allowed},
    };
    for (const Case& c : cases) EXPECT_EQ(update::CheckVersion(c.name, c.board), c.gate) << c.name << " " << c.board;
    EXPECT_EQ(update::VersionText(update::kMinimumInterfaceVersion), "2.84.10");
}

// The text after the last dot decides. "driver" has no dot and so no extension, and
// "pack.extif.up" counts by its ".up".
TEST(UpdatePackages, DriverAndInterfaceByExtensionInAnyCase) {
    EXPECT_TRUE(update::IsDriverPackage("pack.EXTIF"));
    EXPECT_TRUE(update::IsDriverPackage("a.b.driver"));
    EXPECT_FALSE(update::IsDriverPackage("driver"));
    EXPECT_FALSE(update::IsDriverPackage("pack.extif.up"));
}

// The files are made out of order, so the expected lists also pin the sorting by name.
TEST(UpdatePackages, ListedByExtensionTheInterfaceOnlyWithTheBoard) {
    testsupport::TempDir dir;
    for (const char* name : {"b.up", "a.up", "c.driver", "d.extif", "e.txt"}) k2200::create_new_file(dir.File(name));
    // A folder with a matching extension must stay out of both lists.
    k2200::make_dir(dir.File("f.up"));
    EXPECT_EQ(update::ListUpdateFiles(dir.Path().string(), false), (std::vector<std::string>{"a.up", "b.up", "c.driver"}));
    EXPECT_EQ(update::ListUpdateFiles(dir.Path().string(), true),
              (std::vector<std::string>{"a.up", "b.up", "c.driver", "d.extif"}));
}

// PrepareBatch returns the path of the script to run, or an empty string with the reason in error.
// The three steps share their folders and build on each other: the last one needs the script that
// the second one left in base, so their order matters.
TEST(UpdateBatch, SpareCopyBroughtBackAndCopiedBesideTheProgram) {
    testsupport::TempDir dir;
    const std::string base = dir.File("base"), bin = dir.File("bin");
    k2200::make_dirs(k2200::path_join(base, "old"));
    k2200::make_dir(bin);
    std::string error;
    // Nothing anywhere: nothing to start, the system's text given.
    EXPECT_EQ(update::PrepareBatch(base, bin, error), "");
    EXPECT_FALSE(error.empty());
    // An empty script is replaced by the spare copy.
    k2200::write_file_safe(k2200::path_join3(base, "old", "u23.sh"), "echo spare\n");
    k2200::create_new_file(k2200::path_join(base, "u23.sh"));
    EXPECT_EQ(update::PrepareBatch(base, bin, error), k2200::path_join(bin, "u23.sh"));
    // "echo spare" with its line end is 11 bytes. Finding 11 in base and in bin shows that the
    // spare copy was restored first and then copied on.
    EXPECT_EQ(k2200::file_size(k2200::path_join(base, "u23.sh")), 11u);
    EXPECT_EQ(k2200::file_size(k2200::path_join(bin, "u23.sh")), 11u);
    // One folder for both: the script is not copied onto itself.
    EXPECT_EQ(update::PrepareBatch(base, base, error), k2200::path_join(base, "u23.sh"));
    // Copying a file onto itself could truncate it before it is read, so the size is checked again
    // and not just the returned path.
    EXPECT_EQ(k2200::file_size(k2200::path_join(base, "u23.sh")), 11u);
}

// The package path holds blanks, quotes and a semicolon, and must arrive as one element of the
// vector, unquoted and unsplit. The folder comes last and gains a closing slash.
TEST(UpdateRequestArgs, EachPartOneArgument) {
    ClearExitRequests();
    update::SetUpdateRequest("/opt/t/u23.sh", "/media/d/pack \"x\"; rm -rf ~.up", "/opt/t");
    EXPECT_EQ(UpdateRequest.program, "/bin/sh");
    EXPECT_EQ(UpdateRequest.parameters,
              (std::vector<std::string>{"/opt/t/u23.sh", "/media/d/pack \"x\"; rm -rf ~.up", "/opt/t/"}));
    ClearExitRequests();
}

// The screen reads its folder and the board flag from global objects, so SetUp fills them and
// TearDown puts them back for the next test. The rig owns the screen; s is a plain pointer that is
// valid while the rig shows it.
class UpdateListScreen : public ::testing::Test {
protected:
    void SetUp() override {
        ClearExitRequests();
        savedPath = InstrumentGlobals::Global().updatePath;
        folder = rig.Dir().File("update");
        k2200::make_dir(folder);
        InstrumentGlobals::Global().updatePath = folder;
        Instrument::Global().interfaceBoard = true;
        auto screen = std::make_unique<PlainScreen>();
        s = screen.get();
        rig.Show(std::move(screen));
        // The script has to exist in the program folder, because without one there is no path from
        // which an accepted package could become a request.
        k2200::make_dirs(AppPaths::ProgramDir());
        k2200::write_file_safe(k2200::path_join(AppPaths::ProgramDir(), "u23.sh"), "exit 0\n");
    }
    void TearDown() override {
        InstrumentGlobals::Global().updatePath = savedPath;
        Instrument::Global().interfaceBoard = false;
        ClearExitRequests();
    }
    // Plays the list's answer: code 1 chooses the named row and code 2 is Escape. The second
    // argument is the list's number, 1 for the update list.
    void Choose(int code, std::string name) { s->OnList1Command(code, 1, 0, 0, name); }

    apptest::ScreenRig rig{0};
    ScriptedPrompt prompt;
    testsupport::AppLogCapture log;
    PlainScreen* s = nullptr;
    std::string folder, savedPath;
};

TEST_F(UpdateListScreen, NoFilesOnlyTheMessage) {
    s->ShowUpdateList();
    EXPECT_EQ(s->List1(), nullptr);
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].first, k2200::texts::Messages.NoUpdateFiles);
}

TEST_F(UpdateListScreen, ListOfPackagesAsListOne) {
    k2200::create_new_file(k2200::path_join(folder, "p_028410.up"));
    k2200::create_new_file(k2200::path_join(folder, "board.extif"));
    s->ShowUpdateList();
    ASSERT_NE(s->List1(), nullptr);
    EXPECT_EQ(s->List1()->GetId(), 1);
    EXPECT_EQ(s->List1()->GetCount(), 2u);
}

// One name is too old and the other has no version. The recorded messages are cleared for each
// name, so the count of one belongs to that name alone.
TEST_F(UpdateListScreen, OlderOrUnreadableVersionRefusedWithTheBoard) {
    for (const char* name : {"p_028409.up", "p.up"}) {
        prompt.shown.clear();
        Choose(1, name);
        EXPECT_FALSE(UpdateRequest.IsSet()) << name;
        ASSERT_EQ(prompt.shown.size(), 1u) << name;
        EXPECT_EQ(prompt.shown[0].first, k2200::texts::Messages.UpdateNotAllowed);
        EXPECT_NE(prompt.shown[0].second.find("2.84.10"), std::string::npos);
        EXPECT_TRUE(log.Contains(std::string("Update version ") + name + " not allowed"));
    }
}

// The request is global and outlives the list, so an earlier choice would still be carried out if
// Escape did not clear it.
TEST_F(UpdateListScreen, AllowedPackageBecomesTheRequestAndEscapeClearsIt) {
    Choose(1, "p_028410.up");
    ASSERT_TRUE(UpdateRequest.IsSet());
    EXPECT_EQ(UpdateRequest.program, "/bin/sh");
    EXPECT_EQ(UpdateRequest.parameters,
              (std::vector<std::string>{k2200::path_join(AppPaths::ProgramDir(), "u23.sh"),
                                        k2200::path_join(folder, "p_028410.up"), AppPaths::ProgramDir() + "/"}));
    EXPECT_TRUE(prompt.shown.empty());
    // Escape in the list: only closes it, and the earlier request goes.
    Choose(2, "p_028410.up");
    EXPECT_FALSE(UpdateRequest.IsSet());
    EXPECT_EQ(s->List1(), nullptr);
    // Another list's commands are not the update's.
    Choose(1, "p_028410.up");
    std::string other = "x";
    s->OnList1Command(1, 2, 0, 0, other);
    EXPECT_TRUE(UpdateRequest.IsSet());
}

// "Board.EXTIF" has no "_" and would fail the version gate, yet it is accepted: driver packages
// skip the gate and the script, and their path goes into UpdatePackage. The home screen is current
// after the pump, once the queued change has run.
TEST_F(UpdateListScreen, InterfacePackagePassedOnAndTheHomeScreenAsked) {
    Choose(1, "Board.EXTIF");
    EXPECT_EQ(UpdatePackage, k2200::path_join(folder, "Board.EXTIF"));
    EXPECT_FALSE(UpdateRequest.IsSet());
    rig.Pump();
    EXPECT_TRUE(rig.Current()->IsHome());
}

} // namespace
