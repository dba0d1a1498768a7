// The data-disc transfers on a temporary disc through the real core jobs in
// the progress dialog (headless): export, import of marked projects and of
// requested files, deletion with the disc copies, renaming, the own-project
// test, and the marker of a prepared project folder.
#include "modules/datadisc/DataDiscTransfer.h"

#include <filesystem>
#include <string>
#include <vector>

#include "core/files/Disks.h"
#include "core/files/LongProcess.h"
#include "core/files/SafeFiles.h"
#include "core/texts/InterfaceErrorSection.h"
#include "settings/store/ModuleSettings.h"
#include "tests/engine/recordings/TestRecording.h"
#include "tests/system/utils/UtilsTestSupport.h"
#include "tests/support/TempDir.h"
#include "tests/ui/dialogs/DialogFixture.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using testsupport::ReadFile;

namespace {

// The file with its folders.
void Put(const std::string& path, const std::string& bytes) {
    // The parent folders must exist first, since the tests name files several levels deep in
    // folders not yet made.
    fs::create_directories(fs::path(path).parent_path());
    testsupport::WriteFile(path, bytes);
}

class DataDiscTransferTest : public dialogtest::DialogTest {
protected:
    void SetUp() override {
        Start(0);
        fs::create_directories(Disc());
        fs::create_directories(Local());
        // The disc folder and the prompt are set for the whole process, so TearDown has to undo
        // both before the next test runs.
        k2200::set_instrument_disc_folder(Disc());
        utils::SetUserPrompt(&prompt);
    }
    void TearDown() override {
        utils::SetUserPrompt(nullptr);
        k2200::set_instrument_disc_folder("");
        DialogTest::TearDown();
    }
    std::string Disc(const std::string& name = "") const { return (dir.Path() / "disc" / name).string(); }
    std::string Local(const std::string& name = "") const { return (dir.Path() / "local" / name).string(); }

    testsupport::TempDir dir;
    utilstest::RecordingPrompt prompt;
};

// Copies a source file to its target with the suffix ".conv", as a converter
// of the core batch job.
class SuffixConverter : public k2200::Converter {
public:
    using Converter::Converter;
    // The suffix is added to the target path that the batch job passes in, so the file's place
    // shows which path the job built, and its content which source was read.
    k2200::ResultCode Run() override {
        testsupport::WriteFile(target_ + ".conv", "converted " + ReadFile(source_));
        return k2200::RC_OK;
    }
    // The size in bytes of the source; file_size throws if that file does not exist.
    uint64_t GetSize() override { return fs::file_size(source_); }
};

class SuffixCreator : public k2200::ConverterCreator {
public:
    // The converter gets its arguments through the constructors inherited from the base class, so
    // each file has a converter of its own.
    std::shared_ptr<k2200::Converter> Create(const std::string& source, const std::string& target,
                                             k2200::ILongProcessListener* listener) override {
        return std::make_shared<SuffixConverter>(source, target, listener);
    }
};

} // namespace

TEST_F(DataDiscTransferTest, ExportCopiesTheNamedProjects) {
    Put(Local("p1/script"), "one");
    Put(Local("p2/script"), "two");
    Put(Local("p3/script"), "three");
    datadisc::DiscJobs jobs;
    // "../p2" is no plain entry name and is left out, yet the call still succeeds for the other
    // two.
    EXPECT_TRUE(jobs.ExportToDataDisc("QR7analyser", Local(), {"p1", "p3", "../p2"}));
    EXPECT_EQ(ReadFile(Disc("QR7analyser/p1/script")), "one");
    EXPECT_EQ(ReadFile(Disc("QR7analyser/p3/script")), "three");
    EXPECT_FALSE(fs::exists(Disc("QR7analyser/p2")));
    // An error marker in the target would mean an unfinished copy, so none may be left after a
    // successful export.
    EXPECT_FALSE(fs::exists(Disc(std::string("QR7analyser/p1/") + k2200::kErrorMarker)));
}

TEST_F(DataDiscTransferTest, ImportTakesMarkedProjectsOnce) {
    // The two projects differ in their marker: script.quessel offers a project for import, while
    // script.qr7 belongs to the instrument's own and is not taken.
    Put(Disc("QR7route/fromPc/script.quessel"), "");
    Put(Disc("QR7route/fromPc/route.dat"), "r");
    Put(Disc("QR7route/ours/script.qr7"), "");
    datadisc::DiscJobs jobs;
    jobs.ImportFromDataDisc("QR7route", Local());
    EXPECT_EQ(ReadFile(Local("fromPc/route.dat")), "r");
    // The marker is not carried into the local copy, and it is gone from the disc too, which is
    // what prevents a second import.
    EXPECT_FALSE(fs::exists(Local("fromPc/script.quessel")));
    EXPECT_FALSE(fs::exists(Disc("QR7route/fromPc/script.quessel"))) << "imported once";
    EXPECT_FALSE(fs::exists(Local("ours")));
    // The local copy is removed so that a repeated import would be seen by the folder coming back.
    fs::remove_all(Local("fromPc"));
    jobs.ImportFromDataDisc("QR7route", Local());
    EXPECT_FALSE(fs::exists(Local("fromPc"))) << "not offered again";
}

TEST_F(DataDiscTransferTest, ImportFilesByTheirRequests) {
    Put(Disc("csv/table.csv"), "t");
    // A request is an empty file named after the wanted file with ".import" added. other.csv has
    // none and stays on the disc only.
    Put(Disc("csv/table.csv.import"), "");
    Put(Disc("csv/other.csv"), "o");
    datadisc::ImportFilesFromDataDisc("csv", Local());
    EXPECT_EQ(ReadFile(Local("table.csv")), "t");
    EXPECT_FALSE(fs::exists(Local("other.csv")));
    // The request is used up by the import, as the marker is for projects.
    EXPECT_FALSE(fs::exists(Disc("csv/table.csv.import")));
}

TEST_F(DataDiscTransferTest, DeleteRenameAndOwnProjects) {
    Put(Local("p1/script"), "x");
    Put(Disc("QR7runup/p1/script"), "x");
    Put(Local("p2/script"), "x");
    // One call removes the project locally and its copy on the disc; p2 is not in the list and
    // stays.
    datadisc::DeleteItemsAndDiscCopies("QR7runup", Local(), {"p1"});
    EXPECT_FALSE(fs::exists(Local("p1")));
    EXPECT_FALSE(fs::exists(Disc("QR7runup/p1")));
    EXPECT_TRUE(fs::exists(Local("p2")));

    EXPECT_TRUE(datadisc::RenameOnDataDisc("QR7runup", "missing", "new")) << "nothing to do";
    Put(Disc("QR7runup/a/script"), "");
    EXPECT_TRUE(datadisc::RenameOnDataDisc("QR7runup", "a", "b"));
    EXPECT_TRUE(fs::exists(Disc("QR7runup/b/script")));
    // The new name must be a single entry; one that leads out of the sub-folder is refused.
    EXPECT_FALSE(datadisc::RenameOnDataDisc("QR7runup", "b", "../b"));

    EXPECT_TRUE(datadisc::IsOwnProjectOnDataDisc("none", "QR7runup")) << "missing is own";
    // The renamed project holds only a script and no script.qr7, so it does not count as the
    // instrument's own.
    EXPECT_FALSE(datadisc::IsOwnProjectOnDataDisc("b", "QR7runup")) << "written by the PC software";
    datadisc::DiscJobs jobs;
    // Preparing the folder writes the script.qr7 marker, and that marker turns the answer of
    // IsOwnProjectOnDataDisc to true.
    jobs.PrepareDiscFolder("QR7runup", "mine");
    EXPECT_TRUE(fs::exists(Disc("QR7runup/mine/script.qr7")));
    EXPECT_TRUE(datadisc::IsOwnProjectOnDataDisc("mine", "QR7runup"));
}

TEST_F(DataDiscTransferTest, ExportAllLeavesProjectsOfThePcAlone) {
    Put(Local("QR7analyser/mine/script"), "new");
    Put(Local("QR7analyser/pc/script"), "new");
    Put(Local("QR7route/r1/script"), "route");
    // Three cases meet here: mine is on the disc with the own marker and is overwritten, pc is
    // there without it and is left alone, and r1 is not there yet and is copied.
    Put(Disc("QR7analyser/mine/script.qr7"), "");
    Put(Disc("QR7analyser/mine/script"), "old");
    Put(Disc("QR7analyser/pc/script"), "from the PC");
    // Leaving out the project of the PC is no failure, so the result is still true.
    EXPECT_TRUE(datadisc::ExportAllProjectsToDataDisc(Local()));
    EXPECT_EQ(ReadFile(Disc("QR7analyser/mine/script")), "new");
    EXPECT_EQ(ReadFile(Disc("QR7analyser/pc/script")), "from the PC");
    EXPECT_EQ(ReadFile(Disc("QR7route/r1/script")), "route");
    EXPECT_FALSE(fs::exists(Disc("QR7octave"))) << "nothing to copy there";
}

TEST_F(DataDiscTransferTest, ConvertWritesIntoTheDiscFolder) {
    Put(Local("a.rec"), "A");
    Put(Local("b.rec"), "B");
    datadisc::ConvertToDataDisc(Local(), "csv", {"a.rec", "../b.rec"}, std::make_shared<SuffixCreator>());
    EXPECT_EQ(ReadFile(Disc("csv/a.rec.conv")), "converted A");
    // The refused name could have landed in either of two places: beside the csv folder with the
    // dots followed, or inside it with the dots dropped. Both must be empty.
    EXPECT_FALSE(fs::exists(Disc("b.rec.conv")));
    EXPECT_FALSE(fs::exists(Disc("csv/b.rec.conv"))) << "a name that is no single entry is left out";
    EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(DataDiscTransferTest, WavExportWarnsOfClippingOnly) {
    enginetest::make_recording(Local(), "rec", 4);
    // A fatal failure inside the helper returns only from the helper, so the test has to stop
    // itself here.
    if (HasFatalFailure()) return;
    WavExportSettings& wav = ModuleSettings::Global().wavExport;
    // The settings are global. They are put back right after the second export, ahead of the
    // ASSERT that could leave the test early.
    const WavExportSettings saved = wav;
    wav.rangeType = 0;
    wav.rangeValue = 10.0; // far above the ramp
    datadisc::ExportWavToDataDisc(Local(), {"rec"});
    EXPECT_TRUE(fs::exists(Disc("wav/rec.wav")));
    EXPECT_TRUE(prompt.shown.empty());

    // Without removing the first file, the later check could not tell whether the second export
    // wrote one.
    fs::remove(Disc("wav/rec.wav"));
    wav.rangeValue = 0.05; // the ramp passes 50 mV
    datadisc::ExportWavToDataDisc(Local(), {"rec"});
    wav = saved;
    // Clipping is only warned of; the file is written all the same.
    EXPECT_TRUE(fs::exists(Disc("wav/rec.wav")));
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].first, "Warning");
    EXPECT_EQ(prompt.shown[0].second, "Wav overload");
}

TEST_F(DataDiscTransferTest, DeleteOnTheDiscShowsFailures) {
    Put(Disc("QR7route/p/script"), "x");
    Put(Disc("QR7route/note.txt"), "x");
    EXPECT_TRUE(datadisc::DeleteFolderOnDataDisc("QR7route", "p"));
    EXPECT_FALSE(fs::exists(Disc("QR7route/p")));
    EXPECT_TRUE(datadisc::DeleteFileOnDataDisc("QR7route", "note.txt"));
    EXPECT_FALSE(fs::exists(Disc("QR7route/note.txt")));
    EXPECT_TRUE(prompt.shown.empty());

    // A link on the disc goes itself; what it points at stays.
    Put(Local("kept/script"), "x");
    fs::create_directory_symlink(Local("kept"), Disc("QR7route/link"));
    datadisc::DeleteFolderOnDataDisc("QR7route", "link");
    EXPECT_TRUE(fs::exists(Local("kept/script")));

    // A name that leads out of the sub-folder is refused with false and without a message, as the
    // empty list below confirms.
    EXPECT_FALSE(datadisc::DeleteFileOnDataDisc("QR7route", "../QR7route"));
    EXPECT_TRUE(fs::exists(Disc("QR7route")));
    // Deleting what is not there counts as done. The call makes the sub-folder on its way, even
    // when the disc did not have it.
    EXPECT_TRUE(datadisc::DeleteFolderOnDataDisc("new", "missing"));
    EXPECT_TRUE(fs::is_directory(Disc("new"))) << "the sub-folder is made";
    EXPECT_TRUE(prompt.shown.empty());

    Put(Disc("QR7route/folder/script"), "x");
    EXPECT_FALSE(datadisc::DeleteFileOnDataDisc("QR7route", "folder")) << "a folder is no file";
    ASSERT_EQ(prompt.shown.size(), 1u);
    // The caption is the interface's own text for RC_WRITE, looked up here so that the test does
    // not depend on its wording.
    EXPECT_EQ(prompt.shown[0].first, k2200::InterfaceErrorToText(k2200::RC_WRITE));
    EXPECT_TRUE(fs::exists(Disc("QR7route/folder/script")));
}
